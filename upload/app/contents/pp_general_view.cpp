// The general page: the instrument's series, type, user name and serial number.
#include <QFormLayout>
#include <QLabel>

#include "instrument_rpc/garvik107.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"
#include "upload/app/contents/ps_view.h"
#include "upload/engine/krv_download.h"

using platform::ui::FromBytes;
using platform::ui::WithId;

namespace {

// The text "Unknown" is what the user sees for a value that could not be read. Plain text format
// keeps Qt from taking characters in the instrument's answer as markup.
QLabel* ValueField(QWidget* page, int id) {
    auto* field = WithId(new QLabel(QStringLiteral("Unknown"), page), id);
    field->setTextFormat(Qt::PlainText);
    field->setFrameShape(QFrame::Panel);
    field->setFrameShadow(QFrame::Sunken);
    field->setMinimumWidth(220);
    return field;
}

}  // namespace

CPPGeneralView::CPPGeneralView() : platform::ui::PropertyPage(QStringLiteral("General")) {
    setObjectName(QString::number(kTemplateId));
    series_ = ValueField(this, IDC_SERIES);
    type_ = ValueField(this, IDC_TYPE);
    name_ = ValueField(this, IDC_NAME);
    serial_ = ValueField(this, IDC_SERIAL);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("series"), series_);
    layout->addRow(QStringLiteral("Type："), type_);
    layout->addRow(QStringLiteral("Name:"), name_);
    layout->addRow(QStringLiteral("S/N"), serial_);
}

// Without a connection the page still opens. The fields are filled while the engine is connected,
// and it is disconnected before the pointer releases it.
bool CPPGeneralView::OnInitDialog() {
    int kind = 100;
    std::unique_ptr<CKRVDownload> engine = ConnectForPage(&kind);
    if (!engine) return true;  // the template texts stay
    PageCalls calls(*engine);
    FillFromInstrument(calls);
    engine->Disconnect();
    return true;
}

// Every value has its own call, and a failed one leaves its field as it was, so the page can be
// partly filled. The text buffer is shared by two calls but read only after the one that filled it
// has succeeded.
void CPPGeneralView::FillFromInstrument(PageCalls& calls) {
    char text[kRpcTextSize] = {};
    if (calls("CSV_GetInstrumentName", [&] { return CSV_GetInstrumentName(text, sizeof text); }) ==
        0)
        type_->setText(FromBytes(text));
    long number = 0;
    if (calls("CSV_GetInstrumentNo", [&] { return CSV_GetInstrumentNo(number); }) == 0)
        serial_->setText(QString::number(number));
    // GetSeriesText returns a message even when its call fails. That message is shown while the
    // line still works; once the line is lost the field keeps "Unknown".
    const std::string series = GetSeriesText(calls);
    if (!calls.LineLost()) series_->setText(FromBytes(series));
    if (calls("CSV_GetUserInstrumentName",
              [&] { return CSV_GetUserInstrumentName(text, sizeof text); }) == 0)
        name_->setText(FromBytes(text));
}

// Several instrument classes share a series and the numbers are not in order: class 5 is a
// KRV1000, while 6 is a KRV2000 and 7 a KRV5000. A class not listed, such as 9, gives "unknown",
// which differs from the text for a failed call.
std::string CPPGeneralView::GetSeriesText(PageCalls& calls) {
    KRV_DEVICE device{};
    if (calls("CSV_GetDeviceConfig", [&] { return CSV_GetDeviceConfig(device); }) != 0)
        return "cannot get KRV device configuration ";
    switch (device.instrument_class) {
        case 0:
        case 1:
        case 2:
        case 5:
            return "KRV1000";
        case 3:
        case 7:
        case 8:
            return "KRV5000";
        case 4:
            return "KRV6000";
        case 6:
            return "KRV2000";
        case 100:
        case 101:
        case 102:
        case 103:
            return "KRV1100";
        default:
            return "unknown";
    }
}
