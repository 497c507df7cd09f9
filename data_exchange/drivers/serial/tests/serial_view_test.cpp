// A VKS600 in the program's own instrument pane, offscreen: the real browser views, the
// program's host and its download dialog, the simulated instrument on a pseudo-terminal. A
// job's measurements dropped onto a PC folder arrive there byte for byte. A KX600 that falls
// silent leaves the windows answering.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <thread>

#include "data_exchange/app/browser/travan_view.h"
#include "data_exchange/app/document/travan_doc.h"
#include "data_exchange/app/driver_link/qt_driver_link.h"
#include "data_exchange/app/tree/tests/tree_fixture.h"
#include "data_exchange/drivers/serial/krv100old.h"
#include "data_exchange/drivers/serial/tests/serial_fixture.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "settings/af_ini.h"
#include "settings/tests/install_store.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/serial/serial_instrument.h"

using namespace tree_test;

namespace {

const char kIni[] =
    "[FileHeader]\r\nType=AF_INI\r\nVersion=1\r\n"
    "[INSTRUMENT_CLASSES]\r\nList=VKS600\r\n[INSTRUMENTS_VKS600]\r\nList=VKS600\r\n"
    "[INSTRUMENTS_IN_USE]\r\nList=VKS600\r\n"
    "[COM]\r\nSelected=3\r\nCOM1=\r\nPortname1=COM1\r\nCOM2=\r\nPortname2=COM2\r\n"
    "COM3=VKS600\r\nPortname3=COM3\r\n";

using travan::testing::QuickPauses;

// Answers the next modal dialog with this object name: types the file name, presses OK.
void AcceptDialog(const char* name, const QString& file_name, bool* seen) {
    QTimer::singleShot(20, [=] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != name) return AcceptDialog(name, file_name, seen);
        *seen = true;
        if (auto* edit = dialog->findChild<QLineEdit*>("1030")) edit->setText(file_name);
        if (auto* ok = dialog->findChild<QPushButton*>("1")) ok->click();
    });
}

TEST(SerialView, MeasurementsDroppedOnAPcFolderArriveByteForByte) {
    App();
    FakePc pc;
    QuickPauses pauses;
    platform::ScriptedMessageBoxes boxes;
    const std::string install = pc.dir.File("suite");
    ASSERT_TRUE(InstallStore(install, kIni));
    SETTINGS line;
    line.dataBits = "8";
    ASSERT_EQ(CAfIni::StoreSettings("VKS600", line), 1);

    instrument_sim::PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    platform::WriteFileAtomically(platform::WindowsDir() + "/ports.ini",
                                  "[Ports]\r\nCOM3=" + pty.SlavePath() + "\r\n");
    platform::MakeDirs(pc.dir.File("memory"));
    instrument_sim::SerialCommandInstrument sim(instrument_sim::SerialModel::VKS600,
                                                pc.dir.File("memory"));
    sim.SeedSample();
    instrument_sim::InstrumentRunner runner(pty, pauses.Watch(sim));
    ASSERT_TRUE(runner.Start());

    QWidget frame;
    travan::ui::QtDriverHost host(&frame, &frame);
    CTravanDoc document;  // the instrument side: the port and its driver
    document.Instruments().SetPorts({"COM3"});
    CTravanView instrument;
    instrument.SetViewFlags(0x70);
    instrument.SetDriveSources(pc.sources);
    instrument.AttachDocument(&document);
    instrument.SetPortProbe([] { return std::vector<std::string>{"COM3"}; });
    instrument.SetPortOpenCheck([](const std::string&) { return true; });
    instrument.OnInitialUpdate();
    CTravanView folders;
    folders.SetViewFlags(0x2F);
    folders.SetDriveSources(pc.sources);
    folders.OnInitialUpdate();

    instrument.Refresh(2, 1, 3);  // the port's first expansion opens and lists it
    QTreeWidgetItem* port = instrument.FindRootItem("COM3", 4);
    ASSERT_TRUE(port);
    ASSERT_EQ(Name(port), "COM3: VKS601");
    QTreeWidgetItem* job = Child(Child(port, "Job group"), "Jobs 1: DEFAULT");
    ASSERT_TRUE(job);
    QTreeWidgetItem* measurements = Child(job, "Measurements data: 3 Block");
    ASSERT_TRUE(measurements);
    QTreeWidgetItem* home = TopItem(folders, pc.home);
    ASSERT_TRUE(home);

    bool asked = false;
    AcceptDialog("117", "site1", &asked);
    folders.DropItem(&instrument, measurements, home, 2);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(WaitUntil([&] { return !instrument.AnyDriverBusy(); }, 20000));
    std::string arrived;
    for (const auto& entry : std::filesystem::directory_iterator(pc.home))
        if (entry.path().filename().string().rfind("site1", 0) == 0)
            arrived = platform::ReadFile(entry.path().string()).value_or("");
    EXPECT_EQ(arrived, platform::ToCrLf(sim.Memory().Read(instrument_sim::SerialMemory::Area::Jobs,
                                                          1, "measurements")));
    // A copy: the job keeps its measurements.
    EXPECT_FALSE(
        sim.Memory().Read(instrument_sim::SerialMemory::Area::Jobs, 1, "measurements").empty());
    for (const auto& shown : boxes.Shown()) ADD_FAILURE() << shown.text;
    runner.Stop();
}

// The instrument answers its wake-up and falls silent at "CONF/136", whose wait is patient (up
// to half a minute). Meanwhile the windows paint, the main frame takes no input, and the
// initiate-communication window's Cancel ends the wait.
TEST(SerialView, ASilentKx600KeepsTheWindowsAnsweringAndItsCancelEndsTheWait) {
    App();
    FakePc pc;
    QuickPauses pauses;
    platform::ScriptedMessageBoxes boxes;
    instrument_sim::PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    platform::WriteFileAtomically(platform::WindowsDir() + "/ports.ini",
                                  "[Ports]\r\nCOM3=" + pty.SlavePath() + "\r\n");
    platform::MakeDirs(pc.dir.File("memory"));
    instrument_sim::SerialCommandInstrument sim(instrument_sim::SerialModel::KX600_800,
                                                pc.dir.File("memory"));
    sim.FallSilentAt("CONF/136");
    instrument_sim::InstrumentRunner runner(pty, sim);
    ASSERT_TRUE(runner.Start());

    QWidget frame;
    auto* command = new QPushButton("Update", &frame);
    int commands = 0;
    QObject::connect(command, &QPushButton::clicked, [&] { ++commands; });
    frame.show();
    travan::ui::QtDriverHost host(&frame, &frame);

    int ticks = 0;
    QTimer ticking;
    bool pressed = false;
    QObject::connect(&ticking, &QTimer::timeout, [&] {
        ++ticks;
        if (ticks == 20) QTest::mouseClick(command, Qt::LeftButton);  // held back
        if (ticks != 40) return;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == "106" && window->isVisible())
                if (auto* cancel = window->findChild<QPushButton*>("2")) {
                    QTest::mouseClick(cancel, Qt::LeftButton);
                    pressed = true;
                }
    });
    ticking.start(10);

    travan::CKRV100old driver;
    SETTINGS line;
    line.dataBits = "8";
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(driver.OpenPort("COM3", line));
    const auto took = std::chrono::steady_clock::now() - started;
    ticking.stop();
    EXPECT_TRUE(pressed);
    EXPECT_GE(ticks, 40);
    EXPECT_LT(took, std::chrono::seconds(10));
    EXPECT_EQ(commands, 0);
    const auto lines = sim.Snapshot().lines;
    EXPECT_EQ(lines.back(), "CONF/136");  // nothing more was asked after the Cancel
    for (const auto& shown : boxes.Shown()) ADD_FAILURE() << shown.text;
    // After the wait the frame takes its input again.
    QTest::mouseClick(command, Qt::LeftButton);
    EXPECT_EQ(commands, 1);
    runner.Stop();
}

}  // namespace
