// A VKS600 in the program's own instrument pane, offscreen: the real browser views, the
// program's host and its download dialog, the simulated instrument on a pseudo-terminal. A
// job's measurements dropped onto a PC folder arrive there byte for byte.
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <thread>

#include "data_exchange/app/browser/travan_view.h"
#include "data_exchange/app/document/travan_doc.h"
#include "data_exchange/app/driver_link/qt_driver_link.h"
#include "data_exchange/app/tree/tests/tree_fixture.h"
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
    sim.Memory().SeedSample();
    instrument_sim::InstrumentRunner runner(pty, sim);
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
    EXPECT_EQ(arrived,
              sim.Memory().Read(instrument_sim::SerialMemory::Area::Jobs, 1, "measurements"));
    // A copy: the job keeps its measurements.
    EXPECT_FALSE(
        sim.Memory().Read(instrument_sim::SerialMemory::Area::Jobs, 1, "measurements").empty());
    for (const auto& shown : boxes.Shown()) ADD_FAILURE() << shown.text;
    runner.Stop();
}

}  // namespace
