// Runs the about command in its own process: prints the file name the dialog's version block
// holds while the dialog is up, then whether the block was let go afterwards.
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QTimer>
#include <cstdio>

#include "hosting/active_flags.h"
#include "hosting/ui/about_command.h"
#include "settings/ui/about_dlg.h"

int main(int argc, char** argv) {
    // A program of its own, started by the test: its application is made from its own command
    // line and runs its own loop, not the test kit's QtApp.
    QApplication app(argc, argv);
    QTimer::singleShot(0, [] {
        CHalvoAboutDlg* dialog = selvane::ui::GetDlg();
        const CHalvoAboutDlg::TFileVersion* block = dialog->FileVersion();
        std::printf("name=%s\n", block ? block->fileName : "<no block>");
        std::printf("icon=%d\n", block && !block->icon.isNull() ? 1 : 0);
        std::printf("active while up=%u\n", GetActiveFlag());
        dialog->accept();
    });
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    hosting::ui::OnAppAbout(QIcon(pixmap));
    std::printf("after=%s\n", selvane::ui::GetDlg()->FileVersion() ? "kept" : "let go");
    std::printf("active after=%u\n", GetActiveFlag());
    return 0;
}
