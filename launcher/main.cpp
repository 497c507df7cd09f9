// Brevant, the suite's launcher: runs the single-instance guard, then its one window.
#include <QTimer>

#include "hosting/ui/program_start.h"
#include "launcher/brevant_dlg.h"
#include "launcher/launcher_strings.h"
#include "platform/paths.h"

namespace {

class CBrevantApp {
public:
    int Run(int argc, char** argv) {
        argc_ = argc;
        start_.ReadCommandLine(argc_, argv);  // the launcher needs no launch argument
        // 1. The guard comes first; its failure box is shown without the "Active" bracket. The
        // launcher's dialog has no window of the guard's class, so a second start raises
        // nothing.
        if (!start_.RunGuard(brevant::Strings(), brevant::kGuardTitleId,
                             CSingleInstanceGuard::BoxBracket::Plain))
            return 1;
        // 2. to 4. The application with the user's locale (numbers in "C"); the dialog's icon
        // is its own, and the program ends with the dialog.
        start_.MakeApplication(nullptr, hosting::ui::ProgramStart::Quit::WithLastWindow);
        // 5.
        CBrevantDlg dialog(platform::ProgramDir());
        start_.SetMainFrame(dialog);  // it owns the boxes
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.OnInitDialog(); });
        dialog.exec();
        return 0;
    }

private:
    hosting::ui::ProgramStart start_;  // the guard, the application, the boxes
    int argc_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    CBrevantApp app;
    return app.Run(argc, argv);
}
