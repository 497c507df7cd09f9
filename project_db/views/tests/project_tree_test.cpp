// The project tree beside the list: its nodes with and without the tasks' views, the property
// view each node opens, the sheet page the list's Properties opens, the counts read again,
// right clicks and the Delete key.
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <cstring>

#include "platform/message_box.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/snapshot.h"
#include "project_db/views/core/project_cells.h"
#include "project_db/views/core/view_ids.h"
#include "project_db/views/core/view_records.h"
#include "project_db/views/project_tree.h"
#include "project_db/views/project_view.h"
#include "project_db/views/tests/support/views_fixture.h"

namespace merrow_views::testing {
namespace {

using Texts = std::vector<std::string>;

// Shared start for the tests of the tree. The helpers read window_, so a test calls Open before it
// uses them.
class ProjectTreeTest : public ViewsTest {
protected:
    // Both projects are in the database before the window opens, so the first fill already finds
    // them. The method must stay void because ASSERT_TRUE returns without a value, and it leaves
    // only Open, not the test that called it.
    void Open(TaskSet set = {}) {
        db_.AddProject("Mill", db_.Path("jobs/Mill"), 1);
        db_.AddProject("Pond", db_.Path("jobs/Pond"), 1);
        Start(set);
        window_ = OpenManagement();
        ASSERT_TRUE(window_);
    }
    // Walks two levels below the root and compares the text of column 0. Without a child name the
    // project's own node is the answer; an unknown project or child gives null. Tests look a node
    // up again rather than keep the pointer, which also lets them check that a node is gone.
    HTREEITEM Node(const std::string& project, const std::string& child = {}) const {
        HTREEITEM root = window_.tree->GetRootItem();
        for (int i = 0; root && i < root->childCount(); ++i) {
            HTREEITEM p = root->child(i);
            if (p->text(0).toStdString() != project) continue;
            if (child.empty()) return p;
            for (int c = 0; c < p->childCount(); ++c)
                if (p->child(c)->text(0).toStdString() == child) return p->child(c);
        }
        return nullptr;
    }
    // A null node gives an empty list, so a missing project shows up as a failed comparison and
    // not as a crash.
    static Texts Children(HTREEITEM node) {
        Texts texts;
        for (int i = 0; node && i < node->childCount(); ++i)
            texts.push_back(node->child(i)->text(0).toStdString());
        return texts;
    }
    // Titles in the order shown, top level only, so a changed order fails as well as a missing
    // row.
    Texts PropertyTitles() const {
        Texts titles;
        QTreeWidget* view = window_.list->PropertyView();
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            titles.push_back(view->topLevelItem(i)->text(0).toStdString());
        return titles;
    }

    ManagementWindow window_;
};

TEST_F(ProjectTreeTest, ProjectsHaveTheirPagesAndTheTasksViewsWhenOffered) {
    // The default TaskSet leaves the tasks' views out, so a project has only its four fixed pages.
    Open();
    EXPECT_EQ(window_.tree->GetRootItem()->text(0).toStdString(), "Projects");
    EXPECT_EQ(window_.tree->headerItem()->text(0).toStdString(), "Contents");
    EXPECT_EQ(Children(window_.tree->GetRootItem()), (Texts{"Mill", "Pond"}));
    EXPECT_EQ(Children(Node("Mill")),
              (Texts{"General", "Coordinates", "Dictionary", "Statistics"}));
    EXPECT_EQ(window_.view->GetRightView(1, 0), nullptr) << "no task offers a view";
}

TEST_F(ProjectTreeTest, TaskNodesShowTheTasksViewsOfTheProject) {
    // With views on, the tasks' nodes follow the fixed pages; those keep their places.
    Open({.views = true});
    EXPECT_EQ(Children(Node("Pond")),
              (Texts{"General", "Coordinates", "Dictionary", "Statistics", "Points", "Antennas"}));
    window_.tree->SelectItem(Node("Pond", "Points"));
    // The cast gives null when the right pane still holds the list or another view, so this also
    // proves that the pane was switched.
    auto* points = dynamic_cast<FakePointView*>(window_.view->GetRightPane());
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->project_name, "Pond");
    // Exactly one entry is expected: a second refresh on the same selection would fail here.
    EXPECT_EQ(points->refreshed, std::vector<int>{1});
    platform::ui::SaveSnapshot(Host().FrameOf(window_.view), "project_tree_points");

    window_.tree->SelectItem(Node("Mill", "Antennas"));
    auto* antennas = dynamic_cast<FakeAntennaView*>(window_.view->GetRightPane());
    ASSERT_NE(antennas, nullptr);
    // The expected location is built from the stored record, with the path and the file name
    // joined by a bar, so the test doesn't depend on where the fixture puts its folders.
    _PROJECT mill{};
    ASSERT_TRUE(db_.Record("Mill", &mill));
    EXPECT_EQ(antennas->location, std::string(mill.SZPROJECTPATH) + "|" + mill.SZPROJECTFILENAME);

    // A fixed page must bring the list itself back to the pane after a task's view was there.
    window_.tree->SelectItem(Node("Mill", "General"));
    EXPECT_EQ(window_.view->GetRightPane(), window_.list);
}

TEST_F(ProjectTreeTest, NodesOpenTheirPropertyViewAndPage) {
    Open();
    // One row for each node: the property titles in order and the index of the active view. The
    // project node and General share page 0 but not their titles, so both are checked.
    struct Case {
        const char* node;  // below "Pond"; empty: the project node
        Texts titles;
        int page;
    } cases[] = {
        {"",
         {"Name", "Location", "Date Created", "Last Used", "Last Archived", "Coordinate System",
          "Avg. Limit Hgt.", "Avg. Limit Pos.", "Time Zone", "Manager", "Client", "Street",
          "Map Reference", "Print Header", "Print Footer", "Note"},
         0},
        {"General",
         {"Name", "Location", "Time Zone", "Date Created", "Last Used", "Last Archived", "Note"},
         0},
        {"Coordinates",
         {"Name", "Location", "Coordinate System", "Avg. Limit Hgt.", "Avg. Limit Pos."},
         1},
        {"Dictionary",
         {"Name", "Location", "Manager", "Client", "Street", "Map Reference", "Print Header",
          "Print Footer", "Note"},
         2},
        {"Statistics",
         {"Name", "Location", "Date Created", "Last Used", "Last Archived", "No. Stations",
          "No. Baselines"},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        // For the first row the child name is empty, and Node then returns the project node
        // itself.
        window_.tree->SelectItem(Node("Pond", c.node));
        EXPECT_EQ(PropertyTitles(), c.titles);
        EXPECT_EQ(window_.tree->GetActiveView(), c.page);
        // Row 0 is Name, and its second column must hold the project's name: right titles alone
        // would not show whose values are filled in.
        EXPECT_EQ(window_.list->PropertyView()->topLevelItem(0)->text(1).toStdString(), "Pond");
    }
    // The root stands for no project, so the property view loses its item and is hidden.
    window_.tree->SelectItem(window_.tree->GetRootItem());
    EXPECT_EQ(window_.list->PropertyViewItem(), nullptr);
    EXPECT_FALSE(window_.list->PropertyView()->isVisible());

    // The list's Properties opens the sheet on the page the tree showed last.
    window_.tree->SelectItem(Node("Pond", "Dictionary"));
    platform::ui::SaveSnapshot(Host().FrameOf(window_.view), "project_tree_dictionary");
    // Starts at a value no page has, so a sheet that never opens fails the check at the end
    // instead of passing by chance.
    int page = -1;
    // The answers to the sheet and to the menu are both set up before the right click that starts
    // the chain.
    OnNextModal([&](QWidget* modal) {
        page = dynamic_cast<platform::ui::PropertySheet*>(modal)->ActiveIndex();
        Press(modal, platform::IDCANCEL);
    });
    ChooseFromNextMenu(ID_PROJECT_PROPERTIES);
    RightClickLine(window_.list, LineOf(window_.list, "Pond"));
    Pump(0);
    EXPECT_EQ(page, 2);
}

TEST_F(ProjectTreeTest, StatisticsNodeReadsTheCountsAgain) {
    Open();
    // Another node of the same project is selected before the counts are written, so the later
    // step to Statistics is a real change of selection and has to fetch the new values.
    window_.tree->SelectItem(Node("Mill", "General"));
    _projectSTATISTICS counts;
    // Two different numbers, so stations and baselines put in each other's column would be
    // noticed.
    counts.nStations = 12;
    counts.nBaselines = 30;
    // The blob is the raw bytes of the struct, with its length given, since zero bytes inside
    // would end a plain C string early.
    db_.WriteBlob("Mill", kStatisticsBlob, kStatisticsBlobType,
                  std::string(reinterpret_cast<const char*>(&counts), sizeof counts));
    window_.tree->SelectItem(Node("Mill", "Statistics"));
    const int line = LineOf(window_.list, "Mill");
    EXPECT_EQ(Cell(window_.list, line, kColStations), "12");
    EXPECT_EQ(Cell(window_.list, line, kColBaselines), "30");
    QTreeWidget* view = window_.list->PropertyView();
    // Row 5 is No. Stations: Name, Location and the three dates take rows 0 to 4 on this page.
    EXPECT_EQ(view->topLevelItem(5)->text(1).toStdString(), "12");
}

TEST_F(ProjectTreeTest, RightClicksOpenTheListsMenuForTheirNode) {
    Open();
    // Indexing a map with an id it lacks gives false. The true checks below therefore need an
    // entry, while the false one also holds when the command isn't in the menu at all.
    std::map<unsigned, bool> on_project, on_root;
    // Scrolling to the node also expands its parents. Without that, a node in a closed branch has
    // no valid rectangle to click in.
    window_.tree->scrollToItem(Node("Mill", "Coordinates"));
    ChooseFromNextMenu(0, &on_project);
    RightClick(window_.tree->viewport(),
               window_.tree->visualItemRect(Node("Mill", "Coordinates")).center());
    Pump(0);
    // The click alone must move the selection, as nothing selected this node before.
    EXPECT_EQ(window_.tree->GetSelectedItem(), Node("Mill", "Coordinates")) << "it is selected";
    ChooseFromNextMenu(0, &on_root);
    RightClick(window_.tree->viewport(),
               window_.tree->visualItemRect(window_.tree->GetRootItem()).center());
    Pump(0);
    EXPECT_TRUE(on_project[ID_PROJECT_PROPERTIES]);
    EXPECT_TRUE(on_project[ID_PROJECT_COPY]);
    EXPECT_FALSE(on_root[ID_PROJECT_PROPERTIES]);
    EXPECT_TRUE(on_root[ID_PROJECT_NEW]);
}

TEST_F(ProjectTreeTest, DeleteKeyTakesTheLineOutOfTheListOnly) {
    Open();
    window_.tree->SelectItem(Node("Mill", "Dictionary"));
    window_.tree->setFocus();
    // sendEvent delivers at once and doesn't take ownership, so the event can live on the stack
    // and the results can be checked on the next line.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(window_.tree, &press);
    EXPECT_EQ(Node("Mill"), nullptr);
    EXPECT_EQ(LineNames(window_.list), Texts{"Pond"});
    // Both projects are still stored: the key removes the line from the view, not the project from
    // the database.
    EXPECT_EQ(db_.ProjectNames(), (Texts{"Mill", "Pond"}));
    EXPECT_EQ(window_.list->PropertyViewItem(), nullptr);
    // Mill is still in the database here, so a redraw could bring it back; it must not.
    window_.tree->RedrawTree(1, 1, 0);
    EXPECT_EQ(Children(window_.tree->GetRootItem()), Texts{"Pond"}) << "the line stays out";
}

}  // namespace
}  // namespace merrow_views::testing
