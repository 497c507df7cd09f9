// Step 1: the layout (delimited or fixed width), the key words, the starting and ending line.
#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/c_locale.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"
#include "pointlist_editor/app/logic/ostrin_texts.h"
#include "pointlist_editor/app/wizard/user_ascii_wizard.h"

using platform::ui::FromBytes;
using platform::ui::ToBytes;
using platform::ui::WithId;

// Builds the controls only; their values come from the descriptor in OnInitDialog.
CUserAsciiWizardPage1::CUserAsciiWizardPage1(CUserAsciiWizardSheet& sheet)
    : PropertyPage(QStringLiteral("User-defined ASCII file import wizard - step 1")),
      m_sheet(sheet) {
    setObjectName(platform::ui::ControlName(IDD));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral(
        " You can customize the template using the import wizard. You can define the file's "
        "format, starting line and key words."));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* row = new QHBoxLayout;
    auto* kind = new QGroupBox(this);
    auto* kinds = new QVBoxLayout(kind);
    m_free = WithId(new QRadioButton(QStringLiteral("Free"), kind), IDC_FREE);
    m_fixed = WithId(new QRadioButton(QStringLiteral("Fixed format "), kind), IDC_FIXED);
    kinds->addWidget(m_free);
    kinds->addWidget(m_fixed);
    auto* group = new QButtonGroup(this);
    group->addButton(m_free);
    group->addButton(m_fixed);
    row->addWidget(kind);

    auto* fields = new QFormLayout;
    m_start = WithId(new QLineEdit(this), IDC_START);
    m_end = WithId(new QLineEdit(this), IDC_END);
    m_keyWords = WithId(new QLineEdit(this), IDC_KEY_WORDS);
    // The template holds at most 20 characters of key words.
    m_keyWords->setMaxLength(int(ostrin::UserAsciiFile::kMaxKeyWords));
    fields->addRow(QStringLiteral("Starting line "), m_start);
    fields->addRow(QStringLiteral("Ending line"), m_end);
    fields->addRow(QStringLiteral("Key words"), m_keyWords);
    row->addLayout(fields);
    row->addStretch();
    layout->addLayout(row);
    // A placeholder that holds the place and the id; OnInitDialog has it replaced by the real
    // preview.
    layout->addWidget(WithId(new QWidget(this), CListWizardView::IDC_PREVIEW), 1);

    // clicked and textEdited report user actions only. The handlers below write into each other's
    // fields with setText, which would make them call one another if textChanged were used here.
    connect(m_free, &QRadioButton::clicked, this, [this] { OnFree(); });
    connect(m_fixed, &QRadioButton::clicked, this, [this] { OnFixed(); });
    connect(m_keyWords, &QLineEdit::textEdited, this, [this] { OnKeyWordsChanged(); });
    connect(m_start, &QLineEdit::textEdited, this, [this] { OnStartingLineChanged(); });
    connect(m_end, &QLineEdit::textEdited, this, [this] { OnEndingLineChanged(); });
}

bool CUserAsciiWizardPage1::OnInitDialog() {
    ostrin::UserAsciiFile& d = m_sheet.Descriptor();
    // The count is a size_t and the field an int, so it is capped at the largest int before the
    // cast.
    d.max_line = int(std::min<size_t>(m_sheet.m_lines.Count(), 0x7fffffff));
    m_pPreview = CListWizardView::CreateInPlace(this);
    // The two radio buttons know only 0 (fixed) and 1 (free), so every other value becomes 1 here.
    if (d.layout != 0) d.layout = 1;
    (d.layout == 1 ? m_free : m_fixed)->setChecked(true);

    // The template's key words, or none when no line holds them.
    std::string key_words = d.key_words;
    if (!m_sheet.m_lines.AnyContains(key_words)) key_words.clear();
    m_keyWords->setText(FromBytes(key_words));
    // Has to run before FirstRange: it selects the candidates that FirstRange gets the number of,
    // and it resets the range to all of them, which would undo a first range set earlier.
    ApplyKeyWords(key_words);
    // The key words as the step first showed them, after a possible clearing. OnKillActive passes
    // them on together with the current ones.
    m_strFirstKeyWords = key_words;

    m_sheet.m_range = ostrin::FirstRange(int(m_sheet.m_lines.CandidateCount()), d);
    // The descriptor counts the starting line from 0 and the field from 1: a start_line of 2 shows
    // as 3, and 0 or less shows as 1.
    m_start->setText(QString::number(d.start_line > 0 ? (long long)d.start_line + 1 : 1));
    // The template stores how many lines to leave out at the end, not a line number. With 100
    // candidates and 5 to ignore the field shows 95; if nothing would remain, it shows 100.
    const long long end = (long long)m_sheet.m_range.candidates - d.end_lines_to_ignore;
    m_end->setText(QString::number(end > 0 ? end : m_sheet.m_range.candidates));
    RefillPreview();
    // Makes step 2 fill its preview again when it becomes active, even if the number of rows is
    // the same. Each change to the lines or the layout below clears it too.
    m_sheet.m_bColumnsValid = false;
    return true;
}

bool CUserAsciiWizardPage1::OnSetActive() {
    m_sheet.SetWizardButtons(platform::ui::PropertySheet::kWizBack |
                             platform::ui::PropertySheet::kWizNext);
    return true;
}

bool CUserAsciiWizardPage1::OnKillActive() {
    // The line choices reach the descriptor here and not while typing; until then they live in the
    // sheet's range and in this page's key words.
    ostrin::LeaveLineStep(m_sheet.Descriptor(), m_sheet.m_range, m_strKeyWords, m_strFirstKeyWords);
    return true;
}

bool CUserAsciiWizardPage1::OnWizardBack() {
    m_sheet.EndDialog(CUserAsciiWizardSheet::kBackOnFirstStep);
    // The dialog has already been ended with its own result, so the page refuses the normal step
    // back.
    return false;
}

void CUserAsciiWizardPage1::ApplyKeyWords(const std::string& key_words) {
    m_strKeyWords = key_words;
    m_sheet.m_lines.SelectCandidates(key_words);
    const int n = int(std::min<size_t>(m_sheet.m_lines.CandidateCount(), 0x7fffffff));
    m_sheet.m_range = ostrin::LineRange{1, n, n};
}

void CUserAsciiWizardPage1::RefillPreview() {
    if (!m_pPreview) return;
    m_pPreview->ResetColumns();
    // FillLines gives 0 when there are no lines, and then there is no column to number or title.
    // AddRowNumbers puts its column in front, so the file's text moves from column 0 to column 1
    // and gets its title only afterwards.
    if (m_pPreview->FillLines(&m_sheet.m_working)) {
        m_pPreview->AddRowNumbers();
        m_pPreview->SetColumnTitle(1, platform::ui::FromUtf8(ostrin::Text(ostrin::IDS_FILE_DATA)));
    }
}

void CUserAsciiWizardPage1::OnKeyWordsChanged() {
    // Runs on every edit. Typing a word letter by letter works, since a line that holds the whole
    // word also holds each of its beginnings.
    const std::string key_words = ToBytes(m_keyWords->text());
    if (!m_sheet.m_lines.AnyContains(key_words)) {
        // Found in no line: the previous key words come back.
        m_keyWords->setText(FromBytes(m_strKeyWords));
        return;
    }
    ApplyKeyWords(key_words);
    RefillPreview();
    // New key words mean a new set of candidates, so line numbers typed for the old set no longer
    // apply and both fields go back to the full range.
    m_start->setText(QStringLiteral("1"));
    m_end->setText(QString::number(m_sheet.m_range.candidates));
    m_sheet.m_bColumnsValid = false;
}

void CUserAsciiWizardPage1::OnStartingLineChanged() {
    const auto change =
        ostrin::SetStartingLine(m_sheet.m_range, platform::LeadingInt(ToBytes(m_start->text())));
    // No change means that range, preview and the typed text all stay as they are.
    if (!change) return;
    if (m_pPreview) m_pPreview->RowsChanged(change->top, 0);
    // The other field is written from the range, in case the new start moved the end. The field
    // being typed in is left alone, as setText would move the cursor under the user's hands.
    m_end->setText(QString::number(m_sheet.m_range.end));
    m_sheet.m_bColumnsValid = false;
}

void CUserAsciiWizardPage1::OnEndingLineChanged() {
    const auto change =
        ostrin::SetEndingLine(m_sheet.m_range, platform::LeadingInt(ToBytes(m_end->text())));
    if (!change) return;
    // The range has already changed at this point; the preview is only told how many rows came or
    // went at the bottom, which spares a full refill.
    if (m_pPreview) m_pPreview->RowsChanged(0, change->bottom);
    m_start->setText(QString::number(m_sheet.m_range.start));
    m_sheet.m_bColumnsValid = false;
}

void CUserAsciiWizardPage1::OnFree() {
    ostrin::UserAsciiFile& d = m_sheet.Descriptor();
    // A click on the layout already chosen must not invalidate the columns, or step 2 would
    // rebuild its preview for nothing.
    if (d.layout == 1) return;
    d.layout = 1;
    m_sheet.m_bColumnsValid = false;
}

void CUserAsciiWizardPage1::OnFixed() {
    ostrin::UserAsciiFile& d = m_sheet.Descriptor();
    if (d.layout == 0) return;
    // FillFixedWidth turns the descriptor's columns into boundaries, so those left from the
    // delimited layout must go. Step 2 then starts with a single undivided column.
    d.columns.clear();
    d.layout = 0;
    m_sheet.m_bColumnsValid = false;
}
