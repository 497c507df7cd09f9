// A stand-in tool for the launcher's tests. It takes the launch argument and runs the guard as
// the tools do, shows one window titled with its program file name, and logs what happens to
// it into "<name>.log" in $LAUNCHER_TEST_TOOL_DIR. The words of "<name>.mode" there tell it
// how to misbehave:
//   refuse           answers a close with a save prompt that the user cancels ("BeClosed" 0)
//   hold-active      writes "Active" 0 once shown and the launcher has written it 1, as an open
//                    modal dialog does
//   crash-inactive   the same, and crashes a moment later
//   open-connection  opens an "OpenConnection" box once shown
//   no-window        never shows a window
//   slow-close       accepts a close but takes 3 s to end
//   worker-box       on F2 a worker thread has the GUI thread show a box that names no owner
//   ero-window       on F3 shows the remote-call library's progress window, owned by the window
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "hosting/active_flags.h"
#include "hosting/ui/program_start.h"
#include "instrument_rpc/ui/ero_dialog.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui/prompt_service.h"

namespace {

std::string g_name;

std::string ControlFile(const char* ending) {
    const char* dir = std::getenv("LAUNCHER_TEST_TOOL_DIR");
    return std::string(dir ? dir : platform::TempDir().c_str()) + "/" + g_name + ending;
}

bool Mode(const std::string& word) {
    const std::string text = platform::ReadFile(ControlFile(".mode")).value_or("");
    return text.find(word) != std::string::npos;
}

void Log(const std::string& line) {
    std::ofstream(ControlFile(".log"), std::ios::app) << line << "\n" << std::flush;
}

class ToolWindow : public QWidget {
protected:
    void closeEvent(QCloseEvent* event) override {
        if (Mode("refuse")) {
            // The save prompt: modal while it is up, then the user's Cancel.
            SetLauncherActiveFlag(0);
            Log("prompt");
            QTimer::singleShot(300, this, [] {
                SetBeClosedFlag(0);
                SetLauncherActiveFlag(1);
                Log("refused");
            });
            event->ignore();
            return;
        }
        Log("closed");
        event->accept();
        if (Mode("slow-close"))
            QTimer::singleShot(3000, [] { QApplication::quit(); });
        else
            QApplication::quit();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_F2 && Mode("worker-box")) {
            // The worker blocks until the box is answered; the GUI thread keeps running.
            std::thread([] {
                platform::ui::OnGuiThread(
                    [] {
                        QMessageBox box(QMessageBox::Information, "WorkerBox",
                                        "Asked from a worker.", QMessageBox::Ok);
                        Log("worker-box");
                        return box.exec();
                    },
                    0);
                Log("worker-box-closed");
            }).detach();
            return;
        }
        if (event->key() == Qt::Key_F3 && Mode("ero-window")) {
            // As the library's StartERO makes it with the window given to COM_UseWindow.
            ero_ = std::make_unique<garvik_ui::EroDialog>(true, this, [] { Log("ero-abort"); });
            ero_->SetStaticText(1002, "Initiate Extended Runtime Operation (ERO).");
            Log("ero-window");
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        Log("click " + std::to_string(p.x()) + " " + std::to_string(p.y()));
    }

private:
    std::unique_ptr<garvik_ui::EroDialog> ero_;
};

}  // namespace

int main(int argc, char** argv) {
    g_name = platform::BaseName(argv[0]);
    hosting::ui::ProgramStart start;
    if (!start.ReadCommandLine(argc, argv)) return 2;

    static const std::string title = g_name + " test tool";
    static const platform::StringTable strings{{1, title}};
    if (!start.RunGuard(strings, 1)) return 3;

    start.MakeApplication();
    std::string args;
    for (int i = 1; i < argc; ++i) args += std::string(i > 1 ? " " : "") + argv[i];
    Log("started " + args);
    if (Mode("no-window")) return QApplication::exec();

    ToolWindow window;
    window.setWindowTitle(QString::fromStdString(g_name));
    window.resize(320, 200);
    window.show();
    start.SetMainFrame(window);
    Log("shown");

    if (Mode("hold-active") || Mode("crash-inactive")) {
        // Once the launcher has written "Active" 1 after starting it (the test leaves the value
        // 0 until then): written before, the launcher's write would undo it.
        auto* wait = new QTimer(&window);
        QObject::connect(wait, &QTimer::timeout, [wait] {
            if (!IsActiveFlagSet()) return;
            wait->stop();
            SetLauncherActiveFlag(0);
            Log("inactive");
            if (Mode("crash-inactive")) QTimer::singleShot(700, [] { std::abort(); });
        });
        wait->start(20);
    }
    if (Mode("open-connection")) {
        QTimer::singleShot(200, &window, [&window] {
            QMessageBox box(QMessageBox::Warning, "OpenConnection", "The port cannot be opened.",
                            QMessageBox::Ok, &window);
            Log("box");
            box.exec();
            Log("box-closed");
        });
    }
    return QApplication::exec();
}
