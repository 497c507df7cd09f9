/*
 * Edits one attribute row in a modal sheet: the constructor copies the object manager's current
 * row into the sheet's fields, the single page changes those fields, and OK hands them back in one
 * call. A new value type leads to a new region, and a region to a new value list and default, so
 * the Apply methods call each other in that order. Code that sets a combo box blocks its signals,
 * which leaves the selection slots to the user's own choices. Until OK, the object manager still
 * holds the stored attribute, and the warnings and the choice of region look at that one.
 */
#include "codelist_editor/app/dialogs/ps_attribute.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "codelist_editor/app/dialogs/dialog_rules.h"
#include "codelist_editor/app/dialogs/restricted_edit.h"
#include "codelist_editor/model/cl_object_manager.h"
#include "codelist_editor/model/kelmo_strings.h"
#include "hosting/active_flags.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/ui/control_id.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/qt_text.h"

namespace kelmo {

using platform::ui::Du;
using platform::ui::FromBytes;
using platform::ui::FromUtf8;
using platform::ui::ToBytes;
using platform::ui::WithId;

namespace {

// The first entry beginning with `text`, case ignored; -1 when none.
int FindPrefix(const QComboBox* box, const QString& text) {
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).startsWith(text, Qt::CaseInsensitive)) return i;
    return -1;
}

// Matches whole entries, so that putting back an old choice cannot stop at a longer entry that
// merely begins with the same text. Gives -1 when there is none.
int FindExact(const QComboBox* box, const QString& text) {
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).compare(text, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Signals are blocked because clear() and the first addItem() both change the current index and
// would run the selection slots. The box then stands on its first entry, so callers select the
// right one afterwards.
void Fill(QComboBox* box, const CCLTemplateChoice& choice) {
    const QSignalBlocker block(box);
    box->clear();
    for (const std::string& name : ChoiceNames(choice)) box->addItem(FromUtf8(name));
}

// An index of -1, as the Find functions give for no match, leaves the box without a current entry.
void Select(QComboBox* box, int index) {
    const QSignalBlocker block(box);
    box->setCurrentIndex(index);
}

}  // namespace

// The page

CPPAttributeGeneral::CPPAttributeGeneral(CPSAttribute* sheet)
    : PropertyPage(FromUtf8("Overall")), m_pSheet(sheet) {
    setMinimumSize(Du(0, 0, 180, 97).size());
    m_pName = WithId(new CRestrictedEdit(this), IDC_NAME);
    m_pKind = WithId(new QComboBox(this), IDC_KIND);
    m_pValueType = WithId(new QComboBox(this), IDC_VALUE_TYPE);
    m_pValueRegion = WithId(new QComboBox(this), IDC_VALUE_REGION);
    m_pValueRegion->setEnabled(false);
    m_editDefault = WithId(new CRestrictedEdit(this), IDC_DEFAULT);
    m_pSpin = WithId(new QSpinBox(this), IDC_SPIN);
    m_pSpin->hide();
    // Only the arrows show, as the up-down control beside its buddy.
    m_pSpin->setFixedWidth(18);
    // A click on the arrows leaves the keyboard focus where it was, so the user can go on typing
    // in the edit.
    m_pSpin->setFocusPolicy(Qt::NoFocus);
    auto* grid = new QGridLayout(this);
    grid->addWidget(WithId(new QLabel(FromUtf8("Property name"), this), IDC_NAME_LABEL), 0, 0);
    grid->addWidget(m_pName, 0, 1, 1, 2);
    grid->addWidget(WithId(new QLabel(FromUtf8("Property type"), this), IDC_KIND_LABEL), 1, 0);
    grid->addWidget(m_pKind, 1, 1, 1, 2);
    grid->addWidget(new QLabel(FromUtf8("Property value"), this), 2, 0);
    grid->addWidget(m_pValueType, 2, 1, 1, 2);
    grid->addWidget(new QLabel(FromUtf8("Value range"), this), 3, 0);
    grid->addWidget(m_pValueRegion, 3, 1, 1, 2);
    grid->addWidget(WithId(new QLabel(FromUtf8("Default values"), this), IDC_DEFAULT_LABEL), 4, 0);
    grid->addWidget(m_editDefault, 4, 1);
    grid->addWidget(m_pSpin, 4, 2);
    grid->setRowStretch(5, 1);

    // The spin control writes its value into its buddy, as the up-down control does.
    connect(m_pSpin, &QSpinBox::valueChanged, this,
            [this](int v) { m_editDefault->setText(QString::number(v)); });
    // ... and steps from the number that stands in its buddy.
    connect(m_editDefault, &QLineEdit::textChanged, this, [this](const QString& text) {
        bool ok = false;
        const int v = text.toInt(&ok);
        // An empty edit or a text that is no int leaves the spin value alone.
        if (!ok) return;
        // Without the block the spin box would write back into the edit being typed in. With a
        // range of 0 to 99, typing 150 sets the spin box to 99, and its signal would then replace
        // the 150.
        const QSignalBlocker block(m_pSpin);
        m_pSpin->setValue(v);
    });
    connect(m_pKind, &QComboBox::currentIndexChanged, this, [this] { OnSelchangeKind(); });
    connect(m_pValueType, &QComboBox::currentIndexChanged, this,
            [this] { OnSelchangeValueType(); });
    connect(m_pName, &QLineEdit::textChanged, this, [this] { OnChangeName(); });
}

// Turns a region name into its number: 1 is a value list, 2 a range, 0 neither. The match is
// exact, case included, and -1 stands for an unknown name.
int CPPAttributeGeneral::RegionIndex(const std::string& name) const {
    for (int i = 0; i <= 2; ++i)
        if (m_pSheet->ObjectManager()->GetValueRegionName(i) == name) return i;
    return -1;
}

// Turns a value type name into its number: 0 is text, 1 a decimal number, 2 a whole number. An
// unknown name gives -1, which SetDefaultEntry handles like text.
int CPPAttributeGeneral::ValueTypeIndex(const std::string& name) const {
    for (int i = 0; i <= 2; ++i)
        if (m_pSheet->ObjectManager()->GetValueTypeName(i) == name) return i;
    return -1;
}

// Sets the limits, labels and kind list from the template. InitPage searches the kind list filled
// here, so it must run later; it also replaces the provisional default text.
bool CPPAttributeGeneral::OnInitDialog() {
    m_nWidth = minimumWidth();
    m_nHeight = minimumHeight();
    CCLObjectManager* m = m_pSheet->ObjectManager();
    const CCLTemplate& tpl = m->GetTemplate();
    m_editDefault->m_nMaxLength = unsigned(tpl.AttrDefValueLength().GetValue());
    SetDefaultEntry(ValueTypeIndex(m_pSheet->m_strValueTypeName), false);
    {
        const QSignalBlocker block(m_editDefault);
        m_editDefault->setText(FromUtf8(Strings().Load(IDS_NO_DEFAULT)));
    }
    // An empty string resource keeps the label given in the constructor.
    if (const std::string s = Strings().Load(IDS_PROPERTY_NAME); !s.empty())
        platform::ui::Control<QLabel>(this, IDC_NAME_LABEL)->setText(FromUtf8(s));
    if (const std::string s = Strings().Load(IDS_PROPERTY_TYPE); !s.empty())
        platform::ui::Control<QLabel>(this, IDC_KIND_LABEL)->setText(FromUtf8(s));
    const int nameLength = tpl.AttrNameLength().GetValue();
    auto* name = static_cast<CRestrictedEdit*>(m_pName);
    name->m_nMaxLength = unsigned(nameLength);
    {
        // The sheet already holds this name. Letting the signal out would run OnChangeName, which
        // would write a trimmed copy back before the user has typed anything.
        const QSignalBlocker block(m_pName);
        m_pName->setText(FromBytes(m_pSheet->m_strName));
    }
    Fill(m_pKind, tpl.AttrType());
    ApplySwitches();
    return true;
}

// A switch of 0 greys the field out but does not empty it: the value stays in the sheet and is
// stored with the rest of the row.
void CPPAttributeGeneral::ApplySwitches() {
    const CCLTemplate& tpl = m_pSheet->ObjectManager()->GetTemplate();
    m_pName->setEnabled(tpl.AttrNameEditOn().GetValue() != 0);
    m_pKind->setEnabled(tpl.AttrTypeOn().GetValue() != 0);
    m_pValueType->setEnabled(tpl.AttrValueTypeOn().GetValue() != 0);
}

// The template's switch wins over `editable`. With the switch on, a default that may not be edited
// is read only yet enabled, so its text can still be selected and copied.
void CPPAttributeGeneral::ApplyDefaultSwitch(bool editable) {
    if (m_pSheet->ObjectManager()->GetTemplate().AttrDefValueOn().GetValue() == 0) {
        m_editDefault->setReadOnly(true);
        m_editDefault->setEnabled(false);
        return;
    }
    m_editDefault->setEnabled(true);
    m_editDefault->setReadOnly(!editable);
}

// Fits the default edit to the value type: the kind of characters it takes, and the arrows for
// whole numbers only. `clear` drops a text the new rules might refuse, such as letters left over
// when the type becomes a number.
void CPPAttributeGeneral::SetDefaultEntry(int valueType, bool clear) {
    m_editDefault->m_nEntryKind = valueType == 1   ? CRestrictedEdit::kDecimalNumber
                                  : valueType == 2 ? CRestrictedEdit::kWholeNumber
                                                   : CRestrictedEdit::kFreeText;
    m_pSpin->setVisible(valueType == 2);
    if (clear) m_editDefault->clear();
}

// Shows the loaded row by running the same steps as a user's choice. Those steps overwrite the
// sheet's fields, so the values are copied first and put back at the end.
void CPPAttributeGeneral::InitPage() {
    const std::string valueType = m_pSheet->m_strValueTypeName;
    const std::string region = m_pSheet->m_strValueRegionName;
    const std::vector<std::string> values = m_pSheet->m_Values;
    const std::string defaultText = m_pSheet->m_strDefault;
    // The kind goes first because it refills the value type box, which the next step selects in.
    SelectKind(m_pSheet->m_strKindName);
    ApplyValueType(valueType);
    ApplyValueRegion(region, defaultText);
    // ApplyValueRegion has emptied the list, and for a number in region 0 the default too. A
    // stored whole number 5 would otherwise be lost merely by opening the sheet.
    m_pSheet->m_Values = values;
    m_pSheet->m_strDefault = defaultText;
    // Replaces whatever ShowDefault drew. The signal is let through here, so that the arrows step
    // from the stored number.
    m_editDefault->setText(FromBytes(defaultText));
}

// Keeps the kind and rebuilds the value type list. Refilling loses that list's selection, so it is
// chosen again; region, values and default are not touched.
void CPPAttributeGeneral::SelectKind(const std::string& kindName) {
    CCLObjectManager* m = m_pSheet->ObjectManager();
    m_pSheet->m_strKindName = kindName;
    Select(m_pKind, FindPrefix(m_pKind, FromUtf8(kindName)));
    Fill(m_pValueType, m->GetTemplate().AttrValueType());
    // The list shows the value type the sheet keeps, which is what OK stores; the stored
    // attribute's one only while the sheet has none.
    const std::string valueType = m_pSheet->m_strValueTypeName.empty()
                                      ? m->GetCurrentAttributeValueTypeName()
                                      : m_pSheet->m_strValueTypeName;
    Select(m_pValueType, FindPrefix(m_pValueType, FromUtf8(valueType)));
    UpdateOk();
}

// Keeps the value type and moves on to a region, starting from the placeholder as default. The
// region comes from the stored attribute, not from the sheet: if a range is stored, choosing text
// leaves the range, and choosing a number afterwards returns to it.
void CPPAttributeGeneral::ApplyValueType(const std::string& valueTypeName) {
    CCLObjectManager* m = m_pSheet->ObjectManager();
    m_pSheet->m_strValueTypeName = valueTypeName;
    Select(m_pValueType, FindPrefix(m_pValueType, FromUtf8(valueTypeName)));
    const std::string placeholder = m->GetPlaceholderText();
    if (valueTypeName == m->GetValueTypeName(0) &&
        m->GetCurrentAttributeValueRegionName() == m->GetValueRegionName(2)) {
        // A text has no range: the first allowed region that is not one.
        for (const int region : ChoiceValues(m->GetTemplate().AttrValueRegion())) {
            // With allowed regions 2, 0, 1 the range is passed over and region 0 is taken.
            if (region == 2) continue;
            ApplyValueRegion(m->GetValueRegionName(region), placeholder);
            return;
        }
        // The template allows no region but the range, so region, values and default stay as they
        // were.
        return;
    }
    ApplyValueRegion(m->GetCurrentAttributeValueRegionName(), placeholder);
}

// Keeps the region name and resets what depends on it. A name that RegionIndex does not know is
// still kept, but values and default are then left alone.
void CPPAttributeGeneral::ApplyValueRegion(const std::string& regionName,
                                           const std::string& defaultText) {
    m_pSheet->m_strValueRegionName = regionName;
    const int region = RegionIndex(regionName);
    if (region < 0) return;
    std::string text = defaultText;
    m_pSheet->m_Values.clear();
    if (region == 0) {
        const int valueType = ValueTypeIndex(m_pSheet->m_strValueTypeName);
        // A number outside list and range starts with an empty default instead of the text passed
        // in.
        if (valueType == 1 || valueType == 2) text.clear();
    }
    m_pSheet->m_strDefault = text;
    // For a list the edit is not redrawn here. InitPage sets its text itself, and OnSetActive
    // redraws it for each region.
    if (region != 1) ShowDefault();
}

// Gathers the sheet's row and the template's limits, lets the free function of the same name
// decide on text, spin range and editability, and then draws the answer.
void CPPAttributeGeneral::ShowDefault() {
    CCLObjectManager* m = m_pSheet->ObjectManager();
    const CCLTemplate& tpl = m->GetTemplate();
    DefaultInput in;
    in.region = RegionIndex(m_pSheet->m_strValueRegionName);
    in.valueType = ValueTypeIndex(m_pSheet->m_strValueTypeName);
    in.defaultText = m_pSheet->m_strDefault;
    in.values = m_pSheet->m_Values;
    in.placeholder = m->GetPlaceholderText();
    in.noDefaultText = Strings().Load(IDS_NO_DEFAULT);
    in.minReal = tpl.MinReal();
    in.maxReal = tpl.MaxReal();
    in.minInteger = tpl.MinInteger();
    in.maxInteger = tpl.MaxInteger();
    // The qualifier is needed: inside the class the plain name finds this method, which takes no
    // argument.
    const DefaultShown out = kelmo::ShowDefault(in);
    // setRange may pull the spin value into the new range and signal it. A value of 50 under a new
    // range of 0 to 10 would put 10 into the edit.
    const QSignalBlocker block(m_pSpin);
    m_editDefault->clear();
    // The range must stand before the text is set, because the text sets the spin value. With 0 to
    // 99 still in force, a default of 300 would leave the arrows at 99.
    if (out.rangeSet) m_pSpin->setRange(out.spinLow, out.spinHigh);
    ApplyDefaultSwitch(out.editable);
    m_editDefault->setText(FromBytes(out.text));
    // Writes the shown text back, so that OK stores what the user sees.
    if (out.defaultChanged) m_pSheet->m_strDefault = out.text;
}

// The way back from ShowDefault: takes the edit's text into the sheet. For a list region the edit
// is not read, and the sheet's default stands.
void CPPAttributeGeneral::CollectDefault() {
    CCLObjectManager* m = m_pSheet->ObjectManager();
    if (RegionIndex(m_pSheet->m_strValueRegionName) == 1) return;
    m_pSheet->m_strDefault =
        kelmo::CollectDefault(ValueTypeIndex(m_pSheet->m_strValueTypeName),
                              ToBytes(m_editDefault->text()), m->GetPlaceholderText());
    // When the result is the placeholder, the edit is rewritten to show what will be stored.
    if (m_pSheet->m_strDefault == m->GetPlaceholderText())
        m_editDefault->setText(FromBytes(m_pSheet->m_strDefault));
}

void CPPAttributeGeneral::UpdateOk() {
    if (QPushButton* ok = m_pSheet->Button(platform::ui::PropertySheet::kOk))
        ok->setEnabled(m_pSheet->IsNameValid());
}

// Runs at each change of the text. The sheet gets the trimmed name while the edit keeps the
// blanks, so a name of blanks alone counts as empty and disables OK.
void CPPAttributeGeneral::OnChangeName() {
    m_pSheet->m_strName = std::string(platform::Trim(ToBytes(m_pName->text())));
    UpdateOk();
}

void CPPAttributeGeneral::OnSelchangeKind() {
    if (m_pKind->currentIndex() < 0) return;
    const std::string kind = ToBytes(m_pKind->currentText());
    if (kind != m_pSheet->m_strKindName) SelectKind(kind);
}

// Asks before a change of value type discards the stored list, range or default. The sheet's
// region decides which of the three is looked at. In region 0 a default equal to the placeholder,
// case ignored, is nothing to lose, so no question comes.
void CPPAttributeGeneral::OnSelchangeValueType() {
    if (m_pValueType->currentIndex() < 0 || m_pKind->currentIndex() < 0) return;
    CCLObjectManager* m = m_pSheet->ObjectManager();
    const std::string next = ToBytes(m_pValueType->currentText());
    const std::string old = m_pSheet->m_strValueTypeName;
    if (next == old) return;
    unsigned warning = 0;
    const int region = RegionIndex(m_pSheet->m_strValueRegionName);
    if (region == 2 && !m->GetCurrentAttributeValues().empty())
        warning = IDS_WARN_RANGE_DELETED;
    else if (region == 1 && !m->GetCurrentAttributeValues().empty())
        warning = IDS_WARN_LIST_DELETED;
    else if (region == 0 &&
             !platform::EqualsNoCase(m->GetCurrentAttributeDefault(), m->GetPlaceholderText()))
        warning = IDS_WARN_DEFAULT_DELETED;
    // Counts as agreed when there is nothing to warn about.
    int answer = platform::IDOK;
    SetLauncherActiveFlag(0);
    if (warning) {
        platform::MessageBoxRequest request;
        request.text = Strings().Load(warning);
        request.caption = Strings().Load(IDS_CHANGE_ITEMS);
        request.type = platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION;
        request.string_id = warning;
        answer = platform::MessageBox(request);
    }
    SetLauncherActiveFlag(1);
    if (answer == platform::IDCANCEL) {
        // No sheet field has changed yet, so resetting the box undoes everything. Select blocks
        // the signal, and the question does not come up again.
        Select(m_pValueType, FindExact(m_pValueType, FromUtf8(old)));
        return;
    }
    const int valueType = ValueTypeIndex(next);
    // The clearing counts most for a list region, where ApplyValueType does not redraw the edit
    // and the old text would stay under number rules.
    SetDefaultEntry(valueType, valueType == 1 || valueType == 2);
    ApplyValueType(next);
}

bool CPPAttributeGeneral::OnSetActive() {
    ShowDefault();
    return true;
}

// Typing in the default edit does not reach the sheet's field by itself. OnApply stores the fields
// only, so this has to run before it.
bool CPPAttributeGeneral::OnKillActive() {
    CollectDefault();
    return true;
}

bool CPPAttributeGeneral::OnApply() {
    try {
        m_pSheet->StoreAttribute();
    } catch (const CCLObjectException& e) {
        e.ReportError();  // the sheet stays open with what the user typed
        return false;
    }
    return true;
}

// The sheet

CPSAttribute::CPSAttribute(CCLObjectManager* objectManager, int startPage, QWidget* parent)
    : PropertySheet(FromUtf8("Property Sheet"), parent), m_pObjectManager(objectManager) {
    (void)startPage;  // the sheet has one page
    if (!m_pObjectManager) return;
    // An empty current name marks an attribute that is still to be created.
    const unsigned title = m_pObjectManager->GetCurrentAttributeName().empty()
                               ? IDS_NEW_PROPERTY
                               : IDS_ATTRIBUTE_TITLE;
    if (const std::string text = Strings().Load(title); !text.empty())
        setWindowTitle(FromUtf8(text));
    try {
        std::vector<std::string> row;
        m_pObjectManager->GetAttributeRow(
            uint32_t(m_pObjectManager->FindAttribute(m_pObjectManager->GetCurrentAttributeName())),
            row);
        // Fills a short row up with empty texts, so that the six reads below stay in bounds.
        // StoreAttribute writes the fields back in this same order.
        row.resize(6);
        m_strName = row[0];
        m_strKindName = row[1];
        m_strValueTypeName = row[2];
        m_strValueRegionName = row[3];
        m_Values = SplitValueList(row[4]);
        m_strDefault = row[5];
    } catch (const CCLObjectException&) {
        return;  // no page
    }
    m_pPage = std::make_unique<CPPAttributeGeneral>(this);
    AddPage(m_pPage.get());
}

// The page goes first, while the sheet it points to is still whole.
CPSAttribute::~CPSAttribute() {
    m_pPage.reset();
}

int CPSAttribute::DoModal() {
    SetLauncherActiveFlag(0);
    ShowApplyButton(false);
    return PropertySheet::DoModal();  // OnDestroy writes 1 when the window has gone
}

bool CPSAttribute::OnInitDialog() {
    ShowHelpButton(false);
    const bool result = PropertySheet::OnInitDialog();
    // Comes after the base call because it needs the filled kind list and the OK button. There is
    // no page when the row could not be read.
    if (m_pPage) m_pPage->InitPage();
    // Sized last, since InitPage may have shown the spin arrows.
    FitToPages();
    return result;
}

void CPSAttribute::OnDestroy() {
    SetLauncherActiveFlag(1);
}

void CPSAttribute::FitToPages() {
    ShowHelpButton(false);
    adjustSize();
}

void CPSAttribute::GetValueList(std::vector<std::string>& values) const {
    values = m_Values;
}

void CPSAttribute::SetValueList(const std::vector<std::string>& values) {
    m_Values = values;
}

// Decides whether OK may be pressed: the name must not be empty, nor belong to another attribute,
// case ignored. With Width being edited beside Height, WIDTH passes and height is refused.
bool CPSAttribute::IsNameValid() const {
    if (!m_pObjectManager || m_strName.empty()) return false;
    // Must come before the loop, which would otherwise find the attribute itself and refuse its
    // own name.
    if (platform::EqualsNoCase(m_strName, m_pObjectManager->GetCurrentAttributeName())) return true;
    for (int32_t i = 0; i < m_pObjectManager->GetAttributeCount(); ++i)
        if (platform::EqualsNoCase(m_strName, m_pObjectManager->GetAttributeName(uint32_t(i))))
            return false;
    return true;
}

void CPSAttribute::StoreAttribute() {
    if (!m_pObjectManager) return;
    m_pObjectManager->SetCurrentAttributeRow({m_strName, m_strKindName, m_strValueTypeName,
                                              m_strValueRegionName, JoinValueList(m_Values),
                                              m_strDefault});
}

}  // namespace kelmo
