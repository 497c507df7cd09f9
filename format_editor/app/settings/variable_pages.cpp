/*
 * Builds three pages: the profile's export defaults, one output variable's format and unit, and a
 * flag list that belongs to the variable when one is set and to the profile otherwise. The first
 * two share one set of option controls, in which a combo's index is the stored code. OnInitDialog
 * loads the controls from the model, OnKillActive checks them without storing, and OnApply checks
 * again before it writes, so a refused field leaves the model as it was. The variable and flags
 * pages report changes to the sheet.
 */
#include "format_editor/app/settings/variable_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "format_editor/app/dialogs/dialog_text.h"
#include "format_editor/app/settings/flags_report_view.h"
#include "format_editor/model/doc_format.h"
#include "format_editor/model/edit_var.h"
#include "format_editor/model/format_slots.h"
#include "format_editor/model/format_template.h"
#include "format_editor/model/ft_base.h"
#include "format_editor/model/profile.h"
#include "format_editor/model/rosmet_context.h"
#include "format_editor/model/settings_fields.h"
#include "format_editor/model/utility.h"
#include "platform/ui/control_id.h"

using rosmet::WString;
using rosmet_dialogs::Q;

namespace {

// The order of the items matters: Select and ReadCombos use the index as the stored code, so
// moving an entry in the item text would change the meaning of values already stored.
QComboBox* OptionCombo(QWidget* page, QGridLayout* grid, int row, int id, const char* label,
                       unsigned items) {
    auto* combo = platform::ui::WithId(new QComboBox(page), id);
    for (const WString& item : rosmet::CUtility::ComboItems(items)) combo->addItem(Q(item));
    grid->addWidget(new QLabel(QString::fromLatin1(label), page), row, 0);
    grid->addWidget(combo, row, 1);
    return combo;
}

QLineEdit* NumberEdit(QWidget* page, QGridLayout* grid, int row, int id, const char* label) {
    auto* edit = platform::ui::WithId(new QLineEdit(page), id);
    grid->addWidget(new QLabel(QString::fromLatin1(label), page), row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

// A code outside the list shows no selection: with 3 items, 0 to 2 select an entry, while 3 or -1
// give index -1.
void Select(QComboBox* combo, int code) {
    combo->setCurrentIndex(code >= 0 && code < combo->count() ? code : -1);
}

// The unit types by the pool variable's number: 1 angular, 2 linear, 3 temperature, 4 pressure.
bool UnitTypeIndex(int unit_type, size_t& index) {
    // On false `index` is left alone, so callers give it a start value. Type 1 gives 0 and type 4
    // gives 3, the positions used in kUnitTags and kUnitTypeNames.
    if (unit_type < 1 || unit_type > 4) return false;
    index = static_cast<size_t>(unit_type - 1);
    return true;
}

}  // namespace

// --- Option controls ------------------------------------------------------------------------

ConversionControls::ConversionControls(QWidget* page, QGridLayout* grid, const Ids& ids) {
    align = OptionCombo(page, grid, 0, ids.align, "Arrangement", rosmet::IDS_ITEMS_ALIGNMENT);
    notation =
        OptionCombo(page, grid, 1, ids.notation, "Expression", rosmet::IDS_ITEMS_NUMBER_FORMAT);
    sign = OptionCombo(page, grid, 2, ids.sign, "Character", rosmet::IDS_ITEMS_SIGN);
    alternate =
        OptionCombo(page, grid, 3, ids.alternate, "Optional format", rosmet::IDS_ITEMS_NO_YES);
    length = NumberEdit(page, grid, 4, ids.length, "Length ");
    precision = NumberEdit(page, grid, 5, ids.precision, "Precision");
    fill = OptionCombo(page, grid, 6, ids.fill, "Fill character", rosmet::IDS_ITEMS_FILL);
}

void ConversionControls::Show(const ConversionOptions& o) {
    Select(align, o.align);
    Select(notation, o.notation);
    Select(sign, o.sign);
    Select(alternate, o.alternate);
    Select(fill, o.fill);
    // A length of -1 means none and shows as an empty field; the pages' ReadEdits turns the empty
    // field back into -1.
    length->setText(o.length == -1 ? QString() : QString::number(o.length));
    precision->setText(QString::number(o.precision));
}

// Takes the combos alone, since they need no check. Length and precision can be refused and come
// from the page's ReadEdits, which OnApply runs first.
void ConversionControls::ReadCombos(ConversionOptions& o) const {
    o.align = align->currentIndex();
    o.notation = notation->currentIndex();
    o.sign = sign->currentIndex();
    o.alternate = alternate->currentIndex();
    o.fill = fill->currentIndex();
}

// Alignment index 1 disables the fill combo whatever `usable` says. Disabling keeps the selection,
// so ReadCombos still returns the fill code that was shown.
void ConversionControls::UpdateFill(bool usable) {
    fill->setEnabled(usable && align->currentIndex() != 1);
}

// --- Export defaults ------------------------------------------------------------------------

CROSMETExportDefaultsPage::CROSMETExportDefaultsPage()
    : CRosmetPage(IDD, QStringLiteral("Export")) {
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Format options"), this);
    layout->addWidget(group);
    m_controls = std::make_unique<ConversionControls>(
        this, new QGridLayout(group),
        ConversionControls::Ids{IDC_ALIGN, IDC_NOTATION, IDC_SIGN, IDC_ALTERNATE, IDC_LENGTH,
                                IDC_PRECISION, IDC_FILL});
    // The validator lets nothing but digits be typed, so no sign either. It accepts an empty
    // field, and that case and the range are left to ReadEdits.
    for (QLineEdit* edit : {m_controls->length, m_controls->precision})
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    AddApplyToAll(layout);
    layout->addStretch();
    // The activated signal comes from the user's choice and not from setCurrentIndex, which is why
    // OnInitDialog calls UpdateFill itself after Show.
    connect(m_controls->align, &QComboBox::activated, this, [this] { m_controls->UpdateFill(); });
    Bind();
}

// Points the page at the option sets inside the profile's defaults, which the page does not own,
// and copies the floating length and precision. It runs again at each showing, so the fields start
// from the values of that moment.
void CROSMETExportDefaultsPage::Bind() {
    rosmet::CROSMETProfile* profile = rosmet::App().m_pProfile.get();
    m_pProfDefault = profile ? profile->GetProfDefault() : nullptr;
    if (!m_pProfDefault) return;
    m_pFloat = &m_pProfDefault->m_printfFloat;
    m_pInteger = &m_pProfDefault->m_printfInteger;
    m_pStrings = &m_pProfDefault->m_printfStrings;
    m_pChar = &m_pProfDefault->m_printfChar;
    m_nLength = m_pFloat->m_nLength;
    m_nPrecision = m_pFloat->m_nPrecision;
}

bool CROSMETExportDefaultsPage::OnInitDialog() {
    Bind();
    ResetApplyToAll();
    // Bind sets the four pointers together, so testing this one covers them all here and in
    // OnApply.
    if (!m_pFloat) return true;
    // The floating set alone is shown; the integer, string and character sets just receive values
    // from it in OnApply.
    m_controls->Show({m_pFloat->m_nAlign, m_pFloat->m_nRepresentation, m_pFloat->m_nSign,
                      m_pFloat->m_nAlternateFormat, m_pFloat->m_nFillCharacter, m_nLength,
                      m_nPrecision});
    m_controls->UpdateFill();
    return true;
}

// Precision has to be filled in, while an empty length is allowed. `o` is written after both
// fields pass, so a refusal leaves it untouched. An empty length and a precision of 3 give -1 and
// 3.
bool CROSMETExportDefaultsPage::ReadEdits(ConversionOptions& o) const {
    long long length = -1, precision = 0;
    if (!ReadWhole(m_controls->precision, 0, INT_MAX, false, 0, precision)) return false;
    if (!ReadWhole(m_controls->length, 0, INT_MAX, true, -1, length)) return false;
    o.length = static_cast<int>(length);
    o.precision = static_cast<int>(precision);
    return true;
}

bool CROSMETExportDefaultsPage::OnKillActive() {
    // A scratch copy: the check needs somewhere to put the numbers, and leaving the page must not
    // store them.
    ConversionOptions o;
    return ReadEdits(o);
}

bool CROSMETExportDefaultsPage::OnApply() {
    if (!m_pFloat) return true;
    ConversionOptions o;
    if (!ReadEdits(o)) return false;
    m_controls->ReadCombos(o);
    m_nLength = o.length;
    m_nPrecision = o.precision;
    m_pFloat->m_nAlign = o.align;
    m_pFloat->m_nRepresentation = o.notation;
    m_pFloat->m_nSign = o.sign;
    m_pFloat->m_nLength = o.length;
    m_pFloat->m_nPrecision = o.precision;
    m_pFloat->m_nFillCharacter = o.fill;
    m_pFloat->m_nAlternateFormat = o.alternate;
    // The other classes share what they have in common with the floating defaults.
    m_pInteger->m_nAlign = o.align;
    m_pInteger->m_nLength = o.length;
    m_pInteger->m_nFillCharacter = o.fill;
    m_pInteger->m_nSign = o.sign;
    m_pStrings->m_nAlign = o.align;
    m_pStrings->m_nLength = o.length;
    m_pStrings->m_nPrecision = o.precision;
    m_pStrings->m_nFillCharacter = o.fill;
    m_pChar->m_nAlign = o.align;
    m_pChar->m_nLength = o.length;
    // The assignments above change the defaults in memory either way; the box decides whether they
    // are saved as well. The batch object has to stay in scope until the last of the four Save
    // calls.
    if (m_bApplyToAll) {
        const rosmet::ProfileWriteBatch batch;
        m_pFloat->Save();
        m_pInteger->Save();
        m_pStrings->Save();
        m_pChar->Save();
    }
    return true;
}

// --- One output variable --------------------------------------------------------------------

CROSMETExpVarPage::CROSMETExpVarPage() : CRosmetPage(IDD, QStringLiteral("Setup")) {
    auto* layout = new QVBoxLayout(this);
    auto* variable = new QGroupBox(QStringLiteral("Variable"), this);
    auto* row = new QHBoxLayout(variable);
    row->addWidget(new QLabel(QStringLiteral("Name:"), variable));
    m_name = platform::ui::WithId(new QLabel(variable), IDC_NAME);
    row->addWidget(m_name, 1);
    layout->addWidget(variable);
    auto* group = new QGroupBox(QStringLiteral("Format"), this);
    layout->addWidget(group);
    m_controls = std::make_unique<ConversionControls>(
        this, new QGridLayout(group),
        ConversionControls::Ids{IDC_ALIGN, IDC_NOTATION, IDC_SIGN, IDC_ALTERNATE, IDC_LENGTH,
                                IDC_PRECISION, IDC_FILL});
    auto* units = new QGroupBox(QStringLiteral("Units"), this);
    auto* unit_layout = new QVBoxLayout(units);
    m_unitList = platform::ui::WithId(new QComboBox(units), IDC_UNIT);
    m_checkInstrument = platform::ui::WithId(
        new QCheckBox(QStringLiteral("Instrument unit"), units), IDC_INSTRUMENT_UNIT);
    m_noUnit = platform::ui::WithId(
        new QLabel(QStringLiteral("The variable is dimensionless or cannot be changed."), units),
        IDC_NO_UNIT);
    m_noUnit->hide();
    unit_layout->addWidget(m_unitList);
    unit_layout->addWidget(m_checkInstrument);
    unit_layout->addWidget(m_noUnit);
    layout->addWidget(units);
    layout->addStretch();
    connect(m_controls->align, &QComboBox::activated, this,
            [this] { m_controls->UpdateFill(ClassUsesFill()); });
    // The flag is toggled rather than read from the box, so InitUnits must leave the two in step:
    // box checked with m_bExplicitUnit false, or unchecked with it true.
    connect(m_checkInstrument, &QCheckBox::clicked, this, [this] {
        m_bExplicitUnit = !m_bExplicitUnit;
        m_unitList->setEnabled(m_bExplicitUnit);
    });
}

// Null keeps the variable set earlier and reloads its values, which is how OnInitDialog refreshes
// the page. The unit flags go back to their start values, and InitUnits then adjusts them.
void CROSMETExpVarPage::SetVariable(rosmet::CROSMETEditVar* var) {
    if (var) m_pVar = var;
    // With a limit of 80, a length of 120 is loaded as 80, and one of 0 or -5 as -1, which shows
    // as an empty field.
    if (m_pVar) {
        // A width of 0 is no width, as -1 is.
        m_nLength = m_pVar->Length > 0 ? std::min(m_pVar->Length, m_nMaxLength) : -1;
        m_nPrecision = m_pVar->Precision;
    }
    m_pProfile = rosmet::App().m_pProfile.get();
    m_bExplicitUnit = true;
    m_bNoUnit = false;
}

// Class 4 has no use for a fill character. OnInitDialog disables the combo for it, and this test
// keeps UpdateFill from enabling it again when the alignment changes.
bool CROSMETExpVarPage::ClassUsesFill() const {
    return !m_pVar || m_pVar->m_nClass != 4;
}

bool CROSMETExpVarPage::OnInitDialog() {
    // The limit has to be known before SetVariable runs, because SetVariable cuts the length to
    // it. Without a template the previous limit stays.
    if (RosmetSheet() && RosmetSheet()->GetTemplate())
        m_nMaxLength = RosmetSheet()->GetTemplate()->m_nStrLength;
    SetVariable(nullptr);
    const ConversionControls& c = *m_controls;
    // The steps below only disable controls, so what an earlier showing disabled has to be enabled
    // again first.
    for (QWidget* w : std::initializer_list<QWidget*>{c.align, c.notation, c.sign, c.alternate,
                                                      c.fill, c.length, c.precision})
        w->setEnabled(true);
    if (!m_pVar) return true;
    const rosmet::CROSMETEditVar& v = *m_pVar;
    m_name->setText(Q(v.GetVariableName()));
    m_controls->Show({v.Align, v.Representation, v.Sign, v.AlternateFormat, v.FillCharacter,
                      m_nLength, m_nPrecision});
    // For a pool variable of type 9 the notation is shown but cannot be changed. ReadCombos reads
    // disabled combos too, so OnApply writes back the index shown.
    if (v.m_pPoolVariable && v.m_pPoolVariable->m_nType == 9)
        m_controls->notation->setEnabled(false);
    InitUnits();
    // The options the variable's data-type class has no use for.
    switch (v.m_nClass) {
        case 1:
            for (QWidget* w : std::initializer_list<QWidget*>{c.notation, c.alternate, c.precision})
                w->setEnabled(false);
            break;
        case 3:
            for (QWidget* w : std::initializer_list<QWidget*>{c.notation, c.sign, c.alternate})
                w->setEnabled(false);
            break;
        case 4:
            for (QWidget* w : std::initializer_list<QWidget*>{c.precision, c.sign, c.fill,
                                                              c.notation, c.alternate})
                w->setEnabled(false);
            break;
        default:
            break;
    }
    // Has to come after Show, whose alignment it reads, and after the loop that enables the
    // controls, which would undo it.
    m_controls->UpdateFill(ClassUsesFill());
    return true;
}

// Fills the unit list and settles m_nUnit, where 0 is no unit of the variable's own, 1 the
// instrument unit and other values are unit codes of the profile. Only page members change here;
// OnApply stores the result.
void CROSMETExpVarPage::InitUnits() {
    m_unitList->clear();
    m_unitList->setEnabled(true);
    m_checkInstrument->setChecked(false);
    const rosmet::CFTPoolVariable* pool = m_pVar->m_pPoolVariable;
    size_t type = 0;
    const bool has_unit = pool && UnitTypeIndex(pool->m_nUnitType, type);
    m_unitList->setVisible(has_unit);
    m_checkInstrument->setVisible(has_unit);
    m_noUnit->setVisible(!has_unit);
    m_nUnit = m_pVar->m_nWidthClass;
    // Without a pool variable, or with a unit type outside 1 to 4, the page shows the notice
    // instead of the list, and m_bNoUnit keeps OnApply from touching the stored unit.
    if (!has_unit) {
        m_bNoUnit = true;
        return;
    }
    // Stays empty when the sheet has no document, and the fallback to the format's unit below is
    // then skipped.
    WString format_unit;
    if (rosmet::CDocFormat* doc = RosmetSheet() ? RosmetSheet()->GetDocFormat() : nullptr)
        doc->GetFileHeader(rosmet::kUnitTags[type], format_unit);
    const rosmet::CROSMETProfUnitType* unit_type =
        m_pProfile ? m_pProfile->FindUnitType(rosmet::kUnitTypeNames[type]) : nullptr;
    int format_unit_id = -1;
    if (unit_type)
        for (const auto& u : unit_type->GetUnits()) {
            const QString name = Q(u->m_strUnit);
            int at = 0;
            // Finds the place that keeps the names sorted without regard to case. With Inch and mm
            // listed, Meter stops at 1 and goes between them. The position therefore says nothing
            // about the unit, and its code travels as item data.
            while (at < m_unitList->count() &&
                   QString::compare(m_unitList->itemText(at), name, Qt::CaseInsensitive) < 0)
                ++at;
            m_unitList->insertItem(at, name, u->m_nCode);
            // The format's header is matched against the unit's stored value, not the name in the
            // list. With no match the id stays -1.
            if (u->m_strValue == format_unit) format_unit_id = u->m_nCode;
        }
    // This choice lasts only in the instrument case, where it leaves a unit selected should the
    // user clear the box. Otherwise the selection is set again below.
    if (m_unitList->count() > 0) m_unitList->setCurrentIndex(0);
    // A variable without a unit of its own starts from the format's unit; the page stores it
    // only on OK.
    if (m_nUnit == 0 && !format_unit.empty())
        m_nUnit = format_unit == u"0" ? 1 : format_unit_id >= 0 ? format_unit_id : 1;
    // Besides a variable stored with 1, this takes one without a unit whose format unit is "0" or
    // is not found in the profile. If the format's unit is found with code 12, m_nUnit is 12 and
    // the list selects that entry.
    if (m_nUnit == 1) {
        m_unitList->setEnabled(false);
        m_bExplicitUnit = false;
        m_checkInstrument->setChecked(true);
    } else {
        // A unit its type does not list shows no entry and stays unless one is picked.
        m_unitList->setCurrentIndex(m_unitList->findData(m_nUnit));
    }
}

bool CROSMETExpVarPage::ReadEdits(ConversionOptions& o) const {
    // The loaded values are the start, and a disabled field hands them on. For class 1 the
    // precision edit is disabled, so m_nPrecision comes back unchanged.
    long long length = m_nLength, precision = m_nPrecision;
    // A field the variable's class does not use keeps its value unchecked.
    if (m_controls->precision->isEnabled() &&
        !ReadWhole(m_controls->precision, 0, m_nMaxLength, false, 0, precision))
        return false;
    // A typed length starts at 1 here, unlike on the defaults page, and an empty field gives -1.
    // With a limit of 80, both 0 and 81 are refused.
    if (m_controls->length->isEnabled() &&
        !ReadWhole(m_controls->length, 1, m_nMaxLength, true, -1, length))
        return false;
    o.length = static_cast<int>(length);
    o.precision = static_cast<int>(precision);
    return true;
}

bool CROSMETExpVarPage::OnKillActive() {
    ConversionOptions o;
    return ReadEdits(o);
}

bool CROSMETExpVarPage::OnApply() {
    if (!m_pVar) return true;
    ConversionOptions o;
    if (!ReadEdits(o)) return false;
    m_controls->ReadCombos(o);
    rosmet::CROSMETEditVar& v = *m_pVar;
    // Both texts are taken before the assignments and compared afterwards. The sheet notes a
    // change only if one of them differs, so OK on an untouched page need not mark the document.
    const WString spec = v.GetConversionSpec(), group = v.GetCodeString();
    v.Align = o.align;
    v.Representation = o.notation;
    v.Sign = o.sign;
    v.Length = o.length;
    v.Precision = o.precision;
    v.FillCharacter = o.fill;
    v.AlternateFormat = o.alternate;
    // The instrument box gives 1 and a selected entry gives its code. With no entry selected the
    // loaded m_nUnit is written back, so a unit that the list does not contain survives OK.
    if (!m_bNoUnit)
        v.m_nWidthClass = !m_bExplicitUnit                  ? 1
                          : m_unitList->currentIndex() >= 0 ? m_unitList->currentData().toInt()
                                                            : m_nUnit;
    if ((v.GetConversionSpec() != spec || v.GetCodeString() != group) && RosmetSheet())
        RosmetSheet()->NoteChange();
    return true;
}

// --- Flags ----------------------------------------------------------------------------------

CROSMETVariableFlagsPage::CROSMETVariableFlagsPage() : CRosmetPage(IDD, QStringLiteral("Flags")) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    m_placeholder = platform::ui::WithId(new QLabel(QStringLiteral("Replace at run-time"), this),
                                         IDC_PLACEHOLDER);
    layout->addWidget(m_placeholder);
    // An empty host for the list, which OnInitDialog creates anew at each showing.
    m_frame = new QWidget(this);
    (new QVBoxLayout(m_frame))->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame, 1);
    AddApplyToAll(layout);
}

bool CROSMETVariableFlagsPage::OnInitDialog() {
    ResetApplyToAll();
    // The list of an earlier showing goes first, so the frame never holds two. With m_pFlags
    // cleared, an early return below leaves OnKillActive and OnApply nothing to do.
    delete m_pFlagsView.data();
    m_pFlags = nullptr;
    m_placeholder->show();
    auto* view = new CRosmetFlagsReportView(m_frame);
    m_pFlagsView = view;
    m_frame->layout()->addWidget(view);
    // Pool types 8 to 10 list each flag, even one not marked valid. Other variables leave out the
    // invalid ones, and the profile's list, shown without a variable, has them all.
    const bool float_variable = m_pVar && m_pVar->m_pPoolVariable &&
                                m_pVar->m_pPoolVariable->m_nType >= 8 &&
                                m_pVar->m_pPoolVariable->m_nType <= 10;
    if (m_pVar && !m_pVar->m_pPoolVariable) {
        // Nothing to list and nothing to change.
        view->hide();
        return false;
    }
    rosmet::CROSMETProfile* profile = rosmet::App().m_pProfile.get();
    // The page works on the flags themselves, not on a copy, so nothing may be written through
    // this pointer before OnApply.
    m_pFlags = m_pVar ? &m_pVar->m_flags : profile ? profile->GetVariableFlags() : nullptr;
    if (m_pFlags)
        for (int i = 0; i < m_pFlags->GetCount(); ++i) {
            const rosmet::VariableFlag* f = m_pFlags->GetAt(i);
            if (!m_pVar || f->valid || float_variable)
                view->AddItem(f->name.c_str(), f->value ? 1 : 0);
        }
    view->AttachToPage(this, IDC_PLACEHOLDER, true);
    if (QWidget* group = platform::ui::Control(this, IDC_AVAILABLE))
        group->setVisible(m_bShowApply);
    return true;
}

// Flags are found by name, since the list can leave some out and its positions then differ;
// unlisted flags keep their values. An unknown name returns false with the items before it already
// written, so callers try a copy first.
bool CROSMETVariableFlagsPage::ApplyItems(rosmet::CROSMETVariableFlags& flags) const {
    for (int i = 0; i < m_pFlagsView->GetItemCount(); ++i) {
        const CRosmetFlagsReportView::Item& item = m_pFlagsView->GetItem(i);
        rosmet::VariableFlag* flag = flags.FindFlag(item.Name());
        if (!flag) return false;
        flag->value = item.Value();
    }
    return true;
}

bool CROSMETVariableFlagsPage::OnKillActive() {
    if (!m_pFlags || !m_pFlagsView) return true;
    // The choices go into a copy, so a tab change, or a Cancel after it, leaves the real flags
    // alone.
    rosmet::CROSMETVariableFlags chosen(*m_pFlags);
    ApplyItems(chosen);
    // A variable stores its flags as one decimal digit.
    const int bits = chosen.GetBits();
    // 9 still fits in one digit; 10 is refused, with the number put into the message. The
    // profile's flags are held to the same limit.
    if (bits < 10) return true;
    WString text = rosmet::LoadString(rosmet::IDS_FLAGS_NOT_STORABLE);
    // The message string has to keep its %s, because replace needs a position inside the text.
    text.replace(text.find(u"%s"), 2, rosmet::ToW(bits));
    return Refuse(m_pFlagsView, rosmet::IDS_FLAGS_NOT_STORABLE, Q(text));
}

bool CROSMETVariableFlagsPage::OnApply() {
    if (!m_pFlags || !m_pFlagsView) return true;
    // The digit limit is checked here too, so OnApply does not rely on the sheet having asked
    // OnKillActive before.
    if (!OnKillActive()) return false;
    // A listed name without its flag stops the page before it changes anything.
    rosmet::CROSMETVariableFlags chosen(*m_pFlags);
    if (!ApplyItems(chosen)) return true;
    // The state before the write is kept both packed and flag by flag. The single values are
    // compared as true or false, so one nonzero value in place of another is no change there.
    const uint8_t before = m_pFlags->GetBits();
    std::vector<int> old_values;
    for (int i = 0; i < m_pFlags->GetCount(); ++i)
        old_values.push_back(m_pFlags->GetAt(i)->value != 0);
    ApplyItems(*m_pFlags);
    if (m_pVar) m_pVar->UpdateFlags();
    bool changed = m_pFlags->GetBits() != before;
    for (int i = 0; i < m_pFlags->GetCount(); ++i)
        changed = changed ||
                  (m_pFlags->GetAt(i)->value != 0) != (old_values[static_cast<size_t>(i)] != 0);
    if (changed && RosmetSheet()) RosmetSheet()->NoteChange();
    // The test of m_bShowApply keeps a sheet without the group from saving one variable's flags as
    // defaults.
    if (m_bShowApply && m_bApplyToAll) {
        const rosmet::ProfileWriteBatch batch;
        m_pFlags->Save();
    }
    return true;
}
