// A program whose start-up is the kit's alone, for the tests of its steps: it reports what each
// step left and, with "--hold", keeps its registered frame up for a few seconds.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hosting/ui/program_start.h"
#include "platform/message_box.h"
#include "platform/ui/qt_message_box.h"

int main(int argc, char** argv) {
    static const platform::StringTable strings{{1, "start probe\nsecond line"}};
    hosting::ui::ProgramStart start;
    if (!start.ReadCommandLine(argc, argv)) return 1;
    start.MakeApplication();
    if (!start.RunGuard(strings, 1)) return 1;

    platform::MessageBoxBackend* boxes = platform::SetMessageBoxBackend(nullptr);
    platform::SetMessageBoxBackend(boxes);
    std::printf("boxes=%d\n", dynamic_cast<platform::ui::QtMessageBoxes*>(boxes) != nullptr);
    std::printf("quit with last window=%d\n", int(QApplication::quitOnLastWindowClosed()));
    std::printf("numeric=%s\n", std::setlocale(LC_NUMERIC, nullptr));
    std::printf("messages=%s\n", std::setlocale(LC_MESSAGES, nullptr));
    std::printf("guard=%s\n", start.Guard().GetWindowClassName().c_str());

    // A real number as a user types it, read and written back as the programs do.
    QLineEdit edit;
    edit.show();
    QTest::keyClicks(&edit, QStringLiteral("2.5"));
    const double value = std::strtod(edit.text().toUtf8().constData(), nullptr);
    std::printf("typed=%.2f\n", value);

    const bool hold = argc > 2 && std::strcmp(argv[2], "--hold") == 0;
    if (!hold) return 0;
    start.RegisterFrame(edit);
    std::fflush(stdout);
    QTimer::singleShot(5000, [] { QApplication::quit(); });
    return hosting::ui::ProgramStart::RunEventLoop(true);
}
