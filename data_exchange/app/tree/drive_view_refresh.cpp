// Re-reading what a drive view shows: one drive after an operation, every drive and port at
// the Update command.
#include <unistd.h>

#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "data_exchange/app/core/folder_listing.h"
#include "data_exchange/app/tree/drive_view.h"
#include "data_exchange/app/tree/tree_names.h"
#include "data_exchange/app/tree/wait_cursor.h"
#include "data_exchange/drivers/files/file_utils.h"
#include "data_exchange/drivers/files/pc_drives.h"
#include "platform/c_locale.h"

using namespace travan::tree;

namespace {

// Below a drive root, the root is an ancestor folder of `root` ("/" holds "/home/ann").
bool HoldsRoot(std::string_view outer, std::string_view root) {
    if (outer == root) return false;
    if (outer == "/") return !root.empty() && root.front() == '/';
    return root.size() > outer.size() && root.compare(0, outer.size(), outer) == 0 &&
           root[outer.size()] == '/';
}

}  // namespace

void CDriveViewEx::RefreshDrive(int drive_index) {
    SyncDriveList();
    QTreeWidgetItem* root = DriveRootItem(drive_index);
    if (!root) return;
    const platform::Drive& drive = m_drives[size_t(drive_index)];
    // A removable disk is read only while the user has it open; so is a share, which may hang
    // when its server went away.
    if (((drive.kind == platform::DriveKind::Removable && !IsCardDrive(drive.root)) ||
         drive.kind == platform::DriveKind::Remote) &&
        !root->isExpanded())
        return;
    if (!IsMediumUnchanged(drive.root) || ::access(drive.root.c_str(), X_OK) != 0) {
        ResetDriveRoot(root, drive_index);
        UpdateWatches();
        return;
    }
    SetItemFlags(root, kRootData);
    SyncFolderAt(root, drive.root);
    // The same folders shown below an outer root ("/" holds the home folder) follow too.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* outer = topLevelItem(i);
        const std::string name = ItemName(outer);
        if (outer != root && outer->isExpanded() && IsDrivePath(name) &&
            HoldsRoot(name, drive.root))
            SyncFolderAt(outer, name);
    }
    UpdateWatches();
}

void CDriveViewEx::SyncFolder(QTreeWidgetItem* item) {
    if (!item) return;
    SyncFolderAt(item, GetItemPath(item));
    UpdateWatches();
}

void CDriveViewEx::SyncFolderAt(QTreeWidgetItem* item, const std::string& path) {
    const WaitCursor wait;
    const Busy busy(this);
    if (!item->isExpanded() || item->childCount() == 0) {
        if (!IsRootItem(item)) UpdateChildIndicator(path, item);
        return;
    }
    const bool list_files = m_nViewFlags & DVF_FILES;
    const auto listing = travan::ReadFolder(path);
    std::unordered_map<std::string, const travan::FolderEntry*> on_disk;
    if (listing) {
        on_disk.reserve(listing->size());
        for (const travan::FolderEntry& entry : *listing) on_disk.emplace(entry.name, &entry);
    }

    // Prune what went, what the filter no longer lists, and what changed between file and
    // folder (it comes back as what it is now).
    std::unordered_set<std::string> present;
    present.reserve(size_t(item->childCount()));
    for (int i = item->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* child = item->child(i);
        const std::string name = ItemName(child);
        const bool is_file = GetItemFlags(child) & DIF_FILE;
        bool keep = !(is_file && (!list_files || !travan::MatchFilter(name, m_strFilter)));
        if (keep) {
            const auto found = on_disk.find(name);
            keep = found != on_disk.end() && found->second->is_folder == IsFolderItem(child) &&
                   !(is_file && found->second->hidden);
        }
        if (keep)
            present.insert(name);
        else
            delete item->takeChild(i);
    }

    // Add what is new at its place: folders among the folders, files after them.
    if (listing) {
        for (const travan::FolderEntry& entry : *listing) {
            if (present.count(entry.name)) continue;
            const std::string full = JoinPcPath(path, entry.name);
            int folders = 0;
            while (folders < item->childCount() && IsFolderItem(item->child(folders))) ++folders;
            QTreeWidgetItem* child = nullptr;
            int low = 0, high = folders;
            if (entry.is_folder) {
                child = NewItem(entry.name, kImageCallback,
                                entry.read_only ? kReadOnlyFolderData : kFolderData, true);
                if (HasSubItems(full)) AddPlaceholderChild(child);
            } else if (list_files && !entry.hidden &&
                       travan::MatchFilter(entry.name, m_strFilter)) {
                child = NewItem(entry.name, GetFileIconIndex(full, true),
                                entry.read_only ? kReadOnlyFileData : kFileData, true);
                low = folders;
                high = item->childCount();
            } else {
                continue;
            }
            while (low < high) {
                const int mid = (low + high) / 2;
                if (CompareNames(ItemName(item->child(mid)), entry.name) < 0)
                    low = mid + 1;
                else
                    high = mid;
            }
            item->insertChild(low, child);
            present.insert(entry.name);
        }
    }

    // An emptied folder closes; below the root it loses its button as well.
    if (item->childCount() == 0) {
        AddPlaceholderChild(item);
        SetExpandedQuietly(item, false);
        if (!IsRootItem(item)) DeleteChildren(item);
        return;
    }
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        if (IsFolderItem(child)) SyncFolderAt(child, JoinPcPath(path, ItemName(child)));
    }
}

void CDriveViewEx::RefreshDrives() {
    if (m_nViewFlags & (DVF_FIXED | DVF_FLOPPY_CD | DVF_REMOTE | DVF_RAMDISK)) {
        // Media come and go on Linux without a fixed letter: the list is read anew, roots that
        // went are removed and new ones added after the others.
        AdoptDriveList(travan::RereadPcDrives(m_driveSources));
        for (int i = topLevelItemCount() - 1; i >= 0; --i) {
            const std::string name = ItemName(topLevelItem(i));
            if (!IsDrivePath(name)) continue;
            const bool listed =
                std::any_of(m_drives.begin(), m_drives.end(),
                            [&](const platform::Drive& d) { return d.root == name; });
            if (!listed) {
                const Busy busy(this);
                delete takeTopLevelItem(i);
            }
        }
        for (int i = 0; i < int(m_drives.size()); ++i)
            if (!DriveRootItem(i)) AddDriveItem(i);
    } else {
        SyncDriveList();
    }
    for (int i = 0; i < int(m_drives.size()); ++i) RefreshDrive(i);
    UpdateWatches();
}

int CDriveViewEx::Refresh(int /*mode*/, int /*reopen*/, int /*port*/) {
    const WaitCursor wait;
    RefreshDrives();
    const std::vector<std::string> ports = PortList();
    for (const std::string& name : ports) {
        for (int i = 0; i < topLevelItemCount(); ++i)
            if (EqualsIgnoringCase(ItemName(topLevelItem(i)), name)) {
                const Busy busy(this);
                delete takeTopLevelItem(i);
                break;
            }
    }
    int count = 0;
    if (m_nViewFlags & DVF_PORTS)
        for (const std::string& name : ports)
            if (AddPortItem(name, 0)) ++count;
    viewport()->update();
    return count;
}

void CDriveViewEx::OnUpdateCommand() {
    // The ports' branches are built anew: what the user had open there opens again.
    std::set<std::string> open;
    const std::function<void(QTreeWidgetItem*)> collect = [&](QTreeWidgetItem* item) {
        if (!item->isExpanded()) return;
        open.insert(GetItemPath(item));
        for (int i = 0; i < item->childCount(); ++i) collect(item->child(i));
    };
    const std::function<void(QTreeWidgetItem*)> reopen = [&](QTreeWidgetItem* item) {
        if (item->childCount() == 0 || !open.count(GetItemPath(item))) return;
        SetExpandedQuietly(item, true);
        for (int i = 0; i < item->childCount(); ++i) reopen(item->child(i));
    };
    const auto each_port = [&](const std::function<void(QTreeWidgetItem*)>& visit) {
        for (int i = 0; i < topLevelItemCount(); ++i)
            if (!IsDrivePath(ItemName(topLevelItem(i)))) visit(topLevelItem(i));
    };
    each_port(collect);
    Refresh(2, 1, 0);
    ClearPortRefreshFlags();
    each_port(reopen);
}

void CDriveViewEx::OnItemExpanded(QTreeWidgetItem* item) {
    const std::string path = GetItemPath(item);
    if (IsDrivePath(path)) return;  // ports are on the instrument side ("/ab/99" is no port)
    int number =
        path.size() > 3 ? int(platform::LeadingInt(std::string_view(path).substr(3, 3))) : 0;
    if (path == "USB") number = kUsbPortNumber;
    const bool port = path.compare(0, 3, "COM") == 0 || number == kUsbPortNumber;
    // Numbers outside the table count as refreshed already.
    travan::InstrumentSide* side = Instruments();
    if (port && side && side->TakeFirstExpansion(number)) Refresh(2, 1, number);
}
