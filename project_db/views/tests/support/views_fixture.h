#pragma once
// The fixture of the window tests: one application, a project database of the test's own, the
// fakes of the tasks outside the suite and a host window, made in that order and taken down in
// the other; helpers that open the project management window and read its list.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "outside/class_extensions/explorer_view.h"
#include "platform/testing/qt_app.h"
#include "project_db/views/tests/support/fake_tasks.h"
#include "project_db/views/tests/support/views_host.h"

class CProjectTree;
class CProjectView;

namespace merrow_views::testing {

// A project management window as the host opened it.
struct ManagementWindow {
    CExplorerView* view = nullptr;
    CProjectTree* tree = nullptr;
    CProjectView* list = nullptr;
    explicit operator bool() const { return view && tree && list; }
};

class ViewsTest : public ::testing::Test {
protected:
    ViewsTest();
    ~ViewsTest() override;

    // Registers the fakes (again, when the test wants others) and makes the host.
    void Start(TaskSet set = {});
    // Opens a project management window (Start first).
    ManagementWindow OpenManagement();

    FakeTasks& Tasks() { return *tasks_; }
    ViewsHost& Host() { return *host_; }

    QApplication& app_ = platform::testing::QtApp("merrow_views_tests");
    TestDatabase db_;

private:
    std::unique_ptr<FakeTasks> tasks_;
    std::unique_ptr<ViewsHost> host_;
};

// The screen line of the project `name` in a list, -1 when it shows none.
int LineOf(const CProjectView* list, const std::string& name);
// The text of a cell as the list shows it.
std::string Cell(const CProjectView* list, int line, int column);
// The names of the lines, top to bottom.
std::vector<std::string> LineNames(const CProjectView* list);

}  // namespace merrow_views::testing
