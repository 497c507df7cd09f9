/*
 * Drives the tree view of PC drives and serial ports as a user would, and checks what it lists,
 * watches and reports. The drive tests build a FakePc out of temporary folders, fill a view
 * through OnInitialUpdate, act on it with Open, Close or setCurrentItem, and read items back by
 * name, flags and image role. The port tests write a ports.ini that maps port names to
 * pseudo-terminals and attach a CTravanDoc instead. View flags, sources and document are set
 * before OnInitialUpdate, which fills the tree from them. A pointer to an item below a PC folder
 * is good only until that folder collapses, because its children then give way to a placeholder.
 */
#include <dirent.h>

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "data_exchange/app/core/port_list.h"
#include "data_exchange/app/document/travan_doc.h"
#include "data_exchange/app/tree/drive_view.h"
#include "data_exchange/app/tree/tests/tree_fixture.h"
#include "data_exchange/app/tree/tree_edit.h"
#include "data_exchange/app/tree/tree_images.h"
#include "data_exchange/app/tree/tree_names.h"
#include "platform/profile.h"
#include "platform/serial_port.h"
#include "platform/ui/snapshot.h"

using namespace tree_test;
using V = CDriveViewEx;

namespace {

// Linux keeps one entry per thread of the process in /proc/self/task, so counting the entries
// counts the threads. Skipping names that begin with a dot leaves out "." and "..". The result is
// 0 when the folder cannot be opened, which no running process would otherwise give.
int ThreadCount() {
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.') ++count;
        ::closedir(dir);
    }
    return count;
}

}  // namespace

// Covers the whole life of the root list: first fill, watchers started by expansion, a second
// fill, a refresh that comes before the first fill, and roots that have nothing to show. The files
// written at the start matter for the RAM disk, whose button depends on having content.
TEST(DriveView, FillListsTheDrivesByKindWithTheirButtonsWatchersAndTheHomeSelected) {
    FakePc pc;
    pc.Write(pc.home + "/a.txt");
    pc.Write(pc.ram + "/r.txt");
    pc.Write(pc.net + "/n.txt");
    platform::ScriptedMessageBoxes boxes;
    auto view = MakeView(pc);
    ASSERT_EQ(view->topLevelItemCount(), 6);
    struct Want {
        std::string root;
        int image;
        uint32_t data;
        int children;
    };
    // The rows stand in the order of FakePc's drive indices, since row i is compared with
    // top-level item i. The CD-ROM alone starts with its own root data, and the stick has one
    // child although its folder is empty.
    const Want want[] = {{pc.home, travan::tree::kImageHardDisk, V::kRootData, 1},
                         {"/", travan::tree::kImageHardDisk, V::kRootData, 1},
                         {pc.stick, travan::tree::kImageHardDisk, V::kRootData, 1},
                         {pc.cd, travan::tree::kImageCdRom, V::kCdRootData, 1},
                         {pc.ram, travan::tree::kImageFolder, V::kRootData, 1},
                         {pc.net, travan::tree::kImageNetwork, V::kRootData, 1}};
    for (int i = 0; i < 6; ++i) {
        const QTreeWidgetItem* item = view->topLevelItem(i);
        SCOPED_TRACE(want[i].root);
        EXPECT_EQ(Name(item), want[i].root);
        EXPECT_EQ(item->data(0, V::kImageRole).toInt(), want[i].image);
        EXPECT_EQ(V::GetItemFlags(item), want[i].data);
        ASSERT_EQ(item->childCount(), want[i].children);
        EXPECT_TRUE(IsPlaceholder(item->child(0)));
    }
    EXPECT_EQ(view->currentItem(), view->topLevelItem(0));
    // Fixed drives and RAM disks are watched from the start; the stick and the share from
    // their first expansion; the CD-ROM never.
    EXPECT_EQ(view->WatcherCount(), 3);
    // True although no watcher runs for the CD-ROM: the three counted above belong to home, "/"
    // and the RAM disk. IsWatching therefore cannot be used to count threads; WatcherCount does
    // that.
    EXPECT_TRUE(view->IsWatching(FakePc::kCd));
    EXPECT_FALSE(view->IsWatching(FakePc::kStick));
    EXPECT_FALSE(view->IsWatching(FakePc::kNet));
    // The stick is empty, so this expansion is refused, yet it still starts the watcher: 3 becomes
    // 4. The CD-ROM then adds none, and the share brings the count to 5.
    Open(*view, view->topLevelItem(FakePc::kStick));
    EXPECT_EQ(view->WatcherCount(), 4);
    Open(*view, view->topLevelItem(FakePc::kCd));
    EXPECT_EQ(view->WatcherCount(), 4);
    Open(*view, view->topLevelItem(FakePc::kNet));
    EXPECT_EQ(view->WatcherCount(), 5);
    EXPECT_TRUE(boxes.Shown().empty());

    // A new document fills the pane again, from scratch.
    view->OnInitialUpdate();
    EXPECT_EQ(view->topLevelItemCount(), 6);
    // Still 5, not the 3 of a fresh view, so a refill neither drops the watchers of the stick and
    // the share nor doubles any of them. Only the expansion state is lost.
    EXPECT_EQ(view->WatcherCount(), 5);
    EXPECT_FALSE(view->topLevelItem(FakePc::kStick)->isExpanded());

    // The frame applies the stored filter (a refresh) before the panes' initial update.
    V early;
    // Refresh runs here on a view that has not been filled yet. If it and OnInitialUpdate both
    // added roots, the list would hold twelve entries instead of six, and the watchers would
    // number more than three.
    early.SetViewFlags(0x2F);
    early.SetDriveSources(pc.sources);
    early.SetFilter("txt");
    early.Refresh(1, 0, 0);
    early.OnInitialUpdate();
    std::vector<std::string> roots;
    for (int i = 0; i < early.topLevelItemCount(); ++i)
        roots.push_back(Name(early.topLevelItem(i)));
    EXPECT_EQ(roots, (std::vector<std::string>{pc.home, "/", pc.stick, pc.cd, pc.ram, pc.net}));
    EXPECT_EQ(early.WatcherCount(), 3);

    // The instrument pane lists no drive; a RAM disk without anything to list has no button; a
    // share is not read before it is opened (its server may have gone), so it keeps one.
    ::unlink((pc.ram + "/r.txt").c_str());
    ::unlink((pc.net + "/n.txt").c_str());
    // With these flags the top level may hold ports or nothing, depending on the machine, so the
    // loop only demands that no root is a drive path and passes on an empty list.
    auto ports_only = MakeView(pc, 0x70);
    for (int i = 0; i < ports_only->topLevelItemCount(); ++i)
        EXPECT_FALSE(V::IsDrivePath(Name(ports_only->topLevelItem(i))));
    auto pc_side = MakeView(pc);
    EXPECT_EQ(TopItem(*pc_side, pc.ram)->childCount(), 0);
    EXPECT_EQ(TopItem(*pc_side, pc.net)->childCount(), 1);
}

// Fixes the sort order, the item data for writable and read-only entries, the button rule, the
// folder pictures and the effect of filter and flags on one and the same home folder.
TEST(DriveView, ExpandListsFoldersThenFilesInTheTreesOrderWithTheirData) {
    FakePc pc;
    for (const char* folder : {"z", "Y", "ro", "Y/inner"}) FakePc::Mkdir(pc.home + "/" + folder);
    for (const char* file : {"b.txt", "A.txt", "notes.TXT", "a.b.txt", "locked.txt", ".hidden"})
        pc.Write(pc.home + "/" + file);
    // The order of steps counts: ownership is handed over first, then the modes are narrowed, and
    // only then does the test change user. The view must be made after that change, because it
    // judges read-only by what the current user may write.
    HandToOrdinaryUser(pc.dir.path());
    ASSERT_EQ(::chmod((pc.home + "/ro").c_str(), 0555), 0);
    ASSERT_EQ(::chmod((pc.home + "/locked.txt").c_str(), 0444), 0);
    const ScopedOrdinaryUser user;  // root could write the read-only ones

    auto view = MakeView(pc);
    QTreeWidgetItem* home = view->topLevelItem(FakePc::kHome);
    Open(*view, home);
    ASSERT_TRUE(home->isExpanded());
    // Folders come before files, and case is ignored within each group. "a.b.txt" precedes "A.txt"
    // because the names first differ after the dot, where "b" sorts before "t". ".hidden" is left
    // out, and "media" is there because FakePc keeps its drives in it.
    EXPECT_EQ(ChildNames(home),
              (std::vector<std::string>{"media", "ro", "Y", "z", "a.b.txt", "A.txt", "b.txt",
                                        "locked.txt", "notes.TXT"}));
    EXPECT_EQ(V::GetItemFlags(Child(home, "Y")), V::kFolderData);
    EXPECT_EQ(V::GetItemFlags(Child(home, "ro")), V::kReadOnlyFolderData);
    EXPECT_EQ(V::GetItemFlags(Child(home, "A.txt")), V::kFileData);
    EXPECT_EQ(V::GetItemFlags(Child(home, "locked.txt")), V::kReadOnlyFileData);
    // Only a folder with something in it gets a button.
    EXPECT_EQ(Child(home, "Y")->childCount(), 1);
    EXPECT_EQ(Child(home, "z")->childCount(), 0);
    EXPECT_EQ(view->GetItemPath(Child(home, "A.txt")), pc.home + "/A.txt");
    EXPECT_EQ(Child(home, "A.txt")->data(0, V::kImageRole).toInt(), travan::tree::kImageDocument);

    // A folder's picture opens with it.
    QTreeWidgetItem* y = Child(home, "Y");
    // The role holds a marker instead of a picture number, meaning that the picture follows the
    // expansion state. The icon checks below therefore compare cache keys: an equal key shows that
    // the item uses the shared image itself, number 1 when open and 0 when closed.
    EXPECT_EQ(y->data(0, V::kImageRole).toInt(), V::kImageCallback);
    Open(*view, y);
    EXPECT_EQ(y->icon(0).cacheKey(), travan::tree::SharedImage(1).cacheKey());
    EXPECT_EQ(ChildNames(y), std::vector<std::string>{"inner"});
    Close(*view, y);
    EXPECT_EQ(y->icon(0).cacheKey(), travan::tree::SharedImage(0).cacheKey());

    // The filter takes the extension after the first dot.
    auto filtered = MakeView(pc, 0x2F, "txt");
    QTreeWidgetItem* home2 = filtered->topLevelItem(FakePc::kHome);
    Open(*filtered, home2);
    // "a.b.txt" drops out because its extension counts as "b.txt", which is not "txt". "notes.TXT"
    // stays, so the comparison ignores case. Folders are listed whatever the filter says.
    EXPECT_EQ(ChildNames(home2), (std::vector<std::string>{"media", "ro", "Y", "z", "A.txt",
                                                           "b.txt", "locked.txt", "notes.TXT"}));
    // Without files listed, folders only.
    auto folders = MakeView(pc, 0x0F);
    QTreeWidgetItem* home3 = folders->topLevelItem(FakePc::kHome);
    Open(*folders, home3);
    // 0x0F is 0x2F without the bit 0x20, and clearing that one bit removes the five files although
    // the filter is still "*".
    EXPECT_EQ(ChildNames(home3), (std::vector<std::string>{"media", "ro", "Y", "z"}));
}

// Collapsing a PC folder throws away what was read below it, including deeper expanded folders and
// their watches. The selected item is among those thrown away, so the selection has to move to the
// folder being closed.
TEST(DriveView, CollapseForgetsTheFolderAndTheSelectionMovesUpToIt) {
    FakePc pc;
    App();
    FakePc::Mkdir(pc.home + "/Y/deep");
    pc.Write(pc.home + "/Y/deep/f.txt");
    // Declared before the view, so it is destroyed after it; the view is handed a pointer to this
    // label and writes the selected path there, with a leading space.
    QLabel address;
    auto view = MakeView(pc);
    view->SetAddressField(&address);
    QTreeWidgetItem* home = view->topLevelItem(FakePc::kHome);
    Open(*view, home);
    QTreeWidgetItem* y = Child(home, "Y");
    Open(*view, y);
    Open(*view, Child(y, "deep"));
    view->setCurrentItem(Child(Child(y, "deep"), "f.txt"));
    EXPECT_EQ(address.text().toStdString(), " " + pc.home + "/Y/deep/f.txt");
    // The watched set follows the expanded folders one by one: home, Y and deep are open, so three
    // paths. After Y closes only home remains, as "deep" went together with its parent.
    EXPECT_EQ(view->WatchedFolders(FakePc::kHome),
              (std::set<std::string>{pc.home, pc.home + "/Y", pc.home + "/Y/deep"}));

    Close(*view, y);
    EXPECT_EQ(view->currentItem(), y);
    EXPECT_EQ(address.text().toStdString(), " " + pc.home + "/Y");
    ASSERT_EQ(y->childCount(), 1);
    EXPECT_TRUE(IsPlaceholder(y->child(0)));
    EXPECT_EQ(view->WatchedFolders(FakePc::kHome), (std::set<std::string>{pc.home}));
    // Read anew at the next expansion.
    pc.Write(pc.home + "/Y/new.txt");
    // "new.txt" was written while Y was closed and unwatched, so it can only appear because the
    // expansion reads the folder from disk instead of reusing old children.
    Open(*view, y);
    EXPECT_EQ(ChildNames(y), (std::vector<std::string>{"deep", "new.txt"}));
}

// A removable root gets its button without being read, so that it is empty shows only on opening.
// The expansion is then undone and the placeholder stays; without it the root would have no
// button, and a stick filled later could not be opened.
TEST(DriveView, AnEmptyDriveRootIsRefusedAndKeepsItsPlaceholder) {
    FakePc pc;
    auto view = MakeView(pc);
    QTreeWidgetItem* stick = view->topLevelItem(FakePc::kStick);
    ASSERT_EQ(stick->childCount(), 1);
    Open(*view, stick);
    EXPECT_FALSE(stick->isExpanded());
    ASSERT_EQ(stick->childCount(), 1);
    EXPECT_TRUE(IsPlaceholder(stick->child(0)));
    EXPECT_EQ(V::GetItemFlags(stick), V::kRootData);
}

// A Linux file name is a run of bytes that need not be printable or valid UTF-8. The label may
// replace what it cannot show, but the item has to keep the original bytes, or its path would no
// longer lead to the file.
TEST(DriveView, BadNamesAreShownAndTheirPathsKeepTheBytes) {
    FakePc pc;
    // In order: control characters, bytes that are not valid UTF-8, a backslash, which is an
    // ordinary character here though it separates instrument paths, and a valid two-byte UTF-8
    // letter. The dot after each hex escape also ends it, since a hex digit there would be read as
    // part of the escape.
    const std::string names[] = {"ctl\x01\x1b.txt", "bad\xff\xfe.txt", "back\\slash.txt",
                                 "caf\xc3\xa9.txt"};
    for (const std::string& name : names) pc.Write(pc.home + "/" + name);
    auto view = MakeView(pc);
    QTreeWidgetItem* home = view->topLevelItem(FakePc::kHome);
    Open(*view, home);
    ASSERT_EQ(home->childCount(), 5);  // and "media"
    for (const std::string& name : names) {
        QTreeWidgetItem* item = Child(home, name);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_FALSE(item->text(0).isEmpty());
        const std::string path = view->GetItemPath(item);
        EXPECT_EQ(path, pc.home + "/" + name);
        // Opening the path on disk proves more than the string comparison above: the bytes
        // survived the trip through the item unchanged.
        EXPECT_EQ(::access(path.c_str(), F_OK), 0);
    }
    // Each control character becomes one replacement character, so two of them give two, although
    // both are valid UTF-8.
    EXPECT_EQ(Child(home, names[0])->text(0), QString::fromUtf8("ctl\uFFFD\uFFFD.txt"));
    EXPECT_TRUE(Child(home, names[1])->text(0).contains(QChar(0xFFFD)));
    EXPECT_EQ(Child(home, names[2])->text(0), QStringLiteral("back\\slash.txt"));
    EXPECT_EQ(Child(home, names[3])->text(0), QString::fromUtf8("café.txt"));
}

TEST(DriveView, UnreadableFoldersAndLinkLoopsExpandWithoutHanging) {
    FakePc pc;
    FakePc::Mkdir(pc.home + "/shut");
    pc.Write(pc.home + "/shut/inside.txt");
    // "loop" points to the home folder itself, so it can be entered without end. "a" and "b" point
    // to each other and never reach a target, so looking them up fails.
    ASSERT_EQ(::symlink(".", (pc.home + "/loop").c_str()), 0);
    ASSERT_EQ(::symlink("b", (pc.home + "/a").c_str()), 0);
    ASSERT_EQ(::symlink("a", (pc.home + "/b").c_str()), 0);
    HandToOrdinaryUser(pc.dir.path());
    // Mode 0 stops only an ordinary user; root would still read the folder and find "inside.txt",
    // which is why the user changes before the view is made.
    ASSERT_EQ(::chmod((pc.home + "/shut").c_str(), 0), 0);
    const ScopedOrdinaryUser user;

    auto view = MakeView(pc);
    QTreeWidgetItem* home = view->topLevelItem(FakePc::kHome);
    Open(*view, home);
    // The link pair that points nowhere is neither file nor folder: not listed.
    EXPECT_EQ(ChildNames(home), (std::vector<std::string>{"loop", "media", "shut"}));
    QTreeWidgetItem* shut = Child(home, "shut");
    // A folder that cannot be read counts as one with nothing in it: no button, and opening it by
    // force adds nothing.
    EXPECT_EQ(shut->childCount(), 0);
    Open(*view, shut);
    EXPECT_EQ(shut->childCount(), 0);
    // Each level of the loop is one more expansion by the user, never a walk of its own.
    QTreeWidgetItem* at = Child(home, "loop");
    // Starts at the first "loop" and goes one level down in each of five rounds, so the path
    // checked below holds six.
    for (int level = 0; level < 5; ++level) {
        Open(*view, at);
        ASSERT_TRUE(at->isExpanded());
        at = Child(at, "loop");
        ASSERT_NE(at, nullptr);
    }
    EXPECT_EQ(view->GetItemPath(at), pc.home + "/loop/loop/loop/loop/loop/loop");
    // The re-read meets the link while it is expanded several levels deep. It must come back and
    // leave home open, which a walk following the link without a limit would not do.
    view->RefreshDrive(FakePc::kHome);
    EXPECT_TRUE(home->isExpanded());
}

// The serial number tells the view which disc its items came from. Expanding a folder or selecting
// an item below the root checks it, while opening the root itself accepts whatever disc is in and
// takes that as the new reference.
TEST(DriveView, AChangedOrMissingMediumCollapsesTheRootAndRefuses) {
    FakePc pc;
    FakePc::Mkdir(pc.cd + "/DATA");
    FakePc::Mkdir(pc.cd + "/MORE");
    pc.Write(pc.cd + "/DATA/a.txt");
    pc.Write(pc.cd + "/MORE/b.txt");
    // Stands for the disc in the drive: a number for a disc, no value for an empty drive.
    std::optional<uint64_t> serial = 1;
    App();
    QLabel address;
    // Built by hand because MakeView fills the view before returning it, which would be too late
    // for the serial source to take part in the first fill.
    auto view = std::make_unique<V>();
    view->SetViewFlags(0x2F);
    view->SetDriveSources(pc.sources);
    view->SetAddressField(&address);
    // Captures by reference, so each later assignment to `serial` acts as a change of disc that
    // the view meets at its next question.
    view->SetVolumeSerialSource([&](const std::string&) { return serial; });
    view->OnInitialUpdate();

    QTreeWidgetItem* cd = view->topLevelItem(FakePc::kCd);
    Open(*view, cd);
    ASSERT_TRUE(cd->isExpanded());
    // The CD-ROM root began with kCdRootData; a successful opening turns it into the data of an
    // ordinary root.
    EXPECT_EQ(V::GetItemFlags(cd), V::kRootData);
    Open(*view, Child(cd, "DATA"));
    EXPECT_TRUE(Child(cd, "DATA")->isExpanded());

    // Another disc: the next expansion is refused and the root closes.
    serial = 2;
    Open(*view, Child(cd, "MORE"));
    EXPECT_FALSE(cd->isExpanded());
    ASSERT_EQ(cd->childCount(), 1);
    EXPECT_TRUE(IsPlaceholder(cd->child(0)));
    // The root reads the new disc.
    Open(*view, cd);
    ASSERT_TRUE(cd->isExpanded());
    EXPECT_EQ(ChildNames(cd), (std::vector<std::string>{"DATA", "MORE"}));

    // The disc taken out: selecting one of its items resets the root and shows the root.
    serial.reset();
    view->setCurrentItem(Child(cd, "DATA"));
    EXPECT_FALSE(cd->isExpanded());
    EXPECT_EQ(cd->childCount(), 1);
    EXPECT_EQ(address.text().toStdString(), " " + pc.cd);
    // A disc in again: read as at the start.
    serial = 3;
    Open(*view, cd);
    EXPECT_TRUE(cd->isExpanded());
    // A disc changed while the root was closed: the root opens on it, and so do its folders.
    Close(*view, cd);
    serial = 4;
    Open(*view, cd);
    ASSERT_TRUE(cd->isExpanded());
    // This expansion compares against serial 4. Had the root kept 3 from its earlier opening, the
    // folder would be refused and the root closed again.
    Open(*view, Child(cd, "DATA"));
    EXPECT_TRUE(Child(cd, "DATA")->isExpanded());
    EXPECT_TRUE(cd->isExpanded());
}

// The view tries each port of the document and lists those it could open. Of the four names, COM4
// is held by another opener and COM7 maps to a device that does not exist, which leaves COM3 and
// USB.
TEST(DriveView, PortsOpenTheirDeviceAndThoseThatCannotBeOpenedAreLeftOut) {
    Pty com3, usb, held;
    ASSERT_FALSE(com3.slave().empty());
    const std::string map = platform::ResolveInWindowsDir("ports.ini");
    ::unlink(map.c_str());  // the port map of this test only, also when tests repeat
    platform::WriteProfileString(map, "Ports", "COM3", com3.slave());
    platform::WriteProfileString(map, "Ports", "COM4", held.slave());
    platform::WriteProfileString(map, "Ports", "COM7", "/dev/no-such-device");
    platform::WriteProfileString(map, "Ports", "USB", usb.slave());
    platform::SerialPort other;  // another program holds COM4
    ASSERT_TRUE(other.Open("COM4"));

    FakePc pc;
    App();
    CTravanDoc document;
    document.Instruments().SetPorts({"COM3", "COM4", "COM7", "USB"});
    V view;
    view.SetViewFlags(0x70);
    view.AttachDocument(&document);
    view.OnInitialUpdate();
    ASSERT_EQ(view.topLevelItemCount(), 2);
    EXPECT_EQ(Name(view.topLevelItem(0)), "COM3");
    EXPECT_EQ(Name(view.topLevelItem(1)), "USB");
    EXPECT_EQ(V::GetItemFlags(view.topLevelItem(0)), V::kPortData);
    EXPECT_EQ(view.topLevelItem(0)->data(0, V::kImageRole).toInt(), travan::tree::kImagePort);
    EXPECT_EQ(view.currentItem(), view.topLevelItem(1));
    // The ports are free again for the drivers.
    platform::SerialPort again;
    // Succeeds only if the view closed the port after trying it; COM4 shows that a port in use
    // cannot be opened a second time.
    EXPECT_TRUE(again.Open("COM3"));
    // Needed before the second view is filled: a COM3 still held here would be left out of its
    // list just as COM4 is.
    again.Close();

    // A document starts with the application's list.
    const travan::PortList* list = nullptr;
    // The list names six ports whether or not they open, while the view made from it shows two.
    // `other` still holds COM4 at this point.
    ASSERT_EQ(travan::BuildPortList(&list, true), 6);  // COM1 to COM4, COM7 and USB
    CTravanDoc app_document;
    V app_ports;
    app_ports.SetViewFlags(0x70);
    app_ports.AttachDocument(&app_document);
    app_ports.OnInitialUpdate();
    ASSERT_EQ(app_ports.topLevelItemCount(), 2);
    EXPECT_EQ(Name(app_ports.topLevelItem(0)), "COM3");
    EXPECT_EQ(Name(app_ports.topLevelItem(1)), "USB");
}

// A browser view's stand-in: instrument folders below each port, and a record of the refreshes
// the base asks for.
class PortView : public V {
public:
    // Called for each port item the base adds, so the folder is in place before any expansion.
    // Adding an item to a parent also passes its ownership, so nothing has to be deleted here.
    int OnPortItemAdded(QTreeWidgetItem* item) override {
        QTreeWidgetItem* jobs =
            NewItem("JOBS", travan::tree::kImageFolder, DIF_FOLDER | DIF_INSTRUMENT, false);
        jobs->addChild(NewItem("Fixed/known points", travan::tree::kImageDocument,
                               DIF_FILE | DIF_INSTRUMENT, false));
        item->addChild(jobs);
        return 0;
    }
    // Replaces the base's work with a note of the arguments, so a test can tell how often and for
    // which port a refresh was asked.
    int Refresh(int mode, int reopen, int port) override {
        calls.push_back({mode, reopen, port});
        return 0;
    }
    std::vector<std::array<int, 3>> calls;
};

// Whether a port still needs its refresh is kept by port number. COM3 is number 3, while COM99 and
// USB both map to 99, so opening either one settles the matter for both.
TEST(DriveView, APortAsksForItsRefreshAtItsFirstExpansionOnlyAndUsbShares99) {
    Pty com3, com99, usb;
    const std::string map = platform::ResolveInWindowsDir("ports.ini");
    ::unlink(map.c_str());  // the port map of this test only, also when tests repeat
    platform::WriteProfileString(map, "Ports", "COM3", com3.slave());
    platform::WriteProfileString(map, "Ports", "COM99", com99.slave());
    platform::WriteProfileString(map, "Ports", "USB", usb.slave());
    App();
    CTravanDoc document;
    document.Instruments().SetPorts({"COM3", "COM99", "USB"});
    PortView view;
    view.SetViewFlags(0x70);
    view.AttachDocument(&document);
    view.OnInitialUpdate();
    ASSERT_EQ(view.topLevelItemCount(), 3);
    QTreeWidgetItem* com3_item = view.topLevelItem(0);

    Open(view, com3_item);
    Open(view, com3_item->child(0));
    Close(view, com3_item);
    Open(view, com3_item);
    // One entry after two openings of the port and one of the folder below it: neither the second
    // opening nor the inner one asks again.
    EXPECT_EQ(view.calls, (std::vector<std::array<int, 3>>{{2, 1, 3}}));
    // Instrument items keep their children across a collapse, and "\" joins their labels.
    EXPECT_EQ(com3_item->child(0)->childCount(), 1);
    // The slash within the label stays as it is. For instrument items only the backslash separates
    // levels, so "Fixed/known points" is one name.
    EXPECT_EQ(view.GetItemPath(com3_item->child(0)->child(0)), "COM3\\JOBS\\Fixed/known points");
    EXPECT_EQ(V::GetDrivePrefix("COM3\\JOBS"), "COM3");

    Open(view, view.topLevelItem(1));
    Open(view, view.topLevelItem(2));
    // COM99 added the second entry, and USB, opened after it, added none.
    EXPECT_EQ(view.calls, (std::vector<std::array<int, 3>>{{2, 1, 3}, {2, 1, 99}}));
    EXPECT_FALSE(view.PortNeedsRefresh(99));
    EXPECT_TRUE(view.PortNeedsRefresh(1));
    EXPECT_FALSE(document.Instruments().PortNeedsRefresh(99));  // the document keeps them
    view.OnUpdateCommand();
    // Port 1 was never opened, nor is it in the list, and it still reports that no refresh is
    // needed once the update command has run.
    EXPECT_FALSE(view.PortNeedsRefresh(1));
}

// Both views attach to one document, through which each finds the other. With two panes the next
// view of one is the other, so two presses of Tab return the focus to where it began.
TEST(DriveView, TabMovesTheFocusToTheOtherPaneOfTheDocument) {
    FakePc pc;
    App();
    CTravanDoc document;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* left = new V;
    auto* right = new V;
    left->SetViewFlags(0x70);
    right->SetViewFlags(0x2F);
    right->SetDriveSources(pc.sources);
    layout->addWidget(left);
    layout->addWidget(right);
    left->AttachDocument(&document);
    right->AttachDocument(&document);
    left->OnInitialUpdate();
    right->OnInitialUpdate();
    window.show();
    window.activateWindow();
    // Keyboard focus reaches a widget only in the active window, so the focus checks below would
    // fail if this were not awaited.
    ASSERT_TRUE(WaitUntil([&] { return window.isActiveWindow(); }));
    EXPECT_EQ(left->GetNextView(), right);
    EXPECT_EQ(right->GetNextView(), left);

    right->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return right->hasFocus(); }));
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // Sent to whichever widget holds the focus, as a real key press would be, rather than to a
    // view chosen by the test.
    QApplication::sendEvent(QApplication::focusWidget(), &tab);
    EXPECT_TRUE(WaitUntil([&] { return left->hasFocus(); }));
    QKeyEvent tab2(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &tab2);
    EXPECT_TRUE(WaitUntil([&] { return right->hasFocus(); }));
}

// Each watcher runs one thread, so the thread count shows whether destruction really waited for
// them. A thread that outlived the view could still call back into freed memory.
TEST(DriveView, DestroyingTheViewJoinsEveryWatcher) {
    FakePc pc;
    App();
    // Taken after App(), so that threads started by Qt itself are already in the count and do not
    // blur the difference of four.
    const int before = ThreadCount();
    auto view = MakeView(pc);
    Open(*view, view->topLevelItem(FakePc::kStick));
    EXPECT_EQ(view->WatcherCount(), 4);
    EXPECT_EQ(ThreadCount(), before + 4);
    // A notice still queued for the view goes with it.
    pc.Write(pc.home + "/late.txt");
    view.reset();
    EXPECT_EQ(ThreadCount(), before);
    // Runs the event loop after the view is gone. A notice still addressed to it would be
    // delivered now and touch the destroyed object.
    Pump(100);
}

// The view owns a single edit control that serves each label edit, so it must survive the end of
// an edit. A delegate in Qt's usual manner would delete its editor then and leave the view with a
// dangling pointer.
TEST(DriveView, TheLabelEditUsesTheViewsEditControlAndGivesItBack) {
    FakePc pc;
    pc.Write(pc.home + "/a.txt");
    auto view = MakeView(pc);
    view->resize(400, 300);
    // A child widget counts as visible only while its parents are shown, so the visibility check
    // below depends on this.
    view->show();
    QTreeWidgetItem* home = view->topLevelItem(FakePc::kHome);
    Open(*view, home);
    QTreeWidgetItem* file = home->child(0);
    // Qt opens an editor only on items that carry this flag.
    file->setFlags(file->flags() | Qt::ItemIsEditable);  // the rename command's part
    CTreeEdit* edit = view->TreeEdit();
    view->editItem(file);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->parentWidget(), view->viewport());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(edit, &escape);
    Pump(50);
    // The same pointer as before the edit: Escape hid the control but neither destroyed nor
    // replaced it, even after the event loop has run.
    EXPECT_EQ(view->TreeEdit(), edit);
    EXPECT_FALSE(edit->isVisible());
}

// Renders an expanded tree with a selected file to an image. It checks only that a file that is
// not empty was written, not how the picture looks.
TEST(DriveView, SnapshotOfAnExpandedFolder) {
    FakePc pc;
    for (const char* folder : {"Jobs", "Exports", "Jobs/2026"})
        FakePc::Mkdir(pc.home + "/" + folder);
    for (const char* file : {"site.crd", "points.txt", "setup.exe", "notes.txt"})
        pc.Write(pc.home + "/" + file);
    auto view = MakeView(pc);
    view->resize(360, 320);
    QTreeWidgetItem* home = view->topLevelItem(FakePc::kHome);
    Open(*view, home);
    Open(*view, Child(home, "Jobs"));
    view->setCurrentItem(Child(home, "points.txt"));
    view->show();
    Pump(50);
    const QString file = platform::ui::SaveSnapshot(view.get(), "travan_drive_view_expanded");
    ASSERT_FALSE(file.isEmpty());
    EXPECT_GT(QFileInfo(file).size(), 0);
}

// A card root stays in the list without a card and shows a message item in place of content. The
// test takes it through no card, card in, card out, and an opening while empty, checking the
// root's data at each stage.
TEST(DriveView, MemoryCardDrivesWhenAViewListsThem) {
    // No pane of the frame lists card drives; a view with the flag does, as removable drives.
    FakePc pc;
    ::rmdir(pc.stick.c_str());
    auto view = MakeView(pc, V::DVF_FIXED | V::DVF_FILES | V::DVF_CARDS);
    QTreeWidgetItem* card = TopItem(*view, pc.stick);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(TopItem(*view, pc.cd), nullptr);
    EXPECT_EQ(V::GetItemFlags(card), V::kNoCardRootData);
    ASSERT_EQ(card->childCount(), 1);
    EXPECT_EQ(card->child(0)->text(0), QStringLiteral("<no memory card plugged in>"));
    EXPECT_EQ(card->child(0)->data(0, V::kImageRole).toInt(), travan::tree::kImageNoCard);
    EXPECT_EQ(view->WatcherCount(), 3);  // home, "/" and the card drive
    // Starts as true so that the check below proves the call wrote false into it.
    bool present = true;
    EXPECT_TRUE(view->IsCardRoot(pc.stick, &present));
    EXPECT_FALSE(present);
    EXPECT_FALSE(view->IsCardRoot(pc.home, &present));

    // A card goes in: its folder "QXF" gets the card's data.
    FakePc::Mkdir(pc.stick + "/qxf");
    FakePc::Mkdir(pc.stick + "/Other");
    Open(*view, card);
    ASSERT_TRUE(card->isExpanded());
    EXPECT_EQ(V::GetItemFlags(card), V::kRootData);
    EXPECT_EQ(ChildNames(card), (std::vector<std::string>{"Other", "qxf"}));
    EXPECT_EQ(V::GetItemFlags(Child(card, "qxf")), V::kCardQxfFolderData);
    EXPECT_EQ(V::GetItemFlags(Child(card, "Other")), V::kFolderData);

    // Taken out again: the next re-read shows the message.
    platform::testing::RemoveTree(pc.stick);
    // Index 2 still fits, because home and "/" come first in this view too, followed by the stick.
    view->RefreshDrive(FakePc::kStick);
    EXPECT_FALSE(card->isExpanded());
    EXPECT_EQ(V::GetItemFlags(card), V::kNoCardRootData);
    ASSERT_EQ(card->childCount(), 1);
    EXPECT_EQ(card->child(0)->data(0, V::kImageRole).toInt(), travan::tree::kImageNoCard);
    // Opened without a card: the message shows, and the root still takes nothing.
    Open(*view, card);
    // Unlike an empty removable root, which refuses to open, this one expands, as the message is
    // something to show.
    EXPECT_TRUE(card->isExpanded());
    EXPECT_EQ(V::GetItemFlags(card), V::kNoCardRootData);
    ASSERT_EQ(card->childCount(), 1);
    EXPECT_EQ(card->child(0)->data(0, V::kImageRole).toInt(), travan::tree::kImageNoCard);
}

TEST(DriveViewNames, PrefixesOrderAndPaths) {
    struct Prefix {
        const char* path;
        const char* prefix;
    };
    // The prefix ends before the first colon or backslash, and a name without either is returned
    // whole. A separator in first place does not end it, so "\X" and ":A" come back unchanged,
    // while the eight letters of "LONGNAME" give an empty prefix.
    for (const Prefix& c :
         {Prefix{"COM1\\JOBS", "COM1"}, Prefix{"C:\\DIR", "C"}, Prefix{"USB", "USB"},
          Prefix{"LONGNAME\\X", ""}, Prefix{"\\X", "\\X"}, Prefix{":A", ":A"}})
        EXPECT_EQ(V::GetDrivePrefix(c.path), c.prefix) << c.path;
    EXPECT_TRUE(V::IsDrivePath("/home/ann"));
    EXPECT_FALSE(V::IsDrivePath("COM1\\JOBS"));
    EXPECT_FALSE(V::IsDrivePath(""));

    // Letters without regard to case; names equal but for case keep one order.
    using travan::tree::CompareNames;
    EXPECT_LT(CompareNames("Y", "z"), 0);
    // Plain byte order would put "B" (66) before "a" (97). The next check shows the tie rule:
    // names equal but for case are still ordered, capital first, so 0 is left for identical names.
    EXPECT_LT(CompareNames("a.txt", "B.txt"), 0);
    EXPECT_LT(CompareNames("A.txt", "a.txt"), 0);
    EXPECT_EQ(CompareNames("same", "same"), 0);
    EXPECT_LT(CompareNames("ab", "abc"), 0);
    // The root already ends in a slash, so none is added; otherwise the result would be "//tmp".
    EXPECT_EQ(travan::tree::JoinPcPath("/", "tmp"), "/tmp");
    EXPECT_EQ(travan::tree::JoinPcPath("/home/ann", "x"), "/home/ann/x");

    App();
    QTreeWidgetItem parent;
    for (const char* name : {"Alpha", "beta", "BETA"})
        parent.addChild(V::NewItem(name, 0, 0, true));
    // The search begins at the given item, includes it and runs on through later siblings,
    // ignoring case. From "Alpha", "BETA" finds "beta" first; from the last item it finds that
    // item itself; from "beta", "alpha" finds nothing, since the search does not wrap round.
    EXPECT_EQ(V::FindChildByName(parent.child(0), "BETA"), parent.child(1));
    EXPECT_EQ(V::FindChildByName(parent.child(2), "beta"), parent.child(2));
    EXPECT_EQ(V::FindChildByName(parent.child(1), "alpha"), nullptr);
    EXPECT_TRUE(V::IsDirectChild(&parent, parent.child(0)));
}
