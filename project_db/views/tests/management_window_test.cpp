// The project management window as a hosting program makes it: its classes by name, its
// title and panes, and the windows left when one closes.
#include <QSplitter>

#include "outside/class_extensions/explorer_view.h"
#include "platform/ui/snapshot.h"
#include "project_db/views/project_management.h"
#include "project_db/views/project_tree.h"
#include "project_db/views/project_view.h"
#include "project_db/views/tests/support/views_fixture.h"

namespace merrow_views::testing {
namespace {

using ManagementWindowTest = ViewsTest;

// The hosting program knows these classes by their runtime class alone, so each must be creatable
// without arguments and report that same class object, compared by address.
TEST_F(ManagementWindowTest, ClassesAreMadeByNameAndTheWindowHoldsTreeAndList) {
    for (const CRuntimeClass* c :
         {&RuntimeClass_CProjectManagmentChildFrame, &RuntimeClass_CProjectManagmentDoc,
          &RuntimeClass_CProjectManagmentView, &RuntimeClass_CProjectView,
          &RuntimeClass_CProjectTree}) {
        // CreateObject hands over a new object, and the caller has to delete it.
        std::unique_ptr<CObject> made(c->CreateObject());
        ASSERT_NE(made, nullptr) << c->m_lpszClassName;
        EXPECT_EQ(made->GetRuntimeClass(), c);
    }
    EXPECT_TRUE(RuntimeClass_CProjectManagmentView.IsDerivedFrom(&RuntimeClass_CExplorerView));
    EXPECT_TRUE(RuntimeClass_CProjectView.IsDerivedFrom(&RuntimeClass_CReportView));

    db_.AddProject("Viaduct", db_.Path("jobs/Viaduct"), 1);
    Start({.views = true});
    ManagementWindow window = OpenManagement();
    ASSERT_TRUE(window);
    EXPECT_EQ(window.view->GetDocument()->GetTitle(), "Project Management");
    EXPECT_EQ(window.list->GetSplitterParent(), window.view);
    EXPECT_EQ(window.tree->GetSplitterParent(), window.view);
    EXPECT_EQ(window.view->GetRightPane(), window.list) << "the list shows first";
    // The right side holds several views in one column, of which one shows at a time. Rows 1 and 2
    // come from the fakes that Start was asked for.
    EXPECT_NE(dynamic_cast<FakePointView*>(window.view->GetRightView(1, 0)), nullptr);
    EXPECT_NE(dynamic_cast<FakeAntennaView*>(window.view->GetRightView(2, 0)), nullptr);
    EXPECT_EQ(window.list->GetTreeView(), window.tree);
    EXPECT_EQ(window.tree->GetSelectedItem(), window.tree->GetRootItem());
    platform::ui::SaveSnapshot(Host().FrameOf(window.view), "project_management_window");
}

// A closed window leaves the lists that tell each other about changes; the others go on.
TEST_F(ManagementWindowTest, ClosedWindowsLeaveTheOthersWorking) {
    db_.AddProject("First", db_.Path("jobs/First"), 1);
    Start();
    ManagementWindow one = OpenManagement();
    ManagementWindow two = OpenManagement();
    ASSERT_TRUE(one && two);
    // The QPointer turns null when the list is destroyed, so the test can watch for that without
    // touching a dead object.
    QPointer<CProjectView> first = one.list;
    Host().FrameOf(one.view)->close();
    // Closing does not have to destroy the window at once; the deletion may need the event loop,
    // hence the wait.
    EXPECT_TRUE(WaitFor([&] { return first.isNull(); }));
    db_.AddProject("Second", db_.Path("jobs/Second"), 1);
    // This call visits the registered lists. One left behind by the closed window would be used
    // after its deletion here.
    CUavClient::UpdateAllViews(&RuntimeClass_CProjectView, nullptr, 0, nullptr);
    EXPECT_EQ(LineNames(two.list), (std::vector<std::string>{"First", "Second"}));
    // The surviving tree must have followed the change as well, not just the list beside it.
    EXPECT_EQ(two.tree->GetRootItem()->childCount(), 2);
    EXPECT_TRUE(Tasks().AllReleased());
}

}  // namespace
}  // namespace merrow_views::testing
