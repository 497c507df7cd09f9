/*
 * Lets the user pick a folder by walking a tree that shows one chain of folders, from the drive's
 * root to the current folder, with that folder's sub-folders listed below it. A double click
 * shortens or extends the chain, and choosing a drive rebuilds it. The tree owns the current path:
 * BuildPath posts kPathChanged and the dialog then copies the path to its box, whereas after Fill,
 * which posts nothing, the dialog must call UpdatePathBox itself. OnOK hands out the path last
 * shown.
 */
#include "upload/app/wizard/choose_dir_dlg.h"

#include <sys/stat.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/message_box.h"
#include "platform/ui/control_id.h"
#include "platform/ui/posted_message.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/stock_glyphs.h"
#include "upload/app/core/folder_chooser.h"
#include "upload/app/core/wizard_lines.h"

using platform::ui::FromPath;
using platform::ui::WithId;

namespace {

// The folder name as raw bytes. Paths are built from this and not from the item's text, so the
// conversion made for display cannot alter a name.
constexpr int kNameRole = Qt::UserRole;
// The Image value as an int; OnDblClk reads it to tell a folder on the path from a listed
// sub-folder.
constexpr int kImageRole = Qt::UserRole + 1;

// The folder as the system names it: links resolved, no trailing '/' but for the root.
std::string SystemForm(const std::string& folder) {
    // Given a null buffer, realpath allocates the result with malloc, hence the free. If it fails,
    // for a missing folder say, the name is returned unchanged and CDirectoryTree::Fill reports
    // the error.
    if (char* real = ::realpath(folder.c_str(), nullptr)) {
        std::string out(real);
        std::free(real);
        return out;
    }
    return folder;
}

}  // namespace

// --- the drive box -------------------------------------------------------------------------

CDriveCombo::CDriveCombo(QWidget* parent) : QComboBox(parent) {}

bool CDriveCombo::Fill(const std::vector<platform::Drive>& drives, const std::string& folder) {
    clear();
    std::vector<std::string> texts;
    for (const platform::Drive& drive : drives) {
        // The texts vector mirrors the entries of the box, so the sorted position found in it is
        // also the index to insert at. The order may differ from that of the drives, which is why
        // each entry carries its root as data.
        const std::string text = ulmar::DriveEntryText(drive);
        const size_t at = ulmar::SortedPosition(texts, text);
        texts.insert(texts.begin() + long(at), text);
        insertItem(int(at), FromPath(text), QByteArray::fromStdString(drive.root));
    }
    // This is an index into the drives, not into the sorted box, so the entry is looked up by its
    // root.
    const int holder = platform::DriveIndexOf(drives, folder);
    if (holder >= 0) SelectDrive(drives[size_t(holder)].root);
    return !drives.empty();
}

std::string CDriveCombo::RootAt(int index) const {
    // An index of -1, meaning no selection, gives an empty root, which IsDriveReady treats as not
    // ready.
    return itemData(index).toByteArray().toStdString();
}

bool CDriveCombo::IsDriveReady(int index) const {
    const std::string root = RootAt(index);
    if (!root.empty() && ulmar::IsDriveReady(root)) return true;
    platform::MessageBox("Drive " + root + ": is not ready.", "Error",
                         platform::MB_ICONEXCLAMATION);
    return false;
}

void CDriveCombo::SelectDrive(const std::string& root) {
    const int index = findData(QByteArray::fromStdString(root));
    // A root that is not in the box leaves the selection as it was.
    if (index >= 0) setCurrentIndex(index);
}

// --- the tree ------------------------------------------------------------------------------

CDirectoryTree::CDirectoryTree(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setDragEnabled(false);
    setExpandsOnDoubleClick(false);  // a double click navigates instead
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { OnDblClk(item); });
}

std::string CDirectoryTree::NameOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, kNameRole).toByteArray().toStdString() : std::string();
}

int CDirectoryTree::ImageOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, kImageRole).toInt() : -1;
}

void CDirectoryTree::SetImage(QTreeWidgetItem* item, Image image) {
    // A closed folder (a listed sub-folder) or an open one (a folder on the path), each plain
    // and, as the icon's selected form, highlighted.
    static const QIcon closed = platform::ui::stock::Folder(),
                       open = platform::ui::stock::OpenFolder();
    item->setIcon(0, image == kOnPath ? open : closed);
    item->setData(0, kImageRole, int(image));
}

QTreeWidgetItem* CDirectoryTree::NewItem(const std::string& name, Image image) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, FromPath(name));
    item->setData(0, kNameRole, QByteArray::fromStdString(name));
    SetImage(item, image);
    return item;
}

bool CDirectoryTree::Fill() {
    // A drive's current folder: the start folder on its own drive, the root on the others.
    std::string folder = SystemForm(start_folder_);
    // With a drive chosen, the start folder is used only if it lies on that drive. If it is on the
    // drive with root "/" and "/media/usb" has been chosen, the tree opens at "/media/usb". With
    // no drive chosen yet, the start folder decides.
    if (!m_strDrive.empty()) {
        const int start_drive = platform::DriveIndexOf(drives_, folder);
        if (start_drive < 0 || drives_[size_t(start_drive)].root != m_strDrive) folder = m_strDrive;
    }
    clear();
    struct stat st {};
    // Relative names are refused, because the chain has to begin at a root. On failure the tree
    // has already been emptied, while m_strPath and m_strDrive are not changed by this call.
    if (folder.empty() || folder.front() != '/' || ::stat(folder.c_str(), &st) != 0 ||
        !S_ISDIR(st.st_mode)) {
        const int error = folder.empty() || folder.front() != '/' ? ENOENT
                          : errno                                 ? errno
                                                                  : ENOTDIR;
        platform::MessageBox(std::strerror(error), "GetLastError", platform::MB_ICONSTOP);
        return false;
    }
    m_strPath = folder;
    const int drive = platform::DriveIndexOf(drives_, folder);
    // A folder that none of the drives holds is treated as lying under "/".
    m_strDrive = drive >= 0 ? drives_[size_t(drive)].root : std::string("/");

    QTreeWidgetItem* last = nullptr;
    // Each part becomes the child of the one before it, so a folder on the chain starts with a
    // single child.
    for (const std::string& part : ulmar::FolderChain(folder, m_strDrive)) {
        QTreeWidgetItem* item = NewItem(part, kOnPath);
        if (last)
            last->addChild(item);
        else
            addTopLevelItem(item);
        last = item;
    }
    // Items can be expanded only once they are in the tree, so this runs after the chain is
    // attached, from the deepest folder up to the root.
    for (QTreeWidgetItem* item = last; item; item = item->parent()) item->setExpanded(true);
    setCurrentItem(last);
    AddSubfolders(m_strPath, last);
    return true;
}

void CDirectoryTree::AddSubfolders(const std::string& path, QTreeWidgetItem* item) {
    // No result means the folder could not be listed, and the user is told. An empty list is no
    // error: the folder just gets no children.
    const auto names = ulmar::SubfolderNames(path);
    if (!names) {
        platform::MessageBox("FindFirstFile() returned INVALID_HANDLE_VALUE", "DEBUG");
        return;
    }
    QList<QTreeWidgetItem*> children;
    children.reserve(qsizetype(names->size()));
    for (const std::string& name : *names) children.append(NewItem(name, kSubfolder));
    item->addChildren(children);
    item->setExpanded(true);
}

void CDirectoryTree::BuildPath(QTreeWidgetItem* item) {
    std::vector<std::string> chain;
    // Walks from the item up to the root and puts each name in front, so the chain reads from the
    // root down.
    for (const QTreeWidgetItem* i = item; i; i = i->parent())
        chain.insert(chain.begin(), NameOf(i));
    m_strPath = ulmar::ChainPath(chain);
    // m_strPath is already up to date here. The message is posted, so the path box follows once
    // the current event has been handled.
    if (QWidget* dialog = window())
        platform::ui::PostMessage(dialog, CChooseDirDlgCG::kPathChanged);
}

void CDirectoryTree::DeleteFirstChild(QTreeWidgetItem* item) {
    // Deleting the child deletes everything below it too, so one call removes the whole rest of
    // the chain.
    if (item->childCount() > 0) delete item->takeChild(0);
}

void CDirectoryTree::DeleteSiblings(QTreeWidgetItem* item) {
    QTreeWidgetItem* parent = item->parent();
    const int count = parent ? parent->childCount() : topLevelItemCount();
    // Runs backwards because taking an item out shifts the ones after it; the indexes still to be
    // visited stay valid.
    for (int i = count - 1; i >= 0; --i) {
        QTreeWidgetItem* sibling = parent ? parent->child(i) : topLevelItem(i);
        if (sibling == item) continue;
        delete (parent ? parent->takeChild(i) : takeTopLevelItem(i));
    }
}

void CDirectoryTree::OnDblClk(QTreeWidgetItem* item) {
    if (!item) return;
    setCurrentItem(item);
    // Take the chain "/", "home", "u" with sub-folders "a" and "b" listed under "u". A double
    // click on "home" removes "u" with all below it and lists the sub-folders of "home". One on
    // "u" changes nothing, as its sub-folders are already there. One on "a" removes "b" and makes
    // "a" the end of the chain.
    if (item->isExpanded() && item->childCount() > 0) {
        if (ImageOf(item->child(0)) == kSubfolder) return;  // the end of the chain
        DeleteFirstChild(item);                             // the rest of the chain
    } else {
        // The item joins the path and its siblings go, which keeps one item on each level.
        // DeleteFirstChild relies on that when it cuts the chain later.
        SetImage(item, kOnPath);
        DeleteSiblings(item);
    }
    // Sets m_strPath, which the next line reads, so the order matters.
    BuildPath(item);
    AddSubfolders(m_strPath, item);
}

// --- the dialog ----------------------------------------------------------------------------

CChooseDirDlgCG::CChooseDirDlgCG(const std::string& start_folder, QWidget* parent,
                                 std::vector<platform::Drive> drives)
    : QDialog(parent), start_folder_(start_folder), drives_(std::move(drives)) {
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Select Directory"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_editPath = WithId(new QLineEdit(this), IDC_PATH);
    m_editPath->setReadOnly(true);
    m_tree = WithId(new CDirectoryTree(this), IDC_TREE);
    m_tree->SetStartFolder(start_folder);
    // The constructor's argument has been moved from by now, so the tree gets its list from the
    // member.
    m_tree->SetDrives(drives_);
    m_comboDrive = WithId(new CDriveCombo(this), IDC_DRIVE);
    auto* confirm = WithId(new QPushButton(QStringLiteral("Confirm"), this), 1);
    auto* cancel = WithId(new QPushButton(QStringLiteral("Cancel"), this), 2);
    confirm->setDefault(true);
    connect(confirm, &QPushButton::clicked, this, [this] { OnConfirm(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    // activated is emitted for a choice by the user and not for setCurrentIndex, so SelectDrive
    // does not cause the tree to be filled again.
    connect(m_comboDrive, &QComboBox::activated, this, [this](int) { OnSelchangeDrive(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("directory name"), this));
    layout->addWidget(m_editPath);
    layout->addWidget(m_tree, 1);
    layout->addWidget(new QLabel(QStringLiteral("drive"), this));
    layout->addWidget(m_comboDrive);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    resize(360, 420);
}

CChooseDirDlgCG::~CChooseDirDlgCG() = default;

int CChooseDirDlgCG::DoModal() {
    // The box and the tree are filled before exec() shows the dialog.
    OnInitDialog();
    return exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
}

bool CChooseDirDlgCG::OnInitDialog() {
    m_comboDrive->Fill(drives_, SystemForm(start_folder_));
    m_tree->Fill();
    // Fill settles which drive the tree is really on, so the box is matched to it afterwards.
    m_comboDrive->SelectDrive(m_tree->GetDrive());
    UpdatePathBox();
    return true;
}

void CChooseDirDlgCG::UpdatePathBox() {
    // The path is kept as bytes beside the displayed text, so OnOK need not convert it back from
    // the box.
    shown_path_ = m_tree->GetPath();
    m_editPath->setText(FromPath(shown_path_));
}

bool CChooseDirDlgCG::event(QEvent* e) {
    if (e->type() == platform::ui::PostedMessage::TypeOf(kPathChanged)) {
        UpdatePathBox();
        return true;
    }
    return QDialog::event(e);
}

void CChooseDirDlgCG::OnSelchangeDrive() {
    const int index = m_comboDrive->currentIndex();
    if (m_comboDrive->IsDriveReady(index)) {
        // The drive is set first because Fill reads it to decide which folder to open.
        m_tree->SetDrive(m_comboDrive->RootAt(index));
        m_tree->Fill();
        UpdatePathBox();
    } else {
        // A drive that is not ready leaves the tree alone, and the box returns to the drive the
        // tree still shows.
        m_comboDrive->SelectDrive(m_tree->GetDrive());
    }
}

void CChooseDirDlgCG::OnOK() {
    m_strPath = shown_path_;  // the path box is read-only: what it shows
    accept();
}
