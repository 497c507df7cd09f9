// The drive views' change watchers and the drive brackets: a change seen while an operation on
// its drive runs makes the drive be read again when the operation ends.
#include <QTimer>
#include <map>
#include <utility>

#include "data_exchange/app/tree/drive_view.h"
#include "data_exchange/app/tree/tree_edit.h"
#include "data_exchange/app/tree/tree_names.h"
#include "data_exchange/app/tree/watcher/drive_watcher.h"
#include "platform/ui/posted_message.h"

void CDriveViewEx::StartDriveWatcher(int drive_index) {
    if (!ValidDrive(drive_index)) return;
    m_bWatching[size_t(drive_index)] = true;
    for (const auto& watcher : m_pWatchers)
        if (watcher->DriveIndex() == drive_index) return;  // one per drive, also after a refill
    // The watcher of a medium that went serves the next drive, so media that come and go
    // never use up the table.
    for (const auto& watcher : m_pWatchers)
        if (watcher->DriveIndex() < 0) {
            watcher->SetDriveIndex(drive_index);
            return;
        }
    if (m_nWatchers >= kMaxDrives) return;
    // The watcher touches nothing of the view but posts to it; the view joins it before it goes.
    m_pWatchers.push_back(
        std::make_unique<travan::DriveWatcher>(drive_index, *m_evStop, [this](int index) {
            if (index >= 0)
                platform::ui::PostMessage(this, platform::ui::WM_USER, uintptr_t(index));
        }));
    ++m_nWatchers;
}

void CDriveViewEx::OnDestroy() {
    if (m_nWatchers == 0) return;
    m_evStop->Raise();
    for (const auto& watcher : m_pWatchers) watcher->Join();
    m_pWatchers.clear();
    m_nWatchers = 0;
}

void CDriveViewEx::UpdateWatches() {
    if (m_pWatchers.empty()) return;
    std::map<int, std::set<std::string>> wanted;
    // A watched drive's root always, so its button follows; and every folder the view shows.
    for (const auto& watcher : m_pWatchers) {
        const int drive = watcher->DriveIndex();
        if (ValidDrive(drive)) wanted[drive].insert(m_drives[size_t(drive)].root);
    }
    std::vector<std::pair<QTreeWidgetItem*, std::string>> open;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* root = topLevelItem(i);
        const std::string name = ItemName(root);
        if (IsDrivePath(name) && root->isExpanded()) open.emplace_back(root, name);
    }
    while (!open.empty()) {
        auto [item, path] = std::move(open.back());
        open.pop_back();
        const int drive = DriveOfPath(path);
        if (drive >= 0) wanted[drive].insert(path);
        for (int i = 0; i < item->childCount(); ++i) {
            QTreeWidgetItem* child = item->child(i);
            if (IsFolderItem(child) && child->isExpanded())
                open.emplace_back(child, travan::tree::JoinPcPath(path, ItemName(child)));
        }
    }
    for (const auto& watcher : m_pWatchers) watcher->SetFolders(wanted[watcher->DriveIndex()]);
}

std::set<std::string> CDriveViewEx::WatchedFolders(int drive_index) const {
    for (const auto& watcher : m_pWatchers)
        if (watcher->DriveIndex() == drive_index) return watcher->Folders();
    return {};
}

uint64_t CDriveViewEx::CaughtUpChanges(int drive_index) {
    for (const auto& watcher : m_pWatchers)
        if (watcher->DriveIndex() == drive_index) {
            watcher->CatchUp();
            return watcher->Changes();
        }
    return 0;
}

void CDriveViewEx::OnDriveChanged(int drive_index) {
    if (drive_index < 0 || drive_index >= kMaxDrives) return;
    int& state = m_nDriveState[size_t(drive_index)];
    if (state != 0) {
        state = 2;
        return;
    }
    // No operation of this program announced it: the drive is read again a little later, once
    // for a whole burst (a download writing, another program copying).
    m_changedWhileIdle[size_t(drive_index)] = true;
    if (m_idleRefreshDue) return;
    m_idleRefreshDue = true;
    QTimer::singleShot(kIdleRefreshMs, this, [this] { RefreshChangedDrives(); });
}

void CDriveViewEx::RefreshChangedDrives() {
    m_idleRefreshDue = false;
    // A drag or a label edit keeps its items: the re-read waits for its end.
    if (m_bDragging || state() == QAbstractItemView::EditingState ||
        (m_pTreeEdit && m_pTreeEdit->isVisible())) {
        m_idleRefreshDue = true;
        QTimer::singleShot(kIdleRefreshMs, this, [this] { RefreshChangedDrives(); });
        return;
    }
    bool refreshed = false;
    for (int drive = 0; drive < kMaxDrives; ++drive) {
        if (!std::exchange(m_changedWhileIdle[size_t(drive)], false)) continue;
        // An operation began meanwhile: its end reads the drive.
        int& state = m_nDriveState[size_t(drive)];
        if (state != 0) {
            state = 2;
            continue;
        }
        RefreshDrive(drive);
        refreshed = true;
    }
    if (refreshed) viewport()->update();
}

void BeginDriveOperation(CDriveViewEx* view, int drive_index) {
    if (!view || drive_index < 0 || drive_index >= CDriveViewEx::kMaxDrives) return;
    // Arms every idle view from this one on; a second begin finds this one armed.
    for (CDriveViewEx* at = view; at && at->m_nDriveState[size_t(drive_index)] == 0;
         at = at->GetNextView()) {
        at->m_nDriveState[size_t(drive_index)] = 1;
        at->m_armedChanges[size_t(drive_index)] = at->CaughtUpChanges(drive_index);
    }
}

void EndDriveOperation(CDriveViewEx* view, int drive_index) {
    if (!view || drive_index < 0 || drive_index >= CDriveViewEx::kMaxDrives) return;
    for (CDriveViewEx* at = view; at && at->m_nDriveState[size_t(drive_index)] != 0;
         at = at->GetNextView()) {
        // The change may be read but its notice still on the way.
        if (at->m_nDriveState[size_t(drive_index)] == 1 &&
            at->CaughtUpChanges(drive_index) != at->m_armedChanges[size_t(drive_index)])
            at->m_nDriveState[size_t(drive_index)] = 2;
        if (at->m_nDriveState[size_t(drive_index)] == 2) {
            at->RefreshDrive(drive_index);
            at->viewport()->update();
        }
        at->m_nDriveState[size_t(drive_index)] = 0;
    }
}
