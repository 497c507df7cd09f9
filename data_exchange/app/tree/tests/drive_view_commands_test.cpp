#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include "data_exchange/app/core/command_ids.h"
#include "data_exchange/app/tree/tests/dnd_fixture.h"
#include "data_exchange/app/tree/tree_edit.h"
#include "platform/files.h"
#include "platform/paths.h"

using namespace tree_test;
using V = CDriveViewEx;
using Posted = std::vector<std::pair<unsigned, int>>;

namespace {

constexpr int kHome = FakePc::kHome;

// Types `text` into the open label edit and ends it with `key` (Enter or Escape).
void TypeLabel(V& view, const QString& text, Qt::Key key = Qt::Key_Return) {
    const QPointer<CTreeEdit> edit = view.TreeEdit();
    ASSERT_TRUE(edit->isVisible());
    edit->setText(text);
    QTest::keyClick(edit, key);
    // The tree ends the edit from its event loop, however slow the build; the focus goes back
    // and what the end posts to the window arrives before the test looks.
    EXPECT_TRUE(WaitUntil([&] { return !edit || !edit->isVisible(); }));
    Pump(20);
    QCoreApplication::sendPostedEvents();
}

// The items of the context menu the user opens with the right button at `point`: text and
// enabling, in order ("-" a separator). `pick` is triggered when given.
std::vector<std::pair<std::string, bool>> RightClick(V& view, QPoint point, int pick = 0) {
    std::vector<std::pair<std::string, bool>> items;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* action : menu->actions())
            items.emplace_back(action->isSeparator() ? "-" : action->text().toStdString(),
                               action->isEnabled());
        QAction* chosen = pick ? menu->findChild<QAction*>(QString::number(pick)) : nullptr;
        if (chosen) chosen->trigger();
        menu->close();
    });
    Press(view.viewport(), point, Qt::RightButton);
    Release(view.viewport(), point, Qt::RightButton);
    Pump(20);
    return items;
}

}  // namespace

TEST(DriveViewCommands, NewFolderTakesTheFirstFreeNumberAndOpensItsLabelForTheName) {
    FakePc pc;
    FakePc::Mkdir(pc.home + "/New Folder");
    FakePc::Mkdir(pc.home + "/New Folder (2)");
    Panes panes(pc, {0x2F});
    V& view = panes[0];
    QTreeWidgetItem* home = view.topLevelItem(kHome);
    view.setCurrentItem(home);
    panes.window.posted.clear();

    view.OnNewFolder();
    EXPECT_TRUE(platform::FileExists(pc.home + "/New Folder (3)"));
    ASSERT_TRUE(home->isExpanded());
    ASSERT_NE(view.currentItem(), nullptr);
    EXPECT_EQ(Name(view.currentItem()), "New Folder (3)");
    EXPECT_TRUE(view.TreeEdit()->isVisible());
    EXPECT_EQ(view.EditDrive(), kHome);

    TypeLabel(view, "Jobs");
    EXPECT_TRUE(platform::FileExists(pc.home + "/Jobs"));
    EXPECT_FALSE(platform::FileExists(pc.home + "/New Folder (3)"));
    EXPECT_EQ(Name(view.currentItem()), "Jobs");
    EXPECT_EQ(view.currentItem()->text(0), "Jobs");
    EXPECT_EQ(view.EditDrive(), -1);
    // The folder's bracket, and inside it the label edit's own.
    EXPECT_EQ(panes.window.posted, (Posted{{11, kHome}, {11, kHome}, {12, kHome}, {12, kHome}}));
}

TEST(DriveViewCommands, ALabelEditRenamesOnlyToAFreeSafeName) {
    const struct {
        const char* typed;
        bool renamed;
    } cases[] = {
        {"b.txt", true},
        {"sixteen_chars_ok", true},
        {"seventeen_chars_x", false},
        {"", false},
        {"x/y", false},
        {"..", false},
        {"a\tb", false},
        {"c\\d", false},
        {"other.txt", false},  // taken
        {"OTHER.TXT", false},  // taken but for case
        {"A.TXT", false},      // itself but for case
    };
    for (const auto& c : cases) {
        FakePc pc;
        pc.Write(pc.home + "/a.txt", "mine");
        pc.Write(pc.home + "/other.txt", "theirs");
        Panes panes(pc, {0x2F});
        V& view = panes[0];
        QTreeWidgetItem* home = view.topLevelItem(kHome);
        Open(view, home);
        view.setCurrentItem(Child(home, "a.txt"));
        panes.window.posted.clear();
        view.OnRename();
        TypeLabel(view, QString::fromUtf8(c.typed));
        const std::string now = c.renamed ? c.typed : "a.txt";
        EXPECT_EQ(Name(view.currentItem()), now) << c.typed;
        EXPECT_EQ(platform::FileExists(pc.home + "/a.txt"), !c.renamed) << c.typed;
        EXPECT_EQ(platform::ReadFile(pc.home + "/" + now).value_or(""), "mine") << c.typed;
        EXPECT_EQ(platform::ReadFile(pc.home + "/other.txt").value_or(""), "theirs") << c.typed;
        EXPECT_FALSE(platform::FileExists(pc.home + "/x")) << c.typed;
        EXPECT_EQ(panes.window.posted, (Posted{{11, kHome}, {12, kHome}})) << c.typed;
    }
}

TEST(DriveViewCommands, EscapeEndsTheBracketAndRootsAndFoldersWithoutTheBitStayClosed) {
    FakePc pc;
    pc.Write(pc.home + "/a.txt");
    Panes panes(pc, {0x2F});
    V& view = panes[0];
    QTreeWidgetItem* home = view.topLevelItem(kHome);
    Open(view, home);
    view.setCurrentItem(Child(home, "a.txt"));
    panes.window.posted.clear();
    QTest::keyClick(&view, Qt::Key_F2);
    TypeLabel(view, "gone.txt", Qt::Key_Escape);
    EXPECT_TRUE(platform::FileExists(pc.home + "/a.txt"));
    EXPECT_EQ(panes.window.posted, (Posted{{11, kHome}, {12, kHome}}));

    // A click on the selected item opens the edit once the double-click time has passed; the
    // bracket begins with the edit, not with the click.
    const QPoint file = At(view, Child(home, "a.txt"));
    panes.window.posted.clear();
    QTest::mouseClick(WindowOf(&view), Qt::LeftButton, {}, InWindow(view.viewport(), file));
    Pump(10);
    EXPECT_TRUE(panes.window.posted.empty());
    ASSERT_TRUE(WaitUntil([&] { return view.TreeEdit()->isVisible(); }));
    TypeLabel(view, "clicked.txt");
    EXPECT_TRUE(platform::FileExists(pc.home + "/clicked.txt"));
    EXPECT_EQ(panes.window.posted, (Posted{{11, kHome}, {12, kHome}}));

    // A drive root, and an item whose data lacks the rename bit: no edit, no bracket.
    for (QTreeWidgetItem* item : {home, Child(home, "clicked.txt")}) {
        if (item != home) V::SetItemFlags(item, 0x82);
        view.setCurrentItem(item);
        panes.window.posted.clear();
        view.OnRename();
        EXPECT_FALSE(view.TreeEdit()->isVisible());
        EXPECT_TRUE(panes.window.posted.empty());
        EXPECT_EQ(view.EditDrive(), -1);
    }
}

TEST(DriveViewCommands, DeleteAsksThenRemovesAndTheLastSubFolderTakesTheButton) {
    FakePc pc;
    FakePc::Mkdir(pc.home + "/Jobs/old/deep");
    pc.Write(pc.home + "/Jobs/old/deep/a.txt");
    Panes panes(pc, {0x2F});
    V& view = panes[0];
    QTreeWidgetItem* home = view.topLevelItem(kHome);
    Open(view, home);
    QTreeWidgetItem* jobs = Child(home, "Jobs");
    Open(view, jobs);
    view.setCurrentItem(Child(jobs, "old"));

    platform::ScriptedMessageBoxes boxes;
    boxes.Answer(platform::IDNO);
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_TRUE(platform::FileExists(pc.home + "/Jobs/old/deep/a.txt"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Delete directory  " + pc.home +
                                         "/Jobs/old:\nData will be deteled - Do you want to "
                                         "proceed?");

    panes.window.posted.clear();
    boxes.Answer(platform::IDYES);
    QTest::keyClick(&view, Qt::Key_Delete);
    Pump(20);
    EXPECT_FALSE(platform::FileExists(pc.home + "/Jobs/old"));
    jobs = Child(view.topLevelItem(kHome), "Jobs");
    ASSERT_NE(jobs, nullptr);
    EXPECT_FALSE(jobs->isExpanded());
    EXPECT_EQ(jobs->childCount(), 0);  // no expand button
    EXPECT_EQ(panes.window.posted, (Posted{{11, kHome}, {12, kHome}}));
}

TEST(DriveViewCommands, AReadOnlyFileCannotBeDeletedByKeyOrCommand) {
    FakePc pc;
    pc.Write(pc.home + "/ro.txt");
    HandToOrdinaryUser(pc.dir.path());
    ::chmod((pc.home + "/ro.txt").c_str(), 0444);
    const ScopedOrdinaryUser user;
    Panes panes(pc, {0x2F});
    V& view = panes[0];
    QTreeWidgetItem* home = view.topLevelItem(kHome);
    Open(view, home);
    QTreeWidgetItem* file = Child(home, "ro.txt");
    ASSERT_EQ(V::GetItemFlags(file), 0x82u);
    view.setCurrentItem(file);
    platform::ScriptedMessageBoxes boxes;
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(platform::FileExists(pc.home + "/ro.txt"));
    EXPECT_EQ(EnabledOf(view, travan::ID_DELETE), false);
    EXPECT_EQ(EnabledOf(view, travan::ID_RENAME), false);
    view.setCurrentItem(nullptr);
    EXPECT_EQ(EnabledOf(view, travan::ID_NEW_FOLDER), false);
}

TEST(DriveViewCommands, AFolderThatCannotBeMadeIsReported) {
    FakePc pc;
    FakePc::Mkdir(pc.home + "/locked");
    HandToOrdinaryUser(pc.dir.path());
    ::chmod((pc.home + "/locked").c_str(), 0555);
    Panes panes(pc, {0x2F});
    V& view = panes[0];
    QTreeWidgetItem* home = view.topLevelItem(kHome);
    Open(view, home);
    view.setCurrentItem(Child(home, "locked"));
    platform::ScriptedMessageBoxes boxes;
    {
        const ScopedOrdinaryUser user;
        view.OnNewFolder();
    }
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Failed to create new folder");
    EXPECT_EQ(boxes.Shown()[0].caption, "Error");
    EXPECT_FALSE(platform::FileExists(pc.home + "/locked/New Folder"));
}

TEST(DriveViewCommands, ContextMenusShowTheirItemsWithTheMenuBarsEnabling) {
    FakePc pc;
    pc.Write(pc.home + "/a.txt");
    Panes panes(pc, {0x70, 0x2F});
    V& files = panes[1];
    // The frame leaves Update and Port settings on; no pane here handles Copy, Move, View.
    QTreeWidgetItem* home = files.topLevelItem(kHome);
    Open(files, home);
    QTreeWidgetItem* file = Child(home, "a.txt");
    const auto items = RightClick(files, At(files, file));
    EXPECT_EQ(files.currentItem(), file);
    using Items = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(items, (Items{{"Rename", true},
                            {"-", true},
                            {"Copy", false},
                            {"Move", false},
                            {"Delete", true},
                            {"-", true},
                            {"Update", true},
                            {"-", true},
                            {"New folder", false},
                            {"-", true},
                            {"File information…", false},
                            {"View…", false}}));
    // Empty space: the menu of the item selected before.
    const QPoint below(10, files.viewport()->height() - 5);
    ASSERT_EQ(files.itemAt(below), nullptr);
    EXPECT_EQ(RightClick(files, below), items);
    EXPECT_EQ(files.currentItem(), file);
    // A command of the menu reaches the view.
    platform::ScriptedMessageBoxes boxes;
    boxes.Answer(platform::IDYES);
    RightClick(files, At(files, file), travan::ID_DELETE);
    EXPECT_FALSE(platform::FileExists(pc.home + "/a.txt"));

    // The pane that lists ports.
    const auto ports = RightClick(panes[0], QPoint(10, 10));
    ASSERT_EQ(ports.size(), 11u);
    EXPECT_EQ(ports[6], (std::pair<std::string, bool>{"update", true}));
    EXPECT_EQ(ports[10], (std::pair<std::string, bool>{"Port settings", true}));
}

// Items of an instrument are neither renamed nor given new folders by the view: the label
// edit opens for an item whose data allows it, but the typed name never stays on the label.
TEST(DriveViewCommands, AnInstrumentItemKeepsItsLabelAndGetsNoNewFolder) {
    FakePc pc;
    Panes panes(pc, {0x70});
    V& ports = panes[0];
    ASSERT_GT(ports.topLevelItemCount(), 0);
    QTreeWidgetItem* port = ports.topLevelItem(0);
    const QString name = port->text(0);
    port->setExpanded(true);
    Pump(10);
    // The first expanding reads the ports anew, each with a new item.
    port = nullptr;
    for (int i = 0; i < ports.topLevelItemCount() && !port; ++i)
        if (ports.topLevelItem(i)->text(0) == name) port = ports.topLevelItem(i);
    ASSERT_TRUE(port);
    // An item as a driver lists it below its port.
    auto* job = new QTreeWidgetItem(port, QStringList{"JOB1"});
    V::SetItemFlags(job, V::DIF_RENAME | V::DIF_NEWFOLDER | V::DIF_FOLDER | 0x400);
    Pump(10);
    ASSERT_FALSE(V::IsDrivePath(ports.GetItemPath(job)));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        ports.setCurrentItem(job);
        ports.OnRename();
        ASSERT_TRUE(ports.TreeEdit()->isVisible()) << key;
        TypeLabel(ports, "JOB2", key);
        EXPECT_FALSE(ports.TreeEdit()->isVisible()) << key;
        EXPECT_EQ(job->text(0), "JOB1") << key;
        EXPECT_EQ(ports.GetItemPath(job), ports.GetItemPath(port) + "\\JOB1") << key;
        EXPECT_EQ(ports.EditDrive(), -1) << key;
    }

    ports.setCurrentItem(job);
    ports.OnNewFolder();
    EXPECT_EQ(job->childCount(), 0);
    EXPECT_FALSE(ports.TreeEdit()->isVisible());
    EXPECT_EQ(job->text(0), "JOB1");
}
