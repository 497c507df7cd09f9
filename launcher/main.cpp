// Brevant, the suite's launcher: runs the single-instance guard, then its one window.
#include <QApplication>
#include <QTimer>

#include "hosting/qt_platform.h"
#include "hosting/single_instance_guard.h"
#include "launcher/brevant_dlg.h"
#include "launcher/launcher_strings.h"
#include "platform/desktop/raise_window.h"
#include "platform/paths.h"
#include "platform/ui/qt_message_box.h"

namespace {

class CBrevantApp {
public:
    int Run(int argc, char** argv) {
        // The guard comes first; its failure box is shown without the "Active" bracket. The
        // launcher's dialog has no window of the guard's class, so a second start raises
        // nothing; the hook is the suite's one way of raising a first instance.
        CSingleInstanceGuard::SetRaiseHook(platform::desktop::RaiseRegisteredWindow);
        if (!guard_.Create(brevant::Strings(), brevant::kGuardTitleId,
                           CSingleInstanceGuard::BoxBracket::Plain))
            return 1;
        QApplication app(argc, argv);
        platform::ui::QtMessageBoxes boxes;
        CBrevantDlg dialog(platform::ProgramDir());
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.OnInitDialog(); });
        dialog.exec();
        return 0;
    }

private:
    CSingleInstanceGuard guard_;
};

}  // namespace

int main(int argc, char** argv) {
    ChooseQtPlatform();
    CBrevantApp app;
    return app.Run(argc, argv);
}
