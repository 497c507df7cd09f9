/*
 * Extends Qt's file dialog with a template list that is usable for one file filter. The dialog
 * loads the stored templates into its own member and hands the list a pointer to it through Fill,
 * so deletions from the context menu act on the same data. Filter changes and the first show both
 * run OnTypeChange, which enables or disables the list. accept copies the path, filter index and
 * template text into members, so callers read them once the dialog has closed with OK.
 */
#include "pointlist_editor/app/dialogs/browse_dlg.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>

#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/ui/control_id.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_text.h"
#include "pointlist_editor/app/logic/ostrin_texts.h"

using platform::ui::FromBytes;
using platform::ui::ToBytes;

namespace {

QString NoneText() {
    const std::string_view none = ostrin::Text(ostrin::IDS_NONE);
    return none.empty() ? QStringLiteral("<none>") : FromBytes(none);
}

}  // namespace

CPopUpMenu::CPopUpMenu(int menu_id, QWidget* owner)
    : QMenu(owner), m_nMenuId(menu_id), m_pOwner(owner) {
    setObjectName(platform::ui::ControlName(menu_id));
}

// popup returns at once instead of waiting for a choice, so the 1 says nothing about what was
// picked. A command arrives later through the action's triggered signal.
int CPopUpMenu::Track(int x, int y) {
    popup(QPoint(x, y));
    return 1;
}

CUserAsciiTemplateComboBox::CContextMenu::CContextMenu(CUserAsciiTemplateComboBox* owner)
    : CPopUpMenu(IDR_CONTEXT_MENU, owner) {
    setTitle(QStringLiteral("ContextMenuTemplates"));
    m_delete = platform::ui::WithId(addAction(QStringLiteral("Delete")), ID_DELETE);
    m_deleteAll = platform::ui::WithId(addAction(QStringLiteral("Delete all")), ID_DELETE_ALL);
    // The owner doubles as the context object, so Qt drops these connections when it is destroyed
    // and the captured pointer is not used afterwards.
    connect(m_delete, &QAction::triggered, owner, [owner] { owner->OnDelete(); });
    connect(m_deleteAll, &QAction::triggered, owner, [owner] { owner->OnDeleteAll(); });
}

// The menu is a member and also a Qt child of the combo box. It is destroyed before the QComboBox
// base and leaves the child list then, so Qt does not delete it a second time.
CUserAsciiTemplateComboBox::CUserAsciiTemplateComboBox(QWidget* dialog, QWidget* parent)
    : QComboBox(parent), m_contextMenu(this), m_pDialog(dialog) {
    setObjectName(platform::ui::ControlName(COstrinBrowseDlg::IDC_TEMPLATE_LIST));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

// Walks past entries that sort before or equal to the text, so a duplicate lands after its equals.
// With "alpha" and "Beta" present, adding "ALPHA" passes index 0, stops at "Beta" and returns 1.
int CUserAsciiTemplateComboBox::AddString(const QString& text, int data) {
    const std::string bytes = ToBytes(text);
    int at = 0;
    while (at < count() && platform::CompareNoCase(ToBytes(itemText(at)), bytes) <= 0) ++at;
    insertItem(at, text, data);
    return at;
}

void CUserAsciiTemplateComboBox::Fill(ostrin::TemplateList* list, const std::string& ini_file) {
    m_pList = list;
    clear();
    AddString(NoneText(), 0);
    setCurrentIndex(0);
    const std::string last =
        platform::GetProfileString(ini_file, "LastUsedData", "LastUsedTemplate", "").substr(0, 127);
    if (list)
        for (const std::string& name : list->names) AddString(FromBytes(name), 1);
    // The stored name is tested for presence, not looked up. The count check keeps the selection
    // at 0 when no template was added.
    if (!last.empty() && count() > 1) setCurrentIndex(1);
}

void CUserAsciiTemplateComboBox::OnDelete() {
    const int index = currentIndex();
    // Covers both no selection (-1) and the entry at index 0, neither of which may be deleted.
    if (index <= 0) return;
    if (m_pList) ostrin::DeleteTemplate(*m_pList, ToBytes(itemText(index)));
    removeItem(index);
    // Selects the entry that moved into the gap, or the new last one. Deleting index 2 of three
    // entries leaves a count of 2, so min(2, 1) selects index 1.
    setCurrentIndex(std::min(index, count() - 1));
}

void CUserAsciiTemplateComboBox::OnDeleteAll() {
    if (m_pList) ostrin::DeleteAllTemplates(*m_pList);
    clear();
    AddString(NoneText(), 0);
    setCurrentIndex(0);
}

bool CUserAsciiTemplateComboBox::event(QEvent* e) {
    // Accepting ShortcutOverride stops Qt from firing a matching shortcut and makes it deliver the
    // key as a KeyPress, which is swallowed here too. Neither event reaches the base class, so the
    // key does not travel on to the dialog.
    if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) {
        e->accept();
        return true;
    }
    return QComboBox::event(e);
}

void CUserAsciiTemplateComboBox::keyPressEvent(QKeyEvent* e) {
    e->accept();
}

void CUserAsciiTemplateComboBox::contextMenuEvent(QContextMenuEvent* e) {
    const QPoint at = e->globalPos();
    m_contextMenu.Track(at.x(), at.y());
    e->accept();
}

CCustomFileDialog::CCustomFileDialog(int template_id, QWidget* parent)
    : QFileDialog(parent), m_nTemplateId(template_id) {
    // The child template lives in the dialog's own layout, so the dialog is Qt's own.
    setOption(QFileDialog::DontUseNativeDialog, true);
}

int CCustomFileDialog::DoModal() {
    return exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
}

COstrinBrowseDlg::COstrinBrowseDlg(const std::string& template_file, const std::string& filter,
                                   QWidget* parent)
    : CCustomFileDialog(IDD_TEMPLATE, parent),
      m_templates(ostrin::LoadTemplateList(template_file)) {
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setDefaultSuffix(QStringLiteral("qxf"));
    const QString filters = platform::ui::QtFilter(filter);
    if (!filters.isEmpty()) setNameFilters(filters.split(QStringLiteral(";;")));
    setDirectory(platform::ui::FromPath(platform::ui::FileDialogFolder()));

    // The child template: the "Template" label and the list, laid under the dialog's rows.
    m_pLabel = platform::ui::WithId(
        new QLabel(FromBytes(ostrin::Text(ostrin::IDS_TEMPLATE_LABEL)), this), IDC_TEMPLATE_LABEL);
    m_pCombo = new CUserAsciiTemplateComboBox(this, this);
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        // rowCount is the first index past the existing rows: with rows 0 to 3 it is 4, and the
        // template row goes below them.
        const int row = grid->rowCount();
        grid->addWidget(m_pLabel, row, 0);
        grid->addWidget(m_pCombo, row, 1);
    }
    m_pCombo->Fill(&m_templates, "Ostrin.INI");
    connect(this, &QFileDialog::filterSelected, this, [this] { OnTypeChange(); });
    if (!nameFilters().isEmpty()) selectNameFilter(nameFilters().front());
    // Sets the starting state directly, without depending on selectNameFilter to emit
    // filterSelected. The combo box must exist by now, since OnTypeChange uses it unchecked.
    OnTypeChange();
}

void COstrinBrowseDlg::showEvent(QShowEvent* event) {
    CCustomFileDialog::showEvent(event);
    OnTypeChange();  // the dialog's start applies the filter rule
}

// Turns Qt's position from 0 into an index from 1: the second filter is at position 1 and gives 2.
// A filter that is not found gives -1 and counts as the first.
int COstrinBrowseDlg::CurrentFilterIndex() const {
    const int index = int(nameFilters().indexOf(selectedNameFilter()));
    return index < 0 ? 1 : index + 1;
}

void COstrinBrowseDlg::OnTypeChange() {
    // Disabling keeps the current entry, and accept copies its text either way, so the template
    // name is to be read together with the filter index.
    m_pCombo->setEnabled(CurrentFilterIndex() == 2);
}

void COstrinBrowseDlg::accept() {
    QFileDialog::accept();
    if (result() != QDialog::Accepted) return;  // the dialog refused the name
    const QStringList files = selectedFiles();
    m_strPath = files.isEmpty() ? std::string() : platform::ui::ToPath(files.front());
    platform::ui::RememberFileDialogChoice(m_strPath);
    m_nFilterIndex = CurrentFilterIndex();
    m_strTemplate = m_pCombo->currentIndex() < 0 ? std::string() : ToBytes(m_pCombo->currentText());
}
