#pragma once
// The test host of the project database views: no program of the suite opens them, so the
// tests open them from a main window of their own with an MDI area, over a real project
// database in a temporary folder, and drive them as a user would: menus, modal sheets and
// dialogs are answered from timers while they are up.
#include <QPoint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "outside/class_extensions/tests/support/ui_driver.h"
#include "platform/runtime_class.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/mdi.h"
#include "project_db/engine/proj_db.h"

class CExplorerView;
class QAction;
class QMenu;
class QWidget;

namespace merrow_views::testing {

// The project database of one test: "ProjDb.db" in a temporary folder, with helpers that read
// what the views stored.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    const std::string& Folder() const { return dir_.path(); }
    // A folder below the test's folder (not made).
    std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }

    // The stored record of a project, or nothing.
    bool Record(const std::string& name, _PROJECT* out) const;
    std::vector<std::string> ProjectNames() const;
    // A blob's payload (a project's, or an owner-less one for an empty name); empty when the
    // blob is missing.
    std::string Blob(const std::string& project, const char* id, int32_t type) const;
    bool HasBlob(const std::string& project, const char* id, int32_t type) const;
    // Replaces a blob's payload (made when missing).
    void WriteBlob(const std::string& project, const char* id, int32_t type,
                   const std::string& bytes) const;
    // Adds a project directly (type 1 needs no tasks); its record as stored.
    _PROJECT AddProject(const std::string& name, const std::string& folder, int32_t type = 1,
                        double last_used = 0) const;

private:
    platform::testing::ScopedTempDir dir_{"merrow-views"};
    platform::testing::ScopedEnv env_;
    IProjDb* db_ = nullptr;
};

// The classes of one window kind, made by name as a hosting program's template would.
struct WindowClasses {
    const CRuntimeClass* document;
    const CRuntimeClass* frame;
    const CRuntimeClass* view;
};

// A main window with an MDI area and one document template per window kind.
class ViewsHost {
public:
    ViewsHost();
    ~ViewsHost();
    platform::ui::MdiFrame& Frame() { return *frame_; }

    // Opens a new window of that kind; its explorer view, or null when it could not be made.
    CExplorerView* Open(const WindowClasses& classes);
    // The child frame around a view.
    platform::ui::MdiChildFrame* FrameOf(QWidget* view) const;

private:
    std::unique_ptr<platform::ui::MdiFrame> frame_;
    std::vector<platform::ui::DocTemplate*> templates_;
};

// The drivers of the class-extension tests: menus, modal windows, fields, right clicks.
using class_extensions::testing::ChooseFromNextMenu;
using class_extensions::testing::FinishInPlaceEdit;
using class_extensions::testing::InPlaceEditOf;
using class_extensions::testing::IsEnabled;
using class_extensions::testing::OnNextModal;
using class_extensions::testing::Press;
using class_extensions::testing::Pump;
using class_extensions::testing::RightClick;
using class_extensions::testing::RightClickHeader;
using class_extensions::testing::RightClickLine;
using class_extensions::testing::TypeInto;
using class_extensions::testing::WaitFor;

}  // namespace merrow_views::testing
