// The operating environment page: system software and its date, the board, the system
// languages and the firmware of the QLK sensor, the distance meter and the WideSweep search.
#include <QApplication>
#include <QGridLayout>
#include <QLabel>

#include "instrument_rpc/garvik107.h"
#include "platform/c_locale.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"
#include "upload/app/contents/ps_view.h"
#include "upload/app/ulmar_strings.h"
#include "upload/engine/engine_host.h"
#include "upload/engine/krv_download.h"
#include "upload/engine/vocabulary.h"

using platform::ui::FromBytes;
using platform::ui::WithId;

namespace {

// Option bits of the device configuration.
constexpr int32_t kQlkFitted = 0x8;
// Tested with a bitwise and, so other bits do not matter: options of 0x808 mean that both the QLK
// and the WideSweep are fitted.
constexpr int32_t kWideSweepFitted = 0x800;
// The distance meter's answer while its firmware is not fully loaded.
constexpr short kEdmNotFullyLoaded = 6;

std::string TwoDigits(short value) {
    return platform::CFormat("%02d", int(value));
}

}  // namespace

// Lays out every row for all kinds of instrument with the texts that stand until a value is read;
// Fill later hides the rows that do not apply. The row counter moves on only with a value field,
// so a label and the field after it share a row.
CPPSysEnvView::CPPSysEnvView()
    : platform::ui::PropertyPage(QStringLiteral("operating environment")) {
    setObjectName(QString::number(kTemplateId));
    auto* grid = new QGridLayout(this);
    int row = 0;
    // Only a label that Fill may have to hide gets an id, which becomes its object name so that it
    // can be found again.
    auto label = [&](const QString& text, int id = -1) {
        auto* l = new QLabel(text, this);
        if (id >= 0) l->setObjectName(platform::ui::ControlName(id));
        return l;
    };
    auto field = [&](int id, const QString& text) {
        auto* f = WithId(new QLabel(text, this), id);
        f->setTextFormat(Qt::PlainText);
        f->setMinimumWidth(200);
        return f;
    };
    grid->addWidget(label(QStringLiteral("system software ")), row, 0);
    grid->addWidget(label(QStringLiteral("Version")), row, 1);
    grid->addWidget(field(IDC_SYSTEM_VERSION, QStringLiteral("Unknown")), row++, 2);
    grid->addWidget(field(IDC_DATE, QStringLiteral("data unknown")), row++, 2);
    grid->addWidget(label(QStringLiteral("board type"), IDC_BOARD_LABEL), row, 0);
    grid->addWidget(field(IDC_BOARD, QStringLiteral("Unknown")), row++, 2);
    grid->addWidget(label(QStringLiteral("System language:")), row, 0);
    // These start empty, not as "Unknown", so a language that is not loaded leaves a blank line.
    for (int id : {IDC_LANGUAGE1, IDC_LANGUAGE2, IDC_LANGUAGE3})
        grid->addWidget(field(id, QString()), row++, 2);
    grid->addWidget(label(QStringLiteral("QLK-firmware：")), row, 0);
    grid->addWidget(field(IDC_QLK, QStringLiteral("not loaded")), row++, 2);
    grid->addWidget(label(QStringLiteral("EDM-firmware：")), row, 0);
    grid->addWidget(field(IDC_EDM, QStringLiteral("not loaded")), row++, 2);
    grid->addWidget(label(QStringLiteral("search firmware:"), IDC_SEARCH_LABEL), row, 0);
    grid->addWidget(field(IDC_SEARCH, QStringLiteral("not loaded")), row++, 2);
    grid->addWidget(label(QStringLiteral("EDM-type："), IDC_EDM_TYPE_LABEL), row, 0,
                    Qt::AlignLeft | Qt::AlignTop);
    QLabel* edm_type = field(IDC_EDM_TYPE, QStringLiteral("not loaded"));
    edm_type->setMinimumHeight(edm_type->fontMetrics().lineSpacing() * 3);
    edm_type->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(edm_type, row++, 2);
    // The empty row below the last one takes all spare height, which keeps the filled rows
    // together at the top.
    grid->setRowStretch(row, 1);
}

// Callers use the result at once, so the id must belong to a label made in the constructor.
QLabel* CPPSysEnvView::Field(int id) const {
    return platform::ui::Control<QLabel>(this, id);
}

// Returns true with or without a connection, so the page opens either way. All questions to the
// instrument are asked in Fill, before the disconnect.
bool CPPSysEnvView::OnInitDialog() {
    const ulmar::WaitCursor wait;
    int kind = 100;
    std::unique_ptr<CKRVDownload> engine = ConnectForPage(&kind);
    if (!engine) return true;  // the template texts stay
    PageCalls calls(*engine);
    Fill(kind, calls);
    engine->Disconnect();
    return true;
}

// The Get functions return a text for a failed call too. Dropping it once the line is lost keeps a
// broken connection from reading as "no EDM loaded"; the field then keeps what it showed before.
void CPPSysEnvView::Show(int id, const std::string& text, const PageCalls& calls) const {
    if (!calls.LineLost()) Field(id)->setText(FromBytes(text));
}

// Asks for the values in the order of the page. The version must come before the languages, whose
// lines repeat it, and the kind decides which rows are filled and which are hidden.
void CPPSysEnvView::Fill(int kind, PageCalls& calls) {
    using namespace ulmar;
    // 1, 2. The system software with its date (the part of the date text before its last blank).
    char text[kRpcTextSize] = {};
    std::string date;
    if (calls("CSV_GetSWCreationDate", [&] { return CSV_GetSWCreationDate(text, sizeof text); }) ==
        0) {
        const std::string full = text;
        // Cuts at the last blank only: "12 Mar 2001 10:15" becomes "12 Mar 2001". A text without a
        // blank gives an empty date.
        const size_t blank = full.rfind(' ');
        date = blank == std::string::npos ? std::string() : full.substr(0, blank);
    }
    short release = 0, version = 0, subversion = 0;
    std::string release_text, version_text;
    // The date is shown only together with the version: if this call fails, both fields keep their
    // template texts even when the date was read.
    if (calls("CSV_GetSWVersion", [&] { return CSV_GetSWVersion(release, version, subversion); }) ==
        0) {
        Field(IDC_SYSTEM_VERSION)
            ->setText(FromBytes(std::to_string(release) + "." + TwoDigits(version) + "." +
                                TwoDigits(subversion)));
        Field(IDC_DATE)->setText(FromBytes(date));
        release_text = std::to_string(release);
        version_text = TwoDigits(version);
    }

    // 3. The board of a KRV1000.
    if (kind == kKindKRV1000) {
        FLASHMEM flash{};
        RAMMEM ram{};
        std::string board;
        // Both values must match: flash 1 with RAM 4 is "Small", flash 7 with RAM 3 is "Large",
        // and flash 1 with RAM 3 is "unknown". When the call fails but the line holds, the board
        // text is empty and Show clears the field.
        if (calls("MEM_GetMemoryResources", [&] { return MEM_GetMemoryResources(flash, ram); }) ==
            0)
            board = flash == 1 && ram == 4 ? "Small" : flash == 7 && ram == 3 ? "Large" : "unknown";
        Show(IDC_BOARD, board, calls);
    } else {
        Field(IDC_BOARD)->hide();
        platform::ui::Control<QLabel>(this, IDC_BOARD_LABEL)->hide();
    }

    // 4. The languages: number 2 moves up when number 1 is missing.
    bool second_found = false;
    // A number that fails is skipped and the next one still asked. If 0 and 2 answer but 1 does
    // not, number 2 goes to the second field; if only 0 is missing, the first field stays empty
    // and the others keep their places.
    for (unsigned char number = 0; number < 3; ++number) {
        if (calls("TXT_GetLangName", [&] { return TXT_GetLangName(number, text, sizeof text); }) !=
            0)
            continue;
        // The version here is the system software's, without its subversion; the languages are not
        // asked for their own. With release 2 and version 5 the line reads "ENGLISH Version 2.05".
        const std::string line =
            std::string(text) + " Version " + release_text + "." + version_text;
        int id = IDC_LANGUAGE1;
        if (number == 1) {
            id = IDC_LANGUAGE2;
            second_found = true;
        } else if (number == 2) {
            id = second_found ? IDC_LANGUAGE3 : IDC_LANGUAGE2;
        }
        Field(id)->setText(FromBytes(line));
    }

    // 5 to 8. The sensors.
    Show(IDC_QLK, GetQlkVersionText(calls), calls);
    // This member switches GetEdmText between its two answers: false gives the firmware version,
    // true the type of the distance meter. It must be set before each call and is put back to
    // false after the type has been read.
    m_bEdmTypeText = false;
    Show(IDC_EDM, GetEdmText(calls), calls);
    // A row that does not apply is hidden with its label, so that no title is left without a
    // value.
    if (kind == kKindKRV1100) {
        Show(IDC_SEARCH, GetWideSweepVersionText(calls), calls);
    } else {
        Field(IDC_SEARCH)->hide();
        platform::ui::Control<QLabel>(this, IDC_SEARCH_LABEL)->hide();
    }
    if (kind == kKindKRV1000) {
        m_bEdmTypeText = true;
        Show(IDC_EDM_TYPE, GetEdmText(calls), calls);
        m_bEdmTypeText = false;
    } else {
        Field(IDC_EDM_TYPE)->hide();
        platform::ui::Control<QLabel>(this, IDC_EDM_TYPE_LABEL)->hide();
    }
}

// The subversion appears only when it is not zero: 3, 7, 0 gives "Version 3.07" and 3, 7, 2 gives
// "Version 3.07.02".
std::string CPPSysEnvView::VersionText(short release, short version, short subversion) {
    std::string text = "Version " + std::to_string(release) + "." + TwoDigits(version);
    if (subversion != 0) text += "." + TwoDigits(subversion);
    return text;
}

// The conditions run from left to right and stop at the first that fails, so the sensor is asked
// for its version only when the device configuration has its option bit set. All three failures
// give the same text.
std::string CPPSysEnvView::GetQlkVersionText(PageCalls& calls) {
    KRV_DEVICE device{};
    short release = 0, version = 0, subversion = 0;
    if (calls("CSV_GetDeviceConfig", [&] { return CSV_GetDeviceConfig(device); }) != 0 ||
        (device.options & kQlkFitted) == 0 ||
        calls("ATA_GetSWVersion", [&] { return ATA_GetSWVersion(release, version, subversion); }) !=
            0)
        return "no QLK loaded";
    return VersionText(release, version, subversion);
}

std::string CPPSysEnvView::GetEdmText(PageCalls& calls) const {
    KRV_DEVICE device{};
    if (calls("CSV_GetDeviceConfig", [&] { return CSV_GetDeviceConfig(device); }) != 0)
        return "no EDM loaded";
    short release = 0, version = 0, subversion = 0;
    const short code =
        calls("EDM_GetSWVersion", [&] { return EDM_GetSWVersion(release, version, subversion); });
    // This code must be tested before the general one below, which would otherwise report a partly
    // loaded firmware as no EDM at all.
    if (code == kEdmNotFullyLoaded) return "EDM-Firmware not fully loaded";
    if (code != 0) return "no EDM loaded";
    if (!m_bEdmTypeText) return VersionText(release, version, subversion);

    // The last decimal digit of the version tells the type: version 21 gives "EDM 1" without a
    // further call, while 23 gives 3 and goes on to ask the device. Adding 10 keeps the digit
    // between 0 and 9 for a negative version too, so -3 gives 7.
    const int digit = ((version % 10) + 10) % 10;
    if (digit <= 2) return "EDM " + std::to_string(digit);
    EDM_DEVICE_TYPE edm{};
    if (calls("EDM_GetDevice", [&] { return EDM_GetDevice(edm); }) != 0) return "RC_ABORT";
    std::string type;
    // The first entry picks the base name and each of the next three adds its part when it is not
    // zero: 2, 1, 0, 1 gives "EDM KXR + Vgl + LPointer". A first entry above 3 adds no base name.
    switch (edm.kind[0]) {
        case 0:
            type = ulmar::Strings().Load(ulmar::IDS_NO_EDM);
            break;
        case 1:
            type = "EDM KX";
            break;
        case 2:
            type = "EDM KXR";
            break;
        case 3:
            type = "EDM KXA";
            break;
        default:
            break;
    }
    if (edm.kind[1]) type += " + Vgl";
    if (edm.kind[2]) type += " + DLaser";
    if (edm.kind[3]) type += " + LPointer";
    return type;
}

// Works like GetQlkVersionText but switches the QLK status on between the option test and the
// version query. An instrument without the option bit gets neither of these calls, and a failed
// switch does not stop the query.
std::string CPPSysEnvView::GetWideSweepVersionText(PageCalls& calls) {
    KRV_DEVICE device{};
    if (calls("CSV_GetDeviceConfig", [&] { return CSV_GetDeviceConfig(device); }) != 0 ||
        (device.options & kWideSweepFitted) == 0)
        return "no WideSweep loaded";
    calls("AUT_SetQLKStatus", [] { return AUT_SetQLKStatus(ON); });  // its result is not used
    short release = 0, version = 0, subversion = 0;
    // A failure here has its own text, so the page tells a fitted WideSweep that gave no version
    // from one that is not fitted.
    if (calls("ATA_QY_GetVersionNumber",
              [&] { return ATA_QY_GetVersionNumber(release, version, subversion); }) != 0)
        return "function will be integrated later";
    return VersionText(release, version, subversion);
}
