/*
 * Lets the user choose a port, its instrument and the instrument's line settings, and stores the
 * choice. table_ has one entry for each row of the port list, slot_ is the selected entry counted
 * from 1, and displayed_ holds the settings behind the value lists. OnInitDialog fills them from
 * the store, a change of port saves the controls to the old entry before it shows the new one, and
 * OnApply writes the table back. filling_ mutes the change handlers while code moves the
 * selections, and invalid_ keeps OnApply from writing. CMySheet is the modal sheet, which opens
 * the library's resources while it runs.
 */
#include "settings/ui/com_settings_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "hosting/active_bracket.h"
#include "platform/c_locale.h"
#include "platform/text.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"
#include "settings/af_ini.h"
#include "settings/com_app.h"
#include "settings/serial_port_util.h"
#include "settings/ui/dialog_strings.h"

using platform::ui::FromBytes;
using platform::ui::ToBytes;
using platform::ui::WithId;
using namespace selvane;
using namespace selvane::ui;

namespace {

// The store knows the instrument by the first name and the list shows the second. ShownType and
// SelectedType convert between them, so table_ and the store calls must be given the first.
constexpr char kK7Type[] = "VK70";
constexpr char kK7Display[] = "VK70/Pell10";

// The type as the list shows it.
QString ShownType(const std::string& type) {
    return type == kK7Type ? QString(kK7Display) : FromBytes(type);
}

// Replaces each "%s" of a text in turn.
std::string Format(std::string text, std::initializer_list<std::string> values) {
    size_t at = 0;
    for (const std::string& v : values) {
        // The search goes on behind the inserted value, so a "%s" within a value is left alone.
        // For "%s or %s" with COM5 and COM1, the first value ends at 4 and the next mark is found
        // at 8. Surplus values are ignored and surplus marks stay in the text.
        at = text.find("%s", at);
        if (at == std::string::npos) break;
        text.replace(at, 2, v);
        at += v.size();
    }
    return text;
}

// Selects the entry that equals `value`, else the first entry from the top whose text begins
// with it (case ignored both times), else the first entry. The exact match comes first so that
// "CR" never selects "CRLF" above it, nor "1" a "1.5".
void SelectByPrefix(QComboBox* combo, const std::string& value) {
    const QString v = FromBytes(value);
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).compare(v, Qt::CaseInsensitive) == 0) {
            combo->setCurrentIndex(i);
            return;
        }
    // An empty value is a prefix of any text, so it selects the first entry here unless an empty
    // entry matched above.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(v, Qt::CaseInsensitive)) {
            combo->setCurrentIndex(i);
            return;
        }
    combo->setCurrentIndex(combo->count() ? 0 : -1);
}

std::string PortNameKey(int slot) {
    return "Portname" + platform::CFormat("%d", slot);
}

std::string StoredPortName(int slot) {
    std::string name;
    CAfIni::getProfileString(CAfIni::COM_SECTION, PortNameKey(slot), CAfIni::EMPTYSTR, name);
    return name;
}

// The slot whose stored port name is `name`, else 0. Slots are looked at while they have names.
int StoredSlotOf(const std::string& name) {
    for (int slot = 1; slot <= 255; ++slot) {
        const std::string stored = StoredPortName(slot);
        // The first gap ends the search: with names in slots 1, 2 and 4, the name in slot 4 is not
        // found.
        if (stored.empty()) return 0;
        if (stored == name) return slot;
    }
    return 0;
}

}  // namespace

CComSettingsPage::CComSettingsPage(QWidget* parent)
    : PropertyPage("Communication Settings", parent) {
    setObjectName(QString::number(kTemplateId));
    auto combo = [this](int id) {
        auto* c = WithId(new QComboBox(this), id);
        c->setMinimumWidth(150);
        return c;
    };
    port_ = combo(IDC_PORT);
    instrument_ = combo(IDC_INSTRUMENT);
    baudrate_ = combo(IDC_BAUDRATE);
    parity_ = combo(IDC_PARITY);
    databits_ = combo(IDC_DATABITS);
    endmark_ = combo(IDC_ENDMARK);
    stopbits_ = combo(IDC_STOPBITS);
    default_ = WithId(new QPushButton("(&D)Default", this), IDC_DEFAULT);

    auto* current = new QGroupBox("Current Selection", this);
    auto* top = new QGridLayout(current);
    top->addWidget(new QLabel("Port:", current), 0, 0);
    top->addWidget(port_, 0, 1);
    top->addWidget(new QLabel("Instrument:", current), 1, 0);
    top->addWidget(instrument_, 1, 1);
    top->setColumnStretch(1, 1);

    auto* setup = new QGroupBox("Setup", this);
    auto* grid = new QGridLayout(setup);
    const std::pair<const char*, QComboBox*> rows[] = {
        {"Baud rate", baudrate_},        {"Data bit", databits_}, {"Parity bit", parity_},
        {"Newline character", endmark_}, {"Stop bit", stopbits_},
    };
    int row = 0;
    for (const auto& [label, box] : rows) {
        grid->addWidget(new QLabel(label, setup), row, 0);
        grid->addWidget(box, row++, 1);
    }
    grid->addWidget(default_, row, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(current);
    layout->addWidget(setup);
    layout->addStretch();

    // Filling a list and setting its selection from code emit this signal too. Without the test,
    // the handlers would change table_ while OnInitDialog is still building it.
    connect(port_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) OnSelchangePort();
    });
    connect(instrument_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) OnSelchangeInstrument();
    });
    connect(default_, &QPushButton::clicked, this, [this] { OnResetSet(); });
}

CComSettingsPage::~CComSettingsPage() = default;

void CComSettingsPage::Error(unsigned id) {
    ShowErrorMessage(id);
    SetLauncherActiveFlag(1);
}

void CComSettingsPage::Message(const std::string& text) {
    ShowMessage(text);
    SetLauncherActiveFlag(1);
}

// Gives the name the store uses. No selection and the "none" entry both give an empty string,
// which the callers take as no instrument on this port.
std::string CComSettingsPage::SelectedType() const {
    const QString text = instrument_->currentText();
    if (instrument_->currentIndex() < 0 || text == empty_text_) return {};
    if (text == kK7Display) return kK7Type;
    return ToBytes(text);
}

void CComSettingsPage::EnableValues(bool enable) {
    // A list without entries stays disabled whatever is asked, so the lists must be filled before
    // this is called.
    for (QComboBox* c : {baudrate_, parity_, databits_, endmark_, stopbits_})
        c->setEnabled(enable && c->count() > 0);
    default_->setEnabled(enable);
}

bool CComSettingsPage::OnInitDialog() {
    CAfIni::m_bFirst = 0;
    filling_ = true;
    // The destructor clears filling_ on each of the returns below. A plain assignment at the end
    // would be skipped by the early ones and leave the handlers muted.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{filling_};

    const PortListEntry* ports = nullptr;
    port_count_ = EnumComPorts(&ports, refresh_ports_);
    if (port_count_ <= 0) {
        Error(IDS_NO_COM_PORT);
        invalid_ = 1;
        return true;
    }
    port_->clear();
    for (int i = 0; i < port_count_; ++i) {
        std::string name = ports[i].name;
        // Takes the device prefix off a longer name: in "\\.\COM12" the last backslash is at 3, so
        // the text from 4 on, "COM12", remains. A long name without a backslash stays whole, since
        // npos + 1 wraps to 0.
        if (name.size() > 4) name = name.substr(name.rfind('\\') + 1);
        port_->addItem(FromBytes(name));
    }

    table_.assign(size_t(port_count_), PAGEDATA{});
    std::vector<std::string> series;
    if (CAfIni::GetMappedSeries(series)) {
        // The last row is left out because it gets a fixed instrument after the loop.
        for (int j = 0; j + 1 < port_count_; ++j) {
            table_[size_t(j)].port = j + 1;
            // A slot keeps the instrument of the port it was stored for, though the list moved.
            const int stored = StoredSlotOf(ToBytes(port_->itemText(j)));
            // If the port in row 5 was stored as slot 5, it takes series[4], even though its row
            // number has changed. A port with no stored slot falls back to its own row, but only
            // if that slot has no stored name; otherwise the instrument there belongs to another
            // port, and this one starts empty.
            const size_t from = size_t(stored > 0 ? stored - 1 : j);
            table_[size_t(j)].type =
                from < series.size() && (stored > 0 || StoredPortName(j + 1).empty())
                    ? series[from]
                    : std::string();
        }
    }
    table_.back().port = 99;
    table_.back().type = kK7Type;

    std::vector<std::string> types;
    if (!CAfIni::GetInstalledClasses(types) || types.empty()) {
        port_->setEnabled(false);
        Message(Text(IDS_NO_TYPES));
        return true;
    }
    // A filter that is not among the installed names is ignored, so the list then offers all
    // instruments rather than none.
    filter_active_ =
        !filter_.empty() && std::find(types.begin(), types.end(), filter_) != types.end();
    instrument_->clear();
    for (const std::string& type : types) {
        if (filter_active_) {
            const std::string cls = CAfIni::FindClass(type);
            if (cls.empty()) {
                Error(IDS_NO_CLASS);
                invalid_ = 1;
                return true;
            }
            if (cls != filter_) continue;
        }
        instrument_->addItem(ShownType(type));
    }
    // The "none" entry goes last, so index 0 is an instrument whenever one is listed. The fallback
    // for a missing mapping relies on that. The text is kept to recognise the entry later.
    empty_text_ = platform::ui::FromUtf8(Text(IDS_NONE));
    instrument_->addItem(empty_text_);

    if (!preset_port_.empty() && port_->findText(FromBytes(preset_port_)) < 0) preset_port_.clear();

    unsigned stored = 0;
    // Slots count from 1, so a stored 0 is treated like no stored choice.
    if (!CAfIni::GetSelectedPort(stored) || stored < 1) {
        Message(Text(IDS_NO_MAPPING));
        slot_ = 1;
        instrument_->setCurrentIndex(0);
        // The entry's type is the instrument's name, not its display text.
        table_[0].type = SelectedType();
    } else {
        slot_ = int(stored);
    }
    // The selected slot's port name as stored, and the slot where the list shows that port now.
    const std::string stored_name = StoredPortName(slot_);
    // Ports may have come or gone since the choice was stored, so the name decides over the
    // number: slot 5 stored for COM9 becomes 6 if COM9 is now in the sixth row. Without a stored
    // choice slot 1 stands.
    if (const int shown = port_->findText(FromBytes(stored_name)); shown >= 0 && stored >= 1)
        slot_ = shown + 1;
    // The stored slot lies beyond the present list and its port was not found by name. The message
    // names that port and the first one, and the page goes on with row 1.
    if (slot_ > port_count_) {
        std::string name = stored_name;
        if (name.empty()) name = "空端口";
        std::string first = StoredPortName(1);
        if (first.empty()) first = "COM1";
        Message(Format(Text(IDS_PORT_INVALID), {name, first}));
        slot_ = 1;
        port_->setCurrentIndex(0);
    } else {
        if (stored_name.empty()) {
            port_->setCurrentIndex(-1);
        } else if (stored_name != ToBytes(port_->itemText(slot_ - 1)) &&
                   table_[size_t(slot_ - 1)].type == kK7Type) {
            // The row's text is not the stored port, but its instrument is the one of the USB row.
            // The selection goes there, and slot_ moves along so that the list and the table entry
            // still agree.
            const int usb = port_->findText("USB");
            port_->setCurrentIndex(usb);
            if (usb >= 0) slot_ = usb + 1;
        } else {
            port_->setCurrentIndex(slot_ - 1);
        }
    }

    // OnApply writes the settings of all entries that have an instrument, shown or not. They are
    // loaded here so that it does not store blank settings for ports the user never opened.
    for (PAGEDATA& entry : table_) {
        if (entry.type.empty()) continue;
        if (!CAfIni::GetSettings(entry.type, entry.settings))
            CAfIni::GetDefaultSettings(entry.type, entry.settings);
    }

    if (!ShowSlotType()) return true;
    const std::string& type = table_[size_t(slot_ - 1)].type;
    if (type.empty()) {
        CheckPortState(port_->currentIndex());
        EnableValues(false);
        return true;
    }
    // The order from here on is fixed: the lists are filled, displayed_ is set, and only then can
    // the selections be made from it. CheckPortState comes after the filling because an empty list
    // would stay disabled.
    if (!FillValueLists(type)) {
        Error(IDS_STORE_FAILED);
        invalid_ = 1;
        return true;
    }
    displayed_ = table_[size_t(slot_ - 1)].settings;
    SelectParity();
    ToControls();
    CheckPortState(port_->currentIndex());
    return true;
}

// Moves the instrument list to the type of the current slot. Both callers set filling_ first, so
// the change handler does not run. A type that is not listed, because it is not installed or was
// filtered out, marks the page invalid, and OnApply then writes nothing.
bool CComSettingsPage::ShowSlotType() {
    const std::string& type = table_[size_t(slot_ - 1)].type;
    if (type.empty()) {
        instrument_->setCurrentIndex(instrument_->findText(empty_text_));
        return true;
    }
    const int index = instrument_->findText(ShownType(type));
    if (index < 0) {
        Message(Format(Text(IDS_UNREGISTERED), {type}));
        invalid_ = 1;
        return false;
    }
    instrument_->setCurrentIndex(index);
    return true;
}

bool CComSettingsPage::FillValueLists(const std::string& type) {
    std::vector<std::string> parities, stopbits, baudrates, databits, endmarks;
    const bool ok = CAfIni::GetParities(type, parities) && CAfIni::GetStopBits(type, stopbits) &&
                    CAfIni::GetBaudrates(type, baudrates) && CAfIni::GetDatabits(type, databits) &&
                    CAfIni::GetEndmarks(type, endmarks);
    // The lists are emptied even if a read failed, so that no values of the former instrument
    // remain on offer.
    for (QComboBox* c : {parity_, stopbits_, baudrate_, databits_, endmark_}) c->clear();
    if (!ok) return false;
    for (const std::string& p : parities) {
        // An entry holds the shown text and the stored number: "Even_2" is listed as "Even" with 2
        // as its data. Without an underscore the whole entry is shown, and the number is 0, as it
        // is for one that cannot be parsed.
        const size_t bar = p.find('_');
        const std::string value = bar == std::string::npos ? std::string() : p.substr(bar + 1);
        parity_->addItem(FromBytes(p.substr(0, bar)), int(platform::ParseInt(value).value_or(0)));
    }
    auto fill = [](QComboBox* c, const std::vector<std::string>& items) {
        for (const std::string& s : items) c->addItem(FromBytes(s));
    };
    fill(stopbits_, stopbits);
    fill(baudrate_, baudrates);
    fill(databits_, databits);
    fill(endmark_, endmarks);
    return true;
}

// Parity is not set here, as it is matched by number and not by text. Callers run SelectParity as
// well.
void CComSettingsPage::ToControls() {
    SelectByPrefix(baudrate_, displayed_.baudRate);
    SelectByPrefix(databits_, displayed_.dataBits);
    SelectByPrefix(endmark_, displayed_.endMark);
    SelectByPrefix(stopbits_, displayed_.stopBits);
}

// Parity is left out here too, so callers that save the settings read its number from the list's
// data themselves.
void CComSettingsPage::FromControls() {
    displayed_.baudRate = ToBytes(baudrate_->currentText());
    displayed_.dataBits = ToBytes(databits_->currentText());
    displayed_.endMark = ToBytes(endmark_->currentText());
    displayed_.stopBits = ToBytes(stopbits_->currentText());
}

void CComSettingsPage::SelectParity() {
    // A number the instrument does not offer selects the first entry, and an empty list gets no
    // selection.
    const int index = parity_->findData(displayed_.parity);
    parity_->setCurrentIndex(index >= 0 ? index : (parity_->count() ? 0 : -1));
}
void CComSettingsPage::SelectBaudrate() {
    SelectByPrefix(baudrate_, displayed_.baudRate);
}
void CComSettingsPage::SelectStopbits() {
    SelectByPrefix(stopbits_, displayed_.stopBits);
}
void CComSettingsPage::SelectDatabits() {
    SelectByPrefix(databits_, displayed_.dataBits);
}
void CComSettingsPage::SelectEndmarks() {
    SelectByPrefix(endmark_, displayed_.endMark);
}

void CComSettingsPage::CheckPortState(int index) {
    // A COM port's settings are the user's to edit whether its device is there yet or not: they
    // belong to the instrument registered there, not to the device. USB has no line settings.
    EnableValues(index >= 0 && port_->itemText(index) != "USB" && mode_ == 0);
}

void CComSettingsPage::OnSelchangePort() {
    if (slot_ < 1) return;
    filling_ = true;
    // The controls still show the old port's values and slot_ still names the old entry, so they
    // must be saved before slot_ moves. If no port is selected, nothing is saved and slot_ stays.
    FromControls();
    if (port_->currentIndex() >= 0) {
        displayed_.parity = parity_->currentData().toInt();
        table_[size_t(slot_ - 1)].settings = displayed_;
        slot_ = port_->currentIndex() + 1;
    }
    const bool shown = ShowSlotType();
    filling_ = false;
    if (!shown) return;
    // The signal was muted above, so the handler is called by hand to refill the value lists for
    // the new instrument.
    OnSelchangeInstrument();
    // The handler loaded the settings from the store. The entry's own copy replaces them, so a
    // baud rate edited on COM1 is still there after a look at COM2 and back, though nothing was
    // stored yet.
    displayed_ = table_[size_t(slot_ - 1)].settings;
    SelectParity();
    ToControls();
}

void CComSettingsPage::OnSelchangeInstrument() {
    if (slot_ < 1) return;
    const std::string type = SelectedType();
    PAGEDATA& entry = table_[size_t(slot_ - 1)];
    if (type.empty()) {
        CheckPortState(port_->currentIndex());
        EnableValues(false);
        // OnApply then stores this slot without an instrument, or refuses if it is the selected
        // one.
        entry.type.clear();
        return;
    }
    if (!FillValueLists(type)) {
        Error(IDS_STORE_FAILED);
        return;
    }
    // Set only after the lists were read, so a failed read leaves the entry with its former
    // instrument.
    entry.type = type;
    // The settings go to displayed_ alone. The entry receives them when the port changes or in
    // OnApply.
    if (!CAfIni::GetSettings(type, displayed_) && !CAfIni::GetDefaultSettings(type, displayed_)) {
        Error(IDS_STORE_FAILED);
        return;
    }
    CheckPortState(port_->currentIndex());
    SelectParity();
    ToControls();
}

void CComSettingsPage::OnResetSet() {
    const std::string type = SelectedType();
    // Only displayed_ and the controls change here; the store keeps the old settings until
    // OnApply.
    if (!type.empty() && CAfIni::GetDefaultSettings(type, displayed_)) {
        SelectParity();
        SelectBaudrate();
        SelectStopbits();
        SelectDatabits();
        SelectEndmarks();
        return;
    }
    Error(IDS_NO_DEFAULTS);
    invalid_ = 1;
}

bool CComSettingsPage::OnApply() {
    // A page marked invalid, or without a slot, is left unsaved and still returns true.
    if (!invalid_ && slot_ >= 1) {
        FromControls();
        displayed_.parity = parity_->currentData().toInt();
        PAGEDATA& selected = table_[size_t(slot_ - 1)];
        selected.settings = displayed_;
        auto fail = [this](unsigned id) {
            Error(id);
            return false;
        };
        // Checked before anything is written, so a refused OK leaves the file as it was.
        if (selected.type.empty()) return fail(IDS_SELECT_TYPE);
        if (!CAfIni::SelectPort(unsigned(slot_))) return fail(IDS_STORE_FAILED);
        for (size_t i = 0; i < table_.size(); ++i) {
            const PAGEDATA& entry = table_[i];
            // An empty instrument is stored too, which clears a former one. The port name goes
            // beside it because OnInitDialog finds the slot again by name when the list has
            // changed.
            if (!CAfIni::StorePortInstrument(unsigned(i + 1), entry.type) ||
                !CAfIni::setProfileString(CAfIni::COM_SECTION, PortNameKey(int(i + 1)),
                                          ToBytes(port_->itemText(int(i)))))
                return fail(IDS_STORE_FAILED);
            if (!entry.type.empty() && !CAfIni::StoreSettings(entry.type, entry.settings))
                return fail(IDS_STORE_FAILED);
        }
        // Settings are stored by instrument, not by port. If slots 1 and 3 share one and slot 1 is
        // selected, the loop ends with the values of slot 3, and this call makes the ones on
        // display win.
        if (!CAfIni::StoreSettings(selected.type, displayed_)) return fail(IDS_STORE_FAILED);
    }
    SetLauncherActiveFlag(1);
    return true;
}

CMySheet::CMySheet(const char* caption, QWidget* parent)
    : PropertySheet(caption && *caption ? FromBytes(caption) : QString::fromUtf8("属性表单"),
                    parent) {
    ShowApplyButton(false);
    ShowHelpButton(false);
}

CMySheet::~CMySheet() = default;

int CMySheet::DoModal() {
    const ActiveBracket active;  // the destroy hook writes 1 as well; this covers every exit
    // The switch is counted, so it must be undone once after the modal loop. The result is held in
    // a variable to allow that.
    UseLibraryResources(1);
    const int result = PropertySheet::DoModal();
    UseLibraryResources(0);
    return result;
}

bool CMySheet::OnInitDialog() {
    // Qt hides a visible widget when its window flags change, so this is done before the sheet
    // appears.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    return PropertySheet::OnInitDialog();
}

void CMySheet::OnDestroy() {
    SetLauncherActiveFlag(1);
}

// Works on both buttons despite the name. The constructor hides them, so a call with 0 brings both
// back.
void CMySheet::RemoveApplyButton(int hide) {
    ShowApplyButton(!hide);
    ShowHelpButton(!hide);
}
