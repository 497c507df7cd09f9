// The file commands of a drive view: rename through the label edit, new folder, delete (also
// by the Delete key), their enabling, and the context menu. On the PC side they change the file
// system and re-read the tree, bracketed by the drive operation messages; on the instrument side
// they hand over to the browser view.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <cerrno>
#include <cstdio>
#include <initializer_list>

#include "data_exchange/app/core/command_ids.h"
#include "data_exchange/app/core/command_states.h"
#include "data_exchange/app/travan_strings.h"
#include "data_exchange/app/tree/drive_view.h"
#include "data_exchange/app/tree/tree_edit.h"
#include "data_exchange/app/tree/tree_names.h"
#include "data_exchange/app/tree/wait_cursor.h"
#include "data_exchange/drivers/files/confirm_delete.h"
#include "data_exchange/drivers/files/file_utils.h"
#include "hosting/active_bracket.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/ui/posted_message.h"
#include "platform/ui/qt_text.h"

using namespace travan::tree;
using platform::ui::WM_USER;

namespace {

constexpr unsigned kBeginDriveOperation = WM_USER + 11;
constexpr unsigned kEndDriveOperation = WM_USER + 12;
constexpr size_t kMaxTypedName = 16;

using platform::ui::kSeparator;
using travan::ID_COPY;
using travan::ID_DELETE;
using travan::ID_FILE_INFO;
using travan::ID_MOVE;
using travan::ID_NEW_FOLDER;
using travan::ID_PORT_SETTINGS;
using travan::ID_RENAME;
using travan::ID_UPDATE;
using travan::ID_VIEW;

// Menu resources 132 (the pane that lists ports) and 133: the frame's commands under texts of
// their own, alike down to New folder ("update" written small in 132); then Port settings in
// 132, File information and View in 133.
std::vector<platform::ui::MenuEntry> PaneMenu(const char* update,
                                              std::initializer_list<platform::ui::MenuEntry> tail) {
    std::vector<platform::ui::MenuEntry> menu{
        {ID_RENAME, "Rename"},         {kSeparator}, {ID_COPY, "Copy"},   {ID_MOVE, "Move"},
        {ID_DELETE, "Delete"},         {kSeparator}, {ID_UPDATE, update}, {kSeparator},
        {ID_NEW_FOLDER, "New folder"}, {kSeparator},
    };
    menu.insert(menu.end(), tail);
    return menu;
}
const std::vector<platform::ui::MenuEntry>& PortsMenu() {
    static const std::vector<platform::ui::MenuEntry> menu =
        PaneMenu("update", {{ID_PORT_SETTINGS, "Port settings"}});
    return menu;
}
const std::vector<platform::ui::MenuEntry>& FilesMenu() {
    static const std::vector<platform::ui::MenuEntry> menu =
        PaneMenu("Update", {{ID_FILE_INFO, "File information…"}, {ID_VIEW, "View…"}});
    return menu;
}

// The drive view's commands and their handlers.
struct ViewCommand {
    int id;
    void (CDriveViewEx::*handler)();
};
constexpr ViewCommand kViewCommands[] = {
    {ID_RENAME, &CDriveViewEx::OnRename},
    {ID_DELETE, &CDriveViewEx::OnDelete},
    {ID_NEW_FOLDER, &CDriveViewEx::OnNewFolder},
    {ID_UPDATE, &CDriveViewEx::OnUpdateCommand},
};

const ViewCommand* FindViewCommand(int id) {
    for (const ViewCommand& command : kViewCommands)
        if (command.id == id) return &command;
    return nullptr;
}

// A typed name that may become one component of a path on either side: no separator of either
// side, not "." or "..", no control characters, at most 16 characters.
bool IsTypedNameAcceptable(const std::string& name) {
    if (!platform::IsSafeFileName(name) || name.find('\\') != std::string::npos) return false;
    size_t characters = 0;
    for (unsigned char c : name)
        if ((c & 0xC0) != 0x80) ++characters;
    return characters <= kMaxTypedName;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The folder holds an entry of that name, compared without regard to case as the tree's names
// are: a name that differs only in case would stand beside its twin in the tree.
bool FolderHoldsName(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return Exists(JoinPcPath(folder, name));
    bool found = false;
    while (const dirent* entry = ::readdir(dir))
        if (EqualsIgnoringCase(entry->d_name, name)) {
            found = true;
            break;
        }
    ::closedir(dir);
    return found;
}

// Renames without ever replacing what appears at the new path meanwhile.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a hard link fails on an existing name (files only).
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        if (::link(from.c_str(), to.c_str()) != 0) return false;
        return ::unlink(from.c_str()) == 0;
    }
    return !Exists(to) && ::rename(from.c_str(), to.c_str()) == 0;
}

void ShowBox(unsigned id, unsigned type) {
    // Bracketed, so the launcher does not close the program under the box.
    const ActiveBracket active;
    platform::MessageBox(travan::Strings(), id, travan::Strings().Load(travan::IDS_ERROR), type);
}

}  // namespace

// ---- the label edit ------------------------------------------------------------------------

void CDriveViewEx::OnRename() {
    const WaitCursor wait;
    QTreeWidgetItem* item = currentItem();
    if (!item) return;
    std::string path = GetItemPath(item);
    if (!CanAccessPath(path)) return;
    edit(indexFromItem(item), AllEditTriggers, nullptr);
}

bool CDriveViewEx::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Only a label edit that its item allows starts; another starts none of its own.
    if (!(editTriggers() & trigger) && trigger != AllEditTriggers) return false;
    if (state() == EditingState) return false;
    QTreeWidgetItem* item = itemFromIndex(index);
    if (trigger == SelectedClicked) {
        // The tree opens its editor later, unless a double click comes: it begins then.
        if (!CanLabelEdit(item)) return false;
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        return QTreeWidget::edit(index, trigger, event);
    }
    if (!OnBeginLabelEdit(item)) return false;
    if (!QTreeWidget::edit(index, trigger, event)) {
        // The tree did not open its editor: the bracket closes again.
        OnEndLabelEdit(item, std::nullopt);
        return false;
    }
    return true;
}

bool CDriveViewEx::CanLabelEdit(QTreeWidgetItem* item) {
    if (!item || item->text(0).isEmpty()) return false;
    std::string path = GetItemPath(item);
    if (!CanAccessPath(path)) return false;
    // A drive root keeps its name; so does a port.
    if (IsDrivePath(path) ? IsRootItem(item) : path.size() <= 3) return false;
    return GetItemFlags(item) & DIF_RENAME;
}

bool CDriveViewEx::OnBeginLabelEdit(QTreeWidgetItem* item) {
    if (!CanLabelEdit(item)) return false;
    m_nEditDrive = DriveOfPath(GetItemPath(item));
    if (m_nEditDrive >= 0)
        platform::ui::PostMessage(window(), kBeginDriveOperation, uintptr_t(m_nEditDrive));
    m_editIndex = indexFromItem(item);
    m_typedLabel.reset();
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    TreeEdit();  // the tree's editor is the view's CTreeEdit
    return true;
}

void CDriveViewEx::commitData(QWidget* editor) {
    // The tree never takes the typed text itself: the end of the edit decides.
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        m_typedLabel = platform::ui::ToBytes(edit->text());
}

void CDriveViewEx::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTreeWidget::closeEditor(editor, hint);
    if (!m_editIndex.isValid() && m_nEditDrive < 0 && !m_typedLabel) return;
    QTreeWidgetItem* item = m_editIndex.isValid() ? itemFromIndex(m_editIndex) : nullptr;
    const std::optional<std::string> text =
        hint == QAbstractItemDelegate::RevertModelCache ? std::nullopt : m_typedLabel;
    m_editIndex = QPersistentModelIndex();
    m_typedLabel.reset();
    OnEndLabelEdit(item, text);
}

void CDriveViewEx::OnEndLabelEdit(QTreeWidgetItem* item, const std::optional<std::string>& text) {
    if (text && !text->empty() && item) {
        std::string old_path = GetItemPath(item);
        const bool pc = IsDrivePath(old_path);
        const bool renamable = pc ? !IsRootItem(item) : old_path.size() > 3;
        const size_t cut = old_path.rfind(pc ? '/' : '\\');
        // A typed "/" or ".." would move the item out of its folder.
        if (CanAccessPath(old_path) && renamable && cut != std::string::npos &&
            IsTypedNameAcceptable(*text)) {
            const std::string folder = old_path.substr(0, cut + 1);
            std::string new_path = folder + *text;
            if (pc) {
                const int drive = DriveOfPath(new_path);
                bool present = false;
                if (drive >= 0 && IsCardRoot(m_drives[size_t(drive)].root, &present)) {
                    const QPersistentModelIndex keep(indexFromItem(item));
                    if (!present) ShowBox(travan::IDS_NO_VALID_MEDIUM, platform::MB_ICONSTOP);
                    RefreshDrive(drive);
                    item =
                        keep.isValid() ? itemFromIndex(keep) : nullptr;  // the refresh may take it
                }
                if (item && CanAccessPath(new_path) && !FolderHoldsName(folder, *text) &&
                    RenameNoReplace(old_path, new_path)) {
                    item->setText(0, PcNameLabel(*text));
                    item->setData(0, kNameRole, QByteArray(text->data(), qsizetype(text->size())));
                }
            } else {
                RenameRemote(old_path, new_path, item);
            }
        }
    }
    if (m_nEditDrive >= 0)
        platform::ui::PostMessage(window(), kEndDriveOperation, uintptr_t(m_nEditDrive));
    m_nEditDrive = -1;
}

// ---- new folder and delete -----------------------------------------------------------------

void CDriveViewEx::OnNewFolder() {
    const WaitCursor wait;
    QTreeWidgetItem* item = currentItem();
    if (!item) return;
    std::string parent_path = GetItemPath(item);
    if (!CanAccessPath(parent_path)) return;
    if (!IsDrivePath(parent_path)) {
        NewFolderRemote(item);
        return;
    }
    const std::string label = travan::Strings().Load(travan::IDS_NEW_FOLDER);
    const std::string base = JoinPcPath(parent_path, label);
    std::string path = base, name = label;
    for (int number = 2; Exists(path); ++number) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, "%s%d%s", " (", number, ")");
        path = base + suffix;
        name = label + suffix;
    }
    const int drive = DriveOfPath(path);
    if (drive >= 0) platform::ui::PostMessage(window(), kBeginDriveOperation, uintptr_t(drive));
    if (::mkdir(path.c_str(), 0777) == 0) {
        SyncFolder(item);
        ExpandOrCollapse(item, kExpand);
        QTreeWidgetItem* created =
            item->childCount() ? FindChildByName(item->child(0), name) : nullptr;
        if (created) {
            setCurrentItem(created);
            scrollToItem(created);
            edit(indexFromItem(created), AllEditTriggers, nullptr);  // the user names it at once
        }
    } else {
        bool present = false;
        if (drive >= 0 && IsCardRoot(m_drives[size_t(drive)].root, &present)) {
            ShowBox(present ? unsigned(travan::IDS_NEW_FOLDER_FAILED)
                            : unsigned(travan::IDS_NO_VALID_MEDIUM),
                    present ? platform::MB_OK : platform::MB_ICONSTOP);
            RefreshDrive(drive);
        } else {
            ShowBox(travan::IDS_NEW_FOLDER_FAILED, platform::MB_OK);
        }
    }
    if (drive >= 0) platform::ui::PostMessage(window(), kEndDriveOperation, uintptr_t(drive));
}

void CDriveViewEx::OnDelete() {
    const WaitCursor wait;
    QTreeWidgetItem* item = currentItem();
    if (!item) return;
    const std::string path = GetItemPath(item);
    if (!IsDrivePath(path)) {
        DeleteRemote(item);
        return;
    }
    if (!travan::ConfirmDelete(path, GetItemFlags(item), true)) return;
    const int drive = DriveOfPath(path);
    if (drive >= 0) platform::ui::PostMessage(window(), kBeginDriveOperation, uintptr_t(drive));
    const bool deleted =
        IsFolderItem(item) ? travan::DeleteDirectoryTree(path) : ::unlink(path.c_str()) == 0;
    if (drive >= 0) platform::ui::PostMessage(window(), kEndDriveOperation, uintptr_t(drive));
    if (deleted) {
        if (QTreeWidgetItem* parent = item->parent(); parent && !HasSubItems(GetItemPath(parent)))
            ExpandOrCollapse(parent, kCollapse);
        OnUpdateCommand();  // also takes the deleted item out of the tree
        return;
    }
    bool present = false;
    if (drive >= 0 && IsCardRoot(m_drives[size_t(drive)].root, &present) && !present) {
        ShowBox(travan::IDS_NO_VALID_MEDIUM, platform::MB_ICONSTOP);
        RefreshDrive(drive);
    }
}

// ---- command routing -----------------------------------------------------------------------

bool CDriveViewEx::OnCmdMsg(int id) {
    const ViewCommand* command = FindViewCommand(id);
    if (!command) return false;
    (this->*command->handler)();
    return true;
}

bool CDriveViewEx::HandlesCommand(int id) const {
    return FindViewCommand(id) != nullptr;
}

bool CDriveViewEx::OnUpdateCmdUI(platform::ui::CmdUI& ui) {
    // Update and Port settings are the frame's to enable.
    if (!travan::IsPaneCommand(ui.id)) return false;
    ui.Enable(HandlesCommand(ui.id) && travan::IsPaneCommandEnabled(ui.id, Selection()));
    return true;
}

travan::PaneSelection CDriveViewEx::Selection() const {
    travan::PaneSelection s;
    const QTreeWidgetItem* item = currentItem();
    s.drop_effect = SelectionDropEffect();
    if (!item) return s;
    const uint32_t flags = GetItemFlags(item);
    s.selected = true;
    s.may_rename = flags & DIF_RENAME;
    s.may_delete = flags & DIF_DELETE;
    s.takes_new_folder = flags & DIF_NEWFOLDER;
    s.is_file = flags & DIF_FILE;
    s.folder_or_medium = flags & (DIF_FOLDER | DIF_MEDIUM);
    s.pc_path = IsDrivePath(GetItemPath(item));
    return s;
}

int CDriveViewEx::SelectionDropEffect() const {
    CDriveViewEx* other = GetNextView();
    if (!other || other == this) return 0;
    return other->QueryDropEffect(const_cast<CDriveViewEx*>(this), currentItem(),
                                  other->currentItem());
}

std::unique_ptr<QMenu> CDriveViewEx::CreateContextMenu() {
    auto* frame = dynamic_cast<platform::ui::DocumentFrame*>(window());
    if (!frame) return nullptr;
    const bool ports = m_nViewFlags & DVF_PORTS;
    // Its commands go to this pane, whichever pane had the focus.
    frame->SetActiveView(this);
    std::unique_ptr<QMenu> menu(frame->BuildContextMenu(ports ? PortsMenu() : FilesMenu(), this));
    menu->setObjectName(QString::number(ports ? travan::IDR_PORTS_MENU : travan::IDR_FILES_MENU));
    return menu;
}

void CDriveViewEx::OnRightClick(const QPoint& global_point) {
    if (m_bDragging) return;
    if (QTreeWidgetItem* item = itemAt(viewport()->mapFromGlobal(global_point)))
        setCurrentItem(item);
    if (const std::unique_ptr<QMenu> menu = CreateContextMenu()) menu->exec(global_point);
}

void CDriveViewEx::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    OnRightClick(event->globalPos());
}
