// Kelmo's windows driven as a new user would, offscreen: the first sheet, a layer, a code and
// an attribute through the tree's menus, Save As, and the list opened again through File Open.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "codelist_editor/model/cl_object_manager.h"
#include "codelist_editor/ui/child_frame.h"
#include "codelist_editor/ui/core/kelmo_ids.h"
#include "codelist_editor/ui/core/startup.h"
#include "codelist_editor/ui/kelmo_app.h"
#include "codelist_editor/ui/main_frame.h"
#include "codelist_editor/ui/main_view.h"
#include "codelist_editor/ui/tree_view.h"
#include "hosting/active_flags.h"
#include "platform/app_profile.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/testing/qt_app.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/control_id.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/snapshot.h"

namespace kelmo {
namespace {

using platform::ui::Control;

// Tests `done` before the first wait, so a condition that already holds costs no time. Only the
// waits are counted, 10 ms each, not the time `done` takes; with the default limit it gives up
// after the count has passed 10000.
bool WaitUntil(const std::function<bool()>& done, int ms = 10000) {
    for (int waited = 0; !done(); waited += 10) {
        if (waited > ms) return false;
        // Runs the event loop while waiting; a plain sleep would keep the awaited change from
        // happening.
        QTest::qWait(10);
    }
    return true;
}

// Runs `act` on the next modal window once it is up; records "Active" as it stands then.
void OnNextModal(std::function<void(QWidget*)> act, std::vector<uint32_t>* active = nullptr) {
    // A modal window blocks the call that opens it in an event loop of its own, so the action has
    // to come from a timer that fires inside that loop. Call this before the command that opens
    // the window.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act, active] {
        QWidget* modal = QApplication::activeModalWidget();
        // A tick that finds no visible modal window leaves the timer running, and the next one
        // looks again 20 ms later.
        if (!modal || !modal->isVisible()) return;
        // Stopped before `act` runs, since `act` may enter an event loop and would otherwise be
        // called again. Deletion is deferred because the timer is still emitting the signal that
        // runs this lambda.
        timer->stop();
        timer->deleteLater();
        if (active) active->push_back(GetActiveFlag());
        act(modal);
    });
    timer->start();
}

// A missing control fails the test but returns only from this helper, so the caller goes on to its
// next step.
void Type(QWidget* window, int id, const char* text) {
    auto* edit = Control<QLineEdit>(window, id);
    ASSERT_NE(edit, nullptr) << "control " << id;
    // Selected text is replaced by the first key; without this the new text would be mixed with
    // what the field already holds.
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
    // A std::function, because the lambda has to call itself. The parent is written before its
    // children, which keeps the lines in display order.
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        out.push_back(std::to_string(depth) + ":" + item->text(0).toStdString());
        for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), depth + 1);
    };
    // Depth starts at 1, so a list with one layer gives "1:ROADS" and "2:Kerbs".
    for (int i = 0; i < tree.topLevelItemCount(); ++i) walk(tree.topLevelItem(i), 1);
    return out;
}

class KelmoWindows : public ::testing::Test {
protected:
    // The members, `app_` among them, exist before this runs, but InitFromProfile is called only
    // in the test body, when the shared path, folders and template are in place.
    void SetUp() override {
        platform::testing::QtApp("KELMO");
        shared_key_.SetString(platform::keys::kSharedPath, dir_.path());
        ASSERT_TRUE(platform::MakeDirs(dir_.path() + "/Templates/Codelist"));
        ASSERT_TRUE(platform::MakeDirs(Lists()));
        const std::optional<std::string> text = platform::ReadFile(KELMO_TPL);
        ASSERT_TRUE(text);
        std::string error;
        ASSERT_TRUE(platform::WriteFileAtomically(dir_.path() + "/Templates/Codelist/KELMO.tpl",
                                                  *text, &error))
            << error;
        // Starting from 1 lets the test see the flag drop to 0 while a sheet is up and come back
        // afterwards.
        SetLauncherActiveFlag(1);
        SetBeClosedFlag(1);
    }
    // Runs before `dir_` is destroyed, so the registry does not go on naming a deleted folder.
    void TearDown() override { shared_key_.DeleteValue(platform::keys::kSharedPath); }

    std::string Lists() const { return dir_.path() + "/lists"; }
    // Null without a main frame, without an active child or when that child is of another type;
    // Tree and Om pass the null on.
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
        // The click below uses the item's place in the viewport, so the item has to be scrolled
        // into view first.
        tree->scrollToItem(item);
        bool chosen = false;
        // The hook belongs to the class, not to this tree, and refers to locals of this function,
        // so it is cleared before returning.
        CKELMOTreeView::SetMenuHook([&](QMenu* menu) {
            QAction* action = menu->findChild<QAction*>(QString::number(id));
            if (!action) {
                // Entries of a sub-menu are the sub-menu's children.
                for (QMenu* sub : menu->findChildren<QMenu*>())
                    if ((action = sub->findChild<QAction*>(QString::number(id)))) break;
            }
            // Leaves only the lambda; `chosen` stays false and the check at the end of Choose
            // fails as well.
            ASSERT_NE(action, nullptr)
                << "entry " << id << " in menu " << menu->objectName().toStdString();
            // Closed before the trigger, because the command may open a modal dialog and not
            // return until that is done.
            menu->close();
            chosen = true;
            action->trigger();
        });
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {},
                          tree->visualItemRect(item).center());
        CKELMOTreeView::SetMenuHook({});
        EXPECT_TRUE(chosen);
    }

    // Members are destroyed in reverse order: the program goes first, while the scripted boxes,
    // the file dialogs and the folder still exist.
    platform::testing::ScopedTempDir dir_{"kelmo-windows"};
    platform::RegistryKey shared_key_{platform::RegRoot::LocalMachine, platform::keys::kShared};
    platform::ScriptedMessageBoxes boxes_;
    platform::ui::ScriptedFileDialogs files_;
    std::unique_ptr<CKELMOulvApp> app_ = std::make_unique<CKELMOulvApp>();
};

TEST_F(KelmoWindows, NewUserBuildsAListSavesItAndOpensItAgain) {
    std::vector<uint32_t> active;
    // File New at start-up asks for the first code list at once.
    OnNextModal(
        [&](QWidget* sheet) {
            platform::ui::SaveSnapshot(sheet, "kelmo_first_sheet");
            Type(sheet, 1059, "ROADS");
            Press(sheet, 1);
        },
        &active);
    ASSERT_TRUE(app_->InitFromProfile(DefaultDatabaseServices()));
    EXPECT_EQ(GetActiveFlag(), 1u);
    // The child window and its tree may appear only after InitFromProfile has returned, hence the
    // wait.
    const bool filled = WaitUntil([&] { return Tree() && Tree()->topLevelItemCount() == 1; });
    // Comes before the assertion on `filled`, so the text of an unexpected box is in the log even
    // when the test stops there.
    for (const auto& box : boxes_.Shown()) ADD_FAILURE() << "box: " << box.text;
    ASSERT_TRUE(filled) << "child " << Child() << " sheets " << active.size();
    // One entry means that one sheet was handled, and its value shows the flag was 0 meanwhile.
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
    // Fetched again after the command, so no item pointer from before it is relied on.
    QTreeWidgetItem* layer = Tree()->topLevelItem(0)->child(0);
    ASSERT_EQ(layer->childCount(), 1);
    EXPECT_EQ(layer->child(0)->text(0), "K1");
    EXPECT_TRUE(Tree()->topLevelItem(0)->isExpanded());

    // An attribute from the code's menu: it has no name until it gets one in its sheet.
    Choose(layer->child(0), ID_ATTRIBUTE_NEW);
    // The selection goes down level by level, so the attribute count that follows is that of K1.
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
    // The answer is queued first, since the command asks for a file name before it returns.
    files_.Answer(Lists() + "/ROADS.crf");
    ASSERT_TRUE(app_->MainFrame()->RouteCommand(int(ID_FILE_SAVE_AS)));
    EXPECT_TRUE(platform::FileExists(Lists() + "/ROADS.crf"));
    for (const auto& box : boxes_.Shown()) ADD_FAILURE() << "box: " << box.text;
    EXPECT_EQ(platform::AppProfile::Current().GetString("CDlgSaveAsCodelist", "FolderName"),
              Lists());
    // Taken before the window closes, to be compared with the tree that File Open builds from the
    // file.
    const std::vector<std::string> saved = Dump(*Tree());
    EXPECT_EQ(saved, (std::vector<std::string>{"1:ROADS", "2:Kerbs", "3:K1", "4:Girth"}));
    platform::ui::SaveSnapshot(app_->MainFrame(), "kelmo_main_window");

    // Closing the saved list asks nothing; File Open shows the same tree.
    const size_t boxes_before = boxes_.Shown().size();
    Child()->close();
    // Waits until no child is active, so that the Tree() used after File Open belongs to the newly
    // opened window.
    ASSERT_TRUE(WaitUntil([&] { return Child() == nullptr; }));
    EXPECT_EQ(boxes_.Shown().size(), boxes_before);
    files_.Answer(Lists() + "/ROADS.crf");
    ASSERT_TRUE(app_->MainFrame()->RouteCommand(int(ID_FILE_OPEN)));
    ASSERT_NE(Tree(), nullptr);
    EXPECT_EQ(Dump(*Tree()), saved);
    // The dialog starts in the folder that Save As stored in the profile.
    EXPECT_EQ(files_.Shown().back().initial_name, Lists() + "/*.crf");
    EXPECT_EQ(GetActiveFlag(), 1u);
}

}  // namespace
}  // namespace kelmo
