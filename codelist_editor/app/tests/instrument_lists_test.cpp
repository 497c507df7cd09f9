// Code lists as the instruments hand them over, opened in Kelmo's windows under the template
// that install-data lays out: the VK70's list (its exchange file names class 0) and a list made
// from a QXF code block (class 5000). A shortcut typed into the code grid goes into the file
// and back into the exchange file the VK70 is sent.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "codelist_editor/app/core/kelmo_ids.h"
#include "codelist_editor/app/core/startup.h"
#include "codelist_editor/app/frame/child_frame.h"
#include "codelist_editor/app/frame/main_frame.h"
#include "codelist_editor/app/kelmo_app.h"
#include "codelist_editor/app/views/code_views.h"
#include "codelist_editor/app/views/main_view.h"
#include "codelist_editor/app/views/tree_view.h"
#include "codelist_editor/model/cl_object_manager.h"
#include "data_exchange/formats/codelist/codelist_ovix.h"
#include "data_exchange/formats/codelist/codelist_qxf.h"
#include "hosting/active_flags.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/testing/fixture.h"
#include "platform/testing/qt_app.h"
#include "platform/testing/qt_modal.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/control_id.h"
#include "platform/ui/file_dialog.h"
#include "tools/instrument_sim/k7/k7_memory.h"

namespace kelmo {
namespace {

using platform::ui::Control;

bool WaitUntil(const std::function<bool()>& done, int ms = 10000) {
    for (int waited = 0; !done(); waited += 10) {
        if (waited > ms) return false;
        QTest::qWait(10);
    }
    return true;
}

class InstrumentLists : public ::testing::Test {
protected:
    void SetUp() override {
        platform::testing::QtApp("KELMO");
        shared_key_.SetString(platform::keys::kSharedPath, dir_.path());
        const std::optional<std::string> text = platform::ReadFile(
            platform::testing::SourcePath("codelist_editor/model/defaults/KELMO.tpl"));
        ASSERT_TRUE(text);
        std::string error;
        ASSERT_TRUE(platform::MakeDirs(dir_.path() + "/Templates/Codelist"));
        ASSERT_TRUE(platform::WriteFileAtomically(dir_.path() + "/Templates/Codelist/KELMO.tpl",
                                                  *text, &error))
            << error;
        ASSERT_TRUE(platform::MakeDirs(Lists()));
        SetLauncherActiveFlag(1);
        SetBeClosedFlag(1);
        // The start-up's first sheet is given a list of its own; the tests open others.
        platform::testing::OnNextModal([](QWidget* sheet) {
            auto* edit = Control<QLineEdit>(sheet, 1059);
            ASSERT_NE(edit, nullptr);
            QTest::keyClicks(edit, "START");
            Control<QPushButton>(sheet, 1)->click();
        });
        ASSERT_TRUE(app_->InitFromProfile(DefaultDatabaseServices()));
        ASSERT_TRUE(WaitUntil([&] { return Tree() && Tree()->topLevelItemCount() == 1; }));
        app_->MainFrame()->SetOnClosed({});
        app_->MainFrame()->resize(1400, 900);
    }
    void TearDown() override { shared_key_.DeleteValue(platform::keys::kSharedPath); }

    std::string Lists() const { return dir_.path() + "/lists"; }
    CChildFrame* Child() const {
        return dynamic_cast<CChildFrame*>(app_->MainFrame()->MDIGetActive());
    }
    CKELMOTreeView* Tree() const { return Child() ? Child()->GetTreeView() : nullptr; }
    CCLObjectManager* Om() const { return Tree() ? Tree()->GetObjectManager() : nullptr; }

    // The VK70's code list as the simulated instrument holds it, made a database as the data
    // exchange program's download makes it.
    std::string Vk70List() {
        instrument_sim::K7Memory memory(dir_.path() + "/vk70");
        memory.AddSamplesIfEmpty();
        const std::string ovx = memory.Folder() + "/codes/1/codes.ovx";
        const std::string crf = Lists() + "/ROADS.crf";
        EXPECT_EQ(OVIXToCodelistDb(ovx.c_str(), crf.c_str(), nullptr, 2), 0);
        return crf;
    }

    // File Open of `path`, as the user chooses it in the dialog.
    bool Open(const std::string& path) {
        files_.Answer(path);
        const size_t before = boxes_.Shown().size();
        app_->MainFrame()->RouteCommand(int(ID_FILE_OPEN));
        WaitUntil([&] { return Om() && Om()->GetCodelistName(0) != "START"; }, 2000);
        return boxes_.Shown().size() == before && Om() && Om()->GetCodelistName(0) != "START";
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& box : boxes_.Shown()) out.push_back(box.text);
        return out;
    }

    platform::testing::ScopedTempDir dir_{"kelmo-instrument-lists"};
    platform::RegistryKey shared_key_{platform::RegRoot::LocalMachine, platform::keys::kShared};
    platform::ScriptedMessageBoxes boxes_;
    platform::ui::ScriptedFileDialogs files_;
    std::unique_ptr<CKELMOulvApp> app_ = std::make_unique<CKELMOulvApp>();
};

TEST_F(InstrumentLists, ListsOfTheSuitesInstrumentsOpenUnderTheInstalledTemplate) {
    const std::string qxf = dir_.path() + "/codes.qxf";
    std::string error;
    ASSERT_TRUE(platform::WriteFileAtomically(
        qxf, "41....+    KERB 42....+      12 \r\n41....+    TREE \r\n", &error));
    const std::string block = Lists() + "/BLOCK.crf";
    ASSERT_EQ(QXFToCodelistDb(qxf.c_str(), block.c_str(), nullptr, 2), 0);

    const struct {
        std::string path;
        const char* name;
        int number;
    } lists[] = {{Vk70List(), "ROADS", 0}, {block, "BLOCK", 5000}};
    for (const auto& list : lists) {
        ASSERT_TRUE(Open(list.path)) << list.name << ": " << ::testing::PrintToString(Texts());
        EXPECT_EQ(Om()->GetCodelistName(0), list.name);
        EXPECT_EQ(Om()->GetTemplate().GetNumber(), list.number) << list.name;
        Om()->SelectCodelist(list.name);
        EXPECT_GT(Om()->GetLayerCount(), 0) << list.name;
    }
}

TEST_F(InstrumentLists, ShortcutTypedIntoADownloadedListIsSavedAndSentBack) {
    const std::string file = Vk70List();
    ASSERT_TRUE(Open(file)) << ::testing::PrintToString(Texts());
    Child()->showMaximized();
    Tree()->expandAll();
    QTest::qWait(20);
    QTreeWidgetItem* layer = Tree()->FindTreeItem("ROAD", 2, nullptr);
    ASSERT_NE(layer, nullptr);
    Tree()->scrollToItem(layer);
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {},
                      Tree()->visualItemRect(layer).center());
    QCoreApplication::processEvents();
    auto* codes = dynamic_cast<CKELMOCodeView*>(Child()->MainView()->GetListView());
    ASSERT_NE(codes, nullptr);
    CCodeGridCtrl& grid = codes->CodeGrid();
    ASSERT_EQ(grid.GetItemText(1, 1), "KERB");
    grid.SetFocusCell(1, 2);
    grid.setFocus();
    QTest::keyClicks(&grid, "5");
    ASSERT_NE(grid.Editor(), nullptr);
    QTest::keyClick(grid.Editor(), Qt::Key_Return);
    EXPECT_EQ(grid.GetItemText(1, 2), "5");
    EXPECT_TRUE(Om()->IsModified());

    ASSERT_TRUE(app_->MainFrame()->RouteCommand(int(ID_FILE_SAVE)));
    EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
    EXPECT_FALSE(Om()->IsModified());

    // Closed without a question and opened again: the shortcut is back.
    const size_t asked = boxes_.Shown().size();
    Child()->close();
    ASSERT_TRUE(WaitUntil([&] { return Om() && Om()->GetCodelistName(0) == "START"; }));
    EXPECT_EQ(boxes_.Shown().size(), asked);
    ASSERT_TRUE(Open(file)) << ::testing::PrintToString(Texts());
    Om()->SelectCodelist("ROADS");
    Om()->SelectLayer("ROAD");
    Om()->SelectCode("KERB");
    EXPECT_EQ(Om()->GetCurrentCodeShortcut(), "5");

    // The exchange file that goes back to the VK70 carries it.
    const std::string ovx = dir_.path() + "/back.ovx";
    ASSERT_EQ(CodelistDbToOVIX(file.c_str(), ovx.c_str(), nullptr, 2), 0);
    const std::string sent = platform::ReadFile(ovx).value_or("");
    EXPECT_NE(sent.find("code=\"KERB\""), std::string::npos) << sent;
    EXPECT_NE(sent.find("shortcut=5"), std::string::npos) << sent;
}

// Typed into a cell and saved (or closed) without Enter or a click elsewhere: the text is the
// list's, so it is saved, and a close asks first.
TEST_F(InstrumentLists, TextStillBeingTypedIsSavedWithTheList) {
    const std::string file = Vk70List();
    ASSERT_TRUE(Open(file)) << ::testing::PrintToString(Texts());
    Child()->showMaximized();
    Tree()->expandAll();
    QTest::qWait(20);
    QTreeWidgetItem* layer = Tree()->FindTreeItem("ROAD", 2, nullptr);
    ASSERT_NE(layer, nullptr);
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {},
                      Tree()->visualItemRect(layer).center());
    QCoreApplication::processEvents();
    auto* codes = dynamic_cast<CKELMOCodeView*>(Child()->MainView()->GetListView());
    ASSERT_NE(codes, nullptr);
    CCodeGridCtrl& grid = codes->CodeGrid();
    const auto type = [&](int row, int col, const char* text) {
        grid.SetFocusCell(row, col);
        grid.setFocus();
        QTest::keyClicks(&grid, text);
        ASSERT_NE(grid.Editor(), nullptr);
    };

    type(1, 2, "5");  // KERB's shortcut, then Save
    ASSERT_TRUE(app_->MainFrame()->RouteCommand(int(ID_FILE_SAVE)));
    EXPECT_EQ(grid.Editor(), nullptr);
    EXPECT_FALSE(Om()->IsModified());

    type(2, 2, "6");  // TREE's, then the window closed: the list is asked about
    boxes_.Answer(platform::IDYES);
    Child()->close();
    ASSERT_TRUE(WaitUntil([&] { return Om() && Om()->GetCodelistName(0) == "START"; }));
    EXPECT_EQ(Texts(), std::vector<std::string>{"Do you want to save?"});

    ASSERT_TRUE(Open(file)) << ::testing::PrintToString(Texts());
    Om()->SelectCodelist("ROADS");
    Om()->SelectLayer("ROAD");
    const std::pair<const char*, const char*> kept[] = {{"KERB", "5"}, {"TREE", "6"}};
    for (const auto& [code, shortcut] : kept) {
        Om()->SelectCode(code);
        EXPECT_EQ(Om()->GetCurrentCodeShortcut(), shortcut) << code;
    }
}

// The main window's close asks "Changed codes won't be saved." only when a list has changed:
// a list just opened goes without a word.
TEST_F(InstrumentLists, ExitQuestionOnlyForAChangedList) {
    CMainFrame* frame = app_->MainFrame();
    // START, from the first sheet, was never saved: asked, and Cancel keeps the window.
    boxes_.Answer(platform::IDCANCEL);
    frame->close();
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text, "Exit Code");
    EXPECT_EQ(boxes_.Shown()[0].caption, "Changed codes won't be saved.");
    EXPECT_TRUE(frame->isVisible());

    boxes_.Answer(platform::IDNO);
    Child()->close();
    ASSERT_TRUE(WaitUntil([&] { return Child() == nullptr; }));
    ASSERT_TRUE(Open(Vk70List()));
    const size_t asked = boxes_.Shown().size();
    frame->close();
    EXPECT_EQ(boxes_.Shown().size(), asked) << ::testing::PrintToString(Texts());
    EXPECT_TRUE(frame->LastCloseClosed());
}

}  // namespace
}  // namespace kelmo
