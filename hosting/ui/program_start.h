#pragma once
// The start-up every program of the suite shares: the launch argument, the QApplication with
// the Qt platform chosen before it and the message boxes after it, the process locale, the
// program icon, the quit rule, the owners of its windows, the single-instance guard and the
// frame a second start raises and every window without another owner is owned by.
// Each program's InitInstance calls the steps in the order of its own start-up; the object
// owns the guard, the application and the boxes, and lets them go in the reverse order (the
// boxes, the application, then the guard's mutex).
//
//     bool CMyApp::InitInstance(int& argc, char** argv) {
//         if (!start_.ReadCommandLine(argc, argv)) return false;   // no window, no box
//         start_.MakeApplication(my::ProgramIcon);                // drawn once Qt runs
//         if (!start_.RunGuard(my::Strings(), my::IDR_MAINFRAME)) return false;
//         ... the profile, the document and the frame ...
//         frame_->show();
//         start_.RegisterFrame(*frame_);     // a second start raises it; it owns the boxes
//         return true;
//     }
//     int CMyApp::Run(int argc, char** argv) {
//         argc_ = argc;
//         return hosting::ui::ProgramStart::RunEventLoop(InitInstance(argc_, argv));
//     }
//
// `start_` is the application object's first member, so that it goes after the windows.
#include <QIcon>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosting/single_instance_guard.h"
#include "platform/string_table.h"

class QApplication;
class QWidget;

namespace platform::ui {
class QtMessageBoxes;
class WindowOwners;
}  // namespace platform::ui

namespace hosting::ui {

class ProgramStart {
public:
    ProgramStart();
    ~ProgramStart();
    ProgramStart(const ProgramStart&) = delete;
    ProgramStart& operator=(const ProgramStart&) = delete;

    // Whether the program runs only when the launcher started it (the hosted tools) or takes
    // the launch argument when it comes and ignores it (a program the launcher starts without
    // coordinating with it).
    enum class Launch { Required, Ignored };
    // Takes the command line; true when the launch argument stands in it, or always when the
    // program ignores it. `argc` stays referenced by the QApplication made below: it must
    // outlive this object.
    bool ReadCommandLine(int& argc, char** argv, Launch launch = Launch::Required);
    // The command line, argument 0 the program's name.
    const std::vector<std::string>& Arguments() const { return args_; }
    // Where the launch argument stands (hosting/launch_argument.h), nullopt without it.
    std::optional<size_t> LaunchArgument() const { return launch_at_; }
    bool Launched() const { return launch_at_.has_value(); }

    // Whether the program ends with its last window (Qt's rule) or only when its frame has
    // closed: a hosted frame is a tool window, which Qt does not count.
    enum class Quit { WithLastWindow, WhenFrameCloses };
    // After ReadCommandLine: the QApplication over the command line, made after
    // ChooseQtPlatform(), with the Qt message boxes installed; a QApplication that exists
    // already (a test's) is used as it is and keeps the boxes in force. Then, always: the
    // process locale (SetProcessLocale: Qt has taken the whole locale from the environment),
    // the program icon `icon()` (it draws with Qt, so it is called only now; none when null)
    // and the quit rule.
    using IconMaker = QIcon (*)();
    void MakeApplication(IconMaker icon = nullptr, Quit quit = Quit::WhenFrameCloses);

    // The single-instance guard: false when another instance runs (its registered window is
    // raised) or the window class cannot be registered (the guard's box, bracketed as asked).
    bool RunGuard(const platform::StringTable& strings, unsigned title_id,
                  CSingleInstanceGuard::BoxBracket bracket =
                      CSingleInstanceGuard::BoxBracket::WithActiveFlag);
    const CSingleInstanceGuard& Guard() const { return guard_; }
    // Registers the shown `frame` under the guard's class, so that a second start raises it,
    // and makes it the program's main frame (SetMainFrame).
    void RegisterFrame(QWidget& frame) const;
    // The window that owns every window of the program that has no other owner
    // (platform/ui/window_owners.h, in force from MakeApplication on): a program whose frame
    // keeps no class calls this in place of RegisterFrame.
    void SetMainFrame(QWidget& frame) const;

    // The end of every program's Run: 1 when the start-up failed, else the event loop until
    // the program quits, then 0.
    static int RunEventLoop(bool started);

private:
    int* argc_ = nullptr;
    char** argv_ = nullptr;
    std::vector<std::string> args_;
    std::optional<size_t> launch_at_;
    CSingleInstanceGuard guard_;
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<platform::ui::QtMessageBoxes> boxes_;
    std::unique_ptr<platform::ui::WindowOwners> owners_;
};

}  // namespace hosting::ui
