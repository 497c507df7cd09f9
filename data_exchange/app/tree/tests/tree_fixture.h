#pragma once
// What the drive tree tests share: the application, a PC with a home folder and media of every
// kind made of temporary folders, a pseudo-terminal for a port, and finding items by label as a
// user reads them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data_exchange/app/tree/drive_view.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/testing/ordinary_user.h"
#include "platform/testing/pty.h"
#include "platform/testing/qt_app.h"
#include "platform/testing/temp_dir.h"
#include "platform/unique_fd.h"

namespace tree_test {

using platform::testing::Pty;

// The test program's one application, the test kit's.
inline QApplication& App() {
    return platform::testing::QtApp("travan_tree_tests");
}

// Runs the event loop until `done` holds or `ms` pass; the result of `done`.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // The events first: a starved thread may find its time up before it looked once.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (done()) break;
        if (timer.elapsed() > ms) return false;
        QThread::msleep(5);
    }
    return true;
}
inline void Pump(int ms) {
    WaitUntil([] { return false; }, ms);
}

// A PC: the home folder, and in its folder "media" a removable stick, a CD-ROM, a RAM disk and
// a network share, each typed from a mount table and a /sys/block of the test's own.
struct FakePc {
    platform::testing::ScopedTempDir dir{"travan-tree"};
    std::string home = dir.File("home");
    std::string stick = home + "/media/STICK";
    std::string cd = home + "/media/CD";
    std::string ram = home + "/media/RAM";
    std::string net = home + "/media/NET";
    platform::DriveSources sources;

    FakePc() {
        for (const std::string& folder : {home, stick, cd, ram, net, dir.File("block/sdb/sdb1")})
            platform::MakeDirs(folder);
        dir.Write("block/sdb/removable", "1\n");
        sources.mount_table =
            dir.Write("mounts", "/dev/sdb1 " + stick + " vfat rw 0 0\n" + "/dev/sr0 " + cd +
                                    " iso9660 ro 0 0\n" + "tmpfs " + ram + " tmpfs rw 0 0\n" +
                                    "server:/share " + net + " nfs4 rw 0 0\n");
        sources.sys_block = dir.File("block");
        sources.home = home;
    }
    // Drive indices in the list: home, "/", then the media in table order.
    static constexpr int kHome = 0, kRoot = 1, kStick = 2, kCd = 3, kRam = 4, kNet = 5;

    std::string Write(const std::string& path, const std::string& bytes = "x") const {
        return dir.Write(path.substr(dir.path().size() + 1), bytes);
    }
    static void Mkdir(const std::string& path) { ASSERT_TRUE(platform::MakeDirs(path)); }
};

// A view of the PC side (the right pane's flags unless told otherwise), filled.
inline std::unique_ptr<CDriveViewEx> MakeView(const FakePc& pc, uint32_t flags = 0x2F,
                                              const std::string& filter = "*") {
    App();
    auto view = std::make_unique<CDriveViewEx>();
    view->SetViewFlags(flags);
    view->SetFilter(filter);
    view->SetDriveSources(pc.sources);
    view->OnInitialUpdate();
    return view;
}

// The state the view gives command `id` in the frame's update pass; nothing when it leaves the
// command to others.
inline std::optional<bool> EnabledOf(CDriveViewEx& view, int id) {
    platform::ui::CmdUI ui;
    ui.id = id;
    if (!view.OnUpdateCmdUI(ui)) return std::nullopt;
    return ui.enabled;
}

inline std::string Name(const QTreeWidgetItem* item) {
    return CDriveViewEx::ItemName(item);
}

inline std::vector<std::string> ChildNames(const QTreeWidgetItem* item) {
    std::vector<std::string> names;
    for (int i = 0; i < item->childCount(); ++i) names.push_back(Name(item->child(i)));
    return names;
}

inline QTreeWidgetItem* TopItem(const QTreeWidget& tree, const std::string& name) {
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        if (Name(tree.topLevelItem(i)) == name) return tree.topLevelItem(i);
    return nullptr;
}

inline QTreeWidgetItem* Child(const QTreeWidgetItem* item, const std::string& name) {
    for (int i = 0; item && i < item->childCount(); ++i)
        if (Name(item->child(i)) == name) return item->child(i);
    return nullptr;
}

inline bool IsPlaceholder(const QTreeWidgetItem* item) {
    return item && Name(item).empty() && item->text(0).isEmpty() &&
           CDriveViewEx::GetItemFlags(item) == 0 && item->childCount() == 0;
}

// What a user does: opens a folder by its button, closes it.
inline void Open(CDriveViewEx& view, QTreeWidgetItem* item) {
    view.expandItem(item);
}
inline void Close(CDriveViewEx& view, QTreeWidgetItem* item) {
    view.collapseItem(item);
}

using platform::testing::HandToOrdinaryUser;
using platform::testing::ScopedOrdinaryUser;

}  // namespace tree_test
