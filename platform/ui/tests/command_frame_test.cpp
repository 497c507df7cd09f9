// The frame kit on both frames: one command table gives the actions, menus, tool bar and
// status prompts; commands and update passes go the same route in a single-document frame
// (DocumentFrame) and a multi-document frame (MdiFrame); the bar toggles; the stock glyphs.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/string_table.h"
#include "platform/testing/qt_app.h"
#include "platform/ui/command_frame.h"
#include "platform/ui/control_id.h"
#include "platform/ui/document.h"
#include "platform/ui/grid_icon.h"
#include "platform/ui/mdi.h"
#include "platform/ui/stock_glyphs.h"
#include "platform/ui/view_menu.h"

namespace ui = platform::ui;

namespace {

enum : int {
    kOpen = 100,   // the view's
    kSave = 101,   // the document's
    kAbout = 102,  // the owner's
    kNobody = 103,
    kMark = 104,  // checkable, the view's
};

const platform::StringTable& Strings() {
    static const platform::StringTable strings{
        {kOpen, "Opens a file\nOpen"},
        {kSave, "Saves the file"},
        {ui::kIdViewToolBar, "Shows or hides the tool bar"},
    };
    return strings;
}

constexpr ui::CommandDef kCommands[] = {
    {kOpen, "&Open", "Ctrl+O", ui::stock::Open},
    {kSave, "&Save", "Ctrl+S;Shift+F12", ui::stock::Save},
    {kAbout, "&About"},
    {kNobody, "Nobody"},
    {kMark, "Mark", nullptr, nullptr, true},
    {ui::kIdViewToolBar, "ToolBar"},
    {ui::kIdViewStatusBar, "StatusBar"},
};

const std::vector<ui::MenuDef>& Menus() {
    static const std::vector<ui::MenuDef> menus{
        {"File",
         {{kOpen},
          {kSave},
          {ui::kSeparator},
          {ui::kPopup, "More", {{kNobody}, {kMark}}},
          {kAbout, "About this"}}},
        {"View", {{ui::kIdViewToolBar}, {ui::kIdViewStatusBar}}},
    };
    return menus;
}

const ui::ToolBarDef kToolBar = {kOpen, kSave, ui::kSeparator, kAbout};

std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

class Doc : public ui::Document {
public:
    bool OnCmdMsg(int id) override {
        if (id != kSave) return false;
        Log().push_back("document save");
        return true;
    }
    bool OnUpdateCmdUI(ui::CmdUI& cmd) override {
        if (cmd.id != kSave) return false;
        cmd.Enable(IsModified());
        return true;
    }
};

// A view with the Qt-free rule of its commands: open while `open_allowed`, mark checked.
class Pane : public QLineEdit, public ui::View {
public:
    Pane(std::string name, QWidget* parent) : QLineEdit(parent), name_(std::move(name)) {}
    bool OnCmdMsg(int id) override {
        if (id != kOpen && id != kMark) return false;
        Log().push_back(name_ + (id == kOpen ? " open" : " mark"));
        return true;
    }
    bool OnUpdateCmdUI(ui::CmdUI& cmd) override {
        if (cmd.id == kOpen) cmd.Enable(open_allowed);
        if (cmd.id == kMark) cmd.SetCheck(marked);
        return cmd.handled;
    }
    bool open_allowed = true;
    bool marked = false;

private:
    std::string name_;
};

// Both frames build themselves from the one table.
template <typename Frame>
void Build(Frame& frame) {
    frame.AddCommands(kCommands, Strings());
    QToolBar* bar = frame.AddToolBar(kToolBar);
    frame.CreateStatusBar();
    frame.AddBarToggles(bar);
    frame.SetCommandHandler(kAbout, [] { Log().push_back("owner about"); });
}

class SdiFrame : public ui::DocumentFrame {
public:
    SdiFrame() {
        SetDocument(&document);
        auto* holder = new QWidget(this);
        auto* layout = new QVBoxLayout(holder);
        left = new Pane("left", holder);
        right = new Pane("right", holder);
        layout->addWidget(left);
        layout->addWidget(right);
        left->AttachDocument(&document);
        right->AttachDocument(&document);
        setCentralWidget(holder);
        Build(*this);
        SetMenuBar(Menus());
    }
    Doc document;
    Pane* left;
    Pane* right;
};

class Child : public ui::MdiChildFrame {
public:
    explicit Child(ui::Document* document) : MdiChildFrame(document) {
        pane = new Pane("child", this);
        pane->AttachDocument(document);
        setWidget(pane);
    }
    Pane* pane;
};

class MdiMain : public ui::MdiFrame {
public:
    MdiMain() : MdiFrame(1) {
        Build(*this);
        SetMenu(1, BuildMenus(Menus()));
        doc_template = AddDocTemplate(std::make_unique<ui::DocTemplate>(
            2, "", [] { return std::make_unique<Doc>(); },
            [](ui::Document* document) -> ui::MdiChildFrame* { return new Child(document); }));
    }
    Child* ActiveChild() const { return static_cast<Child*>(MDIGetActive()); }
    ui::DocTemplate* doc_template;
};

class CommandFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::testing::QtApp("platform_ui_frame_tests");
        Log().clear();
    }
};

QAction* EntryOf(QMenu* menu, int id) {
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QString::number(id)) return action;
        if (action->menu())
            if (QAction* inner = EntryOf(action->menu(), id)) return inner;
    }
    return nullptr;
}

TEST_F(CommandFrameTest, TheTableGivesActionsMenusToolBarAndPrompts) {
    SdiFrame frame;
    QAction* open = frame.Command(kOpen);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), "&Open");
    EXPECT_EQ(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(open->statusTip(), "Opens a file");
    EXPECT_EQ(open->toolTip(), "Open");
    EXPECT_FALSE(open->icon().isNull());
    EXPECT_EQ(frame.Command(kSave)->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+S"), QKeySequence("Shift+F12")}));
    EXPECT_EQ(frame.Command(kSave)->statusTip(), "Saves the file");
    EXPECT_EQ(frame.Command(kSave)->toolTip(), "Save") << "no tip: Qt's own from the text";
    EXPECT_TRUE(frame.Command(kMark)->isCheckable());
    EXPECT_TRUE(frame.Command(ui::kIdViewToolBar)->isCheckable());

    // Menus: the table's actions themselves, a popup, an entry with a text of its own.
    const QList<QAction*> menus = frame.menuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    QMenu* file = menus[0]->menu();
    EXPECT_EQ(file->title(), "File");
    EXPECT_EQ(file->actions()[0], open);
    EXPECT_TRUE(file->actions()[2]->isSeparator());
    EXPECT_EQ(file->actions()[3]->text(), "More");
    EXPECT_EQ(EntryOf(file, kMark), frame.Command(kMark));
    QAction* about_entry = file->actions()[4];
    EXPECT_EQ(about_entry->text(), "About this");
    about_entry->trigger();
    EXPECT_EQ(Log(), (std::vector<std::string>{"owner about"})) << "an own-text entry routes";

    // The tool bar with its window id, separator and order.
    QToolBar* bar = frame.findChild<QToolBar*>(QString::number(ui::kIdViewToolBar));
    ASSERT_NE(bar, nullptr);
    std::vector<int> buttons;
    for (QAction* action : bar->actions()) buttons.push_back(ui::ControlId(action));
    EXPECT_EQ(buttons, (std::vector<int>{kOpen, kSave, 0, kAbout})) << "a separator has no id";

    // The status bar's message pane shows the prompt of the command pointed at.
    frame.show();
    open->showStatusText(&frame);
    EXPECT_EQ(frame.statusBar()->currentMessage(), "Opens a file");
    EXPECT_EQ(frame.statusBar()->objectName(), QString::number(ui::kIdViewStatusBar));
    frame.AddLockIndicators();
    std::vector<std::string> indicators;
    for (QLabel* pane : frame.statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        indicators.push_back(pane->objectName().toStdString() + " " + pane->text().toStdString() +
                             (pane->isEnabled() ? "" : " greyed"));
    EXPECT_EQ(indicators, (std::vector<std::string>{"59137 CAP greyed", "59138 NUM greyed",
                                                    "59139 SCRL greyed"}));
    // A status bar of caps lock alone.
    ui::CommandFrame caps;
    caps.AddLockIndicators({ui::CommandFrame::kIdCapsLock});
    const auto panes = caps.statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(panes.size(), 1);
    EXPECT_EQ(panes[0]->objectName(), "59137");
    EXPECT_EQ(panes[0]->text(), "CAP");
}

// The route of a single-document frame: the active view (the one the focus went to), the
// document, the frame's bar toggles, the owner's handlers.
TEST_F(CommandFrameTest, SingleDocumentRouteAndUpdatePass) {
    SdiFrame frame;
    frame.show();
    frame.document.SetModifiedFlag();
    frame.UpdateCommandUI();
    frame.Command(kOpen)->trigger();
    frame.right->setFocus();
    QApplication::processEvents();
    frame.Command(kOpen)->trigger();
    frame.Command(kSave)->trigger();
    frame.Command(kAbout)->trigger();
    EXPECT_EQ(Log(), (std::vector<std::string>{"left open", "right open", "document save",
                                               "owner about"}));
    EXPECT_FALSE(frame.RouteCommand(999));

    frame.document.SetModifiedFlag(false);
    frame.right->open_allowed = false;
    frame.right->marked = true;
    frame.UpdateCommandUI();
    EXPECT_FALSE(frame.Command(kOpen)->isEnabled());
    EXPECT_FALSE(frame.Command(kSave)->isEnabled()) << "the document is not modified";
    EXPECT_TRUE(frame.Command(kAbout)->isEnabled()) << "the owner handles it";
    EXPECT_TRUE(frame.Command(kNobody)->isEnabled()) << "a document is there to take it";
    EXPECT_TRUE(frame.Command(kMark)->isChecked());
    frame.document.SetModifiedFlag();
    // A menu brings its entries up to date as it opens.
    emit frame.menuBar()->actions()[0]->menu()->aboutToShow();
    EXPECT_TRUE(frame.Command(kSave)->isEnabled());
}

// The same table and route in a multi-document frame: the active child (its view, its
// document), then the frame, then the owner; without a child only the owner's commands and the
// frame's own stay enabled.
TEST_F(CommandFrameTest, MultiDocumentRouteAndUpdatePass) {
    MdiMain frame;
    frame.show();
    frame.UpdateCommandUI();
    EXPECT_FALSE(frame.Command(kOpen)->isEnabled()) << "no child to take it";
    EXPECT_FALSE(frame.Command(kNobody)->isEnabled());
    EXPECT_TRUE(frame.Command(kAbout)->isEnabled());
    EXPECT_TRUE(frame.Command(ui::kIdViewToolBar)->isEnabled());
    EXPECT_FALSE(frame.RouteCommand(kOpen));

    ASSERT_NE(frame.doc_template->OpenDocumentFile(""), nullptr);
    ASSERT_NE(frame.ActiveChild(), nullptr);
    frame.ActiveChild()->GetActiveDocument()->SetModifiedFlag();
    frame.UpdateCommandUI();
    frame.Command(kOpen)->trigger();
    frame.Command(kSave)->trigger();
    frame.Command(kAbout)->trigger();
    EXPECT_EQ(Log(), (std::vector<std::string>{"child open", "document save", "owner about"}));
    frame.ActiveChild()->pane->marked = true;
    frame.UpdateCommandUI();
    EXPECT_TRUE(frame.Command(kOpen)->isEnabled());
    EXPECT_TRUE(frame.Command(kNobody)->isEnabled());
    EXPECT_TRUE(frame.Command(kMark)->isChecked());
}

// Written once for both frames: the toggles hide and show their bars, the marks follow.
TEST_F(CommandFrameTest, TheBarTogglesOnBothFrames) {
    SdiFrame sdi;
    MdiMain mdi;
    for (ui::CommandFrame* frame :
         {static_cast<ui::CommandFrame*>(&sdi), static_cast<ui::CommandFrame*>(&mdi)}) {
        frame->show();
        QToolBar* bar = frame->findChild<QToolBar*>(QString::number(ui::kIdViewToolBar));
        for (const bool shown : {false, true}) {
            frame->Command(ui::kIdViewToolBar)->trigger();
            frame->Command(ui::kIdViewStatusBar)->trigger();
            frame->UpdateCommandUI();
            EXPECT_EQ(bar->isVisible(), shown);
            EXPECT_EQ(frame->statusBar()->isVisible(), shown);
            EXPECT_EQ(frame->Command(ui::kIdViewToolBar)->isChecked(), shown);
            EXPECT_EQ(frame->Command(ui::kIdViewStatusBar)->isChecked(), shown);
        }
    }
}

// A bar of the program's own (a plain widget row of buttons) is toggled the same way.
TEST_F(CommandFrameTest, TheToolBarToggleTakesABarOfTheProgramsOwn) {
    ui::DocumentFrame frame;
    frame.AddCommands(kCommands, Strings());
    auto* bar = new QWidget(&frame);
    frame.setMenuWidget(bar);
    frame.CreateStatusBar();
    frame.AddBarToggles(bar);
    frame.show();
    for (const bool shown : {false, true}) {
        frame.Command(ui::kIdViewToolBar)->trigger();
        frame.UpdateCommandUI();
        EXPECT_EQ(bar->isVisible(), shown);
        EXPECT_EQ(frame.Command(ui::kIdViewToolBar)->isChecked(), shown);
    }
}

TEST_F(CommandFrameTest, AContextMenuFromIdsIsUpToDateWhenItOpens) {
    SdiFrame frame;
    frame.show();
    const std::unique_ptr<QMenu> menu(
        frame.BuildContextMenu({{kOpen}, {ui::kSeparator}, {kMark}}, &frame));
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[0], frame.Command(kOpen));
    frame.left->open_allowed = false;
    emit menu->aboutToShow();
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
}

// A view's own menu: the view alone updates it (an entry it does not claim is disabled, also
// where the frame's route would enable it) and gets the chosen command once the menu has closed;
// the prompts come from the frame's table and show in its status bar.
TEST_F(CommandFrameTest, AViewsOwnContextMenuAnswersToTheViewAlone) {
    SdiFrame frame;
    frame.show();
    frame.left->marked = true;
    frame.left->open_allowed = false;
    const std::unique_ptr<QMenu> menu =
        ui::BuildViewContextMenu({{kOpen, "Open it"},
                                  {ui::kSeparator},
                                  {ui::kPopup, "More", {{kMark}, {kSave}}},
                                  {kNobody, "Nobody's"}},
                                 *frame.left, frame.left);
    QAction* open = EntryOf(menu.get(), kOpen);
    QAction* mark = EntryOf(menu.get(), kMark);
    QAction* save = EntryOf(menu.get(), kSave);
    QAction* nobody = EntryOf(menu.get(), kNobody);
    ASSERT_TRUE(open && mark && save && nobody);
    EXPECT_EQ(open->text(), "Open it");
    EXPECT_EQ(mark->text(), "Mark") << "no text of its own: the table's";
    EXPECT_EQ(open->statusTip(), "Opens a file");
    EXPECT_NE(open, frame.Command(kOpen));

    bool seen = false;
    QTimer::singleShot(0, [&] {
        seen = true;
        EXPECT_FALSE(open->isEnabled()) << "the view's rule";
        EXPECT_TRUE(mark->isEnabled());
        EXPECT_TRUE(mark->isChecked());
        EXPECT_FALSE(save->isEnabled()) << "the document's command: not the view's";
        EXPECT_FALSE(nobody->isEnabled()) << "no handler: disabled";
        open->hover();
        EXPECT_EQ(frame.statusBar()->currentMessage(), "Opens a file");
        mark->trigger();
        EXPECT_TRUE(Log().empty()) << "not before the menu has closed";
        menu->close();
    });
    menu->exec(frame.mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(seen);
    EXPECT_EQ(frame.statusBar()->currentMessage(), "");
    QCoreApplication::processEvents();
    EXPECT_EQ(Log(), std::vector<std::string>{"left mark"});

    // Without a frame around it the view still answers; the entries have no prompts.
    Pane alone("alone", nullptr);
    const std::unique_ptr<QMenu> bare = ui::BuildViewContextMenu({{kOpen, "Open"}}, alone, &alone);
    emit bare->aboutToShow();
    EXPECT_TRUE(EntryOf(bare.get(), kOpen)->isEnabled());
    EXPECT_EQ(EntryOf(bare.get(), kOpen)->statusTip(), "");
    EntryOf(bare.get(), kOpen)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(Log().back(), "alone open");
}

TEST_F(CommandFrameTest, TheStockGlyphsAreDrawnEachOfItsOwn) {
    using Maker = QIcon (*)();
    // Open is the open folder of the trees; the others differ.
    EXPECT_EQ(ui::stock::Open().pixmap(32, 32).toImage(),
              ui::stock::OpenFolder().pixmap(32, 32).toImage());
    const Maker makers[] = {ui::stock::New,   ui::stock::Open, ui::stock::Save,  ui::stock::Print,
                            ui::stock::Cut,   ui::stock::Copy, ui::stock::Paste, ui::stock::Folder,
                            ui::stock::Sheet, ui::stock::About};
    std::set<QByteArray> seen;
    for (const Maker make : makers) {
        const QIcon icon = make();
        ASSERT_FALSE(icon.isNull());
        const QImage image = icon.pixmap(32, 32).toImage();
        EXPECT_EQ(image.size(), QSize(32, 32));
        seen.insert(
            QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(seen.size(), std::size(makers)) << "two glyphs look alike";

    // The folders carry their highlighted form as the selected mode, for a tree's selection.
    for (const bool open : {false, true}) {
        const QIcon folder = open ? ui::stock::OpenFolder() : ui::stock::Folder();
        const QImage highlighted =
            ui::DrawOnGrid(16, [open](QPainter& p) { ui::DrawFolder(p, open, true); }).toImage();
        EXPECT_EQ(folder.pixmap(16, 16, QIcon::Selected).toImage(), highlighted) << open;
        EXPECT_NE(folder.pixmap(16, 16).toImage(), highlighted) << open;
    }
}

}  // namespace
