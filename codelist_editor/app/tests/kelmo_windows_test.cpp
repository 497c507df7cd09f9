// Kelmo's windows driven as a new user would, offscreen: the first sheet, a layer, a code and
// an attribute through the tree's menus, Save As, and the list opened again through File Open.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <map>

#include "codelist_editor/app/core/kelmo_ids.h"
#include "codelist_editor/app/core/startup.h"
#include "codelist_editor/app/dialogs/dialog_rules.h"
#include "codelist_editor/app/frame/child_frame.h"
#include "codelist_editor/app/frame/main_frame.h"
#include "codelist_editor/app/kelmo_app.h"
#include "codelist_editor/app/views/attribute_view.h"
#include "codelist_editor/app/views/code_views.h"
#include "codelist_editor/app/views/layer_view.h"
#include "codelist_editor/app/views/main_view.h"
#include "codelist_editor/app/views/tree_view.h"
#include "codelist_editor/model/cl_object_manager.h"
#include "data_exchange/formats/codelist/codelist_qxf.h"
#include "hosting/active_flags.h"
#include "hosting/launch_argument.h"
#include "platform/app_profile.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/testing/fixture.h"
#include "platform/testing/main_args.h"
#include "platform/testing/qt_app.h"
#include "platform/testing/qt_modal.h"
#include "platform/testing/run_program.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/user_locale.h"
#include "platform/ui/control_id.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/mdi.h"
#include "platform/ui/print_dialog.h"
#include "platform/ui/snapshot.h"

namespace kelmo {
namespace {

constexpr char kDefaultTemplate[] = "codelist_editor/model/defaults/KELMO.tpl";

using platform::ui::Control;

bool WaitUntil(const std::function<bool()>& done, int ms = 10000) {
    for (int waited = 0; !done(); waited += 10) {
        if (waited > ms) return false;
        QTest::qWait(10);
    }
    return true;
}

using platform::testing::OnNextModal;

void Type(QWidget* window, int id, const char* text) {
    auto* edit = Control<QLineEdit>(window, id);
    ASSERT_NE(edit, nullptr) << "control " << id;
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(text));
}

void Press(QWidget* window, int id) {
    auto* button = Control<QPushButton>(window, id);
    ASSERT_NE(button, nullptr) << "button " << id;
    button->click();
}

// The tree as lines of "depth:text", in order.
std::vector<std::string> Dump(const QTreeWidget& tree) {
    std::vector<std::string> out;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        out.push_back(std::to_string(depth) + ":" + item->text(0).toStdString());
        for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i) walk(tree.topLevelItem(i), 1);
    return out;
}

class KelmoWindows : public ::testing::Test {
protected:
    void SetUp() override {
        platform::testing::QtApp("KELMO");
        shared_key_.SetString(platform::keys::kSharedPath, dir_.path());
        ASSERT_TRUE(platform::MakeDirs(dir_.path() + "/Templates/Codelist"));
        ASSERT_TRUE(platform::MakeDirs(Lists()));
        const std::optional<std::string> text =
            platform::ReadFile(platform::testing::SourcePath(kDefaultTemplate));
        ASSERT_TRUE(text);
        std::string error;
        ASSERT_TRUE(platform::WriteFileAtomically(dir_.path() + "/Templates/Codelist/KELMO.tpl",
                                                  *text, &error))
            << error;
        SetLauncherActiveFlag(1);
        SetBeClosedFlag(1);
    }
    void TearDown() override { shared_key_.DeleteValue(platform::keys::kSharedPath); }

    std::string Lists() const { return dir_.path() + "/lists"; }
    CChildFrame* Child() const {
        return app_ && app_->MainFrame()
                   ? dynamic_cast<CChildFrame*>(app_->MainFrame()->MDIGetActive())
                   : nullptr;
    }
    CKELMOTreeView* Tree() const { return Child() ? Child()->GetTreeView() : nullptr; }
    CCLObjectManager* Om() const { return Tree() ? Tree()->GetObjectManager() : nullptr; }

    // A right click on `item` and the menu entry `id` chosen from the menu it shows.
    void Choose(QTreeWidgetItem* item, unsigned id) {
        CKELMOTreeView* tree = Tree();
        ASSERT_NE(tree, nullptr);
        tree->scrollToItem(item);
        bool chosen = false;
        CKELMOTreeView::SetMenuHook([&](QMenu* menu) {
            QAction* action = menu->findChild<QAction*>(QString::number(id));
            if (!action) {
                // Entries of a sub-menu are the sub-menu's children.
                for (QMenu* sub : menu->findChildren<QMenu*>())
                    if ((action = sub->findChild<QAction*>(QString::number(id)))) break;
            }
            ASSERT_NE(action, nullptr)
                << "entry " << id << " in menu " << menu->objectName().toStdString();
            menu->close();
            chosen = true;
            action->trigger();
        });
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {},
                          tree->visualItemRect(item).center());
        CKELMOTreeView::SetMenuHook({});
        EXPECT_TRUE(chosen);
        // The entry posts its command to the tree.
        QCoreApplication::processEvents();
    }

    // Start-up with the first sheet filled as "ROADS", then a layer with two codes. `start` the
    // start-up to run, from the profile on when it is empty.
    void StartWithList(const std::function<bool()>& start = {}) {
        OnNextModal([](QWidget* sheet) {
            Type(sheet, 1059, "ROADS");
            Press(sheet, 1);
        });
        ASSERT_TRUE(start ? start() : app_->InitFromProfile(DefaultDatabaseServices()));
        ASSERT_TRUE(WaitUntil([&] { return Tree() && Tree()->topLevelItemCount() == 1; }));
        CCLObjectManager* om = Om();
        om->SelectCodelist("ROADS");
        om->NewLayer("Kerbs");
        om->SelectLayer("Kerbs");
        om->NewCode("K1");
        om->NewCode("K2");
        Tree()->Rebuild();
        Tree()->expandAll();
        app_->MainFrame()->SetOnClosed({});
        app_->MainFrame()->resize(1200, 900);
        Child()->showMaximized();
        QTest::qWait(20);
    }
    QTreeWidgetItem* Item(const char* text, int depth) {
        return Tree()->FindTreeItem(text, depth, nullptr);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& box : boxes_.Shown()) out.push_back(box.text);
        return out;
    }

    platform::testing::ScopedTempDir dir_{"kelmo-windows"};
    platform::RegistryKey shared_key_{platform::RegRoot::LocalMachine, platform::keys::kShared};
    platform::ScriptedMessageBoxes boxes_;
    platform::ui::ScriptedFileDialogs files_;
    std::unique_ptr<CKELMOulvApp> app_ = std::make_unique<CKELMOulvApp>();
};

TEST_F(KelmoWindows, NewUserBuildsAListSavesItAndOpensItAgain) {
    std::vector<uint32_t> active;
    // File New at start-up asks for the first code list at once.
    OnNextModal([&](QWidget* sheet) {
        active.push_back(GetActiveFlag());
        platform::ui::SaveSnapshot(sheet, "kelmo_first_sheet");
        Type(sheet, 1059, "ROADS");
        Press(sheet, 1);
    });
    ASSERT_TRUE(app_->InitFromProfile(DefaultDatabaseServices()));
    EXPECT_EQ(GetActiveFlag(), 1u);
    const bool filled = WaitUntil([&] { return Tree() && Tree()->topLevelItemCount() == 1; });
    for (const auto& box : boxes_.Shown()) ADD_FAILURE() << "box: " << box.text;
    ASSERT_TRUE(filled) << "child " << Child() << " sheets " << active.size();
    EXPECT_EQ(active, std::vector<uint32_t>{0u}) << "the sheet is up with \"Active\" 0";
    EXPECT_EQ(GetActiveFlag(), 1u);
    EXPECT_EQ(Om()->GetCurrentCodelistName(), "ROADS");
    EXPECT_FALSE(Om()->GetCurrentCodelistAuthor().empty()) << "the login name";

    // A layer from the code list's menu.
    OnNextModal([&](QWidget* dialog) {
        Type(dialog, 1032, "Kerbs");
        Press(dialog, 1);
    });
    Choose(Tree()->topLevelItem(0), ID_LAYER_NEW);
    QTreeWidgetItem* list = Tree()->topLevelItem(0);
    ASSERT_EQ(list->childCount(), 1);
    EXPECT_EQ(list->child(0)->text(0), "Kerbs");

    // A code from the layer's menu.
    OnNextModal([&](QWidget* dialog) {
        Type(dialog, 1029, "K1");
        Type(dialog, 1030, "Kerb stone");
        Press(dialog, 1);
    });
    Choose(Tree()->topLevelItem(0)->child(0), ID_CODE_NEW);
    QTreeWidgetItem* layer = Tree()->topLevelItem(0)->child(0);
    ASSERT_EQ(layer->childCount(), 1);
    EXPECT_EQ(layer->child(0)->text(0), "K1");
    EXPECT_TRUE(Tree()->topLevelItem(0)->isExpanded());

    // An attribute from the code's menu: it has no name until it gets one in its sheet.
    Choose(layer->child(0), ID_ATTRIBUTE_NEW);
    Om()->SelectCodelist("ROADS");
    Om()->SelectLayer("Kerbs");
    Om()->SelectCode("K1");
    ASSERT_EQ(Om()->GetAttributeCount(), 1);
    Om()->SelectAttribute("");
    OnNextModal([&](QWidget* sheet) {
        platform::ui::SaveSnapshot(sheet, "kelmo_attribute_sheet");
        Type(sheet, 1013, "Girth");
        Press(sheet, 1);
    });
    Tree()->OnCommand(ID_ATTRIBUTE_PROPERTIES);

    // Save As into the temporary folder, with the list selected; the folder is remembered.
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {},
                      Tree()->visualItemRect(Tree()->topLevelItem(0)).center());
    EXPECT_EQ(Om()->GetCurrentCodelistName(), "ROADS");
    files_.Answer(Lists() + "/ROADS.crf");
    ASSERT_TRUE(app_->MainFrame()->RouteCommand(int(ID_FILE_SAVE_AS)));
    EXPECT_TRUE(platform::FileExists(Lists() + "/ROADS.crf"));
    for (const auto& box : boxes_.Shown()) ADD_FAILURE() << "box: " << box.text;
    EXPECT_EQ(platform::AppProfile::Current().GetString("CDlgSaveAsCodelist", "FolderName"),
              Lists());
    const std::vector<std::string> saved = Dump(*Tree());
    EXPECT_EQ(saved, (std::vector<std::string>{"1:ROADS", "2:Kerbs", "3:K1", "4:Girth"}));
    platform::ui::SaveSnapshot(app_->MainFrame(), "kelmo_main_window");

    // Closing the saved list asks nothing; File Open shows the same tree.
    const size_t boxes_before = boxes_.Shown().size();
    Child()->close();
    ASSERT_TRUE(WaitUntil([&] { return Child() == nullptr; }));
    EXPECT_EQ(boxes_.Shown().size(), boxes_before);
    files_.Answer(Lists() + "/ROADS.crf");
    ASSERT_TRUE(app_->MainFrame()->RouteCommand(int(ID_FILE_OPEN)));
    ASSERT_NE(Tree(), nullptr);
    EXPECT_EQ(Dump(*Tree()), saved);
    EXPECT_EQ(files_.Shown().back().initial_name, Lists() + "/*.crf");
    EXPECT_EQ(GetActiveFlag(), 1u);
}

// The list's window opens at a size that shows its panes, within the frame's MDI area, and the
// first sheet stands over the frame.
TEST_F(KelmoWindows, TheListWindowOpensAtAUsableSizeAndTheFirstSheetOverTheFrame) {
    QRect sheet_at, frame_at;
    OnNextModal([&](QWidget* sheet) {
        sheet_at = sheet->frameGeometry();
        frame_at = app_->MainFrame()->frameGeometry();
        Type(sheet, 1059, "ROADS");
        Press(sheet, 1);
    });
    ASSERT_TRUE(app_->InitFromProfile(DefaultDatabaseServices()));
    ASSERT_TRUE(WaitUntil([&] { return Tree() && Tree()->topLevelItemCount() == 1; }));
    EXPECT_TRUE(frame_at.contains(sheet_at.center()));
    EXPECT_LE((sheet_at.center() - frame_at.center()).manhattanLength(), 40);
    const QSize room = app_->MainFrame()->MdiArea()->viewport()->size();
    const QRect shown = Child()->geometry();
    EXPECT_TRUE(QRect(QPoint(0, 0), room).contains(shown));
    EXPECT_GE(shown.width(), room.width() * 3 / 4);
    EXPECT_GE(shown.height(), room.height() * 3 / 4);
}

TEST_F(KelmoWindows, DeletedCodeLeavesTheTreeAtOnceAfterTheQuestion) {
    StartWithList();
    std::vector<uint32_t> active;
    boxes_.WhileShown(
        [&](const platform::MessageBoxRequest&) { active.push_back(GetActiveFlag()); });
    boxes_.Answer(platform::IDCANCEL);
    Choose(Item("K1", 3), ID_CODE_DELETE);
    EXPECT_NE(Item("K1", 3), nullptr) << "Cancel keeps the code";
    boxes_.Answer(platform::IDOK);
    Choose(Item("K1", 3), ID_CODE_DELETE);
    EXPECT_EQ(Item("K1", 3), nullptr);
    EXPECT_NE(Item("K2", 3), nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Delete Code K1?", "Delete Code K1?"}));
    EXPECT_EQ(active, (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(GetActiveFlag(), 1u);
    Om()->SelectCodelist("ROADS");
    Om()->SelectLayer("Kerbs");
    EXPECT_EQ(Om()->GetCodeCount(), 1);
    EXPECT_EQ(Om()->GetCodeText(0), "K2");
}

TEST_F(KelmoWindows, DeletedAttributeLeavesTheTreeAtOnce) {
    StartWithList();
    Om()->SelectCodelist("ROADS");
    Om()->SelectLayer("Kerbs");
    Om()->SelectCode("K1");
    Om()->NewAttribute("Width");
    Om()->NewAttribute("Depth");
    Tree()->Rebuild();
    Tree()->expandAll();
    boxes_.Answer(platform::IDOK);
    Choose(Item("Width", 4), ID_ATTRIBUTE_DELETE);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Delete attribute Width?"});
    EXPECT_EQ(Item("Width", 4), nullptr);
    EXPECT_NE(Item("Depth", 4), nullptr);
    Om()->SelectCodelist("ROADS");
    Om()->SelectLayer("Kerbs");
    Om()->SelectCode("K1");
    ASSERT_EQ(Om()->GetAttributeCount(), 1);
    EXPECT_EQ(Om()->GetAttributeName(0), "Depth");
}

TEST_F(KelmoWindows, CancelledDialogsRemoveOnlyTheirNewObject) {
    StartWithList();
    OnNextModal([](QWidget* dialog) { Press(dialog, 2); });
    Choose(Item("Kerbs", 2), ID_CODE_NEW);
    OnNextModal([](QWidget* dialog) { Press(dialog, 2); });
    Choose(Item("ROADS", 1), ID_LAYER_NEW);
    Om()->SelectCodelist("ROADS");
    EXPECT_EQ(Om()->GetLayerCount(), 1);
    Om()->SelectLayer("Kerbs");
    EXPECT_EQ(Om()->GetCodeCount(), 2);
    EXPECT_EQ(Dump(*Tree()), (std::vector<std::string>{"1:ROADS", "2:Kerbs", "3:K1", "3:K2"}));
}

TEST_F(KelmoWindows, ClickedAttributeBecomesCurrent) {
    StartWithList();
    Om()->SelectCodelist("ROADS");
    Om()->SelectLayer("Kerbs");
    Om()->SelectCode("K1");
    Om()->NewAttribute("Width");
    Om()->NewAttribute("Depth");
    Tree()->Rebuild();
    Tree()->expandAll();
    for (const char* name : {"Width", "Depth", "Width"}) {
        Tree()->scrollToItem(Item(name, 4));
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {},
                          Tree()->visualItemRect(Item(name, 4)).topLeft() + QPoint(30, 5));
        ASSERT_NE(Tree()->currentItem(), nullptr);
        EXPECT_EQ(Tree()->currentItem()->text(0).toStdString(), name);
        EXPECT_EQ(Om()->GetCurrentAttributeName(), name);
        EXPECT_EQ(Om()->GetCurrentCode(), "K1");
    }
}

// The main frame's close: "BeClosed" says closed only when the frame went.
TEST_F(KelmoWindows, CloseHandshake) {
    StartWithList();
    CMainFrame* frame = app_->MainFrame();
    struct Case {
        const char* what;
        uint32_t before;
        std::vector<int> answers;
        uint32_t after;
        bool closed;
    } cases[] = {
        {"Cancel at the first question", 1, {platform::IDCANCEL}, 0, false},
        {"OK, then Cancel at the save question", 1, {platform::IDOK, platform::IDCANCEL}, 0, false},
        {"OK, No: closed, the old value stays", 0, {platform::IDOK, platform::IDNO}, 0, true},
    };
    for (const Case& c : cases) {
        SetBeClosedFlag(c.before);
        for (int answer : c.answers) boxes_.Answer(answer);
        const size_t shown = boxes_.Shown().size();
        frame->close();
        EXPECT_EQ(frame->LastCloseClosed(), c.closed) << c.what;
        EXPECT_EQ(IsBeClosedFlagSet() ? 1u : 0u, c.after) << c.what;
        EXPECT_EQ(GetActiveFlag(), 1u) << c.what;
        ASSERT_EQ(boxes_.Shown().size(), shown + c.answers.size()) << c.what;
        EXPECT_EQ(boxes_.Shown()[shown].text, "Exit Code");
        EXPECT_EQ(boxes_.Shown()[shown].caption, "Changed codes won't be saved.");
        EXPECT_EQ(frame->MDIGetActive() == nullptr, c.closed) << c.what;
    }
    // Without a document: no question, the old value stays.
    frame->show();
    SetBeClosedFlag(1);
    const size_t shown = boxes_.Shown().size();
    frame->close();
    EXPECT_TRUE(frame->LastCloseClosed());
    EXPECT_EQ(boxes_.Shown().size(), shown);
    EXPECT_TRUE(IsBeClosedFlagSet());
}

TEST_F(KelmoWindows, OpenRefusesAFileOfAnotherKind) {
    StartWithList();
    const std::string other = Lists() + "/notes.txt";
    ASSERT_TRUE(platform::WriteFileAtomically(other, "text", nullptr));
    files_.Answer(other);
    const size_t children = app_->MainFrame()->MdiArea()->subWindowList().size();
    ASSERT_TRUE(app_->MainFrame()->RouteCommand(int(ID_FILE_OPEN)));
    ASSERT_FALSE(boxes_.Shown().empty());
    EXPECT_EQ(boxes_.Shown().back().string_id, 61463u);
    EXPECT_EQ(app_->MainFrame()->MdiArea()->subWindowList().size(), children);
}

TEST_F(KelmoWindows, ProfileFolderThatIsGoneIsNotOffered) {
    StartWithList();
    platform::AppProfile::Current().WriteString("CDlgSaveAsCodelist", "FolderName",
                                                std::string("/no/such/folder\x01"));
    ASSERT_TRUE(app_->MainFrame()->RouteCommand(int(ID_FILE_OPEN)));  // cancelled
    EXPECT_EQ(files_.Shown().back().initial_name, "*.crf");
    EXPECT_EQ(GetActiveFlag(), 1u);
}

TEST_F(KelmoWindows, ContextMenusAsShown) {
    StartWithList();
    Om()->SelectCodelist("ROADS");
    Om()->SelectLayer("Kerbs");
    Om()->SelectCode("K1");
    Om()->NewAttribute("Width");
    Tree()->Rebuild();
    Tree()->expandAll();
    platform::ui::SaveSnapshot(app_->MainFrame(), "kelmo_main_frame_tree");
    const struct {
        const char* item;
        int depth;
        const char* snapshot;
        std::vector<QString> entries;
    } cases[] = {
        {"ROADS", 1, "kelmo_menu_codelist", {"(&N)New file", "Properties..."}},
        {"Kerbs", 2, "kelmo_menu_layer", {"(&N)New file", "Insert...", "Delete", "Properties..."}},
        {"K1", 3, "kelmo_menu_code", {"(&N)New file", "Insert...", "Delete", "Properties..."}},
        {"Width", 4, "kelmo_menu_attribute", {"Add...", "Insert...", "Delete", "Properties..."}},
        {nullptr, 0, "kelmo_menu_empty", {"Show layers"}},
    };
    for (const auto& c : cases) {
        std::vector<QString> shown;
        CKELMOTreeView::SetMenuHook([&](QMenu* menu) {
            for (QAction* action : menu->actions()) {
                if (action->isSeparator()) continue;
                shown.push_back(action->text());
                // The tree's update handlers leave its commands enabled.
                EXPECT_TRUE(action->isEnabled())
                    << c.snapshot << " " << action->text().toStdString();
            }
            platform::ui::SaveSnapshot(menu, c.snapshot);
            menu->close();
        });
        if (c.item)
            QTest::mouseClick(Tree()->viewport(), Qt::RightButton, {},
                              Tree()->visualItemRect(Item(c.item, c.depth)).center());
        else
            QTest::mouseClick(Tree()->viewport(), Qt::RightButton, {},
                              QPoint(5, Tree()->viewport()->height() - 5));
        CKELMOTreeView::SetMenuHook({});
        EXPECT_EQ(shown, c.entries) << c.snapshot;
    }
}

// A menu as lines of "id text key" ("-" a separator, "> title" a sub-menu): the text without
// its key, the key as the menu shows it.
std::vector<std::string> Entries(QMenu* menu) {
    std::vector<std::string> out;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            out.push_back("-");
            continue;
        }
        const QStringList parts = action->text().split(QLatin1Char('\t'));
        const QString key = parts.size() > 1 ? parts[1] : action->shortcut().toString();
        out.push_back((action->objectName() + " " + parts[0] + " " + key).trimmed().toStdString());
    }
    return out;
}

// The menus of the frame without a document (128) and with one (129), the keys, the tool bar,
// the status bar and the bar toggles; a command's prompt shows in the status bar.
TEST_F(KelmoWindows, MenusToolBarAndStatusBarAsTheProgramHasThem) {
    StartWithList();
    CMainFrame* frame = app_->MainFrame();
    using Menu = std::pair<std::string, std::vector<std::string>>;
    const auto shown = [&] {
        std::vector<Menu> menus;
        for (QAction* top : frame->menuBar()->actions())
            menus.push_back({top->text().toStdString(), Entries(top->menu())});
        return menus;
    };
    const std::vector<std::string> view = {"59392 ToolBar", "59393 StatusBar"};
    const std::vector<std::string> help = {"57664 About..."};
    const std::vector<Menu> with_document = {
        {"(&F)File",
         {"57600 (&N)New file Ctrl+N", "57601 (&O)Open\u2026 Ctrl+O", "57602 (&C)Close",
          "57603 (S)Save Ctrl+S", "57604 (&A)Save as", "-", "57607 Print... Ctrl+P",
          "57606 Print Setup...", "57605 Page Setup", "-", "57616 Recent File"}},
        {"Edit", {"57635 Cut Ctrl+X", "57634 Copy Ctrl+C", "57637 Paste Ctrl+V"}},
        {"View", view},
        {"(&W)Windows", {"57650 Cascade", "57651 Tile", "57649 Arrange Icons"}},
        {"Help", help},
    };
    EXPECT_EQ(shown(), with_document);

    // Every key of the accelerator table reaches its command.
    std::map<std::string, int> keys;
    for (QAction* action : frame->findChildren<QAction*>()) {
        QString name = action->objectName();
        name.remove(QStringLiteral("accelerator-"));
        if (name.toInt() == 0) continue;  // the child frame's own window keys
        for (const QKeySequence& key : action->shortcuts())
            keys[key.toString().toStdString()] = name.toInt();
    }
    const std::map<std::string, int> accelerators = {
        {"Ctrl+N", 57600}, {"Ctrl+O", 57601},        {"Ctrl+S", 57603}, {"Ctrl+P", 57607},
        {"Ctrl+Z", 57643}, {"Alt+Backspace", 57643}, {"Ctrl+X", 57635}, {"Shift+Del", 57635},
        {"Ctrl+C", 57634}, {"Ctrl+Ins", 57634},      {"Ctrl+V", 57637}, {"Shift+Ins", 57637},
        {"F6", 57680},     {"Shift+F6", 57681},
    };
    EXPECT_EQ(keys, accelerators);

    // Tool bar 128: New, Open, Save, Print, a separator, About, each with its glyph.
    auto* bar = frame->findChild<QToolBar*>(QStringLiteral("59392"));
    ASSERT_NE(bar, nullptr);
    std::vector<int> buttons;
    for (QAction* action : bar->actions()) {
        buttons.push_back(action->objectName().toInt());
        if (!action->isSeparator()) {
            EXPECT_FALSE(action->icon().isNull());
        }
    }
    EXPECT_EQ(buttons, (std::vector<int>{57600, 57601, 57603, 57607, 0, 57664}));
    // The status bar with the indicators separator, CAPS, NUM and SCRL.
    ASSERT_EQ(frame->statusBar()->objectName(), "59393");
    std::vector<std::string> panes;
    for (QLabel* label : frame->statusBar()->findChildren<QLabel*>())
        panes.push_back(label->text().toStdString());
    EXPECT_EQ(panes, (std::vector<std::string>{"CAP", "NUM", "SCRL"}));
    // The toggles hide and show the bars, their entries checked while the bars show.
    QAction* toggle = frame->menuBar()->actions()[2]->menu()->actions()[0];
    for (const bool visible : {false, true}) {
        ASSERT_TRUE(frame->RouteCommand(ID_VIEW_TOOLBAR));
        ASSERT_TRUE(frame->RouteCommand(ID_VIEW_STATUS_BAR));
        frame->UpdateCommandUI();
        EXPECT_EQ(bar->isVisible(), visible);
        EXPECT_EQ(frame->statusBar()->isVisible(), visible);
        EXPECT_EQ(toggle->isChecked(), visible);
    }

    // A tree command's prompt while the pointer rests on its entry.
    CKELMOTreeView::SetMenuHook([&](QMenu* menu) {
        QAction* properties = menu->findChild<QAction*>(QString::number(ID_CODELIST_PROPERTIES));
        ASSERT_NE(properties, nullptr);
        properties->hover();
        EXPECT_EQ(frame->statusBar()->currentMessage(), "Edit the properties of the selected item");
        menu->close();
    });
    QTest::mouseClick(Tree()->viewport(), Qt::RightButton, {},
                      Tree()->visualItemRect(Item("ROADS", 1)).center());
    CKELMOTreeView::SetMenuHook({});

    // Without a document: menu 128.
    boxes_.Answer(platform::IDNO);  // the changed list is given up
    Child()->close();
    ASSERT_TRUE(WaitUntil([&] { return Child() == nullptr; }));
    EXPECT_EQ(shown(), (std::vector<Menu>{
                           {"(&F)File",
                            {"57600 (&N)New file Ctrl+N", "57601 (&O)Open\u2026 Ctrl+O",
                             "57606 Print Setup...", "57605 Page Setup", "-", "57616 Recent File"}},
                           {"View", view},
                           {"Help", help},
                       }));
}

// Print Setup opens the printer set-up dialog over the program's set-up printer, the launcher
// held off while it is up.
TEST_F(KelmoWindows, PrintSetupOpensThePrinterSetUpDialog) {
    StartWithList();
    bool shown = false;
    std::optional<uint32_t> active;
    const QPointer<QTimer> watch =
        platform::testing::OnModal<QPageSetupDialog>([&](QPageSetupDialog& dialog) {
            shown = true;
            active = GetActiveFlag();
            EXPECT_EQ(dialog.printer(), &platform::ui::PrinterSetup());
            platform::ui::SaveSnapshot(&dialog, QStringLiteral("kelmo_print_setup"));
            dialog.reject();
        });
    ASSERT_TRUE(app_->MainFrame()->RouteCommand(int(ID_FILE_PRINT_SETUP)));
    delete watch.data();
    EXPECT_TRUE(shown);
    EXPECT_EQ(active, 0u);
    EXPECT_EQ(GetActiveFlag(), 1u);
}

// Exit with a changed list asks; Cancel keeps everything, No closes without saving.
TEST_F(KelmoWindows, ExitWithAChangedListAsksFirst) {
    StartWithList();
    CMainFrame* frame = app_->MainFrame();
    boxes_.Answer(platform::IDCANCEL);
    ASSERT_TRUE(frame->RouteCommand(int(ID_APP_EXIT)));
    QTest::qWait(20);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Do you want to save?"});
    EXPECT_TRUE(frame->isVisible());
    ASSERT_NE(Child(), nullptr);
    EXPECT_TRUE(Om()->IsModified());

    // No: the frame's close question follows, and the list is not asked about again.
    boxes_.Answer(platform::IDNO);
    boxes_.Answer(platform::IDOK);
    ASSERT_TRUE(frame->RouteCommand(int(ID_APP_EXIT)));
    ASSERT_TRUE(WaitUntil([&] { return !frame->isVisible(); }));
    EXPECT_TRUE(frame->LastCloseClosed());
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Do you want to save?", "Do you want to save?",
                                                 "Exit Code"}));
    EXPECT_FALSE(platform::FileExists(Lists() + "/ROADS.crf"));
}

// A save that fails says so and keeps the window and the changes.
TEST_F(KelmoWindows, FailedSaveKeepsTheWindowAndTheChanges) {
    StartWithList();
    boxes_.Answer(platform::IDYES);
    files_.Answer(dir_.path() + "/no/such/folder/ROADS.crf");
    Child()->close();
    QTest::qWait(20);
    ASSERT_NE(Child(), nullptr);
    EXPECT_TRUE(Om()->IsModified());
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 2u) << "the question and the failure";
    EXPECT_EQ(texts[0], "Do you want to save?");
    EXPECT_EQ(GetActiveFlag(), 1u);
}

// Exit's No is an answer for that exit only: once the frame stayed, a later close asks again.
TEST_F(KelmoWindows, ExitThatDidNotCloseAsksAgainAtTheNextClose) {
    StartWithList();
    CMainFrame* frame = app_->MainFrame();
    boxes_.Answer(platform::IDNO);
    boxes_.Answer(platform::IDCANCEL);
    ASSERT_TRUE(frame->RouteCommand(int(ID_APP_EXIT)));
    QTest::qWait(20);
    ASSERT_NE(Child(), nullptr);
    EXPECT_FALSE(frame->LastCloseClosed());

    boxes_.Answer(platform::IDOK);
    boxes_.Answer(platform::IDCANCEL);
    frame->close();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Do you want to save?", "Exit Code", "Exit Code",
                                                 "Do you want to save?"}));
    EXPECT_NE(Child(), nullptr);
    EXPECT_TRUE(Om()->IsModified());
}

// A changed list is never closed away without a question or by a save that did not happen:
// not after a menu on the empty area left no current list, not when Yes was followed by a
// cancelled file dialog.
TEST_F(KelmoWindows, ChangedListStaysUntilItIsSavedOrGivenUp) {
    StartWithList();
    CMainFrame* frame = app_->MainFrame();
    CKELMOTreeView::SetMenuHook([](QMenu* menu) { menu->close(); });
    QTest::mouseClick(Tree()->viewport(), Qt::RightButton, {},
                      QPoint(5, Tree()->viewport()->height() - 5));
    CKELMOTreeView::SetMenuHook({});
    ASSERT_EQ(Om()->GetCurrentCodelistName(), "") << "the empty area's menu saved the selection";

    boxes_.Answer(platform::IDCANCEL);
    Child()->close();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Do you want to save?"});
    ASSERT_NE(Child(), nullptr);

    // Yes, then the file dialog cancelled: from the child frame's close and from Exit.
    boxes_.Answer(platform::IDYES);
    files_.Answer(std::nullopt);
    Child()->close();
    ASSERT_NE(Child(), nullptr);
    boxes_.Answer(platform::IDYES);
    files_.Answer(std::nullopt);
    ASSERT_TRUE(frame->RouteCommand(int(ID_APP_EXIT)));
    QTest::qWait(20);
    EXPECT_TRUE(frame->isVisible());
    ASSERT_NE(Child(), nullptr);
    EXPECT_TRUE(Om()->IsModified());
    EXPECT_EQ(files_.Shown().size(), 2u);

    // Yes and a file: saved, and the frame goes without another question.
    boxes_.Answer(platform::IDYES);
    files_.Answer(Lists() + "/ROADS.crf");
    const size_t asked = boxes_.Shown().size();
    Child()->close();
    ASSERT_TRUE(WaitUntil([&] { return Child() == nullptr; }));
    EXPECT_EQ(boxes_.Shown().size(), asked + 1);
    EXPECT_TRUE(platform::FileExists(Lists() + "/ROADS.crf"));
    EXPECT_EQ(GetActiveFlag(), 1u);
}

TEST_F(KelmoWindows, KeyboardMenuClearsTheSelectionAndShowsTheEmptyAreaMenu) {
    StartWithList();
    Tree()->setCurrentItem(Item("K1", 3));
    std::vector<QString> shown;
    QPoint at;
    CKELMOTreeView::SetMenuHook([&](QMenu* menu) {
        for (QAction* action : menu->actions()) shown.push_back(action->text());
        at = menu->pos();
        menu->close();
    });
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(-1, -1), QPoint(-1, -1));
    QApplication::sendEvent(Tree()->viewport(), &request);
    CKELMOTreeView::SetMenuHook({});
    EXPECT_EQ(Tree()->currentItem(), nullptr);
    EXPECT_EQ(shown, (std::vector<QString>{"Add...", "Show layers"}));
    EXPECT_EQ(at, Tree()->viewport()->mapToGlobal(QPoint(5, 5)));
}

// The look-up by text and depth: exact case, the first of equal siblings, only below the
// first code list; icons without a pair are their own image index.
TEST_F(KelmoWindows, TreeItemsAreFoundByExactTextAndDepth) {
    CKELMOTreeView tree;
    tree.OnInitialUpdate();
    QTreeWidgetItem* list = tree.InsertTreeItem(nullptr, "ROADS", IDI_CODELIST, kItemCodelist);
    QTreeWidgetItem* first = tree.InsertTreeItem(list, "Kerbs", IDI_LAYER, kItemLayer);
    tree.InsertTreeItem(list, "Kerbs", IDI_LAYER, kItemLayer);
    QTreeWidgetItem* code = tree.InsertTreeItem(first, "K1", IDI_CODE, kItemLayerCode);
    QTreeWidgetItem* other = tree.InsertTreeItem(nullptr, "OTHER", IDI_CODELIST, kItemCodelist);
    tree.InsertTreeItem(other, "Trees", IDI_LAYER, kItemLayer);
    EXPECT_EQ(tree.FindTreeItem("Kerbs", 2, nullptr), first);
    EXPECT_EQ(tree.FindTreeItem("kerbs", 2, nullptr), nullptr);
    EXPECT_EQ(tree.FindTreeItem("K1", 3, nullptr), code);
    EXPECT_EQ(tree.FindTreeItem("K1", 2, nullptr), nullptr);
    EXPECT_EQ(tree.FindTreeItem("OTHER", 1, nullptr), other);
    EXPECT_EQ(tree.FindTreeItem("Trees", 2, nullptr), nullptr) << "only below the first list";
    EXPECT_EQ(tree.FindTreeItem("Trees", 2, other), other->child(0));
    EXPECT_EQ(CKELMOTreeView::ImageIndexOfIcon(IDI_ATTRIBUTE), 0);
    EXPECT_EQ(CKELMOTreeView::ImageIndexOfIcon(IDI_LAYER), 3);
    EXPECT_EQ(CKELMOTreeView::ImageIndexOfIcon(999), 999);
}

TEST_F(KelmoWindows, TreeTakesAQuarterOfTheWidth) {
    CKELMOulvView view(nullptr, nullptr, 803);
    view.resize(803, 400);
    view.show();
    QTest::qWait(20);
    const QList<int> sizes = view.Splitter()->sizes();
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_EQ(TreePaneWidth(803), 200);
    EXPECT_GT(sizes[1], sizes[0] * 2);
}

namespace e2e {

// Every row of a grid below its header, cells joined by "|".
std::vector<std::string> Rows(const CKELMOGridCtrl& grid) {
    std::vector<std::string> out;
    for (int r = 1; r < grid.GetRowCount(); ++r) {
        std::string row;
        for (int c = 1; c < grid.GetColumnCount(); ++c)
            row += (c > 1 ? "|" : "") + grid.GetItemText(r, c).toStdString();
        out.push_back(row);
    }
    return out;
}

void TypeInto(CKELMOGridCtrl& grid, int row, int col, const char* text) {
    grid.SetFocusCell(row, col);
    grid.setFocus();
    QTest::keyClicks(&grid, QString::fromUtf8(text));
    ASSERT_NE(grid.Editor(), nullptr) << "an editor over " << row << "," << col;
    QTest::keyClick(grid.Editor(), Qt::Key_Return);
}

std::string Sql(const std::string& db, const char* query) {
    return platform::testing::RunProgram({"sqlite3", "-separator", "|", db, query}).output;
}

}  // namespace e2e

// A list named in the first sheet, then filled only in the grids of the right pane, saved
// through Save As: the file holds exactly those rows, the code block matches, and the list
// opened again from the recent files shows the same grids.
TEST_F(KelmoWindows, ListTypedIntoTheGridsIsSavedConvertedAndReopened) {
    using e2e::TypeInto;
    OnNextModal([](QWidget* sheet) {
        Type(sheet, 1059, "ROADS");
        Press(sheet, 1);
    });
    ASSERT_TRUE(app_->InitFromProfile(DefaultDatabaseServices()));
    ASSERT_TRUE(WaitUntil([&] { return Tree() && Tree()->topLevelItemCount() == 1; }));
    app_->MainFrame()->SetOnClosed({});
    app_->MainFrame()->resize(1400, 900);
    Child()->showMaximized();
    QTest::qWait(20);
    const auto click = [&](QTreeWidgetItem* item) -> CKELMOFormView* {
        Tree()->scrollToItem(item);
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {},
                          Tree()->visualItemRect(item).center());
        QCoreApplication::processEvents();
        return Child()->MainView()->GetListView();
    };
    const auto list = [&] { return Tree()->topLevelItem(0); };

    // Two layers typed into the layer view. The list is already the tree's current item, so a
    // click changes nothing: the list's view comes as the tree asks for it.
    click(list());
    CKELMOFormView* view = Child()->MainView()->SwitchListView(kItemCodelist);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(dynamic_cast<CKELMOLayerView*>(view), nullptr)
        << typeid(*view).name() << " " << ::testing::PrintToString(e2e::Rows(*view->Grid()));
    TypeInto(*view->Grid(), 1, 1, "Kerbs");
    TypeInto(*view->Grid(), 2, 1, "Signs");
    ASSERT_EQ(list()->childCount(), 2);
    const std::vector<std::string> layers = e2e::Rows(*view->Grid());

    // Codes with shortcuts, descriptions and types typed into each layer's code view.
    auto* codes = dynamic_cast<CKELMOCodeView*>(click(Item("Kerbs", 2)));
    ASSERT_NE(codes, nullptr);
    TypeInto(codes->CodeGrid(), 1, 1, "K1");
    TypeInto(codes->CodeGrid(), 1, 2, "07");
    TypeInto(codes->CodeGrid(), 1, 3, "Kerb stone");
    codes->EndEdit(1, 4, "Row");
    TypeInto(codes->CodeGrid(), 2, 1, "K2");
    TypeInto(codes->CodeGrid(), 2, 2, "8");
    const std::vector<std::string> kerbs = e2e::Rows(codes->CodeGrid());
    codes = dynamic_cast<CKELMOCodeView*>(click(Item("Signs", 2)));
    ASSERT_NE(codes, nullptr);
    TypeInto(codes->CodeGrid(), 1, 1, "S1");
    TypeInto(codes->CodeGrid(), 1, 2, "12");
    codes->EndEdit(1, 4, "Polygon");
    const std::vector<std::string> signs = e2e::Rows(codes->CodeGrid());

    // Attributes of each value type with defaults, typed into the attribute view of K1.
    auto* attributes = dynamic_cast<CKELMOAttributeView*>(click(Item("K1", 3)));
    ASSERT_NE(attributes, nullptr);
    const struct {
        const char *name, *type, *def;
    } typed[] = {{"Note", "string", "kerb"}, {"Count", "Integer", "4"}, {"Height", "Real", "1.5"}};
    int row = 1;
    for (const auto& t : typed) {
        TypeInto(attributes->AttributeGrid(), row, 1, t.name);
        attributes->EndEdit(row, 3, t.type);
        if (t.def) TypeInto(attributes->AttributeGrid(), row, 6, t.def);
        ++row;
    }
    for (const auto& box : boxes_.Shown()) ADD_FAILURE() << "box: " << box.text;

    // Save As with the list selected.
    click(list());
    const std::string file = Lists() + "/ROADS.crf";
    files_.Answer(file);
    ASSERT_TRUE(app_->MainFrame()->RouteCommand(int(ID_FILE_SAVE_AS)));
    ASSERT_TRUE(platform::FileExists(file));

    // The file as sqlite3 reads it: exactly the typed rows.
    EXPECT_EQ(e2e::Sql(file, "SELECT name FROM codelist"), "ROADS\n");
    EXPECT_EQ(e2e::Sql(file, "SELECT name FROM layer ORDER BY number"), "Kerbs\nSigns\n");
    EXPECT_EQ(e2e::Sql(file,
                       "SELECT l.name, c.code, c.description, c.kind, s.shortcut "
                       "FROM code c JOIN layer l ON l.list = c.list AND l.number = c.layer "
                       "LEFT JOIN shortcut s ON s.list = c.list AND s.code = c.number "
                       "ORDER BY c.code"),
              "Kerbs|K1|Kerb stone|2|7\nKerbs|K2||1|8\nSigns|S1||3|12\n");
    EXPECT_EQ(e2e::Sql(file,
                       "SELECT c.code, a.name, a.value_type, a.flags, a.value, a.default_text FROM "
                       "attribute a "
                       "JOIN code c ON c.list = a.list AND c.number = a.code "
                       "ORDER BY a.number"),
              "K1|Note|1|8|1.0|kerb\nK1|Count|3|8|4.0|\nK1|Height|2|8|1.5|\n");
    EXPECT_EQ(e2e::Sql(file, "SELECT * FROM attribute_item"), "");

    // The data exchange's code block of the file.
    const std::string qxf = dir_.path() + "/roads.qxf";
    EXPECT_GE(CodelistDbToQXF(file.c_str(), qxf.c_str(), nullptr, 2), 0);
    EXPECT_EQ(platform::ReadFile(qxf).value_or("(none)"),
              "41....+      K1 42....+    kerb 43....+       4 44....+   1.500 \r\n"
              "41....+      K2 \r\n"
              "41....+      S1 \r\n");

    // Closed and opened again from the recent files: the same grids.
    Child()->close();
    ASSERT_TRUE(WaitUntil([&] { return Child() == nullptr; }));
    ASSERT_TRUE(app_->MainFrame()->RouteCommand(platform::ui::kIdFileMruFirst));
    ASSERT_NE(Tree(), nullptr);
    Child()->showMaximized();
    Tree()->expandAll();
    QTest::qWait(20);
    click(list());
    view = Child()->MainView()->SwitchListView(kItemCodelist);
    view->Refresh();
    EXPECT_EQ(e2e::Rows(*view->Grid()), layers);
    EXPECT_EQ(e2e::Rows(*click(Item("Kerbs", 2))->Grid()), kerbs);
    EXPECT_EQ(e2e::Rows(*click(Item("Signs", 2))->Grid()), signs);
    EXPECT_EQ(
        e2e::Rows(*click(Item("K1", 3))->Grid()),
        (std::vector<std::string>{"Note|normal|string|None||kerb", "Count|normal|Integer|None||4",
                                  "Height|normal|Real|None||1.5", "|||||"}));
}

// Started as the launcher starts it by a user whose locale writes numbers with a comma: a real
// number typed into an attribute's sheet is stored, shown again by the sheet and the grid, and
// saved with its point.
TEST_F(KelmoWindows, UnderAGermanLocaleATypedRealKeepsItsPoint) {
    const platform::testing::ScopedUserLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.Installed()) << german.Missing();
    platform::testing::MainArgs args({"KELMO", std::string(kLaunchArgument)});
    StartWithList([&] { return app_->InitInstance(args.argc, args.argv.data()); });
    const auto select = [&] {
        Om()->SelectCodelist("ROADS");
        Om()->SelectLayer("Kerbs");
        Om()->SelectCode("K1");
        Om()->SelectAttribute("Height");
    };
    Om()->SelectCodelist("ROADS");
    Om()->SelectLayer("Kerbs");
    Om()->SelectCode("K1");
    Om()->NewAttribute("Height");
    select();
    Om()->SetCurrentAttributeValueType("Real");
    Om()->SetCurrentAttributeValueRegion("Range");
    Om()->SetCurrentAttributeValues("1.5 3.5");
    Om()->SetCurrentAttributeDefault("2");
    Tree()->Rebuild();
    Tree()->expandAll();

    // Typed into the sheet's default field, then the sheet again: it shows what was stored.
    OnNextModal([](QWidget* sheet) {
        auto* field = Control<QLineEdit>(sheet, 1022);
        ASSERT_NE(field, nullptr);
        field->clear();
        field->setFocus();
        QTest::keyClicks(field, "2.5");
        Press(sheet, 1);
    });
    Choose(Item("Height", 4), ID_ATTRIBUTE_PROPERTIES);
    select();
    EXPECT_EQ(Om()->GetCurrentAttributeDefault(), "2.5");
    QString shown;
    OnNextModal([&](QWidget* sheet) {
        shown = Control<QLineEdit>(sheet, 1022)->text();
        Press(sheet, 1);
    });
    Choose(Item("Height", 4), ID_ATTRIBUTE_PROPERTIES);
    EXPECT_EQ(shown, "2.5");
    select();
    EXPECT_EQ(Om()->GetCurrentAttributeDefault(), "2.5");
    // The sheet's rule for a real default within the range reads and writes it with a point.
    DefaultInput in;
    in.region = 2;
    in.valueType = 1;
    in.defaultText = Om()->GetCurrentAttributeDefault();
    in.values = {"1.5", "3.5"};
    in.placeholder = Om()->GetPlaceholderText();
    EXPECT_EQ(ShowDefault(in).text, "2.500000");
    for (const auto& box : boxes_.Shown()) ADD_FAILURE() << "box: " << box.text;

    // The attribute view shows it as stored.
    Tree()->scrollToItem(Item("Height", 4));
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {},
                      Tree()->visualItemRect(Item("Height", 4)).center());
    auto* attributes = dynamic_cast<CKELMOAttributeView*>(Child()->MainView()->GetListView());
    ASSERT_NE(attributes, nullptr);
    const int row = attributes->AttributeGrid().FindRow("Height");
    ASSERT_GT(row, 0);
    EXPECT_EQ(attributes->AttributeGrid().GetDefaultText(row), "2.5");

    // Saved with its point.
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {},
                      Tree()->visualItemRect(Tree()->topLevelItem(0)).center());
    const std::string file = Lists() + "/ROADS.crf";
    files_.Answer(file);
    ASSERT_TRUE(app_->MainFrame()->RouteCommand(int(ID_FILE_SAVE_AS)));
    EXPECT_EQ(e2e::Sql(file, "SELECT name, value FROM attribute"), "Height|2.5\n");
}

}  // namespace
}  // namespace kelmo
