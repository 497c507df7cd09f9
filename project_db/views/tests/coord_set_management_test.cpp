// The tree of projects and coordinate sets, the management view in its three modes with its
// page and sheet, and the selection view of two rows, over a real database and the fakes of
// the coordinate-set task and its views.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "platform/ui/property_sheet.h"
#include "platform/ui/snapshot.h"
#include "project_db/views/coord_set_management.h"
#include "project_db/views/coord_set_selection.h"
#include "project_db/views/core/view_ids.h"
#include "project_db/views/project_coord_set_tree.h"
#include "project_db/views/project_tree.h"
#include "project_db/views/project_view.h"
#include "project_db/views/tests/support/fake_coord_sets.h"
#include "project_db/views/tests/support/views_fixture.h"

namespace merrow_views::testing {
namespace {

using Names = std::vector<std::string>;
using platform::ui::PropertySheet;

// Walks the columns of a row until GetRightView returns null, so the names come in the order of
// the indexes the tests use, for instance (1, 0) for the coordinate-set list. The panes must also
// be CObjects with a runtime class, as the result of the cast is used unchecked.
std::vector<std::string> RightClasses(CExplorerView* view, int row = 0) {
    std::vector<std::string> names;
    for (int i = 0; QWidget* pane = view->GetRightView(i, row); ++i)
        names.push_back(dynamic_cast<CObject*>(pane)->GetRuntimeClass()->m_lpszClassName);
    return names;
}

// Each property is a row of the property view with its title in column 0. A list without a
// property view gives no titles, as does an empty one.
std::vector<std::string> PropertyTitles(CReportView* list) {
    std::vector<std::string> titles;
    QTreeWidget* view = list->PropertyView();
    for (int i = 0; view && i < view->topLevelItemCount(); ++i)
        titles.push_back(view->topLevelItem(i)->text(0).toStdString());
    return titles;
}

// Projects go into the database with Fill before Start, sets into the fake task with AddSets after
// it. Bridge and North have a last-use time, Canal and South none, which decides the line a list
// selects at first.
class CoordSetManagementTest : public ViewsTest {
protected:
    void Fill() {
        db_.AddProject("Bridge", db_.Path("jobs/Bridge"), 1, 59000.5);
        db_.AddProject("Canal", db_.Path("jobs/Canal"), 1);
    }
    // Needs a Start with coord_sets on, as the sets belong to that fake task.
    void AddSets() {
        Tasks().coord_sets()->Add("North", 59010.0);
        Tasks().coord_sets()->Add("South");
    }
    // Opens the document, frame and view classes without setting a mode, which gives the tree of
    // projects and sets together. The other modes need SetMode before Create and so a window made
    // by the test.
    CExplorerView* OpenManagementMode0() {
        return OpenWindow({&RuntimeClass_CProjectCoordSetManagementDoc,
                           &RuntimeClass_CProjectCoordSetManagementChildFrame,
                           &RuntimeClass_CProjectCoordSetManagementView});
    }
};

TEST_F(CoordSetManagementTest, OneTreeOfProjectsAndCoordinateSetsWithPagesAndTaskViews) {
    Fill();
    Start({.views = true, .coord_sets = true});
    AddSets();
    CExplorerView* view = OpenManagementMode0();
    ASSERT_NE(view, nullptr);
    // The position in this list is the first index of GetRightView below: 0 for the projects, 1
    // for the coordinate sets.
    EXPECT_EQ(RightClasses(view), (Names{"CProjectView", "CCoordSetView", "CCoordSetPointView",
                                         "CCorePointView", "CAntennaView"}));
    auto* tree = dynamic_cast<CProjectCoordSetTree*>(view->GetLeftPane());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->headerItem()->text(0).toStdString(), "Contents");
    EXPECT_EQ(Children(NodeAt(tree, {"Projects"})), (Names{"Bridge", "Canal"}));
    EXPECT_EQ(Children(NodeAt(tree, {"Projects", "Bridge"})),
              (Names{"General", "Coordinates", "Dictionary", "Statistics", "Points", "Antennas"}));
    EXPECT_EQ(Children(NodeAt(tree, {"Coordinate Sets"})), (Names{"North", "South"}));
    EXPECT_EQ(Children(NodeAt(tree, {"Coordinate Sets", "North"})),
              (Names{"General", "Dictionary", "Statistics", "Points"}));
    // 35 is the length of the expected text; whatever the frame adds after it is left out of the
    // comparison.
    EXPECT_EQ(Host().FrameOf(view)->windowTitle().toStdString().substr(0, 35),
              "Project / Coordinate-Set Management");

    auto* projects = dynamic_cast<CProjectView*>(view->GetRightView(0, 0));
    auto* sets = dynamic_cast<FakeCoordSetView*>(view->GetRightView(1, 0));
    ASSERT_TRUE(projects && sets);
    EXPECT_FALSE(projects->MultiSelection());
    EXPECT_FALSE(sets->MultiSelection());
    // Each page node opens the property view on its columns and is the page shown last.
    struct {
        Names path;
        CReportView* list;
        Names titles;
        // The number names the page and not the node's place among its siblings: a set has no
        // Coordinates node, so Dictionary is its second child but still page 2, and Statistics its
        // third but page 3.
        int page;
    } pages[] = {
        {{"Projects", "Bridge", "Coordinates"},
         projects,
         {"Name", "Location", "Coordinate System", "Avg. Limit Hgt.", "Avg. Limit Pos."},
         1},
        {{"Projects", "Bridge", "Statistics"},
         projects,
         {"Name", "Location", "Date Created", "Last Used", "Last Archived", "No. Stations",
          "No. Baselines"},
         3},
        {{"Coordinate Sets", "North", "Dictionary"},
         sets,
         {"Name", "Manager", "Client", "Street", "Map Ref.", "Header", "Footer", "Note"},
         2},
        {{"Coordinate Sets", "South", "Statistics"},
         sets,
         {"Name", "Created", "Last Used", "Points"},
         3},
        {{"Coordinate Sets", "South", "General"},
         sets,
         {"Name", "Location", "Created", "Last Used", "Note"},
         0},
    };
    for (const auto& p : pages) {
        HTREEITEM node = NodeAt(tree, p.path);
        ASSERT_NE(node, nullptr) << p.path.back();
        tree->SelectItem(node);
        EXPECT_EQ(view->GetRightPane(), p.list) << p.path[1] << " " << p.path[2];
        EXPECT_EQ(PropertyTitles(p.list), p.titles) << p.path[1] << " " << p.path[2];
        EXPECT_EQ(tree->GetActiveView(), p.page) << p.path[1] << " " << p.path[2];
    }
    // The Dictionary and General nodes of the sets left no note: the counts are read for the
    // Statistics node alone, here South's.
    EXPECT_EQ(sets->notes, Names{"statistics South 1"}) << "the counts were read first";

    // The point and antenna nodes hand their record to the task's view.
    tree->SelectItem(NodeAt(tree, {"Coordinate Sets", "North", "Points"}));
    auto* set_points = dynamic_cast<FakeCoordSetPointView*>(view->GetRightPane());
    ASSERT_NE(set_points, nullptr);
    // The order matters: the set has to be handed over before the refresh, or the view would
    // refresh without knowing which set to show.
    EXPECT_EQ(set_points->notes, (Names{"set North", "refresh 0 1"}));
    tree->SelectItem(NodeAt(tree, {"Projects", "Canal", "Points"}));
    auto* points = dynamic_cast<FakePointView*>(view->GetRightPane());
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->project_name, "Canal");
    tree->SelectItem(NodeAt(tree, {"Projects", "Canal", "Antennas"}));
    auto* antennas = dynamic_cast<FakeAntennaView*>(view->GetRightPane());
    ASSERT_NE(antennas, nullptr);
    // A find() result of 0 means that the location begins with the project's folder; what follows
    // the folder is left open.
    EXPECT_EQ(antennas->location.find(db_.Path("jobs/Canal/")), 0u);

    tree->SelectItem(NodeAt(tree, {"Projects", "Bridge"}));
    platform::ui::SaveSnapshot(Host().FrameOf(view), "coord_set_management_window");

    // The Delete key on a record asks its list to take the line out; the tree keeps no node
    // of its own for it.
    tree->SelectItem(NodeAt(tree, {"Coordinate Sets", "South"}));
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the list and the tree can be checked at
    // once.
    QApplication::sendEvent(tree, &del);
    EXPECT_EQ(sets->LineOf("South"), -1);
    EXPECT_EQ(Children(NodeAt(tree, {"Coordinate Sets"})), Names{"North"});
    EXPECT_NE(Tasks().coord_sets()->Find("South"), nullptr) << "the set itself stays";
}

TEST_F(CoordSetManagementTest, WithoutTheCoordinateSetTaskItsBranchIsUnavailable) {
    Fill();
    Start();
    CExplorerView* view = OpenManagementMode0();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(RightClasses(view), Names{"CProjectView"});
    auto* tree = dynamic_cast<CProjectCoordSetTree*>(view->GetLeftPane());
    ASSERT_NE(tree, nullptr);
    HTREEITEM sets = NodeAt(tree, {"Coordinate Sets"});
    ASSERT_NE(sets, nullptr);
    EXPECT_EQ(sets->childCount(), 0);
    EXPECT_EQ(Image(tree, sets), tree->StopClosedFolderIcon());
    // No point or antenna view: the projects have their pages only.
    EXPECT_EQ(Children(NodeAt(tree, {"Projects", "Canal"})),
              (Names{"General", "Coordinates", "Dictionary", "Statistics"}));
}

// The view made for each mode, in a window of the test's own.
TEST_F(CoordSetManagementTest, EachModeChoosesItsTreeAndViews) {
    Fill();
    struct {
        int mode;
        TaskSet tasks;
        const char* tree;
        // The right-hand views shrink with the tasks. In mode 2 without the coordinate-set task
        // there is nothing to put on the right, so the list is empty, yet the view is still
        // created with the project tree.
        Names right;
        int mode_after;
    } cases[] = {
        {1,
         {.views = true, .coord_sets = true},
         "CProjectTree",
         {"CProjectView", "CCoordSetView", "CCorePointView", "CAntennaView"},
         1},
        {2,
         {.coord_sets = true, .coord_set_tree = true},
         "CCoordSetTree",
         {"CCoordSetView", "CCoordSetPointView"},
         2},
        // Without the task's tree mode 2 shows the project tree and goes on as mode 1; its
        // views stay those of mode 2.
        {2, {.coord_sets = true}, "CProjectTree", {"CCoordSetView", "CCoordSetPointView"}, 1},
        {2, {}, "CProjectTree", {}, 1},
        {0,
         {.coord_sets = true},
         "CProjectCoordSetTree",
         {"CProjectView", "CCoordSetView", "CCoordSetPointView"},
         0},
    };
    for (const auto& c : cases) {
        Start(c.tasks);
        if (c.tasks.coord_sets) AddSets();
        // Declared before the view and so destroyed after it: a Qt parent deletes the children it
        // still has, and the view created inside this window is on the stack.
        QWidget window;
        window.resize(900, 500);
        CProjectCoordSetManagementView view(0);
        // The mode has to be known before Create, which picks the tree and the right-hand views by
        // it.
        view.SetMode(c.mode);
        ASSERT_TRUE(view.Create(&window)) << c.mode;
        view.InitialUpdateAll();
        EXPECT_EQ(
            std::string(
                dynamic_cast<CObject*>(view.GetLeftPane())->GetRuntimeClass()->m_lpszClassName),
            c.tree)
            << c.mode;
        EXPECT_EQ(RightClasses(&view), c.right) << c.mode;
        // Read after Create, since a missing tree changes it: mode 2 started without
        // coord_set_tree reads 1 here.
        EXPECT_EQ(view.Mode(), c.mode_after);
        if (auto* tree = dynamic_cast<CProjectTree*>(view.GetLeftPane())) {
            EXPECT_EQ(tree->GetSplitterParent(), &view);
        }
        if (auto* tree = dynamic_cast<FakeCoordSetTree*>(view.GetLeftPane())) {
            EXPECT_EQ(tree->splitter_parent, &view);
        }
        EXPECT_NE(view.CurrentSelection(), nullptr) << "the tree chose its first node";
    }
}

// A sheet that records what the management sheet hands on.
class ProbeSheet : public CProjectCoordSetManagementPropertySheet {
public:
    using CProjectCoordSetManagementPropertySheet::CProjectCoordSetManagementPropertySheet;
    // Notes the list's id and the first text of the line, as in "1 Bridge" from the project list
    // or "2 North" from the coordinate sets; a null line leaves the id alone. The call is not
    // passed on to the base class.
    void OnSelectionChanged(int view_id, CReportViewItem* line) override {
        lines.push_back(std::to_string(view_id) +
                        (line ? " " + std::string(line->GetText(0)) : ""));
    }
    // This overload reports tree nodes, noted by the list line behind them. A node without a line,
    // or no node at all, is noted as "(no line)".
    void OnSelectionChanged(_ITEMDATA*, _ITEMDATA* new_data) override {
        nodes.push_back(new_data && new_data->pReportViewItem
                            ? new_data->pReportViewItem->GetText(0)
                            : "(no line)");
    }
    void OnDlgItemExchanged() override { ++exchanged; }
    std::vector<std::string> lines, nodes;
    // Tells when the management page is set up: the test waits for the value 1 before it looks at
    // the sheet.
    int exchanged = 0;
};

TEST_F(CoordSetManagementTest, SheetHandsOnEverySelectionAndItsPageTheButton) {
    Fill();
    Start({.coord_sets = true, .coord_set_tree = true});
    AddSets();
    for (int mode : {0, 1, 2}) {
        ProbeSheet sheet(mode);
        bool enabled_at_start = false, enabled_on_settings = true;
        OnNextModal([&](QWidget* modal) {
            CProjectCoordSetManagementView* view = sheet.ManagementPage().GetView();
            ASSERT_TRUE(WaitFor([&] { return sheet.exchanged == 1; }));
            enabled_at_start = sheet.Button(PropertySheet::kApply)->isEnabled();
            auto* tree = dynamic_cast<CTreeViewEx*>(view->GetLeftPane());
            // Nothing has been chosen yet, so the tree must stand on its first node, and the
            // sheet's current selection must be the very item data of that node, not a copy.
            EXPECT_EQ(tree->GetSelectedItem(), tree->GetRootItem());
            EXPECT_EQ(sheet.CurrentSelection(), tree->GetItemData(tree->GetRootItem()));
            // Mode 0 alone has both the Coordinate Sets branch and the set list at index 1. The
            // node is reported through the item overload and the line through the one with the
            // view id, hence the two checks after the sheet has closed.
            if (mode == 0) {
                tree->SelectItem(NodeAt(tree, {"Coordinate Sets", "South"}));
                auto* sets = dynamic_cast<FakeCoordSetView*>(view->GetRightView(1, 0));
                sets->SelectLine(sets->LineOf("South"));
            }
            // Leaving the page takes the button away.
            sheet.ManagementPage().OnKillActive();
            enabled_on_settings = sheet.Button(PropertySheet::kApply)->isEnabled();
            platform::ui::SaveSnapshot(modal, QString("coord_set_sheet_mode%1").arg(mode));
            modal->close();
        });
        sheet.DoModal();
        EXPECT_TRUE(enabled_at_start) << mode;
        EXPECT_FALSE(enabled_on_settings) << mode;
        EXPECT_EQ(sheet.windowTitle().toStdString(), "Project / Coordinate-Set Management");
        // The list of the mode selected what was used last once the view was in place.
        if (mode == 2)
            EXPECT_EQ(sheet.lines.front(), "2 North") << mode;
        else
            EXPECT_EQ(sheet.lines.front(), "1 Bridge") << mode;
        if (mode == 0) {
            EXPECT_EQ(sheet.nodes.back(), "South");
            EXPECT_EQ(sheet.lines.back(), "2 South");
        }
    }
}

// A selection window has two rows, each with a tree and its lists, numbered 0 above and 1 below;
// the row is the last argument of the pane getters.
class SelectionViewTest : public CoordSetManagementTest {
protected:
    CProjectCoordSetSelectionView* OpenSelection() {
        return dynamic_cast<CProjectCoordSetSelectionView*>(
            OpenWindow({&RuntimeClass_CProjectCoordSetSelectionDoc,
                        &RuntimeClass_CProjectCoordSetSelectionChildFrame,
                        &RuntimeClass_CProjectCoordSetSelectionView}));
    }
    CTreeViewEx* Tree(CProjectCoordSetSelectionView* view, int row) {
        return dynamic_cast<CTreeViewEx*>(view->GetLeftPane(row));
    }
};

TEST_F(SelectionViewTest, TheRecordChosenInOneRowCannotBeChosenInTheOther) {
    Fill();
    Start({.coord_sets = true});
    AddSets();
    // Two sets of the same text, children 2 and 3 of their branch after North and South, for the
    // check of equal names below.
    Tasks().coord_sets()->Add("Twin");
    Tasks().coord_sets()->Add("Twin");
    CProjectCoordSetSelectionView* view = OpenSelection();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetNumOfRows(), 2);
    EXPECT_EQ(RightClasses(view, 1), (Names{"CProjectView", "CCoordSetView"}));
    CTreeViewEx* upper = Tree(view, 0);
    CTreeViewEx* lower = Tree(view, 1);
    EXPECT_EQ(view->UpperView(), upper);
    EXPECT_EQ(view->LowerView(), lower);
    EXPECT_EQ(upper->topLevelItem(0)->child(0)->childCount(), 4) << "no point or antenna nodes";

    upper->SelectItem(NodeAt(upper, {"Projects", "Bridge"}));
    HTREEITEM lower_bridge = NodeAt(lower, {"Projects", "Bridge"});
    EXPECT_EQ(Image(lower, lower_bridge), lower->StopClosedFolderIcon());
    EXPECT_EQ(view->MarkedItem(1), lower_bridge);
    platform::ui::SaveSnapshot(Host().FrameOf(view), "coord_set_selection");

    // Neither the marked record nor its pages can be chosen below.
    HTREEITEM before = lower->GetSelectedItem();
    lower->SelectItem(lower_bridge);
    EXPECT_EQ(lower->GetSelectedItem(), before);
    // A page stands for its record, so it is refused along with it although its own node is not
    // the marked one.
    lower->SelectItem(NodeAt(lower, {"Projects", "Bridge", "Statistics"}));
    EXPECT_EQ(lower->GetSelectedItem(), before);
    lower->SelectItem(NodeAt(lower, {"Projects", "Canal"}));
    EXPECT_EQ(view->CurrentLowerSelection(), NodeAt(lower, {"Projects", "Canal"}));
    EXPECT_EQ(Image(upper, NodeAt(upper, {"Projects", "Canal"})), upper->StopClosedFolderIcon());

    // Another record above moves the mark; a top node clears it.
    upper->SelectItem(NodeAt(upper, {"Coordinate Sets", "North"}));
    // A row has one mark at a time; moving it must give the old node its plain folder image back.
    EXPECT_EQ(Image(lower, lower_bridge), CTreeViewEx::kClosedFolder);
    EXPECT_EQ(Image(lower, NodeAt(lower, {"Coordinate Sets", "North"})),
              lower->StopClosedFolderIcon());
    upper->SelectItem(NodeAt(upper, {"Coordinate Sets"}));
    EXPECT_EQ(view->MarkedItem(1), nullptr);
    EXPECT_EQ(Image(lower, NodeAt(lower, {"Coordinate Sets", "North"})),
              CTreeViewEx::kClosedFolder);

    // Records are matched by their texts: of two of the same text, the first is marked.
    HTREEITEM sets = NodeAt(upper, {"Coordinate Sets"});
    // child(3) is the second Twin. Its text already fits child(2) of the lower tree, so that one
    // is marked: the node's place in the branch is not compared.
    upper->SelectItem(sets->child(3));
    EXPECT_EQ(view->MarkedItem(1), NodeAt(lower, {"Coordinate Sets"})->child(2));

    // Property nodes can be refused as well; the refused node stays the row's choice.
    view->EnableSelectProperties(false);
    before = upper->GetSelectedItem();
    HTREEITEM statistics = NodeAt(upper, {"Projects", "Bridge", "Statistics"});
    upper->SelectItem(statistics);
    EXPECT_EQ(upper->GetSelectedItem(), before);
    // The two answers part here: the tree still selects the second Twin, while the view's own note
    // of the upper choice is the refused node. Code that asks the view after a refusal gets the
    // node that was tried.
    EXPECT_EQ(view->CurrentUpperSelection(), statistics);
    view->EnableSelectProperties(true);

    // Allowed, one record may be chosen in both rows, and nothing is marked.
    view->EnableEqualSelection(true);
    upper->SelectItem(NodeAt(upper, {"Projects", "Bridge"}));
    lower->SelectItem(lower_bridge);
    EXPECT_EQ(lower->GetSelectedItem(), lower_bridge);
    EXPECT_TRUE(view->IsCurrentSelectionValid());
    // With equal selection allowed, a choice can be valid and equal together; before, the same
    // node was refused in the lower row.
    EXPECT_TRUE(view->IsCurrentSelectionEqual());
}

TEST_F(SelectionViewTest, WithoutTheCoordinateSetTaskEachRowHasTwoColumns) {
    Fill();
    Start();
    CProjectCoordSetSelectionView* view = OpenSelection();
    ASSERT_NE(view, nullptr);
    // One list on the right plus the tree makes the two columns. The branch for the sets remains
    // in the tree, without children.
    EXPECT_EQ(RightClasses(view, 0), Names{"CProjectView"});
    EXPECT_EQ(RightClasses(view, 1), Names{"CProjectView"});
    EXPECT_EQ(NodeAt(Tree(view, 1), {"Coordinate Sets"})->childCount(), 0);
}

}  // namespace
}  // namespace merrow_views::testing
