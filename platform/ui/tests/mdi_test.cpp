/*
 * Drives a multi-document frame through its templates, child frames, menus, commands and recent
 * files. Documents, views and child frames write what happens to them into one shared log, and the
 * tests compare its lines to prove the order of calls. The fixture builds a frame with two
 * templates and a menu for the frame and for each template, then shows it. Opening through a
 * template makes a document and a child frame with two views, and the active child then decides
 * the menu and the route of commands. Closed children are deleted later, so tests that look at
 * what is left after a child's own close let the fixture settle first.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <string>
#include <vector>

#include "platform/app_profile.h"
#include "platform/message_box.h"
#include "platform/testing/qt_app.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/control_id.h"
#include "platform/ui/mdi.h"

namespace ui = platform::ui;

namespace {

// One log for the whole program, since views write to it even from their destructors; the fixture
// empties it at the start of a test.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

class LogDocument : public ui::Document {
public:
    bool OnNewDocument() override {
        // The number of views at this moment shows whether the child frame was built before the
        // document was filled.
        Log().push_back("new views=" + std::to_string(GetViews().size()));
        return Document::OnNewDocument();
    }
    bool OnOpenDocument(const std::string& path) override {
        Log().push_back("open " + path);
        return open_ok && Document::OnOpenDocument(path);
    }
    bool OnCmdMsg(int id) override {
        if (id != 2) return false;
        Log().push_back("doc cmd 2");
        return true;
    }
    // Static because the template's factory makes the document inside the open call, so a test has
    // no object to set beforehand. The fixture sets it back to true.
    static inline bool open_ok = true;
};

class LineView : public QLineEdit, public ui::View {
public:
    LineView(std::string name, QWidget* parent) : QLineEdit(parent), name_(std::move(name)) {}
    ~LineView() override {
        // The View base is destroyed only after this body, so GetDocument still tells whether the
        // view was attached to a living document when it went.
        Log().push_back(name_ + " gone, document " + (GetDocument() ? "there" : "gone"));
    }
    void OnInitialUpdate() override { Log().push_back(name_ + " initial"); }
    bool OnCmdMsg(int id) override {
        if (id != 1) return false;
        Log().push_back(name_ + " cmd 1");
        return true;
    }
    bool OnUpdateCmdUI(ui::CmdUI& cmd) override {
        if (cmd.id != 1) return false;
        // The bottom view always disables command 1, so the state of that command tells which of
        // the two views is active.
        cmd.Enable(one_enabled && name_.find("bottom") == std::string::npos);
        return true;
    }

    // Shared by all the views and not reset by the fixture: a test that clears it has to set it
    // again before it ends.
    static inline bool one_enabled = true;

private:
    std::string name_;
};

class LogFrame : public ui::MdiChildFrame {
public:
    LogFrame(ui::Document* document, std::string name) : MdiChildFrame(document), name_(name) {
        auto* holder = new QWidget;
        auto* layout = new QVBoxLayout(holder);
        // The top view attaches first and so is the first in the document's list, which the tests
        // index as 0 for top and 1 for bottom.
        for (const char* pane : {"top", "bottom"}) {
            auto* view = new LineView(name + "." + pane, holder);
            layout->addWidget(view);
            view->AttachDocument(document);
        }
        setWidget(holder);
    }
    void OnMDIActivate(bool activate, ui::MdiChildFrame* activated,
                       ui::MdiChildFrame* deactivated) override {
        // Gives "f1 on", "f1 off" when another child takes over, or "f1 off (none next)" when no
        // successor is named. A call in which this frame is neither side ends in " ?", which makes
        // the exact comparisons fail.
        Log().push_back(name_ + (activate ? " on" : " off") + (activated ? "" : " (none next)") +
                        (deactivated == this || activated == this ? "" : " ?"));
    }

private:
    std::string name_;
};

struct Fixture {
    Fixture() {
        platform::testing::QtApp("platform_ui_mdi_tests");
        Log().clear();
        LogDocument::open_ok = true;
        frame = std::make_unique<ui::MdiFrame>(128);
        frame->resize(800, 600);
        // The document string has its parts split by newlines. The factories capture this fixture
        // for the counter, so it must stay where it was built.
        format = frame->AddDocTemplate(std::make_unique<ui::DocTemplate>(
            129, "\nNoname\nProgram \n format file (*.fmt)\n.FMT",
            [] { return std::make_unique<LogDocument>(); },
            [this](ui::Document* d) { return new LogFrame(d, "f" + std::to_string(++made)); }));
        preview = frame->AddDocTemplate(std::make_unique<ui::DocTemplate>(
            134, "", [] { return std::make_unique<LogDocument>(); },
            [this](ui::Document* d) { return new LogFrame(d, "p" + std::to_string(++made)); }));
        // Each menu holds the same command ids, so a command can be looked up whichever menu is
        // shown; only the title tells the menus apart.
        for (int id : {128, 129, 134}) {
            auto* menu = new QMenu(QString("menu %1").arg(id));
            menu->addAction(ui::WithId(new QAction("new", menu), 57600));
            menu->addAction(ui::WithId(new QAction("close", menu), ui::kIdFileClose));
            menu->addAction(ui::WithId(new QAction("one", menu), 1));
            menu->addAction(ui::WithId(new QAction("two", menu), 2));
            menu->addAction(
                ui::WithId(new QAction("Open this document", menu), ui::kIdFileMruFirst));
            frame->SetMenu(id, {menu});
        }
        frame->show();
    }
    std::string MenuTitle() const {
        const auto actions = frame->menuBar()->actions();
        // The title counts only when exactly one menu is in the bar, so a menu left over from a
        // swap shows up as "?".
        return actions.size() == 1 ? actions[0]->text().toStdString() : "?";
    }
    // Runs deferred deletes (closed sub-windows).
    static void Settle() {
        // Deferred deletes wait for an event loop to take them and no loop runs in these tests, so
        // they are sent by hand before the other events.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // Counts child frames over both templates: a first frame from format is f1, and one from
    // preview after it is p2.
    int made = 0;
    std::unique_ptr<ui::MdiFrame> frame;
    // Borrowed: the template was handed to the frame as a unique_ptr, so this pointer is good only
    // as long as the frame.
    ui::DocTemplate* format = nullptr;
    ui::DocTemplate* preview = nullptr;
};

TEST(DocTemplate, DocStringPartsAndUntitledNames) {
    Fixture f;
    // The string starts with a newline, so its first part is empty and "Noname" is the second.
    // Blanks are kept, as in "Program ", and a part the string does not have comes back empty.
    EXPECT_EQ(f.format->GetDocString(ui::DocTemplate::docName), "Noname");
    EXPECT_EQ(f.format->GetDocString(ui::DocTemplate::fileNewName), "Program ");
    EXPECT_EQ(f.format->GetDocString(ui::DocTemplate::filterExt), ".FMT");
    EXPECT_EQ(f.format->GetDocString(ui::DocTemplate::regFileTypeName), "");
    EXPECT_EQ(f.preview->GetDocString(ui::DocTemplate::docName), "");

    ui::Document* one = f.format->OpenDocumentFile("");
    ui::Document* two = f.format->OpenDocumentFile("");
    ASSERT_TRUE(one && two);
    // A new document without a path takes the template's name and a running number.
    EXPECT_EQ(one->GetTitle(), "Noname1");
    EXPECT_EQ(two->GetTitle(), "Noname2");
    EXPECT_EQ(one->GetDocTemplate(), f.format);
    EXPECT_EQ(f.format->GetDocuments(), (std::vector<ui::Document*>{one, two}));
}

TEST(DocTemplate, ViewsExistBeforeTheDocumentFillsAndUpdateOnceAfter) {
    Fixture f;
    ui::Document* doc = f.format->OpenDocumentFile("");
    ASSERT_NE(doc, nullptr);
    // Both views are attached before the document fills, get their initial update after it, and
    // only then is the frame activated.
    EXPECT_EQ(Log(), (std::vector<std::string>{"new views=2", "f1.top initial", "f1.bottom initial",
                                               "f1 on"}));
    EXPECT_EQ(doc->GetViews().size(), 2u);
    ASSERT_EQ(f.frame->MDIGetActive(), f.format->GetFrames(doc).front());
    EXPECT_EQ(f.frame->GetActiveDocument(), doc);
    EXPECT_EQ(f.frame->GetActiveView(), doc->GetViews().front());
}

// Two line edits ask for little room; the frames open at a usable size all the same, each
// within the area, the second placed after the first as the area places them.
TEST(MdiChildFrame, OpensAtAUsableSizeWithinTheArea) {
    Fixture f;
    QApplication::processEvents();
    const QSize room = f.frame->MdiArea()->viewport()->size();
    // Guards the checks below: in an area not yet laid out, three quarters of the room would be
    // next to nothing.
    ASSERT_GT(room.width(), 400);
    for (int i = 0; i < 2; ++i) {
        ui::Document* doc = f.format->OpenDocumentFile("");
        ASSERT_NE(doc, nullptr);
        const QRect shown = f.format->GetFrames(doc).front()->geometry();
        SCOPED_TRACE(i);
        // In an area 800 wide, for example, the frame must be at least 800 * 3 / 4 = 600 wide.
        EXPECT_GE(shown.width(), room.width() * 3 / 4);
        EXPECT_GE(shown.height(), room.height() * 3 / 4);
        EXPECT_TRUE(QRect(QPoint(0, 0), room).contains(shown))
            << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    }
}

TEST(DocTemplate, OpenNamesTheDocumentAndARefusedOpenLeavesNothing) {
    Fixture f;
    ui::RecentFileList recent(6);
    // The empty handler will do here, as nothing is picked from the list; the open itself puts the
    // path on it.
    f.frame->SetRecentFileList(&recent, {});
    ui::Document* doc = f.format->OpenDocumentFile("/data/a/road.fmt");
    ASSERT_NE(doc, nullptr);
    // The title is the last part of the path, while the path name keeps the whole.
    EXPECT_EQ(doc->GetTitle(), "road.fmt");
    EXPECT_EQ(doc->GetPathName(), "/data/a/road.fmt");
    EXPECT_EQ(recent.Files(), std::vector<std::string>{"/data/a/road.fmt"});

    LogDocument::open_ok = false;
    Log().clear();
    EXPECT_EQ(f.format->OpenDocumentFile("/data/a/bad.fmt"), nullptr);
    EXPECT_EQ(f.format->GetDocuments(), std::vector<ui::Document*>{doc});
    // The child frame made for the refused document is gone at once, without settling first; the
    // one left belongs to doc.
    EXPECT_EQ(f.frame->MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(recent.Files().size(), 1u);
    // The views of the refused document went before it, and none had its initial update.
    EXPECT_EQ(Log().front(), "open /data/a/bad.fmt");
    // The refused open had already built its child frame, the second one made, hence f2.
    EXPECT_NE(std::find(Log().begin(), Log().end(), "f2.top gone, document there"), Log().end());
    for (const std::string& line : Log()) EXPECT_EQ(line.find("initial"), std::string::npos);
}

TEST(MdiFrame, ActivationSwapsMenusAndTellsBothChildren) {
    Fixture f;
    EXPECT_EQ(f.MenuTitle(), "menu 128");
    ui::Document* a = f.format->OpenDocumentFile("");
    EXPECT_EQ(f.MenuTitle(), "menu 129");
    ui::Document* p = f.preview->OpenDocumentFile("");
    EXPECT_EQ(f.MenuTitle(), "menu 134");
    auto* frame_a = f.format->GetFrames(a).front();
    auto* frame_p = f.preview->GetFrames(p).front();

    Log().clear();
    f.frame->MDIActivate(frame_a);
    // The child that loses its place is told before the one that gains it.
    EXPECT_EQ(Log(), (std::vector<std::string>{"p2 off", "f1 on"}));
    EXPECT_EQ(f.MenuTitle(), "menu 129");

    // Losing the focus to another program keeps the active child.
    Log().clear();
    emit f.frame->MdiArea()->subWindowActivated(nullptr);
    EXPECT_EQ(f.frame->MDIGetActive(), frame_a);
    EXPECT_TRUE(Log().empty());

    // The active child closes: it is told, and the other one takes over.
    Log().clear();
    EXPECT_TRUE(frame_a->close());
    // The closed child is deleted only here; until then the area may still hold it.
    Fixture::Settle();
    EXPECT_EQ(f.frame->MDIGetActive(), frame_p);
    ASSERT_GE(Log().size(), 2u);
    // The closing child is told that nobody follows, even though p2 is activated afterwards.
    EXPECT_EQ(Log()[0], "f1 off (none next)");
    // Searched for rather than indexed, because the views of the closed frame write their own
    // lines too.
    EXPECT_NE(std::find(Log().begin(), Log().end(), "p2 on"), Log().end());
    EXPECT_EQ(f.MenuTitle(), "menu 134");
    EXPECT_TRUE(f.format->GetDocuments().empty());

    EXPECT_TRUE(frame_p->close());
    Fixture::Settle();
    EXPECT_EQ(f.frame->MDIGetActive(), nullptr);
    // With the last child gone the frame's own menu comes back.
    EXPECT_EQ(f.MenuTitle(), "menu 128");
}

TEST(MdiChildFrame, OnlyTheLastFrameOfADocumentAsksAndViewsGoFirst) {
    Fixture f;
    platform::ScriptedMessageBoxes boxes;
    ui::Document* doc = f.format->OpenDocumentFile("");
    doc->SetModifiedFlag();
    // Opens a second child frame on the document of the active child; no second document is made.
    f.frame->RouteCommand(ui::kIdWindowNew);
    // The auto makes this a copy, so frames[1] still means the second frame after the first has
    // closed and left the template's list.
    const auto frames = f.format->GetFrames(doc);
    ASSERT_EQ(frames.size(), 2u);
    // Two child frames with two views each.
    EXPECT_EQ(doc->GetViews().size(), 4u);

    // Each frame shows the document's title, numbered while there are several.
    EXPECT_EQ(frames[0]->windowTitle(), "Noname1:1");
    EXPECT_EQ(frames[1]->windowTitle(), "Noname1:2");

    EXPECT_TRUE(frames[0]->close());  // another frame stays: no question
    Fixture::Settle();
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(doc->GetViews().size(), 2u);
    EXPECT_EQ(frames[1]->windowTitle(), "Noname1");
    doc->SetTitle("road.fmt");  // a Save As names it anew
    EXPECT_EQ(frames[1]->windowTitle(), "road.fmt");

    boxes.Answer(platform::IDCANCEL);
    EXPECT_FALSE(frames[1]->close());
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(f.format->GetDocuments().size(), 1u);

    Log().clear();
    boxes.Answer(platform::IDNO);
    EXPECT_TRUE(frames[1]->close());
    Fixture::Settle();
    EXPECT_TRUE(f.format->GetDocuments().empty());
    // The second frame was the last one, and its views still found their document when they were
    // destroyed.
    EXPECT_NE(std::find(Log().begin(), Log().end(), "f2.top gone, document there"), Log().end());
}

TEST(MdiFrame, CloseAsksEveryModifiedDocumentAndCancelKeepsAll) {
    Fixture f;
    platform::ScriptedMessageBoxes boxes;
    ui::Document* a = f.format->OpenDocumentFile("");
    f.format->OpenDocumentFile("");  // unmodified: never asked
    ui::Document* p = f.preview->OpenDocumentFile("");
    a->SetModifiedFlag();
    p->SetModifiedFlag();

    // Answers are used in the order given: one modified document gets No, the other Cancel.
    boxes.Answer(platform::IDNO);
    boxes.Answer(platform::IDCANCEL);
    EXPECT_FALSE(f.frame->close());
    EXPECT_EQ(boxes.Shown().size(), 2u);
    // The No to the first question must not close anything yet, since the Cancel that follows
    // calls off the whole close.
    EXPECT_EQ(f.format->GetDocuments().size(), 2u);
    EXPECT_EQ(f.preview->GetDocuments().size(), 1u);
    EXPECT_TRUE(f.frame->isVisible());

    // The earlier No left both documents modified, so closing again asks about both and needs two
    // fresh answers.
    boxes.Answer(platform::IDNO);
    boxes.Answer(platform::IDNO);
    EXPECT_TRUE(f.frame->close());
    EXPECT_TRUE(f.format->GetDocuments().empty());
    EXPECT_TRUE(f.preview->GetDocuments().empty());
    EXPECT_TRUE(f.frame->MdiArea()->subWindowList().isEmpty());
}

TEST(MdiFrame, FileCloseAsksAndClosesEveryFrameOfTheDocument) {
    Fixture f;
    platform::ScriptedMessageBoxes boxes;
    ui::Document* doc = f.format->OpenDocumentFile("");
    f.frame->RouteCommand(ui::kIdWindowNew);
    doc->SetModifiedFlag();
    boxes.Answer(platform::IDCANCEL);
    // True means that the command found its handler, not that the document was closed; the
    // cancelled question leaves both frames open.
    EXPECT_TRUE(f.frame->RouteCommand(ui::kIdFileClose));
    EXPECT_EQ(f.format->GetFrames(doc).size(), 2u);
    f.frame->UpdateCommandUI();
    ASSERT_TRUE(f.frame->Command(ui::kIdFileClose)->isEnabled());
    // One answer is scripted for two frames: the question belongs to the document, not to each
    // frame.
    boxes.Answer(platform::IDNO);
    f.frame->RouteCommand(ui::kIdFileClose);
    // This route removes the document before it returns, so there is no settling in between.
    EXPECT_TRUE(f.format->GetDocuments().empty());
    EXPECT_EQ(f.frame->MDIGetActive(), nullptr);
    EXPECT_EQ(f.MenuTitle(), "menu 128");
    // The command states follow the frame's going (a menu's click is not the frame's).
    QApplication::processEvents();
    // No update pass is called by hand here; processing the events has to bring it about.
    EXPECT_FALSE(f.frame->Command(ui::kIdFileClose)->isEnabled());
}

TEST(MdiFrame, CommandsGoToTheActiveViewThenDocumentThenHandlers) {
    Fixture f;
    int handled = 0;
    f.frame->SetCommandHandler(57600, [&] { ++handled; });
    // Without a child only the handlers and the frame's own commands are there.
    f.frame->UpdateCommandUI();
    EXPECT_TRUE(f.frame->Command(57600)->isEnabled());
    EXPECT_FALSE(f.frame->Command(1)->isEnabled());
    EXPECT_FALSE(f.frame->Command(ui::kIdFileClose)->isEnabled());
    // Command 1 is taken by a view only, so without a child the route ends with nobody claiming
    // it.
    EXPECT_FALSE(f.frame->RouteCommand(1));

    ui::Document* doc = f.format->OpenDocumentFile("");
    auto* child = f.format->GetFrames(doc).front();
    // Each command stops at a different place: the active view takes 1, the document takes 2 after
    // the view has declined it, and 57600 passes both and reaches the handler.
    f.frame->Command(1)->trigger();
    f.frame->Command(2)->trigger();
    f.frame->Command(57600)->trigger();
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(Log().back(), "doc cmd 2");
    // The handler writes no line, so the last two entries are those of the view and the document.
    EXPECT_EQ(Log()[Log().size() - 2], "f1.top cmd 1");

    // The focus picks the active view; next pane moves it on.
    auto* bottom = dynamic_cast<LineView*>(doc->GetViews()[1]);
    bottom->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(child->GetActiveView(), doc->GetViews()[1]);
    f.frame->UpdateCommandUI();
    // Command 1 was enabled for the top view; that it is off now shows that the update pass asked
    // the bottom one.
    EXPECT_FALSE(f.frame->Command(1)->isEnabled());
    EXPECT_TRUE(f.frame->Command(ui::kIdFileClose)->isEnabled());
    f.frame->RouteCommand(ui::kIdNextPane);
    // From the last view, next pane goes round to the first.
    EXPECT_EQ(child->GetActiveView(), doc->GetViews()[0]);
}

TEST(MdiFrame, CommandStatesFollowEachKeyOrClickInTheFrame) {
    Fixture f;
    ui::Document* doc = f.format->OpenDocumentFile("");
    auto* top = dynamic_cast<LineView*>(doc->GetViews()[0]);
    f.frame->UpdateCommandUI();
    ASSERT_TRUE(f.frame->Command(1)->isEnabled());
    // Changing the flag tells nobody, so the command stays enabled until the key press below sets
    // off an update pass.
    LineView::one_enabled = false;  // the view's state changes with what the user does
    QTest::keyClick(top, Qt::Key_A);
    QApplication::processEvents();
    EXPECT_FALSE(f.frame->Command(1)->isEnabled());
    LineView::one_enabled = true;
    QTest::mouseClick(top, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(f.frame->Command(1)->isEnabled());
}

TEST(RecentFileList, KeepsSixMostRecentOnceAndRoundTrips) {
    ui::RecentFileList list(6);
    // Six places for eight paths leave 8, 7, 6, 5, 4, 3. Adding 5 again moves it to the front
    // without a second copy, and the empty path is ignored.
    for (int i = 1; i <= 8; ++i) list.Add("/f/" + std::to_string(i));
    list.Add("/f/5");
    list.Add("");
    EXPECT_EQ(list.Files(),
              (std::vector<std::string>{"/f/5", "/f/8", "/f/7", "/f/6", "/f/4", "/f/3"}));

    platform::testing::ScopedTempDir dir;
    const std::string ini = dir.path() + "/program.ini";
    ASSERT_TRUE(list.WriteList(ini));
    ui::RecentFileList back(6);
    back.ReadList(ini);
    EXPECT_EQ(back.Files(), list.Files());

    // A shorter list leaves no stale entries behind.
    ui::RecentFileList two(6);
    two.Add("/g/1");
    two.Add("/g/2");
    // Written over the six entries already in the file: only these two may come back, and reading
    // replaces what back held before.
    ASSERT_TRUE(two.WriteList(ini));
    back.ReadList(ini);
    EXPECT_EQ(back.Files(), (std::vector<std::string>{"/g/2", "/g/1"}));

    // The same through a registry profile.
    const platform::AppProfile profile("Tervik\\Test", "Program");
    ASSERT_TRUE(list.WriteList(profile));
    // The longer list was stored just before, so this too checks that its extra entries are gone.
    ASSERT_TRUE(two.WriteList(profile));
    ui::RecentFileList from_registry(6);
    from_registry.ReadList(profile);
    EXPECT_EQ(from_registry.Files(), two.Files());
}

TEST(MdiFrame, RecentEntriesFillTheMenuAndAFailedOpenDropsItsEntry) {
    Fixture f;
    ui::RecentFileList recent(6);
    std::vector<std::string> opened;
    // The result tells the frame whether the open worked; false for "/f/gone" makes it take that
    // path off the list.
    f.frame->SetRecentFileList(&recent, [&](const std::string& path) {
        opened.push_back(path);
        return path != "/f/gone";
    });
    QMenu* menu = f.frame->menuBar()->actions()[0]->menu();
    ASSERT_NE(menu, nullptr);
    // The recent entries are filled in as the menu opens, so the signal stands in for a user
    // opening it.
    emit menu->aboutToShow();
    // With an empty list the entry keeps the text it was made with and is disabled.
    EXPECT_EQ(f.frame->Command(ui::kIdFileMruFirst)->text(), "Open this document");
    EXPECT_FALSE(f.frame->Command(ui::kIdFileMruFirst)->isEnabled());

    recent.Add("/f/gone");
    recent.Add("/f/kept");
    emit menu->aboutToShow();
    // The newest path comes first, numbered from 1 with the digit as its access key.
    EXPECT_EQ(f.frame->Command(ui::kIdFileMruFirst)->text(), "&1 /f/kept");
    // The menu was built with one recent entry only; the second, with the next id, was added for
    // the longer list.
    ASSERT_NE(f.frame->Command(ui::kIdFileMruFirst + 1), nullptr);
    EXPECT_EQ(f.frame->Command(ui::kIdFileMruFirst + 1)->text(), "&2 /f/gone");
    EXPECT_TRUE(f.frame->Command(ui::kIdFileMruFirst + 1)->isEnabled());

    f.frame->Command(ui::kIdFileMruFirst + 1)->trigger();
    EXPECT_EQ(opened, std::vector<std::string>{"/f/gone"});
    EXPECT_EQ(recent.Files(), std::vector<std::string>{"/f/kept"});
    emit menu->aboutToShow();
    // One path is left, so opening the menu again removes the second entry, and its id no longer
    // finds a command.
    EXPECT_EQ(f.frame->Command(ui::kIdFileMruFirst + 1), nullptr);
}

}  // namespace
