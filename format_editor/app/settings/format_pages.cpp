/*
 * Carries scale ratios, units and default values between an open format's file header and three
 * pages of a settings sheet. On each page OnInitDialog loads the header texts and remembers them,
 * and OnApply compares against that memory, so only entries that differ are written to the format
 * and noted on the sheet. OnInitDialog therefore has to run before OnApply. When apply-to-all is
 * set, the page's values also go to the profile, inside a write batch.
 */
#include "format_editor/app/settings/format_pages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "format_editor/app/dialogs/dialog_text.h"
#include "format_editor/model/doc_format.h"
#include "format_editor/model/ft_base.h"
#include "format_editor/model/profile.h"
#include "format_editor/model/rosmet_context.h"
#include "format_editor/model/utility.h"
#include "platform/ui/control_id.h"

using rosmet::WString;
using rosmet_dialogs::Q;
using rosmet_dialogs::W;

namespace {

// The order has to match the page's fields, because one index serves the tag, the edit, the shown
// text and m_dScales. OnApply asks the format for scale i + 1, so index 2 means &T, the
// temperature ratio and scale 3.
constexpr std::array<const char16_t*, 4> kScaleTags = {u"&W", u"&L", u"&T", u"&P"};
constexpr std::array<const char16_t*, 3> kDefaultTags = {u"@Dd", u"@Df", u"@Ds"};

// The page is the edit's Qt parent and deletes it, so the returned pointer is not to be freed by
// the caller.
QLineEdit* LimitedEdit(QWidget* page, QFormLayout* form, int id, const char* label, int limit) {
    auto* edit = platform::ui::WithId(new QLineEdit(page), id);
    rosmet_dialogs::LimitTypedText(edit, limit);
    form->addRow(QString::fromLatin1(label), edit);
    return edit;
}

}  // namespace

// --- Scales ---------------------------------------------------------------------------------

CFormatScalesPage::CFormatScalesPage() : CRosmetPage(IDD, QStringLiteral("Scale")) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const std::pair<int, const char*> fields[] = {{IDC_ANGULAR, "Angular ratio"},
                                                  {IDC_LINEAR, "Length ratio"},
                                                  {IDC_TEMPERATURE, "Temperature ratio"},
                                                  {IDC_PRESSURE, "Pressure ratio"}};
    for (size_t i = 0; i < m_edits.size(); ++i)
        m_edits[i] = LimitedEdit(this, form, fields[i].first, fields[i].second, kTextLimit);
    layout->addLayout(form);
    AddApplyToAll(layout);
    layout->addStretch();
}

bool CFormatScalesPage::OnInitDialog() {
    m_pDocFormat = RosmetSheet() ? RosmetSheet()->GetDocFormat() : nullptr;
    ResetApplyToAll();
    for (size_t i = 0; i < m_edits.size(); ++i) {
        // The number kept in m_dScales is the starting text, and it is what the field shows when
        // there is no document.
        WString text = rosmet::CUtility::FormatDouble(m_dScales[i], 8);
        // The format's own text, shown whole whatever its length.
        if (m_pDocFormat) m_pDocFormat->GetFileHeader(kScaleTags[i], text);
        m_edits[i]->setText(Q(text));
        // Read back from the control instead of copied from `text`, so that anything the line edit
        // does to the string is not taken for a change by the user.
        m_shown[i] = m_edits[i]->text();
    }
    return true;
}

// Parses the edited fields into m_dScales. The first bad field ends the check, and fields before
// it have stored their numbers by then.
bool CFormatScalesPage::OnKillActive() {
    for (size_t i = 0; i < m_edits.size(); ++i) {
        // An untouched text is not parsed, so a header text that is no valid number does not hold
        // the user on the page.
        if (m_edits[i]->text() == m_shown[i]) continue;
        double value = 0;
        const rosmet::FieldCheck check =
            rosmet::ParseNumberField(W(m_edits[i]->text()), -kMax, kMax, value);
        if (check != rosmet::FieldCheck::kOk)
            return Refuse(
                m_edits[i],
                check == rosmet::FieldCheck::kNotANumber ? rosmet::IDS_ENTER_NUMBER
                                                         : rosmet::IDS_ENTER_NUMBER_RANGE,
                Q(rosmet::FieldMessage(check, false, u"-999999999999999.0", u"999999999999999.0")));
        m_dScales[i] = value;
    }
    return true;
}

bool CFormatScalesPage::OnApply() {
    // The check runs before any write, so a refused field leaves both the format and the profile
    // as they were.
    if (!OnKillActive()) return false;
    rosmet::CROSMETProfDefault* defaults =
        rosmet::App().m_pProfile ? rosmet::App().m_pProfile->GetProfDefault() : nullptr;
    std::array<WString, 4> profile_texts;
    for (size_t i = 0; i < m_edits.size(); ++i) {
        const bool changed = m_edits[i]->text() != m_shown[i];
        if (changed && m_pDocFormat) {
            m_pDocFormat->SetFileHeader(kScaleTags[i], W(m_edits[i]->text()));
            if (RosmetSheet()) RosmetSheet()->NoteChange();
        }
        profile_texts[i] = W(m_edits[i]->text());
        // An untouched field stands for the format's value: shown shorter than the value is,
        // it goes to the profile whole.
        if (!changed && m_pDocFormat) {
            // With 0.3333 on show and 0.33333333 in the format, the numbers differ and the profile
            // text is made afresh from the value. With 2.50 on show and 2.5 in the format they are
            // equal, and the text goes as it is spelled.
            const double value = m_pDocFormat->GetFormat().GetScale(static_cast<int>(i) + 1);
            if (rosmet::CUtility::StringToDouble(profile_texts[i]) != value)
                profile_texts[i] = rosmet::CUtility::FormatDouble(value, 12);
        }
    }
    // All four texts go to the profile, changed or not, since it is to hold what the page stands
    // for and not just the edits.
    if (m_bApplyToAll && defaults) {
        defaults->m_strAngular = profile_texts[0];
        defaults->m_strLinear = profile_texts[1];
        defaults->m_strTemperature = profile_texts[2];
        defaults->m_strPressure = profile_texts[3];
        // Declared ahead of the write so that it is alive until the block ends, after
        // WriteDefaults has returned.
        const rosmet::ProfileWriteBatch batch;
        defaults->WriteDefaults();
    }
    return true;
}

// --- Units ----------------------------------------------------------------------------------

CFormatUnitsPage::CFormatUnitsPage() : CRosmetPage(IDD, QStringLiteral("Units")) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const std::pair<int, const char*> fields[] = {{IDC_ANGULAR, "Angular unit:"},
                                                  {IDC_LINEAR, "Linear unit:"},
                                                  {IDC_TEMPERATURE, "Temperature unit:"},
                                                  {IDC_PRESSURE, "pressure unit"}};
    for (size_t i = 0; i < m_combos.size(); ++i) {
        m_combos[i] = platform::ui::WithId(new QComboBox(this), fields[i].first);
        form->addRow(QString::fromLatin1(fields[i].second), m_combos[i]);
    }
    layout->addLayout(form);
    m_checkInstrument = platform::ui::WithId(new QCheckBox(QStringLiteral("Instrument unit"), this),
                                             IDC_INSTRUMENT_UNIT);
    layout->addWidget(m_checkInstrument);
    // Uses clicked, not toggled: setChecked in OnInitDialog must not reach the handler, which
    // flips m_bExplicitUnits on every call.
    connect(m_checkInstrument, &QCheckBox::clicked, this, [this] { OnInstrumentUnit(); });
    AddApplyToAll(layout);
    layout->addStretch();
}

bool CFormatUnitsPage::OnInitDialog() {
    m_pDocFormat = RosmetSheet() ? RosmetSheet()->GetDocFormat() : nullptr;
    m_pProfile = rosmet::App().m_pProfile.get();
    ResetApplyToAll();
    for (QComboBox* combo : m_combos) {
        combo->clear();
        combo->setEnabled(true);
    }
    m_checkInstrument->setChecked(false);
    // The resets come before the early return, so without a document or profile the page shows
    // empty, enabled boxes and nothing from an earlier run.
    m_bExplicitUnits = true;
    if (!m_pDocFormat || !m_pProfile) return true;
    m_loaded = rosmet::ReadFormatUnits(*m_pDocFormat, *m_pProfile);
    for (size_t i = 0; i < m_combos.size(); ++i) {
        QComboBox* combo = m_combos[i];
        const rosmet::CROSMETProfUnitType* type =
            m_pProfile->FindUnitType(rosmet::kUnitTypeNames[i]);
        // A vector of unique_ptr cannot be copied, so the conditional below needs a named empty
        // one to refer to. A unit type the profile lacks thus gives an empty box.
        static const std::vector<std::unique_ptr<rosmet::CROSMETProfUnitSelItem>> none;
        const auto& units = type ? type->GetUnits() : none;
        // Listed by their names, each carrying its index in the profile's list.
        for (size_t u = 0; u < units.size(); ++u) {
            const QString name = Q(units[u]->m_strUnit);
            // Finds the place that keeps the box sorted by name, ignoring case. Box position and
            // profile index then differ: a profile list of mm, inch shows inch first with data 1,
            // then mm with data 0. Selecting and reading a unit therefore go through the item
            // data.
            int at = 0;
            while (at < combo->count() &&
                   QString::compare(combo->itemText(at), name, Qt::CaseInsensitive) < 0)
                ++at;
            combo->insertItem(at, name, static_cast<int>(u));
        }
        // A unit the profile does not list (the instrument's "0") shows no choice: it is kept
        // unless the user picks one.
        combo->setCurrentIndex(m_loaded.listed[i] >= 0 ? combo->findData(m_loaded.listed[i])
                               : m_loaded.instrument && combo->count() > 0 ? 0
                                                                           : -1);
    }
    if (m_loaded.instrument) {
        m_checkInstrument->setChecked(true);
        // setChecked does not emit clicked, so the flag and the boxes are set here by hand.
        m_bExplicitUnits = false;
        for (QComboBox* combo : m_combos) combo->setEnabled(false);
    }
    return true;
}

// Flips the flag without reading the check box, so the two have to start out opposed, as
// OnInitDialog leaves them: box clear with the flag true, or box checked with it false.
void CFormatUnitsPage::OnInstrumentUnit() {
    if (!m_pDocFormat) return;
    m_bExplicitUnits = !m_bExplicitUnits;
    for (QComboBox* combo : m_combos) combo->setEnabled(m_bExplicitUnits);
}

// Gives the unit's index in the profile's list, not its position in the sorted box; -1 when
// nothing is chosen.
int CFormatUnitsPage::Chosen(size_t i) const {
    return m_combos[i]->currentIndex() >= 0 ? m_combos[i]->currentData().toInt() : -1;
}

bool CFormatUnitsPage::OnApply() {
    if (!m_pDocFormat || !m_pProfile) return true;
    for (size_t i = 0; i < m_combos.size(); ++i) {
        const WString value =
            rosmet::UnitToStore(*m_pProfile, i, !m_bExplicitUnits, Chosen(i), m_loaded.texts[i]);
        // The same text as was loaded means no change, so the header is not written and the sheet
        // is not told.
        if (value == m_loaded.texts[i]) continue;
        m_pDocFormat->SetFileHeader(rosmet::kUnitTags[i], value);
        if (RosmetSheet()) RosmetSheet()->NoteChange();
    }
    // With the instrument unit on, the profile's units stay untouched. A box without a choice is
    // skipped too, which leaves the profile's selection for that type alone.
    if (m_bApplyToAll && m_bExplicitUnits) {
        for (size_t i = 0; i < m_combos.size(); ++i)
            if (Chosen(i) >= 0)
                m_pProfile->SelectUnit(
                    rosmet::kUnitTypeNames[i],
                    m_pProfile->GetUnitName(rosmet::kUnitTypeNames[i], Chosen(i)));
        const rosmet::ProfileWriteBatch batch;
        m_pProfile->SaveUnits();
    }
    return true;
}

// --- Default values -------------------------------------------------------------------------

CFormatDefaultsPage::CFormatDefaultsPage() : CRosmetPage(IDD, QStringLiteral("Default values")) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_edits[0] = LimitedEdit(this, form, IDC_FLOAT, "Default floating point ", kTextLimit);
    m_edits[1] = LimitedEdit(this, form, IDC_INTEGER, "Default integer", kTextLimit);
    m_edits[2] = LimitedEdit(this, form, IDC_STRING, "Default string", kTextLimit);
    layout->addLayout(form);
    AddApplyToAll(layout);
    layout->addStretch();
}

bool CFormatDefaultsPage::OnInitDialog() {
    m_pDocFormat = RosmetSheet() ? RosmetSheet()->GetDocFormat() : nullptr;
    ResetApplyToAll();
    for (size_t i = 0; i < m_edits.size(); ++i) {
        WString text;
        if (m_pDocFormat) m_pDocFormat->GetFileHeader(kDefaultTags[i], text);
        m_edits[i]->setText(Q(text));
        // What the control shows now is the measure for OnApply: a field typed over and then put
        // back to this text counts as unchanged.
        m_shown[i] = m_edits[i]->text();
    }
    return true;
}

// The texts are not parsed here but handed to the header as typed. An emptied field differs from a
// filled one, so it is passed on as an empty text.
bool CFormatDefaultsPage::OnApply() {
    for (size_t i = 0; i < m_edits.size(); ++i) {
        if (m_edits[i]->text() == m_shown[i] || !m_pDocFormat) continue;
        m_pDocFormat->SetFileHeader(kDefaultTags[i], W(m_edits[i]->text()));
        if (RosmetSheet()) RosmetSheet()->NoteChange();
    }
    rosmet::CROSMETProfDefault* defaults =
        rosmet::App().m_pProfile ? rosmet::App().m_pProfile->GetProfDefault() : nullptr;
    // The profile takes all three texts as they stand, edited or not, and does so even when no
    // document is attached.
    if (m_bApplyToAll && defaults) {
        defaults->m_strFloatValue = W(m_edits[0]->text());
        defaults->m_strIntegerValue = W(m_edits[1]->text());
        defaults->m_strStringValue = W(m_edits[2]->text());
        const rosmet::ProfileWriteBatch batch;
        defaults->WriteDefaults();
    }
    return true;
}
