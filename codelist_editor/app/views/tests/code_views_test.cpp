// The code, all-code and attribute views, offscreen, over an object manager with a real
// template: rows filled from the model, cells typed as a user types them, menus as shown.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <functional>
#include <memory>

#include "codelist_editor/app/core/kelmo_ids.h"
#include "codelist_editor/app/views/attribute_view.h"
#include "codelist_editor/app/views/code_views.h"
#include "codelist_editor/app/views/tree_view.h"
#include "codelist_editor/model/kelmo_strings.h"
#include "codelist_editor/model/tests/manager_support.h"
#include "hosting/active_flags.h"
#include "platform/app_profile.h"
#include "platform/message_box.h"
#include "platform/testing/qt_app.h"
#include "platform/ui/snapshot.h"

namespace kelmo {
namespace {

// Drives the code, all-code and attribute views through their real grids, against an object
// manager loaded from a template file on disk. `Start` writes that template, builds the manager
// and fills the list "ROADS"; `Open` then ties a view to the same manager and tree. Edits arrive
// as key events through `TypeInto` or directly through `EndEdit`, and the checks compare what the
// grid shows with what the manager and the tree hold. The manager keeps one current layer, code
// and attribute for the views, the tree and the tests together, so tests select again before they
// read a "current" value. Message boxes are answered and recorded by `boxes_`.
constexpr char kSection[] = "KELMOListCtrlWidthes";

// Template 1 as the manager tests write it, and template 2000 whose object types lack "Point".
std::string Templates(const std::string& body) {
    // `body` lands between the ID line of template 1 and the header of template 2000, so its keys
    // apply to template 1 only. It must end in a line break, or `[Survey2000]` would no longer
    // start a line of its own.
    return "[FileHeader]\r\nType=KELMO_TPL\r\nVersion=2\r\nCompany=Tervik\r\nCreated=2026-12-17\r\n"
           "[Template_IDs]\r\n1=KRV700_basis\r\n2000=Survey2000\r\n[KRV700_basis]\r\nID=1\r\n" +
           body + "[Survey2000]\r\nID=2000\r\nCodeObjectTypeList=0,2,3\r\n";
}

// Views opened by a test are locals of the test body, so they are destroyed before the manager and
// tree they point to. `AttributeViewTest` builds on the same fixture.
class ViewsTest : public testing::ManagerTest {
protected:
    // The application has to exist before the fixture object does, because `tree_` is a widget
    // member and is constructed ahead of `SetUp`. Creating it in `SetUp` would be too late.
    static void SetUpTestSuite() { platform::testing::QtApp("kelmo_code_views_tests"); }
    void SetUp() override {
        ManagerTest::SetUp();
        platform::AppProfile::SetCurrent(profile_);
        // 1 is the resting value of the active flag. Tests that watch a message box expect 0 while
        // it is up and 1 again afterwards.
        SetLauncherActiveFlag(1);
        // The default dialogs are shared by the class and not held by one tree, so they are
        // emptied here to keep a previous test's dialogs out of this one.
        CKELMOTreeView::SetDefaultDialogs({});
    }

    // A manager with the code list "ROADS": layers Kerbs (K1, K2) and Signs (S1).
    void Start(const std::string& body = {}, uint16_t number = 1) {
        // May run several times in one test: each call replaces the manager and points the tree at
        // the new one, so a loop gets fresh data per case. A view opened on the former manager
        // must be gone by then. A failed assertion leaves only this function, not the calling
        // test.
        std::string error;
        ASSERT_TRUE(platform::WriteFileAtomically(Folder() + "/Templates/Codelist/KELMO.tpl",
                                                  Templates(body), &error))
            << error;
        om_ = std::make_unique<CCLObjectManager>();
        // Picks the template by its number. With 2000 the keys passed in `body` play no part, as
        // they stand in the section of template 1.
        om_->GetTemplate().Load(number);
        om_->LaunchContext().mainView = &view_;
        om_->LaunchContext().singleCodelist = false;
        om_->Initialize();
        om_->NewCodelist("ROADS");
        om_->SelectCodelist("ROADS");
        // New layers go into the selected list and new codes into the selected layer, which is why
        // a selection precedes each group below: K1 and K2 fall into Kerbs, S1 into Signs.
        for (const char* layer : {"Kerbs", "Signs"}) om_->NewLayer(layer);
        om_->SelectLayer("Kerbs");
        om_->NewCode("K1");
        om_->NewCode("K2");
        om_->SelectLayer("Signs");
        om_->NewCode("S1");
        // The tree is built once the list is complete. Creating S1 left Signs as the current
        // layer, so Kerbs is selected again at the end; the code view lists the current layer.
        tree_.SetObjectManager(om_.get());
        tree_.Rebuild();
        // The tree's selection: the layer Kerbs.
        om_->SelectLayer("Kerbs");
    }

    // Brings a view up in a fixed order: manager and tree are set before it is shown and gets its
    // initial update, then the template, then a refresh that fills the rows. The view refers to
    // `om_` and `tree_` without owning them. The size matters to the menu tests, which need free
    // space below the last row.
    template <class View>
    std::unique_ptr<View> Open() {
        auto view = std::make_unique<View>();
        view->resize(700, 400);
        view->SetObjectManager(om_.get());
        view->SetTreeView(&tree_);
        view->show();
        view->OnInitialUpdate();
        view->SetTemplate(&om_->GetTemplate());
        view->Refresh();
        return view;
    }

    // Column `col` of every row, the entry row included.
    static std::vector<std::string> Column(const grid::CGridCtrl& grid, int col) {
        // Row 0 is the header, so reading starts at 1. The entry row is last and normally blank,
        // hence the "" that closes the expected lists.
        std::vector<std::string> out;
        for (int r = 1; r < grid.GetRowCount(); ++r)
            out.push_back(grid.GetItemText(r, col).toStdString());
        return out;
    }
    // Types `text` into a cell and ends the edit with Return.
    static void TypeInto(grid::CGridCtrl& grid, int row, int col, const char* text) {
        // The keys go to the grid and not to an editor, so this also checks that typing opens one
        // over the focused cell. Characters the cell refuses are simply missing from the result.
        // Return then goes to the editor, which ends the edit and lets the view act on it.
        grid.SetFocusCell(row, col);
        grid.setFocus();
        QTest::keyClicks(&grid, QString::fromUtf8(text));
        ASSERT_NE(grid.Editor(), nullptr) << "an editor over " << row << "," << col;
        QTest::keyClick(grid.Editor(), Qt::Key_Return);
    }
    // Texts of the boxes shown since the last `Clear`, oldest first.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& box : boxes_.Shown()) out.push_back(box.text);
        return out;
    }

    // Made current in `SetUp`, so the widths a test writes here before opening a view are those
    // the view reads, and `SaveColumnWidths` writes back to it.
    platform::AppProfile profile_{"Tervik\\Sondrix", "Kelmo"};
    platform::ScriptedMessageBoxes boxes_;
    // Declared before `tree_`, so the tree, which points to the manager, is destroyed first.
    std::unique_ptr<CCLObjectManager> om_;
    CKELMOTreeView tree_;
};

// The same data through two views. The code view stops at the current layer, Kerbs; the all-code
// view runs through the layers in order, so S1 follows K1 and K2. Column 1 holds the code and
// column 4 the object type, which is "Point" for a code created under template 1.
TEST_F(ViewsTest, CodeViewListsTheLayerAndTheAllCodeViewEveryLayer) {
    Start();
    auto codes = Open<CKELMOCodeView>();
    EXPECT_EQ(Column(codes->CodeGrid(), 1), (std::vector<std::string>{"K1", "K2", ""}));
    EXPECT_EQ(Column(codes->CodeGrid(), 4), (std::vector<std::string>{"Point", "Point", ""}));
    EXPECT_EQ(codes->GetCurrentItemKind(nullptr), -1);
    auto all = Open<CKELMOAllCodeView>();
    EXPECT_EQ(Column(all->CodeGrid(), 1), (std::vector<std::string>{"K1", "K2", "S1", ""}));
    EXPECT_EQ(all->CodeGrid().GetItemText(0, 2), "Shortcuts");
    platform::ui::SaveSnapshot(all.get(), "kelmo_all_code_view");
}

// With the header as row 0 and K1 and K2 in rows 1 and 2, row 3 is the entry row. Once K3 is
// accepted it becomes an ordinary row and a new entry row appears as row 4.
TEST_F(ViewsTest, CodeTypedIntoTheEntryRowIsCreated) {
    Start();
    auto codes = Open<CKELMOCodeView>();
    TypeInto(codes->CodeGrid(), 3, 1, "K3");
    EXPECT_EQ(Column(codes->CodeGrid(), 1), (std::vector<std::string>{"K1", "K2", "K3", ""}));
    EXPECT_EQ(codes->CodeGrid().GetItemText(3, 4), "Point");
    // The layer is set explicitly before the lookup, so the check does not depend on what the edit
    // left selected.
    om_->SelectLayer("Kerbs");
    EXPECT_NE(om_->FindCode("K3"), -1);
    EXPECT_NE(tree_.FindCodeItem("K3"), nullptr);
    // Only blanks: nothing is created and the entry row stays empty.
    TypeInto(codes->CodeGrid(), 4, 1, "   ");
    EXPECT_EQ(Column(codes->CodeGrid(), 1), (std::vector<std::string>{"K1", "K2", "K3", ""}));
    // A code the list has already is refused with its message and the cell emptied.
    TypeInto(codes->CodeGrid(), 4, 1, "S1");
    // One box in total: `boxes_` was not cleared, so this also shows that the blank entry before
    // it raised no message. S1 lives in Signs, not in Kerbs, so a code must be unique across the
    // layers of the list.
    EXPECT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(Column(codes->CodeGrid(), 1), (std::vector<std::string>{"K1", "K2", "K3", ""}));
}

// The all-code view has no single layer to put a new code in. The entry row is row 4 here, after
// K1, K2 and S1.
TEST_F(ViewsTest, AllCodeViewCreatesTheLayerDefaultForATypedCode) {
    Start();
    auto all = Open<CKELMOAllCodeView>();
    // Checked first, since the test would prove nothing if the layer were there from the start.
    ASSERT_FALSE(om_->LayerExists("Default"));
    TypeInto(all->CodeGrid(), 4, 1, "D1");
    EXPECT_TRUE(om_->LayerExists("Default"));
    EXPECT_EQ(om_->GetLayerNameOfCode("D1"), "Default");
    // D1 comes last because its layer was created after Kerbs and Signs.
    EXPECT_EQ(Column(all->CodeGrid(), 1), (std::vector<std::string>{"K1", "K2", "S1", "D1", ""}));
}

// Renaming an existing row differs from filling the entry row: a taken code is put back silently,
// where the entry row empties the cell and shows a message.
TEST_F(ViewsTest, RenamedCodeWritesTheCellOrRestoresIt) {
    const struct {
        const char* typed;
        const char* shown;
        const char* stored;
    } cases[] = {
        {"K9", "K9", "K9"},  // renamed, in the tree too
        {"  ", "K1", "K1"},  // blank: the old code
        {"S1", "K1", "K1"},  // taken in another layer: the old code, no message
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A fresh list for each case, because the first one really renames K1 and the next two
        // expect to find it again.
        Start();
        auto codes = Open<CKELMOCodeView>();
        boxes_.Clear();
        // Hands the view a finished edit of row 1, column 1, without key events, so the cell's own
        // filtering of characters is not involved.
        codes->EndEdit(1, 1, c.typed);
        EXPECT_EQ(codes->CodeGrid().GetItemText(1, 1).toStdString(), c.shown);
        om_->SelectLayer("Kerbs");
        // Index 0 in both outcomes: a rename keeps the code's place in the layer.
        EXPECT_EQ(om_->GetCodeText(0), c.stored);
        EXPECT_NE(tree_.FindCodeItem(c.stored), nullptr);
        EXPECT_TRUE(boxes_.Shown().empty());
    }
}

// Leading zeros go, so "07" becomes "7", but a lone "0" stays and an empty text clears the
// shortcut. The cases share one view, so each replaces the value of the one before; the last one
// removes "12".
TEST_F(ViewsTest, ShortcutsAreStoredAsTheListsKeepThem) {
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"07", "7"}, {"0", "0"}, {"12", "12"}, {"", ""}};
    Start();
    auto codes = Open<CKELMOCodeView>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        codes->CodeGrid().SetFocusCell(1, 2);
        codes->EndEdit(1, 2, c.typed);
        EXPECT_EQ(codes->CodeGrid().GetItemText(1, 2).toStdString(), c.stored);
        // The stored value is read from the manager's current code, so K1 is selected again after
        // the edit.
        om_->SelectLayer("Kerbs");
        om_->SelectCode("K1");
        EXPECT_EQ(om_->GetCurrentCodeShortcut(), c.stored);
    }
    EXPECT_TRUE(boxes_.Shown().empty()) << "template 1 keeps shortcuts of point codes";
    // An edit writes its own row only: a mark in another row survives it.
    codes->CodeGrid().SetItemText(2, 3, "mark");
    // "mark" exists only in the grid cell and not in the manager. If the view refilled its rows
    // after an edit, the mark would be lost.
    codes->EndEdit(1, 2, "3");
    EXPECT_EQ(codes->CodeGrid().GetItemText(2, 3), "mark");
    // Typed as a user types it: a sign is refused by the cell.
    TypeInto(codes->CodeGrid(), 2, 2, "-08");
    // The minus never enters the cell, which leaves "08"; the leading zero is then dropped like
    // that of "07" above.
    EXPECT_EQ(codes->CodeGrid().GetItemText(2, 2), "8");
}

// The rule is enforced from two sides: a shortcut given to a point code, and the point type given
// to a code that has a shortcut. The first only informs; the second asks and can be cancelled.
TEST_F(ViewsTest, PointCodesKeepNoShortcutInTemplatesThatForbidIt) {
    Start({}, 2000);
    auto codes = Open<CKELMOCodeView>();
    std::vector<uint32_t> active;
    // Notes the active flag at the moment a box is up. After the box it is back at 1, so its value
    // afterwards alone would not show the change.
    boxes_.WhileShown(
        [&](const platform::MessageBoxRequest&) { active.push_back(GetActiveFlag()); });
    TypeInto(codes->CodeGrid(), 1, 2, "5");
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text, "point codes cannot have shortcuts.\n shortcuts deleted");
    EXPECT_EQ(boxes_.Shown()[0].caption, "Change items");
    // Exactly one entry, so one box, and the flag was 0 while it was shown.
    EXPECT_EQ(active, std::vector<uint32_t>{0});
    EXPECT_EQ(GetActiveFlag(), 1u);
    EXPECT_EQ(codes->CodeGrid().GetItemText(1, 2), "");
    om_->SelectCode("K1");
    EXPECT_EQ(om_->GetCurrentCodeShortcut(), "");

    // A row code with a shortcut changed to the point type: OK drops the shortcut, Cancel keeps
    // the type it had.
    om_->SelectCode("K2");
    // Type and shortcut are set in the manager behind the view's back, so `Refill` has to bring
    // the grid up to date before row 2 is edited.
    om_->SetCurrentCodeObjectType("Row");
    std::string seven = "7";
    om_->SetCurrentCodeShortcut(seven);
    codes->Refill();
    boxes_.Clear();
    // The answer is queued beforehand, since the box opens and is answered inside `EndEdit`.
    boxes_.Answer(platform::IDCANCEL);
    codes->EndEdit(2, 4, "Point");
    // After Cancel the type cell goes back from "Point" to "Row" and the shortcut "7" is
    // untouched.
    EXPECT_EQ(codes->CodeGrid().GetItemText(2, 4), "Row");
    EXPECT_EQ(codes->CodeGrid().GetItemText(2, 2), "7");
    boxes_.Answer(platform::IDOK);
    // The same edit with OK: the type becomes "Point" and the shortcut disappears from both the
    // cell and the manager.
    codes->EndEdit(2, 4, "Point");
    EXPECT_EQ(codes->CodeGrid().GetItemText(2, 4), "Point");
    EXPECT_EQ(codes->CodeGrid().GetItemText(2, 2), "");
    om_->SelectLayer("Kerbs");
    om_->SelectCode("K2");
    EXPECT_EQ(om_->GetCurrentCodeShortcut(), "");
    EXPECT_EQ(om_->GetCurrentCodeObjectType(), "Point");
    // One box for the cancelled change and one for the accepted one, counted since the `Clear`
    // above.
    EXPECT_EQ(boxes_.Shown().size(), 2u);
}

TEST_F(ViewsTest, AllCodeViewHidesColumnsByTheTemplateAndKeepsTheirWidths) {
    // Stored before the view opens, because it reads its widths while it is being set up.
    profile_.WriteInt(kSection, "CodeShortCut", 21);
    Start("CodeShortCutOn=0\r\nCodeObjectTypeOn=0\r\n");
    auto all = Open<CKELMOAllCodeView>();
    EXPECT_EQ(all->CodeGrid().GetColumnWidth(2), 0);
    // The grid's width is four times the stored unit: 17 gives 68 here, and the 21 written above
    // gives 84 in the code view below.
    EXPECT_EQ(all->CodeGrid().GetColumnWidth(3), 17 * 4);
    EXPECT_EQ(all->CodeGrid().GetColumnWidth(4), 0);
    all->SaveColumnWidths();
    // A hidden column has width 0 in the grid. Saving must leave its stored 21 alone, or the
    // column would come back with no width once the template shows it again.
    EXPECT_EQ(profile_.GetInt(kSection, "CodeShortCut", 0), 21);
    platform::ui::SaveSnapshot(all.get(), "kelmo_all_code_view_hidden");
    // The code view shows every column whatever the switches.
    auto codes = Open<CKELMOCodeView>();
    // 21 * 4 = 84 in a view opened after the save, so the stored width still works.
    EXPECT_EQ(codes->CodeGrid().GetColumnWidth(2), 21 * 4);
}

// Delete is refused first and accepted second on the same code, so the first half proves that
// Cancel leaves K2 in place.
TEST_F(ViewsTest, DeleteAsksFirstAndInsertDoesNothingInTheCodeView) {
    Start();
    auto codes = Open<CKELMOCodeView>();
    om_->SelectLayer("Kerbs");
    om_->SelectCode("K2");
    std::vector<uint32_t> active;
    boxes_.WhileShown(
        [&](const platform::MessageBoxRequest&) { active.push_back(GetActiveFlag()); });
    boxes_.Answer(platform::IDCANCEL);
    codes->OnCmdMsg(int(ID_CODE_DELETE));
    EXPECT_EQ(Texts(), std::vector<std::string>{"Delete Code K2?"});
    // Indexes within the layer start at 0, so K2 as the second code of Kerbs is 1; -1 below means
    // not found.
    EXPECT_EQ(om_->FindCode("K2"), 1);
    boxes_.Answer(platform::IDOK);
    codes->OnCmdMsg(int(ID_CODE_DELETE));
    // Two entries, one per question, both taken while the flag was 0.
    EXPECT_EQ(active, (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(Column(codes->CodeGrid(), 1), (std::vector<std::string>{"K1", ""}));
    EXPECT_EQ(om_->FindCode("K2"), -1);
    EXPECT_EQ(tree_.FindCodeItem("K2"), nullptr);

    om_->SelectCode("K1");
    codes->OnCmdMsg(int(ID_CODE_INSERT));
    // K1 is the only code left after the deletion, and the insert command adds none to it.
    EXPECT_EQ(om_->GetCodeCount(), 1);
}

// The new code already exists when its dialog opens. The dialog only fills it in, and a Cancel has
// to take it out again.
TEST_F(ViewsTest, CodeDialogOkAddsTheRowAndCancelDeletesOnlyTheNewCode) {
    Start();
    auto all = Open<CKELMOAllCodeView>();
    int answer = platform::IDCANCEL;
    // The third slot is the one the code commands call. It captures `answer` by reference, so
    // changing the variable later changes the reply without setting the dialogs again.
    all->SetDialogs({{},
                     {},
                     [&](CCLObjectManager* om, QWidget*) {
                         om->SetCurrentCode("N1");
                         return answer;
                     },
                     {}});
    all->OnCmdMsg(int(ID_CODE_NEW));
    EXPECT_EQ(Column(all->CodeGrid(), 1), (std::vector<std::string>{"K1", "K2", "S1", ""}));
    // The layer made for the new code outlives the Cancel; only the code itself is removed from
    // it.
    ASSERT_TRUE(om_->LayerExists("Default"));
    om_->SelectLayer("Default");
    EXPECT_EQ(om_->GetCodeCount(), 0) << "only the new code went";
    answer = platform::IDOK;
    all->OnCmdMsg(int(ID_CODE_NEW));
    EXPECT_EQ(Column(all->CodeGrid(), 1), (std::vector<std::string>{"K1", "K2", "S1", "N1", ""}));
    // Insert before the current code, then the whole list again.
    om_->SelectLayer("Kerbs");
    // The current code decides the place of an insert: with K2 current, K1b ends up between K1 and
    // K2.
    om_->SelectCode("K2");
    all->SetDialogs({{},
                     {},
                     [&](CCLObjectManager* om, QWidget*) {
                         om->SetCurrentCode("K1b");
                         return platform::IDOK;
                     },
                     {}});
    all->OnCmdMsg(int(ID_CODE_INSERT));
    EXPECT_EQ(Column(all->CodeGrid(), 1),
              (std::vector<std::string>{"K1", "K1b", "K2", "S1", "N1", ""}));
}

// ---- the attribute view ----

// The attribute view of K1, with the attributes given (name, value type, region, values).
class AttributeViewTest : public ViewsTest {
protected:
    // Selects K1 before opening, since the attribute view shows the attributes of the current
    // code. `body` goes on to template 1.
    std::unique_ptr<CKELMOAttributeView> OpenFor(const std::string& body = {}) {
        Start(body);
        om_->SelectLayer("Kerbs");
        om_->SelectCode("K1");
        return Open<CKELMOAttributeView>();
    }
    // Writes straight to the manager and does not tell the view, so callers follow it with
    // `Refill`. It leaves the new attribute current, which the setters need: they take no name and
    // act on the current attribute.
    void AddAttribute(const char* name, const char* type, const char* region, const char* values,
                      const char* def) {
        om_->SelectLayer("Kerbs");
        om_->SelectCode("K1");
        om_->NewAttribute(name);
        om_->SelectAttribute(name);
        om_->SetCurrentAttributeValueType(type);
        om_->SetCurrentAttributeValueRegion(region);
        om_->SetCurrentAttributeValues(values);
        om_->SetCurrentAttributeDefault(def);
    }
};

TEST_F(AttributeViewTest, CodeWithoutAttributesShowsTheHeaderAndTheEntryRow) {
    auto view = OpenFor();
    // Two rows, the header and the entry row; the latter is there and editable even when the code
    // has no attributes.
    EXPECT_EQ(view->AttributeGrid().GetRowCount(), 2);
    EXPECT_EQ(view->AttributeGrid().GetItemText(0, 1), "Code");
    EXPECT_EQ(view->AttributeGrid().GetItemText(1, 1), "");
    EXPECT_TRUE(view->AttributeGrid().IsItemEditable(1, 1));
}

// The new attribute takes its value type, here "Real", from the row above but not the default
// "1.5". Height is row 1, so the entry row is row 2 and moves to row 3 after Width.
TEST_F(AttributeViewTest, NameTypedIntoTheEntryRowCreatesACopyOfTheRowAbove) {
    auto view = OpenFor();
    AddAttribute("Height", "Real", "None", "", "1.5");
    view->Refill();
    TypeInto(view->AttributeGrid(), 2, 1, "Width");
    EXPECT_EQ(Column(view->AttributeGrid(), 1), (std::vector<std::string>{"Height", "Width", ""}));
    EXPECT_EQ(view->AttributeGrid().GetValueTypeText(2), "Real");
    EXPECT_EQ(view->AttributeGrid().GetDefaultText(2), "None") << "a copy takes no default";
    EXPECT_FALSE(view->AttributeGrid().IsItemEditable(2, 1))
        << "a named row is renamed by the sheet only";
    om_->SelectCode("K1");
    EXPECT_NE(om_->FindAttribute("Width"), -1);
    // An empty name changes nothing.
    TypeInto(view->AttributeGrid(), 3, 1, "  ");
    EXPECT_EQ(Column(view->AttributeGrid(), 1), (std::vector<std::string>{"Height", "Width", ""}));
    // A taken name gets its message and the cell is emptied.
    TypeInto(view->AttributeGrid(), 3, 1, "height");
    // "height" counts as taken because of Height, so names compare without case. It is also the
    // only box so far, so the blank entry above raised none.
    EXPECT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(Column(view->AttributeGrid(), 1), (std::vector<std::string>{"Height", "Width", ""}));
}

TEST_F(AttributeViewTest, DefaultTypedInPlaceIsStored) {
    auto view = OpenFor();
    AddAttribute("Height", "Real", "None", "", "");
    view->Refill();
    // An empty default is displayed as "None"; the manager still holds an empty text.
    EXPECT_EQ(view->AttributeGrid().GetDefaultText(1), "None");
    // Column 6 is the default value.
    TypeInto(view->AttributeGrid(), 1, 6, "2.5");
    EXPECT_EQ(view->AttributeGrid().GetDefaultText(1), "2.5");
    om_->SelectAttribute("Height");
    EXPECT_EQ(om_->GetCurrentAttributeDefault(), "2.5");
}

// The default cell is typed by the value type the row has after a change in place, not the one
// it was filled with: a point was refused in a row filled as Integer.
TEST_F(AttributeViewTest, DefaultIsTypedByTheValueTypeChangedInPlace) {
    // The last case shows the filter at work: once the row is Integer the point is refused, so the
    // keys "1.5" leave "15". The other two would lose characters if the row were still treated as
    // Integer.
    const struct {
        const char *from, *to, *typed, *stored;
    } cases[] = {{"Integer", "Real", "1.5", "1.5"},
                 {"Integer", "string", "kerb", "kerb"},
                 {"Real", "Integer", "1.5", "15"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        auto view = OpenFor();
        AddAttribute("A", c.from, "None", "", "");
        view->Refill();
        // Column 3 is the value type. The attribute has no region, values or default, so this
        // change asks nothing and needs no queued answer.
        view->EndEdit(1, 3, c.to);
        TypeInto(view->AttributeGrid(), 1, 6, c.typed);
        EXPECT_EQ(view->AttributeGrid().GetDefaultText(1), c.stored);
        om_->SelectAttribute("A");
        EXPECT_EQ(om_->GetCurrentAttributeDefault(), c.stored);
        om_->DeleteCurrentAttribute();
    }
}

TEST_F(AttributeViewTest, ValueTypeChangeAsksWhenItWouldDeleteSomething) {
    // The question depends on what would be lost: a choice list and a range have their own texts,
    // a plain attribute with a default gets the short one, and one with nothing to lose changes at
    // once.
    const struct {
        const char* region;
        const char* values;
        const char* def;
        const char* warning;  // nullptr: no question
    } cases[] = {
        {"Choice List", "a b", "a", "Will be deleted\n selection list and default values"},
        {"Range", "1 9", "1", "Will be deleted\n the range and default values!"},
        {"None", "", "7", "Default values will be deleted"},
        {"None", "", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.region + std::string("/") + c.def);
        auto view = OpenFor();
        AddAttribute("Height", "Integer", c.region, c.values, c.def);
        view->Refill();
        boxes_.Clear();
        boxes_.Answer(platform::IDCANCEL);
        view->EndEdit(1, 3, "Real");
        // Without a question the change takes effect immediately, and the Cancel queued above is
        // not used.
        if (!c.warning) {
            EXPECT_TRUE(boxes_.Shown().empty());
            EXPECT_EQ(view->AttributeGrid().GetValueTypeText(1), "Real");
            continue;
        }
        ASSERT_EQ(Texts(), std::vector<std::string>{c.warning});
        EXPECT_EQ(boxes_.Shown()[0].caption, "Change items");
        // Cancel: the old type and nothing else changes.
        EXPECT_EQ(view->AttributeGrid().GetValueTypeText(1), "Integer");
        om_->SelectAttribute("Height");
        // The stored values must survive too, not only the type cell that is put back.
        EXPECT_EQ(om_->GetCurrentAttributeValues(), c.values);
    }
}

TEST_F(AttributeViewTest, DeleteAsksWithTheNameAndCancelKeepsIt) {
    auto view = OpenFor();
    AddAttribute("Height", "Real", "None", "", "");
    view->Refill();
    // The delete command works on the current attribute, so it is selected after the refill.
    om_->SelectAttribute("Height");
    boxes_.Answer(platform::IDCANCEL);
    view->OnCmdMsg(int(ID_ATTRIBUTE_DELETE));
    EXPECT_EQ(Texts(), std::vector<std::string>{"Delete attribute Height?"});
    EXPECT_NE(om_->FindAttribute("Height"), -1);
    boxes_.Answer(platform::IDOK);
    view->OnCmdMsg(int(ID_ATTRIBUTE_DELETE));
    EXPECT_EQ(om_->FindAttribute("Height"), -1);
    // Only the blank entry row is left.
    EXPECT_EQ(Column(view->AttributeGrid(), 1), std::vector<std::string>{""});
}

// With the switch off, Delete returns before it even asks, and Insert adds nothing: no box appears
// and the count stays 1.
TEST_F(AttributeViewTest, WithoutNameEditingInsertAndDeleteDoNothing) {
    auto view = OpenFor("AttrNameEditOn=0\r\n");
    AddAttribute("Height", "Real", "None", "", "");
    view->Refill();
    om_->SelectAttribute("Height");
    view->OnCmdMsg(int(ID_ATTRIBUTE_DELETE));
    view->OnCmdMsg(int(ID_ATTRIBUTE_INSERT));
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(om_->GetAttributeCount(), 1);
}

TEST_F(AttributeViewTest, AddedAttributeStartsAsACopyOfTheLastOne) {
    std::vector<std::string> seen;
    auto view = OpenFor();
    // The fourth slot is the attribute dialog. It reads the type at the moment it opens, so
    // "Integer" in `seen` shows that the copy is made before the user sees the dialog and not
    // after OK.
    view->SetDialogs({{}, {}, {}, [&](CCLObjectManager* om, QWidget*) {
                          seen.push_back(om->GetCurrentAttributeValueTypeName());
                          om->RenameCurrentAttribute("Depth");
                          return platform::IDOK;
                      }});
    AddAttribute("Height", "Integer", "None", "", "");
    view->Refill();
    view->OnCmdMsg(int(ID_ATTRIBUTE_NEW));
    EXPECT_EQ(seen, std::vector<std::string>{"Integer"});
    EXPECT_EQ(Column(view->AttributeGrid(), 1), (std::vector<std::string>{"Height", "Depth", ""}));
}

// Beyond the template's counts: the capacity message, and neither the lists nor the grid change.
TEST_F(AttributeViewTest, CodesAndAttributesBeyondTheTemplatesCountsAreRefused) {
    // Both limits are already reached: K1 and K2 fill the two codes, and Height is the one
    // attribute.
    auto view = OpenFor("CodeMaxCount=2\r\nAttrMaxCount=1\r\n");
    AddAttribute("Height", "Real", "None", "", "");
    view->Refill();
    auto codes = Open<CKELMOCodeView>();
    // Pairs each attempt with the grid it must leave unchanged, because codes and attributes are
    // shown in different views.
    const struct {
        const char* what;
        std::function<void()> attempt;
        std::function<std::vector<std::string>()> rows;
    } cases[] = {
        {"code typed", [&] { TypeInto(codes->CodeGrid(), 3, 1, "K3"); },
         [&] { return Column(codes->CodeGrid(), 1); }},
        {"code added", [&] { codes->OnCmdMsg(int(ID_CODE_NEW)); },
         [&] { return Column(codes->CodeGrid(), 1); }},
        {"attribute typed", [&] { TypeInto(view->AttributeGrid(), 2, 1, "Width"); },
         [&] { return Column(view->AttributeGrid(), 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> before = c.rows();
        boxes_.Clear();
        c.attempt();
        ASSERT_EQ(boxes_.Shown().size(), 1u);
        // `rfind` from position 0 tests for a prefix, so the rest of the message may vary.
        EXPECT_EQ(boxes_.Shown()[0].text.rfind("Cannot add ", 0), 0u) << boxes_.Shown()[0].text;
        EXPECT_EQ(c.rows(), before);
        // Selecting again makes the counts those of Kerbs and K1, and leaves both current for the
        // next round.
        om_->SelectLayer("Kerbs");
        EXPECT_EQ(om_->GetCodeCount(), 2);
        om_->SelectCode("K1");
        EXPECT_EQ(om_->GetAttributeCount(), 1);
    }
    EXPECT_EQ(tree_.FindCodeItem("K3"), nullptr);
}

TEST_F(AttributeViewTest, HiddenColumnsKeepTheirStoredWidths) {
    // Both widths belong to columns that the template hides, and they are written before the view
    // reads them.
    profile_.WriteInt(kSection, "AttributeValueRegion", 22);
    profile_.WriteInt(kSection, "AttributeValues", 23);
    auto view = OpenFor("AttrValueRegionOn=0\r\nAttrTypeOn=0\r\n");
    AddAttribute("Height", "Real", "None", "", "");
    view->Refill();
    // Two switches hide three columns: 2, 4 and 5. Column 3 stays visible at 15 * 4 = 60.
    EXPECT_EQ(view->AttributeGrid().GetColumnWidth(2), 0);
    EXPECT_EQ(view->AttributeGrid().GetColumnWidth(3), 15 * 4);
    EXPECT_EQ(view->AttributeGrid().GetColumnWidth(4), 0);
    EXPECT_EQ(view->AttributeGrid().GetColumnWidth(5), 0);
    view->SaveColumnWidths();
    // Saving has to pass over the hidden columns, or their width 0 would replace 22 and 23.
    EXPECT_EQ(profile_.GetInt(kSection, "AttributeValueRegion", 0), 22);
    EXPECT_EQ(profile_.GetInt(kSection, "AttributeValues", 0), 23);
    platform::ui::SaveSnapshot(view.get(), "kelmo_attribute_view_hidden");
}

// ---- menus ----

// The menu a right click in the grid shows: its id and its entries, rendered to PNG.
struct ShownMenu {
    // The object name of the menu, which carries its resource number as text.
    std::string id;
    std::vector<std::string> entries;
};
// Sends a real right click and catches the menu through the view class's hook. Separators are left
// out of the result, and an entry that is disabled fails the check.
ShownMenu RightClick(QWidget* viewport, const QPoint& at, const char* snapshot) {
    ShownMenu shown;
    // The view updates its own menu.
    CKELMOFormView::SetMenuHook([&](QMenu* menu) {
        shown.id = menu->objectName().toStdString();
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            shown.entries.push_back(action->text().toStdString());
            EXPECT_TRUE(action->isEnabled()) << snapshot << " " << action->text().toStdString();
        }
        platform::ui::SaveSnapshot(menu, snapshot);
        // Closes the pop-up once it has been read, so the test can go on without a user choosing
        // an entry.
        menu->close();
    });
    QTest::mouseClick(viewport, Qt::RightButton, {}, at);
    // The hook refers to the local `shown`, so it has to be removed before this function returns.
    CKELMOFormView::SetMenuHook({});
    return shown;
}

TEST_F(ViewsTest, RightClickOnARowOrOutsideTheRowsShowsTheViewsMenus) {
    using Entries = std::vector<std::string>;
    const Entries codeRow{
        "Add...",       "Insert...", "Delete", "(&G)Go to layers", "(&t)Go to properties",
        "Properties..."};
    const Entries allRow{
        "Add...",       "Insert...", "Delete", "(&G) Go to code blocks", "(&t)Go to properties",
        "Properties..."};
    Start("LayerOn=0\r\n");
    auto codes = Open<CKELMOCodeView>();
    QWidget* port = codes->CodeGrid().viewport();
    // The model does not count the header row, so its index 1 is row 2 of the grid, the row of K2.
    const QPoint row2 =
        codes->CodeGrid().visualRect(codes->CodeGrid().model()->index(1, 0)).center();
    // Five pixels above the lower edge. With the few rows of this list, that point lies under the
    // last one.
    const QPoint below(20, port->height() - 5);
    ShownMenu m = RightClick(port, row2, "kelmo_menu_code_row");
    EXPECT_EQ(m.id, "1004");
    EXPECT_EQ(m.entries, codeRow);
    // The right click itself selects: the menu's commands work on the current code, so it must be
    // the one under the pointer.
    EXPECT_EQ(om_->GetCurrentCode(), "K2") << "the row's code is current";
    m = RightClick(port, below, "kelmo_menu_code_view");
    EXPECT_EQ(m.id, "143");
    EXPECT_EQ(m.entries, (Entries{"Add...", "(&G)Go to layers"}));
    platform::ui::SaveSnapshot(codes.get(), "kelmo_code_view");

    // The template has no layers: the all-code view's own menus.
    auto all = Open<CKELMOAllCodeView>();
    port = all->CodeGrid().viewport();
    // `row2` was measured in the other grid. Here it only has to fall on a filled row, which three
    // codes ensure.
    m = RightClick(port, row2, "kelmo_menu_all_code_row");
    EXPECT_EQ(m.id, "190");
    EXPECT_EQ(m.entries, allRow);
    m = RightClick(port, below, "kelmo_menu_all_code_view");
    EXPECT_EQ(m.id, "189");
    EXPECT_EQ(m.entries, (Entries{"Add...", "(&G) Go to code blocks"}));
}

TEST_F(AttributeViewTest, MenusLoseTheNameCommandsWithoutNameEditing) {
    using Entries = std::vector<std::string>;
    // Without name editing, Add, Insert and Delete leave the row menu and Add leaves the outer
    // one; the jump to the codes stays in both, and Properties in the row menu.
    const struct {
        const char* body;
        const char* snapshot;
        Entries row;
        Entries outside;
    } cases[] = {
        {"",
         "kelmo_menu_attribute_row",
         {"Add...", "Insert...", "Delete", "&G Go to codes", "Properties..."},
         {"Add...", "&G Go to codes"}},
        {"AttrNameEditOn=0\r\n",
         "kelmo_menu_attribute_row_fixed_names",
         {"&G Go to codes", "Properties..."},
         {"&G Go to codes"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.snapshot);
        auto view = OpenFor(c.body);
        AddAttribute("Height", "Real", "None", "", "");
        AddAttribute("Width", "Integer", "None", "", "3");
        view->Refill();
        QWidget* port = view->AttributeGrid().viewport();
        const QPoint row1 =
            view->AttributeGrid().visualRect(view->AttributeGrid().model()->index(0, 0)).center();
        ShownMenu m = RightClick(port, row1, c.snapshot);
        EXPECT_EQ(m.id, "1006");
        EXPECT_EQ(m.entries, c.row);
        // Width was added last and was current, so Height can only come from the click on row 1.
        EXPECT_EQ(om_->GetCurrentAttributeName(), "Height");
        m = RightClick(port, QPoint(20, port->height() - 5), "kelmo_menu_attribute_view");
        EXPECT_EQ(m.id, "1007");
        EXPECT_EQ(m.entries, c.outside);
        platform::ui::SaveSnapshot(view.get(), "kelmo_attribute_view");
    }
}

}  // namespace
}  // namespace kelmo
