// Step 2: the delimiters of a delimited file, or the column boundaries of a fixed-width one.
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/message_box.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"
#include "pointlist_editor/app/logic/ostrin_texts.h"
#include "pointlist_editor/app/wizard/user_ascii_wizard.h"

using platform::ui::FromBytes;
using platform::ui::ToBytes;
using platform::ui::WithId;

namespace {

// The text is read as UTF-8 because one of the labels below is written as escaped UTF-8 bytes.
QLabel* Static(int id, const char* text, QWidget* parent) {
    auto* label = WithId(new QLabel(QString::fromUtf8(text), parent), id);
    label->setWordWrap(true);
    return label;
}

}  // namespace

CUserAsciiWizardPage2::CUserAsciiWizardPage2(CUserAsciiWizardSheet& sheet)
    : PropertyPage(QStringLiteral("User-defined ASCII file import wizard - step 2")),
      m_sheet(sheet) {
    setObjectName(platform::ui::ControlName(IDD));
    auto* layout = new QVBoxLayout(this);

    // The labels of both layouts are created once and stay in the page; ShowControls shows one set
    // and hides the other.
    m_delimitedStatics = {
        Static(1063, "Delimiter", this),
        Static(1059,
               "Here, you can select a delimiter & preview window will display the results "
               "of data import.",
               this)};
    auto* boxes = new QGridLayout;
    const char* labels[5] = {"&Tab", "Semicolon", "Comma ", "Space", "Other"};
    for (int i = 0; i < 5; ++i) {
        // The ids run on from IDC_TAB, so label order, enum order and the indexes in ReadChoices
        // must agree: i = 3 gives 1019, which is IDC_SPACE.
        m_boxes[i] = WithId(new QCheckBox(QString::fromLatin1(labels[i]), this), IDC_TAB + i);
        boxes->addWidget(m_boxes[i], 0, i);
        // clicked is not sent by setChecked, so ShowDelimited can set the boxes one after another
        // without storing a half-set choice.
        connect(m_boxes[i], &QCheckBox::clicked, this, [this] { OnDelimitersChanged(); });
    }
    m_other = WithId(new QLineEdit(this), IDC_OTHER_TEXT);
    m_other->setMaximumWidth(80);
    boxes->addWidget(m_other, 0, 5);
    m_consecutive =
        WithId(new QCheckBox(QStringLiteral("Consider the consecutive delimiter as one"), this),
               IDC_CONSECUTIVE);
    boxes->addWidget(m_consecutive, 1, 0, 1, 6);
    boxes->setColumnStretch(6, 1);
    connect(m_consecutive, &QCheckBox::clicked, this, [this] { OnDelimitersChanged(); });
    connect(m_other, &QLineEdit::textEdited, this, [this] { OnOtherTextChanged(); });
    connect(m_other, &QLineEdit::editingFinished, this, [this] { OnDelimitersChanged(); });

    layout->addWidget(m_delimitedStatics[0]);
    layout->addWidget(m_delimitedStatics[1]);
    layout->addLayout(boxes);

    m_fixedStatics = {
        Static(1062, "Here, you can set the number of columns and the width of each column. ",
               this),
        Static(1068, "You can follow the following steps to set the columns", this),
        Static(1064, "Left click on the corresponding position to add one column", this),
        Static(1065, "double-click on a column to combine it with the previous one ", this),
        Static(1066,
               "- \xe7\x94\xa8\xe9\xbc\xa0\xe6\xa0\x87\xe6\x8b\x96\xe5\x8a\xa8\xe5\xad\x97"
               "\xe6\xae\xb5\xe5\x88\x86\xe9\x9a\x94\xe7\xac\xa6\xe5\x88\xb0\xe9\xa2\x84"
               "\xe8\xa7\x88\xe7\xaa\x97\xe5\x8f\xa3\xe5\xa4\xb4\xe7\x9a\x84\xe7\x9b\xb8"
               "\xe5\xba\x94\xe4\xbd\x8d\xe7\xbd\xae\xe5\x8d\xb3\xe5\x8f\xaf\xe6\x94\xb9"
               "\xe5\x8f\x98\xe6\x94\xb9\xe5\x88\x97\xe5\xae\xbd\xe5\xba\xa6\xe3\x80\x82",
               this)};
    for (QWidget* w : m_fixedStatics) layout->addWidget(w);
    layout->addWidget(WithId(new QWidget(this), CListWizardView::IDC_PREVIEW), 1);
}

bool CUserAsciiWizardPage2::OnInitDialog() {
    m_pPreview = CListWizardView::CreateInPlace(this);
    ostrin::UserAsciiFile& d = m_sheet.Descriptor();
    if (d.layout == 0) {
        // The longest working line, in bytes, is the limit for the template's columns. It has to
        // be applied before ShowFixedWidth, which makes a boundary from every column but the last.
        size_t longest = 0;
        for (size_t r = 0; r < m_sheet.m_working.RowCount(); ++r)
            longest = std::max(longest, m_sheet.m_working.RowLine(r).size());
        ostrin::DropColumnsBeyond(d.columns, int(std::min<size_t>(longest, 0x7fffffff)));
        ShowFixedWidth();
    } else {
        ShowDelimited();
    }
    return true;
}

bool CUserAsciiWizardPage2::OnSetActive() {
    m_sheet.SetWizardButtons(platform::ui::PropertySheet::kWizBack |
                             platform::ui::PropertySheet::kWizNext);
    // Layouts 1 and 2 are both delimited; 2 only adds the merging of consecutive delimiters.
    const bool fixed = m_sheet.Descriptor().layout == 0;
    const bool shows_layout = m_shows == (fixed ? Shows::kFixedWidth : Shows::kDelimited);
    // The preview is kept only if it shows the right layout, has as many rows as there are working
    // lines and is still marked valid. The row count alone is not enough: other key words can
    // select different lines of the same number.
    if (shows_layout && m_pPreview &&
        size_t(m_pPreview->RowsShown()) == m_sheet.m_working.RowCount() && m_sheet.m_bColumnsValid)
        return true;
    if (fixed)
        ShowFixedWidth();
    else
        ShowDelimited();
    return true;
}

bool CUserAsciiWizardPage2::OnKillActive() {
    ostrin::UserAsciiFile& d = m_sheet.Descriptor();
    // Goes by what the page shows, because the widths and the column count are read from the
    // preview.
    if (m_shows == Shows::kFixedWidth && m_pPreview) {
        ostrin::LeaveFixedWidthStep(d.columns, m_pPreview->Columns().Log(),
                                    m_pPreview->Columns().Widths());
        // ResetColumns keeps the log, so it is emptied here once its edits are in the descriptor.
        // Otherwise the next time the step is left, the same edits would be handed over again.
        m_pPreview->Columns().ClearLog();
    } else if (m_shows == Shows::kDelimited && m_pPreview) {
        // This is where layout 2 is stored. OnDelimitersChanged writes 1 each time, so an unticked
        // box needs no branch of its own.
        if (m_consecutive->isChecked()) d.layout = 2;
        ostrin::LeaveDelimitedStep(d.columns, m_pPreview->Columns().Count());
    }
    return true;
}

void CUserAsciiWizardPage2::ShowControls(bool delimited) {
    for (QWidget* w : m_delimitedStatics) w->setVisible(delimited);
    for (QCheckBox* b : m_boxes) b->setVisible(delimited);
    m_other->setVisible(delimited);
    m_consecutive->setVisible(delimited);
    for (QWidget* w : m_fixedStatics) w->setVisible(!delimited);
}

ostrin::DelimiterChoices CUserAsciiWizardPage2::ReadChoices() const {
    ostrin::DelimiterChoices c;
    c.tab = m_boxes[0]->isChecked();
    c.semicolon = m_boxes[1]->isChecked();
    c.comma = m_boxes[2]->isChecked();
    c.space = m_boxes[3]->isChecked();
    c.other = m_boxes[4]->isChecked();
    c.other_text = ToBytes(m_other->text());
    return c;
}

void CUserAsciiWizardPage2::LimitOtherText() {
    // The separators stay within their field: the "Other" text takes what the boxes leave.
    m_other->setMaxLength(std::max(ostrin::OtherTextCapacity(ReadChoices()), 0));
}

void CUserAsciiWizardPage2::ShowDelimited() {
    ostrin::UserAsciiFile& d = m_sheet.Descriptor();
    ShowControls(true);
    // A descriptor without separators, as the fixed-width layout leaves it, starts with semicolon
    // and comma.
    if (d.separators.empty()) d.separators = ";,";
    const ostrin::DelimiterChoices c = ostrin::ChoicesFromSeparators(d.separators);
    m_boxes[0]->setChecked(c.tab);
    m_boxes[1]->setChecked(c.semicolon);
    m_boxes[2]->setChecked(c.comma);
    m_boxes[3]->setChecked(c.space);
    m_boxes[4]->setChecked(c.other);
    // The limit left from an earlier choice would cut the template's text in setText, so it is
    // raised first; 32767 is QLineEdit's own default.
    m_other->setMaxLength(32767);
    m_other->setText(FromBytes(c.other_text));
    // Must be read before OnDelimitersChanged, which sets the layout to 1.
    m_consecutive->setChecked(d.layout == 2);
    OnDelimitersChanged();
    m_shows = Shows::kDelimited;
    m_sheet.m_bColumnsValid = true;
}

void CUserAsciiWizardPage2::OnDelimitersChanged() {
    if (m_shows == Shows::kFixedWidth) return;
    // Comes before the choices are read for the separators, so that they are built from the text
    // after any cut.
    LimitOtherText();
    ostrin::UserAsciiFile& d = m_sheet.Descriptor();
    // Stored before the fill, because the sheet's FillDelimited takes the separators from the
    // descriptor and not from the controls.
    d.separators = ostrin::SeparatorsFromChoices(ReadChoices());
    if (m_pPreview) {
        // Boundaries can be moved by hand only in the fixed-width layout; here the delimiters
        // decide where columns end.
        m_pPreview->SetBoundaryEditing(false);
        m_sheet.FillDelimited(*m_pPreview, m_consecutive->isChecked());
    }
    // Written whether or not consecutive delimiters are merged. The merge choice stays in the
    // check box, which the fill above reads directly, until OnKillActive turns it into layout 2.
    d.layout = 1;
}

void CUserAsciiWizardPage2::OnOtherTextChanged() {
    const QString typed = m_other->text();
    // Checked before the conversion to the file's bytes, which turns what the code page
    // lacks into '?'.
    const bool wide =
        std::any_of(typed.begin(), typed.end(), [](QChar c) { return c.unicode() >= 128; });
    // A character such as U+00E9 (233) is refused by the first test, before its bytes are looked
    // at. The message box shows the text as typed, so the field is cleared only after it.
    if (wide || !ostrin::IsAcceptedOtherText(ToBytes(typed))) {
        m_sheet.Box(ostrin::IDS_ERROR_DELIMITER, platform::MB_OK | platform::MB_ICONEXCLAMATION,
                    typed);
        m_other->clear();
        m_boxes[4]->setChecked(false);
    } else {
        // Typing an accepted text ticks "Other" for the user. Both branches set the box before
        // OnDelimitersChanged, which reads it to build the separators.
        m_boxes[4]->setChecked(true);
    }
    OnDelimitersChanged();
}

void CUserAsciiWizardPage2::ShowFixedWidth() {
    ostrin::UserAsciiFile& d = m_sheet.Descriptor();
    ShowControls(false);
    // The hidden boxes are unticked to match the empty separators below; setChecked sends no
    // clicked, so no delimited fill is started.
    for (QCheckBox* b : m_boxes) b->setChecked(false);
    // A fixed-width template has no separators: the reader then cuts it by its columns.
    d.separators.clear();
    m_shows = Shows::kFixedWidth;
    if (m_pPreview) {
        // Builds the boundaries from the descriptor's columns, so edits made in an earlier visit
        // appear again only because OnKillActive passed them on to those columns.
        m_sheet.FillFixedWidth(*m_pPreview);
        m_pPreview->SetBoundaryEditing(true);
    }
    m_sheet.m_bColumnsValid = true;
}
