#include <QLabel>

#include "data_exchange/app/document/travan_doc.h"
#include "data_exchange/app/tree/drive_view.h"
#include "data_exchange/app/tree/tests/tree_fixture.h"

using namespace tree_test;
using V = CDriveViewEx;

namespace {

int CountNamed(const QTreeWidgetItem* item, const std::string& name) {
    int count = 0;
    for (int i = 0; i < item->childCount(); ++i) count += Name(item->child(i)) == name;
    return count;
}

// The two panes of the main window over one document.
struct TwoPanes {
    CTravanDoc document;
    std::unique_ptr<V> left, right;
    explicit TwoPanes(const FakePc& pc) {
        App();
        left = std::make_unique<V>();
        right = std::make_unique<V>();
        left->SetViewFlags(0x70);
        right->SetViewFlags(0x2F);
        right->SetDriveSources(pc.sources);
        left->AttachDocument(&document);
        right->AttachDocument(&document);
        left->OnInitialUpdate();
        right->OnInitialUpdate();
    }
};

}  // namespace

TEST(DriveBrackets, AFileMadeInsideABracketAppearsOnceAtItsEndAndOneMadeOutsideWaitsForRefresh) {
    FakePc pc;
    pc.Write(pc.home + "/old.txt");
    TwoPanes panes(pc);
    V& view = *panes.right;
    QTreeWidgetItem* home = view.topLevelItem(FakePc::kHome);
    Open(view, home);

    BeginDriveOperation(&view, FakePc::kHome);
    EXPECT_EQ(view.DriveState(FakePc::kHome), 1);
    EXPECT_EQ(panes.left->DriveState(FakePc::kHome), 1);
    BeginDriveOperation(&view, FakePc::kHome);  // nested: no effect
    pc.Write(pc.home + "/new.txt");
    ASSERT_TRUE(WaitUntil([&] { return view.DriveState(FakePc::kHome) == 2; }));
    EXPECT_EQ(CountNamed(home, "new.txt"), 0);
    EndDriveOperation(&view, FakePc::kHome);
    EXPECT_EQ(CountNamed(home, "new.txt"), 1);
    EXPECT_EQ(ChildNames(home), (std::vector<std::string>{"media", "new.txt", "old.txt"}));
    EXPECT_EQ(view.DriveState(FakePc::kHome), 0);
    EXPECT_EQ(panes.left->DriveState(FakePc::kHome), 0);
    EndDriveOperation(&view, FakePc::kHome);  // the second end finds both idle
    EXPECT_EQ(CountNamed(home, "new.txt"), 1);
    // The end is handled before the watcher's notice came (the frame handles both posted
    // brackets in one go): the change still counts.
    BeginDriveOperation(&view, FakePc::kHome);
    pc.Write(pc.home + "/quick.txt");
    EndDriveOperation(&view, FakePc::kHome);
    EXPECT_EQ(CountNamed(home, "quick.txt"), 1);
    Pump(100);  // its late notice finds the drive idle
    EXPECT_EQ(view.DriveState(FakePc::kHome), 0);

    // Outside a bracket nothing is read at once (the idle re-read comes later, below).
    pc.Write(pc.home + "/outside.txt");
    Pump(300);
    EXPECT_EQ(view.DriveState(FakePc::kHome), 0);
    EXPECT_EQ(CountNamed(home, "outside.txt"), 0);
    view.OnUpdateCommand();
    EXPECT_EQ(CountNamed(home, "outside.txt"), 1);
    EXPECT_FALSE(view.PortNeedsRefresh(3));
    EXPECT_TRUE(home->isExpanded());

    // A change on another drive arms nothing here.
    BeginDriveOperation(&view, FakePc::kRam);
    pc.Write(pc.home + "/other.txt");
    Pump(300);
    EXPECT_EQ(view.DriveState(FakePc::kRam), 1);
    EndDriveOperation(&view, FakePc::kRam);
    EXPECT_EQ(CountNamed(home, "other.txt"), 0);
    // Out-of-range drive indices are ignored.
    BeginDriveOperation(&view, 30);
    EndDriveOperation(&view, -1);
    view.OnDriveChanged(99);
}

// Another program makes and removes files in shown folders: the pane follows within two
// seconds, without a command, and what was open stays open.
TEST(DriveRefresh, FilesMadeOrRemovedByAnotherProgramShowWithinTwoSeconds) {
    FakePc pc;
    FakePc::Mkdir(pc.home + "/Jobs");
    pc.Write(pc.home + "/Jobs/old.txt");
    TwoPanes panes(pc);
    V& view = *panes.right;
    QTreeWidgetItem* home = view.topLevelItem(FakePc::kHome);
    Open(view, home);
    QTreeWidgetItem* jobs = Child(home, "Jobs");
    Open(view, jobs);
    Pump(50);

    pc.Write(pc.home + "/Jobs/kxfixed.crd");
    pc.Write(pc.home + "/top.txt");
    EXPECT_TRUE(WaitUntil([&] { return CountNamed(jobs, "kxfixed.crd") == 1; }, 2000));
    EXPECT_TRUE(WaitUntil([&] { return CountNamed(home, "top.txt") == 1; }, 2000));
    ::unlink((pc.home + "/Jobs/old.txt").c_str());
    EXPECT_TRUE(WaitUntil([&] { return CountNamed(jobs, "old.txt") == 0; }, 2000));
    EXPECT_TRUE(home->isExpanded());
    EXPECT_TRUE(Child(home, "Jobs")->isExpanded());
    EXPECT_EQ(view.DriveState(FakePc::kHome), 0);
}

TEST(DriveRefresh, SyncFolderFollowsTheDiskAndKeepsOpenFoldersOpen) {
    FakePc pc;
    for (const char* folder : {"Mid", "Zed", "Mid/sub"}) FakePc::Mkdir(pc.home + "/" + folder);
    for (const char* file : {"a.txt", "gone.txt", "keep.crd", "Mid/sub/only.txt"})
        pc.Write(pc.home + "/" + file);
    pc.Write(pc.ram + "/last.txt");
    auto view = MakeView(pc);
    QTreeWidgetItem* home = view->topLevelItem(FakePc::kHome);
    Open(*view, home);
    QTreeWidgetItem* mid = Child(home, "Mid");
    Open(*view, mid);
    Open(*view, Child(mid, "sub"));
    QTreeWidgetItem* ram = view->topLevelItem(FakePc::kRam);
    Open(*view, ram);

    ::unlink((pc.home + "/gone.txt").c_str());
    FakePc::Mkdir(pc.home + "/Alpha");
    pc.Write(pc.home + "/Alpha/x.txt");
    pc.Write(pc.home + "/b.txt");
    pc.Write(pc.home + "/.hidden.txt");
    ::unlink((pc.home + "/Mid/sub/only.txt").c_str());
    view->RefreshDrive(FakePc::kHome);
    EXPECT_EQ(ChildNames(home), (std::vector<std::string>{"Alpha", "media", "Mid", "Zed", "a.txt",
                                                          "b.txt", "keep.crd"}));
    EXPECT_TRUE(mid->isExpanded());
    EXPECT_EQ(Child(home, "Alpha")->childCount(), 1);  // its button
    EXPECT_EQ(V::GetItemFlags(Child(home, "Alpha")), V::kFolderData);
    // The emptied sub-folder closes and loses its button.
    QTreeWidgetItem* sub = Child(mid, "sub");
    EXPECT_FALSE(sub->isExpanded());
    EXPECT_EQ(sub->childCount(), 0);

    // An emptied drive root closes and keeps its button.
    ::unlink((pc.ram + "/last.txt").c_str());
    view->RefreshDrive(FakePc::kRam);
    EXPECT_FALSE(ram->isExpanded());
    ASSERT_EQ(ram->childCount(), 1);
    EXPECT_TRUE(IsPlaceholder(ram->child(0)));

    // A new filter: the base refresh removes what no longer matches from open folders.
    view->SetFilter("txt");
    view->Refresh(1, 0, 0);
    EXPECT_EQ(ChildNames(home),
              (std::vector<std::string>{"Alpha", "media", "Mid", "Zed", "a.txt", "b.txt"}));
    // The unchanged folder is left as it is.
    QTreeWidgetItem* first = home->child(0);
    view->RefreshDrive(FakePc::kHome);
    EXPECT_EQ(home->child(0), first);
}

TEST(DriveRefresh, TheHomeFolderShownInsideTheRootFollowsTheHomeDrive) {
    FakePc pc;
    auto view = MakeView(pc);
    // "/" holds the test's home; open the way down to it below "/".
    QTreeWidgetItem* at = view->topLevelItem(FakePc::kRoot);
    Open(*view, at);
    std::string walked = "/";
    for (const std::string& part : {pc.dir.path().substr(1), std::string("home")}) {
        std::string rest = part;
        while (!rest.empty()) {
            const size_t slash = rest.find('/');
            const std::string name = rest.substr(0, slash);
            rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
            at = Child(at, name);
            ASSERT_NE(at, nullptr) << name;
            Open(*view, at);
        }
    }
    ASSERT_EQ(view->GetItemPath(at), pc.home);
    EXPECT_TRUE(view->WatchedFolders(FakePc::kHome).count(pc.home));
    BeginDriveOperation(view.get(), FakePc::kHome);
    pc.Write(pc.home + "/seen.txt");
    ASSERT_TRUE(WaitUntil([&] { return view->DriveState(FakePc::kHome) == 2; }));
    EndDriveOperation(view.get(), FakePc::kHome);
    EXPECT_EQ(CountNamed(at, "seen.txt"), 1);
}

TEST(DriveRefresh, RefreshFollowsMediaThatCameOrWent) {
    FakePc pc;
    pc.Write(pc.stick + "/s.txt");
    auto view = MakeView(pc);
    ASSERT_EQ(view->topLevelItemCount(), 6);
    Open(*view, view->topLevelItem(FakePc::kStick));
    ASSERT_EQ(view->WatcherCount(), 4);
    // The stick is taken out; a new one comes.
    const std::string other = pc.home + "/media/OTHER";
    FakePc::Mkdir(other);
    pc.dir.Write("mounts", "/dev/sr0 " + pc.cd + " iso9660 ro 0 0\n" + "tmpfs " + pc.ram +
                               " tmpfs rw 0 0\n" + "/dev/sdb1 " + other + " vfat rw 0 0\n");
    BeginDriveOperation(view.get(), FakePc::kRam);  // the RAM disk's state moves with it
    view->Refresh(2, 1, 0);
    std::vector<std::string> roots;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        roots.push_back(Name(view->topLevelItem(i)));
    EXPECT_EQ(roots, (std::vector<std::string>{pc.home, "/", pc.cd, pc.ram, other}));
    EXPECT_EQ(view->DriveState(3), 1);
    EXPECT_EQ(view->DriveState(FakePc::kRam), 0);
    // The new stick is watched by the watcher of the one that went.
    pc.Write(other + "/o.txt");
    Open(*view, TopItem(*view, other));
    EXPECT_EQ(view->WatcherCount(), 4);
    EXPECT_EQ(view->WatchedFolders(4), std::set<std::string>{other});
}
