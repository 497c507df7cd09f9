/*
 * Two download dialogs that ask for a file name. The first holds the name to one fixed extension;
 * the second proposes an extension from the chosen format until the user types another. In both,
 * DoModal fills the controls from the members, so the caller sets those first. Edits then go
 * through NormalizeName, which rebuilds the name around the caret or selection, and SetButtons,
 * which judges the result. After an OK the accepted name is in m_strFileName.
 */
#include "data_exchange/app/windows/data_download_dlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "data_exchange/app/travan_strings.h"
#include "data_exchange/app/windows/dialog_helpers.h"
#include "platform/app_profile.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"

using platform::ui::FromBytes;
using platform::ui::ToBytes;
using platform::ui::WithId;
using travan::ui::FromTable;

namespace {

// A range of characters with `end` exclusive; equal ends mean a bare caret.
struct Selection {
    int start;
    int end;
};

// Qt reports -1 as the selection start when nothing is selected, so the caret position serves as
// both ends.
Selection SelectionOf(const QLineEdit* edit) {
    if (!edit->hasSelectedText()) return {edit->cursorPosition(), edit->cursorPosition()};
    return {edit->selectionStart(), edit->selectionEnd()};
}

// Shows `text` with the selection kept inside it; the caret stays where the user had it.
void ShowWithSelection(QLineEdit* edit, const QString& text, Selection selection) {
    const int size = int(text.size());
    const int start = std::min(selection.start, size);
    // `start` is capped first so that the bounds of the clamp are in order. In a text of 4
    // characters, a selection from 2 to 9 becomes 2 to 4.
    const int end = std::clamp(selection.end, start, size);
    // Must be read before setText, which drops the selection and moves the caret. A caret at the
    // left end is restored by selecting backwards: for 2 to 5, setSelection(5, -3) leaves it at 2.
    const bool caret_at_start = edit->hasSelectedText() && edit->cursorPosition() == start;
    edit->setText(text);
    if (start == end)
        edit->setCursorPosition(start);
    else if (caret_at_start)
        edit->setSelection(end, start - end);
    else
        edit->setSelection(start, end - start);
}

// Only the last dot counts: "a.b.c" gives "a.b", and a name whose only dot comes first gives an
// empty string.
QString CutAtLastDot(QString name) {
    const qsizetype dot = name.lastIndexOf('.');
    if (dot >= 0) name.truncate(dot);
    return name;
}

// The name becomes part of a PC path: one that would leave the folder or hide control
// characters is never offered for OK.
bool MayTakeName(const QString& name) {
    return !name.isEmpty() && platform::IsSafeFileName(ToBytes(name));
}

// Only Cancel is connected here. OK is returned unconnected because each dialog has to check the
// name before it accepts.
QPushButton* AddButtons(QDialog* dialog, QBoxLayout* layout, QPushButton** cancel) {
    auto* ok = WithId(new QPushButton("OK", dialog), 1);
    *cancel = WithId(new QPushButton("Cancel", dialog), 2);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(*cancel);
    layout->addLayout(row);
    QObject::connect(*cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return ok;
}

QLabel* PathLabel(QWidget* parent, int id) {
    auto* label = WithId(new QLabel(parent), id);
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(260);
    return label;
}

}  // namespace

// ---- CEditFilename

CEditFilename::CEditFilename(QWidget* parent) : QLineEdit(parent) {}

// Swallows a plain Delete that would remove the last dot. In "job.abc" with the caret at 3, the
// range is 3 to 4 and holds the dot at 3, so nothing happens; at 2 the "b" goes as usual.
void CEditFilename::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        const QString content = text();
        const qsizetype dot = content.lastIndexOf('.');
        int start = cursorPosition();
        int end = start + 1;  // without a selection, the character after the caret
        if (hasSelectedText()) {
            start = selectionStart();
            end = selectionEnd();
        }
        // Selecting the entire text and deleting it is allowed, so the name can be cleared in one
        // go. Without a selection this does not count: a lone "." stays.
        const bool whole = start == 0 && end >= content.size();
        if (dot >= 0 && start <= dot && dot < end && !(hasSelectedText() && whole)) {
            event->accept();  // the extension keeps its dot
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

// ---- CDataDnLoadDlg

CDataDnLoadDlg::CDataDnLoadDlg(QWidget* parent) : HookedDialog(parent) {
    setObjectName(QString::number(kTemplateId));
    setWindowTitle("Data download");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    source_ = PathLabel(this, IDC_SOURCE);
    destination_ = PathLabel(this, IDC_DESTINATION);
    m_editFilename = WithId(new CEditFilename(this), IDC_FILE_NAME);

    auto* form = new QFormLayout;
    form->addRow("Source file", source_);
    form->addRow("Destination location", destination_);
    form->addRow("File Name", m_editFilename);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    ok_ = AddButtons(this, layout, &cancel_);
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (MayTakeName(m_editFilename->text())) accept();
    });
    // textEdited comes from the user's edits and not from setText, so NormalizeName can replace
    // the text without being called again.
    connect(m_editFilename, &QLineEdit::textEdited, this, [this] { OnUpdateName(); });
}

CDataDnLoadDlg::~CDataDnLoadDlg() = default;

int CDataDnLoadDlg::DoModal() {
    OnInitDialog();
    const int result = HookedDialog::DoModal();
    // Callers must go by the result, not by the member: NormalizeName also writes m_strFileName on
    // each edit, so it changes even when the dialog is cancelled.
    if (result == platform::IDOK) m_strFileName = ToBytes(m_editFilename->text());
    return result;
}

bool CDataDnLoadDlg::OnInitDialog() {
    source_->setText(FromBytes(m_strSource));
    destination_->setText(FromBytes(m_strDestination));
    m_editFilename->setText(FromBytes(m_strFileName));
    m_editFilename->setCursorPosition(0);
    NormalizeName();
    SetButtons();
    return true;
}

// Cuts the extension off and puts it back, so a second run changes nothing. If the extension were
// ".abc", "ab.abc.abc" would be cut to "ab.abc", lose the typed ".abc" and end as "ab.abc". The
// table's text is appended as it stands, with no dot added.
void CDataDnLoadDlg::NormalizeName() {
    const QString extension = FromTable(travan::IDS_EXT_CRF);
    QString name = CutAtLastDot(m_editFilename->text());
    // A name typed with its extension in front of the proposed one keeps one.
    if (name.endsWith(extension, Qt::CaseInsensitive)) name.chop(extension.size());
    Selection selection = SelectionOf(m_editFilename);
    // An empty title stays empty instead of becoming a bare extension, and MayTakeName then
    // refuses it.
    if (!name.isEmpty()) {
        // The limit counts the title without its extension and is applied only with a bare caret,
        // not while text is selected.
        if (name.size() > kMaxTitle && selection.start == selection.end) name.truncate(kMaxTitle);
        name += extension;
    }
    // Keeps the caret and selection out of the extension. With a title of 5 characters, a
    // selection from 3 to 9 becomes 3 to 5, and a caret at 9 moves to 5.
    const int title = int(CutAtLastDot(name).size());
    selection.start = std::min(selection.start, title);
    selection.end = std::min(selection.end, std::max(selection.start, title));
    ShowWithSelection(m_editFilename, name, selection);
    m_strFileName = ToBytes(name);
}

void CDataDnLoadDlg::OnUpdateName() {
    NormalizeName();
    SetButtons();
}

void CDataDnLoadDlg::SetButtons() {
    travan::ui::SetTransferButtons(ok_, cancel_, MayTakeName(m_editFilename->text()));
}

void CDataDnLoadDlg::showEvent(QShowEvent* event) {
    HookedDialog::showEvent(event);
    m_editFilename->setFocus();
    SetButtons();
}

// ---- CDataFmtDnLoadDlg

namespace {

// Rows are tried in table order with a case-sensitive substring search, so the order matters: a
// format named "TXT XML" would get the XML extension, whose row comes first.
struct WordExtension {
    const char* word;
    unsigned extension_id;
};

// The first word found in a format's name names its extension.
constexpr WordExtension kFormatWords[] = {
    {"QXF", travan::IDS_EXT_QXF},   {"OVIX", travan::IDS_EXT_OVX},   {"XML", travan::IDS_EXT_XML},
    {"SOUTH", travan::IDS_EXT_DAT}, {"DXF", travan::IDS_EXT_DXF},    {"TXT", travan::IDS_EXT_TXT},
    {"TPC", travan::IDS_EXT_CRD},   {"TERVIK", travan::IDS_EXT_MDT}, {"ASC", travan::IDS_EXT_ASC},
};

// Converts the table's UTF-8 to code page 1252, the encoding this dialog assumes for format names
// when it uses them as profile keys. A text that does not convert is returned as UTF-8.
std::string TableBytes(unsigned id) {
    const std::string_view utf8 = travan::Strings().Text(id);
    return platform::Utf8ToCp1252(utf8).value_or(std::string(utf8));
}

}  // namespace

CDataFmtDnLoadDlg::CDataFmtDnLoadDlg(QWidget* parent) : HookedDialog(parent) {
    setObjectName(QString::number(kTemplateId));
    setWindowTitle("Data download");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    source_ = PathLabel(this, IDC_SOURCE);
    destination_ = PathLabel(this, IDC_DESTINATION);
    format_label_ = WithId(new QLabel("Format", this), IDC_FORMAT_LABEL);
    format_ = WithId(new QComboBox(this), IDC_FORMAT);
    name_ = WithId(new QLineEdit(this), IDC_FILE_NAME);

    auto* form = new QFormLayout;
    form->addRow("Source file", source_);
    form->addRow("Destination location", destination_);
    form->addRow(format_label_, format_);
    form->addRow("File Name", name_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    ok_ = AddButtons(this, layout, &cancel_);
    connect(ok_, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(name_, &QLineEdit::textEdited, this, [this] { OnNameEdited(); });
    // `activated` reports the user's choice, not the setCurrentIndex call in OnInitDialog.
    // Choosing a format gives up an extension typed by hand and applies the proposal again.
    connect(format_, &QComboBox::activated, this, [this] {
        own_extension_ = false;
        NormalizeName();
        SetButtons();
        name_->setFocus();
    });
}

CDataFmtDnLoadDlg::~CDataFmtDnLoadDlg() = default;

int CDataFmtDnLoadDlg::DoModal() {
    OnInitDialog();
    return HookedDialog::DoModal();
}

bool CDataFmtDnLoadDlg::OnInitDialog() {
    source_->setText(FromBytes(m_strSource));
    destination_->setText(FromBytes(m_strDestination));
    if (!m_strFormatLabel.empty()) format_label_->setText(FromBytes(m_strFormatLabel));
    format_->clear();
    // Each item carries its format number as data, because the filter makes positions in the box
    // differ from those in the records. Without records the box stays empty and OnOK refuses to
    // finish.
    if (m_pFormats)
        for (const travan::FormatRecord& format : *m_pFormats)
            if (format.enabled && format.group != 2 && format.name != "OVIX")
                format_->addItem(FromBytes(format.name), format.number);
    // If the stored format was filtered out, findData gives -1 and nothing is selected; the user
    // then has to pick a format before OnOK accepts.
    format_->setCurrentIndex(format_->findData(m_nFormat));
    name_->setText(FromBytes(m_strFileName));
    name_->setCursorPosition(0);
    NormalizeName();
    SetButtons();
    return true;
}

// Tries three sources in turn: a known word in the format's name, the kind of data, then the
// extension that OnOK stored for this format. An empty result means there is no proposal.
std::string CDataFmtDnLoadDlg::ProposedExtension() const {
    const std::string format = format_->currentIndex() >= 0 ? ToBytes(format_->currentText()) : "";
    for (const WordExtension& word : kFormatWords)
        if (format.find(word.word) != std::string::npos) return TableBytes(word.extension_id);
    if (m_nDataKind == travan::IDS_FIXED_POINTS) return TableBytes(travan::IDS_EXT_CRD);
    if (m_nDataKind == travan::IDS_MEASUREMENTS_DATA) return TableBytes(travan::IDS_EXT_MDT);
    const std::string stored = platform::AppProfile::Current().GetString(
        kExtensionSection, platform::Cp1252ToUtf8(format));
    return platform::Utf8ToCp1252(stored).value_or(std::string());
}

// Replaces whatever follows the last dot with the proposal, which may come with or without its own
// dot: for "job.old", both "abc" and ".abc" give "job.abc". OnNameEdited must not call this while
// the user's own extension is in force, as it would be cut off.
void CDataFmtDnLoadDlg::NormalizeName() {
    if (name_->text().isEmpty()) return;
    const std::string extension = ProposedExtension();
    const Selection selection = SelectionOf(name_);
    QString name = CutAtLastDot(name_->text());
    // An empty extension adds no bare dot: a name ending in "." is no name a user means.
    if (!name.isEmpty() && !extension.empty())
        name += (extension.front() == '.' ? "" : ".") + FromBytes(extension);
    ShowWithSelection(name_, name, selection);
}

void CDataFmtDnLoadDlg::OnNameEdited() {
    const QString text = name_->text();
    const qsizetype dot = text.lastIndexOf('.');
    // Deleting the last dot ends the user's own extension, so the proposal returns below.
    if (dot < 0) own_extension_ = false;
    if (!own_extension_ && dot >= 0) {
        const std::string bytes = ProposedExtension();
        const QString proposed =
            bytes.empty() ? QString() : (bytes.front() == '.' ? "" : ".") + FromBytes(bytes);
        // Without a proposal every name "ends" in it. Keys typed behind the proposed extension
        // still go, as the dot of the extension keeps it.
        const bool ends_proposed =
            proposed.isEmpty() || text.endsWith(proposed, Qt::CaseInsensitive);
        // What stands in front of the proposal. With ".abc" proposed, a dot typed after "job"
        // makes "job..abc"; the stem "job." ends in a dot, so the proposal is dropped and the user
        // goes on from "job.". Pasting "job.abc" in front of it leaves the stem "job.abc", which
        // is kept once.
        const QString stem = ends_proposed ? text.chopped(proposed.size()) : text;
        if (ends_proposed && stem.endsWith('.')) {
            // A dot typed in front of the proposal starts the user's own extension.
            own_extension_ = true;
            ShowWithSelection(name_, stem, SelectionOf(name_));
        } else if (ends_proposed && !proposed.isEmpty() &&
                   stem.endsWith(proposed, Qt::CaseInsensitive)) {
            ShowWithSelection(name_, stem, SelectionOf(name_));  // typed with its extension
        }
    }
    if (!own_extension_) NormalizeName();
    SetButtons();
}

void CDataFmtDnLoadDlg::SetButtons() {
    travan::ui::SetTransferButtons(ok_, cancel_,
                                   MayTakeName(name_->text()) && format_->currentIndex() >= 0);
}

void CDataFmtDnLoadDlg::OnOK() {
    // The same conditions as in SetButtons, tested again here so that accepting does not depend on
    // the state of the button.
    if (!MayTakeName(name_->text()) || format_->currentIndex() < 0) return;
    if (format_->currentIndex() >= 0) m_nFormat = format_->currentData().toInt();
    m_strFileName = ToBytes(name_->text());
    const std::string format = ToBytes(format_->currentText());
    // The extension is remembered under the format's name for ProposedExtension, except for the
    // two formats excluded below. It is stored without its dot: "job.abc" has the dot at 3 and
    // stores "abc", while a name ending in a dot stores nothing.
    const qsizetype dot = name_->text().lastIndexOf('.');
    if (!m_strFileName.empty() && format != TableBytes(travan::IDS_QXF) &&
        format != TableBytes(travan::IDS_OVIX) && dot >= 0) {
        const QString extension = name_->text().mid(dot + 1);
        if (!extension.isEmpty())
            (void)platform::AppProfile::Current().WriteString(
                kExtensionSection, platform::Cp1252ToUtf8(format), platform::ui::ToUtf8(extension));
    }
    // Comes last, since accepting ends the modal run and the caller then reads the format and name
    // set above.
    accept();
}

void CDataFmtDnLoadDlg::showEvent(QShowEvent* event) {
    HookedDialog::showEvent(event);
    name_->setFocus();
}
