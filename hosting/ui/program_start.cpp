/*
 * Takes a program from its command line to the end of its event loop. ReadCommandLine keeps the
 * pointers from which MakeApplication builds the QApplication, and RunGuard sets up the guard
 * whose class name RegisterFrame uses. SetMainFrame has an effect only once MakeApplication has
 * made the window owners.
 */
#include "hosting/ui/program_start.h"

#include <QApplication>
#include <QWidget>

#include "hosting/launch_argument.h"
#include "hosting/process_locale.h"
#include "hosting/qt_platform.h"
#include "platform/desktop/raise_window.h"
#include "platform/single_instance.h"
#include "platform/ui/qt_message_box.h"
#include "platform/ui/window_owners.h"

namespace hosting::ui {

// Defined here because the header only declares the classes held by the unique_ptr members, and
// destroying them needs the full types.
ProgramStart::ProgramStart() = default;

ProgramStart::~ProgramStart() {
    owners_.reset();
    boxes_.reset();
    app_.reset();
}

bool ProgramStart::ReadCommandLine(int& argc, char** argv, Launch launch) {
    argc_ = &argc;
    argv_ = argv;
    // Copied before the QApplication exists, which removes the options it knows from argc and
    // argv, so launch_at_ stays a valid index into args_.
    args_ = CommandLineArguments(argc, argv);
    launch_at_ = FindLaunchArgument(args_);
    return launch == Launch::Ignored || Launched();
}

void ProgramStart::MakeApplication(IconMaker icon, Quit quit) {
    if (!QApplication::instance() && argc_) {
        ChooseQtPlatform();
        app_ = std::make_unique<QApplication>(*argc_, argv_);
        boxes_ = std::make_unique<platform::ui::QtMessageBoxes>();
    }
    SetProcessLocale();
    if (!owners_) owners_ = std::make_unique<platform::ui::WindowOwners>();
    if (icon) QApplication::setWindowIcon(icon());
    QApplication::setQuitOnLastWindowClosed(quit == Quit::WithLastWindow);
}

bool ProgramStart::RunGuard(const platform::StringTable& strings, unsigned title_id,
                            CSingleInstanceGuard::BoxBracket bracket) {
    // Set before Create, which may already have to raise the other instance's window.
    CSingleInstanceGuard::SetRaiseHook(platform::desktop::RaiseRegisteredWindow);
    return guard_.Create(strings, title_id, bracket) != 0;
}

void ProgramStart::RegisterFrame(QWidget& frame) const {
    const std::string name = guard_.GetWindowClassName();
    // With an empty class name nothing is registered, but the frame still becomes the main frame.
    if (!name.empty()) platform::RegisterWindowClass(name, frame.winId());
    SetMainFrame(frame);
}

void ProgramStart::SetMainFrame(QWidget& frame) const {
    if (owners_) owners_->SetMainFrame(&frame);
}

int ProgramStart::RunEventLoop(bool started) {
    if (!started) return 1;
    QApplication::exec();
    return 0;
}

}  // namespace hosting::ui
