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
#include "platform/ui/control_id.h"
#include "platform/ui/posted_message.h"
#include "platform/ui/qt_text.h"

using namespace travan::tree;
using platform::ui::WM_USER;

namespace {

constexpr unsigned kBeginDriveOperation = WM_USER + 11;
constexpr unsigned kEndDriveOperation = WM_USER + 12;
constexpr size_t kMaxTypedName = 16;

struct MenuEntry {
    int id;  // 0: a separator
    const char* text;
};

// Menu resources 132 (the pane that lists ports) and 133.
const MenuEntry kPortsMenu[] = {
    {CDriveViewEx::ID_RENAME, "Rename"},
    {0, nullptr},
    {CDriveViewEx::ID_COPY, "Copy"},
    {CDriveViewEx::ID_MOVE, "Move"},
    {CDriveViewEx::ID_DELETE, "Delete"},
    {0, nullptr},
    {CDriveViewEx::ID_UPDATE, "update"},
    {0, nullptr},
    {CDriveViewEx::ID_NEW_FOLDER, "New folder"},
    {0, nullptr},
    {CDriveViewEx::ID_PORT_SETTINGS, "Port settings"},
};
const MenuEntry kFilesMenu[] = {
    {CDriveViewEx::ID_RENAME, "Rename"},
    {0, nullptr},
    {CDriveViewEx::ID_COPY, "Copy"},
    {CDriveViewEx::ID_MOVE, "Move"},
    {CDriveViewEx::ID_DELETE, "Delete"},
    {0, nullptr},
    {CDriveViewEx::ID_UPDATE, "Update"},
    {0, nullptr},
    {CDriveViewEx::ID_NEW_FOLDER, "New folder"},
    {0, nullptr},
    {CDriveViewEx::ID_FILE_INFO, "File information…"},
    {CDriveViewEx::ID_VIEW, "View…"},
};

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

bool CDriveViewEx::OnCommand(int id) {
    switch (id) {
        case ID_RENAME:
            OnRename();
            return true;
        case ID_DELETE:
            OnDelete();
            return true;
        case ID_NEW_FOLDER:
            OnNewFolder();
            return true;
        case ID_UPDATE:
            OnUpdateCommand();
            return true;
        default:
            return false;
    }
}

std::optional<bool> CDriveViewEx::OnUpdateCommandUI(int id) {
    uint32_t bit = 0;
    switch (id) {
        case ID_RENAME:
            bit = DIF_RENAME;
            break;
        case ID_DELETE:
            bit = DIF_DELETE;
            break;
        case ID_NEW_FOLDER:
            bit = DIF_NEWFOLDER;
            break;
        default:
            return std::nullopt;  // Update's enabling is the frame's
    }
    const QTreeWidgetItem* item = currentItem();
    return item && (GetItemFlags(item) & bit);
}

std::unique_ptr<QMenu> CDriveViewEx::CreateContextMenu() {
    auto menu = std::make_unique<QMenu>(this);
    const bool ports = m_nViewFlags & DVF_PORTS;
    menu->setObjectName(QString::number(ports ? IDR_PORTS_MENU : IDR_FILES_MENU));
    const auto add = [&](const auto& entries) {
        for (const MenuEntry& entry : entries) {
            if (!entry.id) {
                menu->addSeparator();
                continue;
            }
            QAction* action =
                platform::ui::WithId(menu->addAction(QString::fromUtf8(entry.text)), entry.id);
            const int id = entry.id;
            connect(action, &QAction::triggered, this, [this, id] {
                if (!OnCommand(id) && m_frameCommand) m_frameCommand(id);
            });
        }
    };
    if (ports)
        add(kPortsMenu);
    else
        add(kFilesMenu);
    UpdatePopupMenu(menu.get());
    return menu;
}

void CDriveViewEx::UpdatePopupMenu(QMenu* menu) {
    const QList<QAction*> actions = menu->actions();
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
        QAction* action = *it;
        if (action->isSeparator()) continue;
        const int id = action->objectName().toInt();
        std::optional<bool> enabled = OnUpdateCommandUI(id);
        if (!enabled && m_frameCommandUI) enabled = m_frameCommandUI(id);
        action->setEnabled(enabled.value_or(false));  // no handler: disabled
    }
}

void CDriveViewEx::OnRightClick(const QPoint& global_point) {
    if (m_bDragging) return;
    if (QTreeWidgetItem* item = itemAt(viewport()->mapFromGlobal(global_point)))
        setCurrentItem(item);
    const std::unique_ptr<QMenu> menu = CreateContextMenu();
    menu->exec(global_point);
}

void CDriveViewEx::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    OnRightClick(event->globalPos());
}
