// The code-list and layer views driven as a user would, offscreen: names typed into the grids'
// entry rows, renames, the delete question, the right-button menus and the file commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QTest>
#include <functional>

#include "codelist_editor/app/core/kelmo_ids.h"
#include "codelist_editor/app/dialogs/ps_codelist.h"
#include "codelist_editor/app/kelmo_doc.h"
#include "codelist_editor/app/views/codelist_view.h"
#include "codelist_editor/app/views/layer_view.h"
#include "codelist_editor/app/views/main_view.h"
#include "codelist_editor/model/cl_object_manager.h"
#include "hosting/active_flags.h"
#include "platform/app_profile.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/testing/fixture.h"
#include "platform/testing/qt_app.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/snapshot.h"

namespace kelmo {
namespace {

// Exercises the code-list and layer views inside a whole main view with its document and tree.
// `SetUp` copies the default template into a temporary folder and points the shared path in the
// registry to it; `Start` then builds document, window and manager in that order. Input comes as
// key presses, right clicks and command ids, and the results are compared across the grid, the
// tree and the manager. `List` and `Grid` mean whichever view the main view shows at the moment,
// so after `ShowLayers` they refer to the layers. Message boxes and file dialogs take prepared
// answers.
constexpr char kDefaultTemplate[] = "codelist_editor/model/defaults/KELMO.tpl";

// Names from row 1 on, as row 0 is the header. The blank entry row is included and gives the final
// "".
std::vector<std::string> Column1(const CKELMOGridCtrl& grid) {
    std::vector<std::string> out;
    for (int r = 1; r < grid.GetRowCount(); ++r)
        out.push_back(grid.GetItemText(r, 1).toStdString());
    return out;
}

// Walks each item before its children, so a list is followed by its layers, as in {"ROADS",
// "Kerbs", "Signs"}. Tests rely on this when they index the result.
std::vector<std::string> TreeNames(const QTreeWidget& tree) {
    std::vector<std::string> out;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        out.push_back(item->text(0).toStdString());
        for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i) walk(tree.topLevelItem(i));
    return out;
}

class ListViews : public ::testing::Test {
protected:
    // The registry value and the template file must both be in place before `Start`, which loads
    // the template. Tests that need another template overwrite the file in between.
    void SetUp() override {
        platform::testing::QtApp("KELMO");
        shared_key_.SetString(platform::keys::kSharedPath, dir_.path());
        ASSERT_TRUE(platform::MakeDirs(dir_.path() + "/Templates/Codelist"));
        const std::optional<std::string> text =
            platform::ReadFile(platform::testing::SourcePath(kDefaultTemplate));
        ASSERT_TRUE(text);
        std::string error;
        ASSERT_TRUE(platform::WriteFileAtomically(dir_.path() + "/Templates/Codelist/KELMO.tpl",
                                                  *text, &error))
            << error;
        // The resting value of the active flag; the delete test expects it to be 0 only while a
        // question is open.
        SetLauncherActiveFlag(1);
    }
    // The hook goes first, as it is shared by the views and a test that ended early may have left
    // one behind. The window goes before the document it points to, and the registry value is
    // deleted so that no later test finds a path to a removed folder.
    void TearDown() override {
        CKELMOFormView::SetMenuHook({});
        main_.reset();
        doc_.reset();
        shared_key_.DeleteValue(platform::keys::kSharedPath);
    }

    // Can be called again within a test and then begins with no lists. The old window is dropped
    // before `doc_` is replaced, since it still refers to the old document.
    void Start(bool single = false) {
        main_.reset();
        doc_ = std::make_unique<CKELMOulvDoc>();
        main_ = std::make_unique<CKELMOulvView>(doc_.get(), nullptr, 1200);
        CCLLaunchContext context;
        context.singleCodelist = single;
        ASSERT_TRUE(doc_->InitObjectManager(context));
        main_->resize(1200, 600);
        main_->show();
        // Clicks and cell positions need a window that is really laid out, so wait until it is
        // exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
    }
    // The manager belongs to the document; this pointer is void after the next `Start`.
    CCLObjectManager* Om() const { return &doc_->GetObjectManager(); }
    CKELMOTreeView* Tree() const { return main_->GetTreeView(); }
    CKELMOFormView* List() const { return main_->GetListView(); }
    CKELMOGridCtrl& Grid() const { return *List()->Grid(); }
    // The list is selected first because the layer view shows the layers of the current one.
    // Returns null when the main view switches to another kind of view, which callers check before
    // using it.
    CKELMOLayerView* ShowLayers(const std::string& list) {
        Om()->SelectCodelist(list);
        auto* view = dynamic_cast<CKELMOLayerView*>(main_->SwitchListView(kItemCodelist));
        if (view) view->Refresh();
        return view;
    }

    // Types `text` into a cell and ends the edit with Return.
    static void TypeInto(CKELMOGridCtrl& grid, int row, int col, const QString& text) {
        // Only for cells that accept typing: the assertion fails if no editor opens. Tests of a
        // locked cell send the keys themselves.
        grid.SetFocusCell(row, col);
        QTest::keyClicks(&grid, text);
        ASSERT_TRUE(grid.IsEditing()) << "cell " << row << "," << col << " took no edit";
        QTest::keyClick(grid.Editor(), Qt::Key_Return);
    }
    // The lists typed into the code-list view, the second one's author typed too.
    void TypeTwoLists() {
        // The blanks around the author are there on purpose, to see them trimmed. RIVERS gets no
        // author of its own, so it shows what a new list takes over from the row above.
        TypeInto(Grid(), 1, 1, "ROADS");
        TypeInto(Grid(), 1, 2, "  Ann Lee ");
        TypeInto(Grid(), 2, 1, "RIVERS");
    }

    // A right click at a grid point: the menu it shows, by object name, and its entries.
    struct Shown {
        std::string menu;
        std::vector<std::string> entries;  // "id text", "-" for a separator
    };
    // The click goes to the viewport of the grid or of its header, each with its own coordinates.
    // The hook reads the menu, saves its picture under the menu's number and closes it.
    Shown RightClick(const QPoint& pos, bool header = false) {
        Shown shown;
        CKELMOFormView::SetMenuHook([&](QMenu* menu) {
            shown.menu = menu->objectName().toStdString();
            platform::ui::SaveSnapshot(menu,
                                       QString::fromStdString("kelmo_list_menu_" + shown.menu));
            // Unlike the entries of a plain text list, these carry the command id, and separators
            // are kept, so a stray or missing line in a shortened menu shows up.
            for (QAction* a : menu->actions())
                shown.entries.push_back(a->isSeparator() ? "-"
                                                         : a->objectName().toStdString() + " " +
                                                               a->text().toStdString());
            menu->close();
        });
        if (header)
            QTest::mouseClick(Grid().horizontalHeader()->viewport(), Qt::RightButton, {}, pos);
        else
            QTest::mouseClick(Grid().viewport(), Qt::RightButton, {}, pos);
        // Removed before returning, as it refers to the local `shown`.
        CKELMOFormView::SetMenuHook({});
        return shown;
    }
    Shown RightClickHeader() { return RightClick(QPoint(20, 5), true); }
    // Grid rows and columns count from the header, while the model counts the cells alone; hence
    // the - 1 on both. CellCenter(1, 2) asks the model for (0, 1).
    QPoint CellCenter(int row, int col) const {
        return Grid().visualRect(Grid().model()->index(row - 1, col - 1)).center();
    }

    // Declared first and so destroyed last, after the document and window that use files in it.
    platform::testing::ScopedTempDir dir_{"kelmo-lists"};
    platform::RegistryKey shared_key_{platform::RegRoot::LocalMachine, platform::keys::kShared};
    platform::ScriptedMessageBoxes boxes_;
    platform::ui::ScriptedFileDialogs files_;
    std::unique_ptr<CKELMOulvDoc> doc_;
    // Declared after `doc_`, so the window is destroyed before its document even without
    // `TearDown`.
    std::unique_ptr<CKELMOulvView> main_;
};

// Covers where the author of a new list comes from: the row above if there is one, otherwise the
// login name.
TEST_F(ListViews, TypedListsTakeTheLoginNameOrTheAuthorAbove) {
    Start();
    ASSERT_EQ(List()->ViewClass(), CKELMOFormView::kCodelistView);
    EXPECT_EQ(Column1(Grid()), std::vector<std::string>{""}) << "only the entry row";
    TypeTwoLists();
    EXPECT_EQ(Column1(Grid()), (std::vector<std::string>{"ROADS", "RIVERS", ""}));
    EXPECT_EQ(Grid().GetItemText(1, 2), "Ann Lee") << "the author is trimmed";
    Om()->SelectCodelist("RIVERS");
    // No author was typed for RIVERS, so the value can only come from the row of ROADS.
    EXPECT_EQ(Om()->GetCurrentCodelistAuthor(), "Ann Lee") << "from the row above";
    Om()->SelectCodelist("ROADS");
    EXPECT_EQ(Om()->GetCurrentCodelistAuthor(), "Ann Lee");
    EXPECT_EQ(TreeNames(*Tree()), (std::vector<std::string>{"ROADS", "RIVERS"}));
    EXPECT_TRUE(boxes_.Shown().empty());

    // A fresh view: the first list gets the login name.
    main_.reset();
    Start();
    // There is no row above the first list, so this is the case that falls back to the login name.
    // The blanks around the name are trimmed as well.
    TypeInto(Grid(), 1, 1, "  LAKES ");
    Om()->SelectCodelist("LAKES");
    EXPECT_EQ(Om()->GetCurrentCodelistAuthor(), LoginUserName());
    EXPECT_EQ(Grid().GetItemText(1, 2).toStdString(), LoginUserName());
}

TEST_F(ListViews, RenameInTheNameCell) {
    struct Case {
        const char* typed;
        const char* cell;  // what the cell shows after
        const char* tree;  // the first list's item
    };
    // Each case runs on a fresh pair of lists and edits the first one, ROADS.
    const Case cases[] = {
        {"   ", "ROADS", "ROADS"},          // blanks restore the name
        {"RIVERS", "ROADS", "ROADS"},       // a taken name is refused without a message
        {"rivers", "ROADS", "ROADS"},       // names compare without case
        {"TOOLONGNAME", "ROADS", "ROADS"},  // cut at the length limit, then refused as taken?
        {" STREETS ", "STREETS", "STREETS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Start();
        TypeTwoLists();
        // The cell stops at eight characters: the eleven of TOOLONGNAME become TOOLONGN, which no
        // other list has, so the rename goes through. This case is checked here, and its `cell`
        // and `tree` values are not read.
        if (std::string(c.typed) == "TOOLONGNAME") {
            // Eight characters at most: the cell takes "TOOLONGN", a new name.
            TypeInto(Grid(), 1, 1, c.typed);
            EXPECT_EQ(Grid().GetItemText(1, 1), "TOOLONGN");
            EXPECT_EQ(TreeNames(*Tree())[0], "TOOLONGN");
            main_.reset();
            continue;
        }
        TypeInto(Grid(), 1, 1, c.typed);
        EXPECT_EQ(Grid().GetItemText(1, 1), c.cell);
        EXPECT_EQ(TreeNames(*Tree())[0], c.tree);
        // The list keeps its index 0, whether it was renamed or got its old name back.
        EXPECT_EQ(Om()->FindCodelist(c.cell), 0);
        EXPECT_TRUE(boxes_.Shown().empty());
        main_.reset();
    }
}

TEST_F(ListViews, BlankEntryRowStaysEmptyAndSingleModeTakesNoSecondList) {
    Start();
    // Blanks do open an editor, as `TypeInto` asserts; it is ending the edit that creates nothing.
    TypeInto(Grid(), 1, 1, "  ");
    EXPECT_EQ(Column1(Grid()), std::vector<std::string>{""});
    // An index past the last list gives an empty name, which serves here as "there is no such
    // list".
    EXPECT_EQ(Om()->GetCodelistName(0), "");
    main_.reset();

    // In single-list mode the entry row accepts the first list and is locked from then on.
    Start(true);
    TypeInto(Grid(), 1, 1, "ROADS");
    ASSERT_EQ(Column1(Grid()), (std::vector<std::string>{"ROADS", ""}));
    // The entry row takes no typing now, and Add and Insert do nothing.
    Grid().SetFocusCell(2, 1);
    // Typed without `TypeInto`, which would fail because no editor is expected.
    QTest::keyClicks(&Grid(), "LAKES");
    EXPECT_FALSE(Grid().IsEditing());
    List()->OnCommand(ID_CODELIST_NEW);
    List()->OnCommand(ID_CODELIST_INSERT);
    // No second list exists after the typing and both commands.
    EXPECT_EQ(Om()->GetCodelistName(1), "");
    EXPECT_EQ(Column1(Grid()), (std::vector<std::string>{"ROADS", ""}));
}

// Single-list mode with the list "K1": "K2" typed into the entry row goes nowhere. No key may
// reach the held list's cell (its first letter would find it, the next would rename it).
TEST_F(ListViews, TypingIntoTheEntryRowOfASingleListReachesNoOtherCell) {
    Start(true);
    TypeInto(Grid(), 1, 1, "K1");
    ASSERT_EQ(Column1(Grid()), (std::vector<std::string>{"K1", ""}));
    Grid().SetFocusCell(2, 1);
    QTest::keyClicks(&Grid(), "K2");
    EXPECT_FALSE(Grid().IsEditing());
    // The focus must still be on the entry row. A jump to row 1 would mean that the letters were
    // used to search the list.
    EXPECT_EQ(Grid().GetFocusCell().row, 2);
    // Return is tried as well, since it could commit something the letters had begun.
    QTest::keyClick(&Grid(), Qt::Key_Return);
    EXPECT_EQ(Column1(Grid()), (std::vector<std::string>{"K1", ""}));
    EXPECT_EQ(Om()->GetCodelistName(0), "K1");
    EXPECT_EQ(Om()->GetCodelistName(1), "");
}

// The same command twice, first cancelled and then confirmed, so that the list is seen to survive
// the Cancel.
TEST_F(ListViews, DeleteAsksInsideTheActiveBracket) {
    Start();
    TypeTwoLists();
    Om()->SelectCodelist("ROADS");
    std::vector<uint32_t> active;
    // Samples the flag while the question is open; afterwards it is back at 1 and would tell
    // nothing.
    boxes_.WhileShown(
        [&](const platform::MessageBoxRequest&) { active.push_back(GetActiveFlag()); });
    boxes_.Answer(platform::IDCANCEL);
    List()->OnCommand(ID_CODELIST_DELETE);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text, "Delete codelist ROADS?");
    EXPECT_EQ(Column1(Grid()), (std::vector<std::string>{"ROADS", "RIVERS", ""}));
    boxes_.Answer(platform::IDOK);
    List()->OnCommand(ID_CODELIST_DELETE);
    EXPECT_EQ(Column1(Grid()), (std::vector<std::string>{"RIVERS", ""}));
    EXPECT_EQ(TreeNames(*Tree()), std::vector<std::string>{"RIVERS"});
    // One 0 for each of the two questions.
    EXPECT_EQ(active, (std::vector<uint32_t>{0u, 0u}));
    EXPECT_EQ(GetActiveFlag(), 1u);
    // The new last row is an entry row again.
    TypeInto(Grid(), 2, 1, "LAKES");
    EXPECT_EQ(Column1(Grid()), (std::vector<std::string>{"RIVERS", "LAKES", ""}));
}

TEST_F(ListViews, CodelistRightButtonMenus) {
    Start();
    TypeTwoLists();
    // Clicked in the author column, so the whole row counts and not just the name. RIVERS was
    // typed last, so ROADS being current afterwards is the work of the click.
    const Shown on_row = RightClick(CellCenter(1, 2));
    EXPECT_EQ(on_row.menu, "175");
    EXPECT_EQ(on_row.entries,
              (std::vector<std::string>{"41008 Add...", "41024 Insert...", "41009 Delete",
                                        "41010 (&G)Go to layers", "-", "41012 Properties..."}));
    EXPECT_EQ(Om()->GetCurrentCodelistName(), "ROADS");
    // The entry row holds no list yet, so it gets the same menu as the header and the empty space
    // below.
    EXPECT_EQ(RightClick(CellCenter(3, 1)).menu, "176") << "the entry row";
    EXPECT_EQ(RightClickHeader().menu, "176") << "the header row";
    EXPECT_EQ(RightClick(QPoint(5, Grid().viewport()->height() - 5)).menu, "176")
        << "below the rows";
    platform::ui::SaveSnapshot(List(), "kelmo_codelist_view");
}

TEST_F(ListViews, SingleModeMenusKeepOnlyTheirOtherItems) {
    Start(true);
    TypeInto(Grid(), 1, 1, "ROADS");
    // Add, Insert and Delete are gone because the number of lists is fixed; the separator stays,
    // as entries remain on both sides of it.
    EXPECT_EQ(RightClick(CellCenter(1, 1)).entries,
              (std::vector<std::string>{"41010 (&G)Go to layers", "-", "41012 Properties..."}));
    EXPECT_TRUE(RightClick(CellCenter(2, 1)).entries.empty()) << "176 has only Add...";
}

// A rename and a new name treat a taken name differently: the rename restores the cell silently,
// the new layer is reported.
TEST_F(ListViews, LayersTypedRenamedAndRefused) {
    Start();
    TypeInto(Grid(), 1, 1, "ROADS");
    CKELMOLayerView* view = ShowLayers("ROADS");
    ASSERT_NE(view, nullptr);
    CKELMOGridCtrl& grid = *view->Grid();
    TypeInto(grid, 1, 1, " Kerbs ");
    TypeInto(grid, 2, 1, "Signs");
    EXPECT_EQ(Column1(grid), (std::vector<std::string>{"Kerbs", "Signs", ""}));
    EXPECT_EQ(TreeNames(*Tree()), (std::vector<std::string>{"ROADS", "Kerbs", "Signs"}));

    struct Case {
        const char* typed;
        const char* cell;
        bool message;
    };
    const Case cases[] = {
        {"  ", "Kerbs", false},     // blanks restore the name
        {"Kerbs", "Kerbs", false},  // the same text changes nothing
        {"Signs", "Kerbs", false},  // a taken name is restored without a message
        {"Edges", "Edges", false},
    };
    // The cases share one grid. The first three leave "Kerbs" in place, so each starts from it,
    // and only the last one changes it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes_.Clear();
        TypeInto(grid, 1, 1, c.typed);
        EXPECT_EQ(grid.GetItemText(1, 1), c.cell);
        EXPECT_EQ(Om()->GetLayerName(0), c.cell);
        // Entry 0 of the tree is the list ROADS, so its first layer is entry 1.
        EXPECT_EQ(TreeNames(*Tree())[1], c.cell);
        EXPECT_EQ(!boxes_.Shown().empty(), c.message);
    }
    // A new layer of a taken name is reported and its cell emptied.
    boxes_.Clear();
    // Row 3 is the entry row after the two layers. The same text gave no message as a rename in
    // row 1.
    TypeInto(grid, 3, 1, "Signs");
    EXPECT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(Column1(grid), (std::vector<std::string>{"Edges", "Signs", ""}));
    EXPECT_EQ(Om()->GetLayerName(2), "");
}

TEST_F(ListViews, LayerMenusAndDelete) {
    Start();
    TypeInto(Grid(), 1, 1, "ROADS");
    CKELMOLayerView* view = ShowLayers("ROADS");
    ASSERT_NE(view, nullptr);
    TypeInto(*view->Grid(), 1, 1, "Kerbs");
    // `CellCenter` and `RightClick` go through `Grid()`, which is the layer grid since
    // `ShowLayers`.
    const Shown on_row = RightClick(CellCenter(1, 1));
    EXPECT_EQ(on_row.menu, "146");
    EXPECT_EQ(Om()->GetCurrentLayerName(), "Kerbs");
    EXPECT_EQ(RightClick(QPoint(5, Grid().viewport()->height() - 5)).menu, "148")
        << "below the rows";
    EXPECT_EQ(RightClickHeader().menu, "148") << "the header row";
    platform::ui::SaveSnapshot(view, "kelmo_layer_view");

    boxes_.Answer(platform::IDOK);
    view->OnCommand(ID_LAYER_DELETE);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text, "Delete Layers Kerbs?");
    EXPECT_EQ(Column1(*view->Grid()), std::vector<std::string>{""});
    // The deleted layer leaves the tree too, and its list stays.
    EXPECT_EQ(TreeNames(*Tree()), std::vector<std::string>{"ROADS"});
}

TEST_F(ListViews, LayerBeyondTheTemplatesCountIsRefusedAndChangesNothing) {
    std::optional<std::string> text =
        platform::ReadFile(platform::testing::SourcePath(kDefaultTemplate));
    ASSERT_TRUE(text);
    const size_t at = text->find("LayerMaxCount=500");
    // If the default template ever holds another limit, the test stops here and does not run on
    // with an unchanged file.
    ASSERT_NE(at, std::string::npos);
    // 17 is the length of "LayerMaxCount=500", so the whole entry is replaced, number included.
    text->replace(at, 17, "LayerMaxCount=1");
    std::string error;
    ASSERT_TRUE(
        platform::WriteFileAtomically(dir_.path() + "/Templates/Codelist/KELMO.tpl", *text, &error))
        << error;
    // Started only now, so the manager reads the lowered limit.
    Start();
    TypeInto(Grid(), 1, 1, "ROADS");
    CKELMOLayerView* view = ShowLayers("ROADS");
    ASSERT_NE(view, nullptr);
    CKELMOGridCtrl& grid = *view->Grid();
    // The first layer fits and uses up the limit of 1.
    TypeInto(grid, 1, 1, "Kerbs");

    // Typed into the entry row, then through Add: each time the capacity message, nothing added.
    const std::function<void()> attempts[] = {[&] { TypeInto(grid, 2, 1, "Signs"); },
                                              [&] { view->OnCommand(ID_LAYER_NEW); }};
    for (const auto& attempt : attempts) {
        boxes_.Clear();
        attempt();
        ASSERT_EQ(boxes_.Shown().size(), 1u);
        // Tests the beginning and one later phrase, which leaves the rest of the message free to
        // vary.
        EXPECT_EQ(boxes_.Shown()[0].text.rfind("Cannot add ", 0), 0u) << boxes_.Shown()[0].text;
        EXPECT_NE(boxes_.Shown()[0].text.find("maximum capacity"), std::string::npos);
        EXPECT_EQ(Column1(grid), (std::vector<std::string>{"Kerbs", ""}));
        EXPECT_EQ(Om()->GetLayerCount(), 1);
        EXPECT_EQ(TreeNames(*Tree()), (std::vector<std::string>{"ROADS", "Kerbs"}));
    }
}

// The dialog of Add and Insert, as a user answers it: OK after naming the new object.
EditorDialogs NamingDialogs(std::vector<int>& answers, std::vector<std::string>& names) {
    EditorDialogs dialogs;
    const auto run = [&answers, &names](bool layer) {
        return [&answers, &names, layer](CCLObjectManager* om, QWidget*) {
            const int answer = answers.front();
            answers.erase(answers.begin());
            if (answer == platform::IDOK) {
                const std::string name = names.front();
                names.erase(names.begin());
                // The object already exists and is current when its dialog runs, so naming it is a
                // rename.
                layer ? om->RenameCurrentLayer(name) : om->RenameCurrentCodelist(name);
            }
            return answer;
        };
    };
    dialogs.codelist_sheet = run(false);
    dialogs.layer_dialog = run(true);
    return dialogs;
}

TEST_F(ListViews, AddAndInsertThroughTheirDialogs) {
    Start();
    std::vector<int> answers;
    std::vector<std::string> names;
    List()->SetDialogs(NamingDialogs(answers, names));
    TypeTwoLists();
    // Cancel deletes only the new list; OK adds its row and item, the author from the last row.
    answers = {platform::IDCANCEL, platform::IDOK, platform::IDOK};
    names = {"LAKES", "PATHS"};
    List()->OnCommand(ID_CODELIST_NEW);
    EXPECT_EQ(Column1(Grid()), (std::vector<std::string>{"ROADS", "RIVERS", ""}));
    List()->OnCommand(ID_CODELIST_NEW);
    EXPECT_EQ(Column1(Grid()), (std::vector<std::string>{"ROADS", "RIVERS", "LAKES", ""}));
    // Add takes the author from the last row, RIVERS, which had it from ROADS.
    EXPECT_EQ(Grid().GetItemText(3, 2), "Ann Lee");
    // Insert places the new list before the current one, so PATHS comes between ROADS and RIVERS.
    Om()->SelectCodelist("RIVERS");
    List()->OnCommand(ID_CODELIST_INSERT);
    EXPECT_EQ(Column1(Grid()), (std::vector<std::string>{"ROADS", "PATHS", "RIVERS", "LAKES", ""}));
    EXPECT_EQ(Om()->GetCodelistName(1), "PATHS");

    CKELMOLayerView* view = ShowLayers("ROADS");
    ASSERT_NE(view, nullptr);
    view->SetDialogs(NamingDialogs(answers, names));
    // The same vectors serve the layer view. The first Add makes Kerbs, the second is cancelled,
    // and the insert before Kerbs makes Edges.
    answers = {platform::IDOK, platform::IDCANCEL, platform::IDOK};
    names = {"Kerbs", "Edges"};
    view->OnCommand(ID_LAYER_NEW);
    view->OnCommand(ID_LAYER_NEW);
    // Selected again, because the cancelled Add came in between and the insert depends on the
    // current layer.
    Om()->SelectLayer("Kerbs");
    view->OnCommand(ID_LAYER_INSERT);
    EXPECT_EQ(Column1(*view->Grid()), (std::vector<std::string>{"Edges", "Kerbs", ""}));
    EXPECT_EQ(Om()->GetLayerCount(), 2);
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(ListViews, FileCommandStates) {
    Start();
    // Asks the view for a command's state as a menu would, and also checks that the view handles
    // the command at all.
    auto enabled = [&](unsigned id) {
        platform::ui::CmdUI ui;
        ui.id = int(id);
        EXPECT_TRUE(List()->OnUpdateCmdUI(ui));
        return ui.enabled;
    };
    EXPECT_FALSE(enabled(ID_FILE_SAVE)) << "no current list";
    EXPECT_FALSE(enabled(ID_FILE_SAVE_AS));
    EXPECT_FALSE(enabled(ID_SAVE_ALL));
    TypeInto(Grid(), 1, 1, "ROADS");
    Om()->SelectCodelist("ROADS");
    EXPECT_TRUE(enabled(ID_FILE_SAVE)) << "a new list";
    EXPECT_TRUE(enabled(ID_FILE_SAVE_AS));
    EXPECT_TRUE(enabled(ID_SAVE_ALL));
    EXPECT_FALSE(enabled(ID_FILE_PRINT));

    // Save of a never saved list asks for a file with the list's name, then everything is saved.
    files_.Answer(dir_.path() + "/ROADS.crf");
    ASSERT_TRUE(List()->OnCmdMsg(int(ID_FILE_SAVE)));
    ASSERT_EQ(files_.Shown().size(), 1u);
    EXPECT_EQ(files_.Shown()[0].initial_name, "ROADS");
    EXPECT_TRUE(platform::FileExists(dir_.path() + "/ROADS.crf"));
    // With nothing left to save, Save and Save all switch off. Save As stays on, since it needs a
    // current list and not a change.
    EXPECT_FALSE(enabled(ID_FILE_SAVE));
    EXPECT_TRUE(enabled(ID_FILE_SAVE_AS));
    EXPECT_FALSE(enabled(ID_SAVE_ALL));
    EXPECT_FALSE(enabled(ID_FILE_PRINT));
}

TEST_F(ListViews, RefusedNameInSaveAsIsReported) {
    Start();
    TypeTwoLists();
    Om()->SelectCodelist("ROADS");
    // The file name would become the list's name, and RIVERS is taken by the other list. Nothing
    // is written and ROADS keeps its name.
    files_.Answer(dir_.path() + "/RIVERS.crf");
    List()->OnCommand(ID_FILE_SAVE_AS);
    EXPECT_EQ(boxes_.Shown().size(), 1u) << "the refusal says why";
    EXPECT_FALSE(platform::FileExists(dir_.path() + "/RIVERS.crf"));
    EXPECT_EQ(Om()->GetCurrentCodelistName(), "ROADS");

    // Save all: the dialog cancelled for one new list skips it and goes on.
    boxes_.Clear();
    // No value stands for a cancelled dialog. The answers are used in list order: ROADS is skipped
    // and RIVERS saved.
    files_.Answer(std::nullopt);
    files_.Answer(dir_.path() + "/RIVERS.crf");
    // A skipped list does not count as a failure, so the result is still true.
    EXPECT_TRUE(List()->SaveAllCodelists());
    EXPECT_TRUE(platform::FileExists(dir_.path() + "/RIVERS.crf"));
    EXPECT_FALSE(platform::FileExists(dir_.path() + "/ROADS.crf"));
    EXPECT_TRUE(boxes_.Shown().empty());
}

// A list that cannot be written (a layer without a name) says why, in a list view as in the
// tree, and Save all answers false.
TEST_F(ListViews, SaveAllThatCannotWriteAListSaysWhy) {
    Start();
    TypeInto(Grid(), 1, 1, "ROADS");
    Om()->SelectCodelist("ROADS");
    // This first save gives ROADS a file, so the later one has no need to ask for a name and goes
    // straight to writing.
    files_.Answer(dir_.path() + "/ROADS.crf");
    ASSERT_TRUE(List()->SaveAllCodelists());
    ASSERT_TRUE(boxes_.Shown().empty());
    Om()->SelectCodelist("ROADS");
    // A layer without a name is what makes the list impossible to write; adding it also marks the
    // list as modified.
    Om()->NewLayer("");
    ASSERT_TRUE(Om()->IsModified());
    EXPECT_FALSE(List()->SaveAllCodelists());
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    // Masked, because the type also carries other bits, such as the buttons.
    EXPECT_EQ(boxes_.Shown()[0].type & platform::MB_ICONERROR, platform::MB_ICONERROR);
    // After the failed save the change must still count as unsaved, or it could be lost on
    // leaving.
    EXPECT_TRUE(Om()->IsModified());
}

TEST_F(ListViews, ExitAsksAndCancelKeepsEverything) {
    Start();
    TypeInto(Grid(), 1, 1, "ROADS");
    boxes_.Answer(platform::IDCANCEL);
    List()->OnCommand(ID_APP_EXIT);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text, "Do you want to save?");
    EXPECT_EQ(boxes_.Shown()[0].caption, "Kelmo");
    // Lets pending events run, so that a close that was only posted would take effect before the
    // window is checked.
    QTest::qWait(20);
    EXPECT_TRUE(main_->isVisible());
    EXPECT_EQ(Om()->GetCodelistName(0), "ROADS");
    // Cancel ends the exit as a whole, so no file dialog for the unsaved list may follow.
    EXPECT_TRUE(files_.Shown().empty());
}

// Leaving keeps the column widths, also when nothing changed or the lists are not saved.
TEST_F(ListViews, ExitWritesTheColumnWidths) {
    const platform::AppProfile profile{"Tervik\\Sondrix", "Kelmo"};
    platform::AppProfile::SetCurrent(profile);
    // `answer` counts only in the case with changes; without them no question appears.
    const struct {
        const char* what;
        bool changed;
        int answer;
    } cases[] = {{"nothing changed", false, 0}, {"changes not saved", true, platform::IDNO}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        if (c.changed) TypeInto(Grid(), 1, 1, "ROADS");
        // The grid's width is four times the stored unit, so 4 * 37 = 148 has to be saved as 37.
        Grid().SetColumnWidth(1, 4 * 37);
        boxes_.Clear();
        if (c.changed) boxes_.Answer(c.answer);
        List()->OnCommand(ID_APP_EXIT);
        EXPECT_EQ(boxes_.Shown().size(), c.changed ? 1u : 0u);
        EXPECT_EQ(profile.GetInt("KELMOListCtrlWidthes", "CodelistName", 0), 37);
        // Sets another width, so that the 37 of this round cannot satisfy the check of the next
        // one.
        profile.WriteInt("KELMOListCtrlWidthes", "CodelistName", 13);
        main_.reset();
    }
}

}  // namespace
}  // namespace kelmo
