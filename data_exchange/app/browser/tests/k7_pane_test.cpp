// The VK70 in the instrument pane, offscreen with real widgets: the port registered for it on a
// simulated instrument shows its tree, a job's fixed points dragged with the mouse onto a PC
// folder go through the download dialog and arrive converted, and a QXF file dragged back
// lands in the instrument's memory. Pictures of the tree and of a transfer's windows.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "data_exchange/app/browser/tests/pane_fixture.h"
#include "data_exchange/app/browser/travan_view.h"
#include "data_exchange/app/driver_link/qt_driver_link.h"
#include "data_exchange/app/windows/data_download_dlg.h"
#include "data_exchange/app/windows/overwrite_append.h"
#include "data_exchange/app/windows/progress_dlg.h"
#include "data_exchange/drivers/k7/k7.h"
#include "data_exchange/drivers/k7/k7_completion.h"
#include "hosting/active_flags.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/testing/qt_modal.h"
#include "platform/testing/scoped_env.h"
#include "platform/ui/prompt_service.h"
#include "platform/ui/snapshot.h"
#include "settings/af_ini.h"
#include "settings/tests/install_store.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/k7/k7_instrument.h"
#include "tools/instrument_sim/k7/k7_memory.h"

using namespace tree_test;

namespace {

// A settings store with VK70 on COM3 and nothing on COM1 and COM2, so one port has an instrument
// to show.
const char kIni[] =
    "[FileHeader]\r\nType=AF_INI\r\nVersion=1\r\n"
    "[INSTRUMENT_CLASSES]\r\nList=VK70\r\n[INSTRUMENTS_VK70]\r\nList=VK70\r\n"
    "[INSTRUMENTS_IN_USE]\r\nList=VK70\r\n"
    "[COM]\r\nSelected=3\r\nCOM1=\r\nPortname1=COM1\r\nCOM2=\r\nPortname2=COM2\r\n"
    "COM3=VK70\r\nPortname3=COM3\r\n";

// The fixed points of job 1. They are put into the instrument's memory and later run through the
// converter directly, to get the text the download should give.
const char kPoints[] =
    "<?xml version=\"1.0\"?>\r\n<LandXML version=\"1.1\"><CgPoints>\r\n"
    "<CgPoint name=\"1\" oID=\"1\" code=\"KERB\">5000.125 1000.5 100.25</CgPoint>\r\n"
    "<CgPoint name=\"2\" oID=\"2\" code=\"TREE\">5010.125 1005.5 101.25</CgPoint>\r\n"
    "</CgPoints></LandXML>\r\n";

// Finds the first child whose text begins with the prefix; rfind from position 0 tests the start
// alone. "Jobs 1" would also match "Jobs 10", so the wanted item must come first. A null item
// gives null, which lets calls be nested without a check at every level.
QTreeWidgetItem* ChildStarting(const QTreeWidgetItem* item, const std::string& prefix) {
    for (int i = 0; item && i < item->childCount(); ++i)
        if (Name(item->child(i)).rfind(prefix, 0) == 0) return item->child(i);
    return nullptr;
}

// Runs a simulated instrument on a pseudo terminal and opens the two panes on it. The declaration
// order matters: folders and environment come first, then the terminal, the instrument and its
// runner, and the panes last.
class K7PaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        ASSERT_TRUE(pty_.Ok());
        // Maps COM3 to the terminal's slave end, so that opening the port reaches the simulator.
        ASSERT_TRUE(platform::WriteProfileString("ports.ini", "Ports", "COM3", pty_.SlavePath()));
        ASSERT_TRUE(InstallStore(install_, kIni));
        SETTINGS settings;
        settings.baudRate = "115200";
        settings.dataBits = "8";
        ASSERT_TRUE(CAfIni::StoreSettings("VK70", settings));
        platform::MakeDirs(pc_.home + "/Jobs");
        platform::MakeDirs(temp_);
        // The samples go in first; the coordinates of jobs 1 and 2 are then replaced with known
        // ones.
        instrument_sim::K7Memory(memory_).AddSamplesIfEmpty();
        ASSERT_TRUE(platform::WriteFileAtomically(memory_ + "/jobs/1/coords.xml", kPoints));
        // Job 2 gets 3000 points, from 5001.5 for the first to 8000.5 for the last, so its
        // download is long enough to be cancelled midway.
        std::string many = "<?xml version=\"1.0\"?>\r\n<LandXML version=\"1.1\"><CgPoints>\r\n";
        for (int i = 1; i <= 3000; ++i)
            many += "<CgPoint name=\"" + std::to_string(i) + "\" oID=\"" + std::to_string(i) +
                    "\">" + std::to_string(5000 + i) + ".5 1000.25 10</CgPoint>\r\n";
        ASSERT_TRUE(platform::WriteFileAtomically(memory_ + "/jobs/2/coords.xml",
                                                  many + "</CgPoints></LandXML>\r\n"));
        // The memory folder is set before the runner starts, so the instrument has its jobs from
        // the first command on.
        sim_.SetMemoryFolder(memory_);
        ASSERT_TRUE(runner_.Start());

        panes_.emplace(pc_);
        ports_ = panes_->ports;
        pcs_ = panes_->pcs;
    }
    // The panes close while the runner is still alive. The COM3 entry and the static state of the
    // settings store are then taken back, as they would outlast this fixture.
    void TearDown() override {
        panes_.reset();
        platform::WriteProfileString("ports.ini", "Ports", "COM3", std::nullopt);
        CAfIni::m_csPath.clear();
        CAfIni::m_bInit = 0;
    }

    QTreeWidgetItem* Port() const { return panes_->Port(); }
    QTreeWidgetItem* Jobs() { return panes_->Jobs(); }
    static void Drag(CDriveViewEx& source, QTreeWidgetItem* from, CDriveViewEx& target,
                     QTreeWidgetItem* to) {
        ProgramPanes::Drag(source, from, target, to);
    }
    bool Idle() { return panes_->Idle(20000); }

    QApplication& app_ = App();
    FakePc pc_;
    const std::string install_ = pc_.dir.File("suite");
    const std::string memory_ = pc_.dir.File("memory");
    const std::string temp_ = pc_.dir.File("tmp");
    // The pictures stay where the run keeps them, apart from the private temporary folder.
    const platform::testing::ScopedEnv pictures_{"SUITE_TEST_OUTPUT_DIR",
                                                 platform::ui::SnapshotFolder().toStdString()};
    const platform::testing::ScopedEnv tmpdir_{"TMPDIR", temp_};
    instrument_sim::PtyPair pty_;
    instrument_sim::K7Instrument sim_;
    // Built from pty_ and sim_, so it must be declared after them; it is then also destroyed
    // before them.
    instrument_sim::InstrumentRunner runner_{pty_, sim_};
    platform::ui::PromptService prompts_;
    platform::ScriptedMessageBoxes boxes_;
    // Left empty until SetUp has the instrument running, and emptied first in TearDown.
    std::optional<ProgramPanes> panes_;
    CTravanView* ports_ = nullptr;
    CTravanView* pcs_ = nullptr;
};

TEST_F(K7PaneTest, JobsTravelBetweenThePanesConvertedOnTheWay) {
    // The user opens the port item: the driver is opened and fills it.
    ASSERT_NE(Port(), nullptr);
    // The first opening must bring the instrument's name into the port's text. The item is then
    // fetched again and opened a second time to reach its children.
    Open(*ports_, Port());
    Pump(20);
    ASSERT_NE(Port(), nullptr);
    ASSERT_EQ(Name(Port()), "COM3: VK70");
    Open(*ports_, Port());
    Pump(20);
    for (int i = 0; i < Port()->childCount(); ++i) Open(*ports_, Port()->child(i));
    Pump(20);
    QTreeWidgetItem* jobs = ChildStarting(Port(), "Job group");
    ASSERT_NE(jobs, nullptr);
    QTreeWidgetItem* road = ChildStarting(jobs, "Jobs 1");
    ASSERT_NE(road, nullptr);
    Open(*ports_, road);
    Pump(50);
    ASSERT_TRUE(Port()->isExpanded());
    platform::ui::SaveSnapshot(&panes_->window, "vk70_tree");

    // The download dialog: TPC, the proposed name kept; a picture of it and of the progress.
    bool dialog_seen = false;
    // Set up before the drag, because the dialog runs its own event loop and the test's next
    // statement may not be reached until it has been answered.
    const QPointer<QTimer> download_watch =
        platform::testing::OnModal<CDataFmtDnLoadDlg>([&](CDataFmtDnLoadDlg& dialog) {
            dialog_seen = true;
            auto* format =
                dialog.findChild<QComboBox*>(QString::number(CDataFmtDnLoadDlg::IDC_FORMAT));
            ASSERT_NE(format, nullptr);
            format->setCurrentIndex(format->findText("TPC"));
            // Qt emits activated for a user's choice and not for setCurrentIndex, so the signal is
            // sent by hand to let the dialog react to the new format.
            emit format->activated(format->currentIndex());
            platform::ui::SaveSnapshot(&dialog, "vk70_download_dialog");
            // Controls are found by their numeric id, which is kept as the object name.
            auto* ok = dialog.findChild<QPushButton*>("1");
            ASSERT_NE(ok, nullptr);
            ok->click();
        });
    QTreeWidgetItem* target = Jobs();
    ASSERT_NE(target, nullptr);
    QTreeWidgetItem* fixed = ChildStarting(road, "Fixed/known points");
    ASSERT_NE(fixed, nullptr);
    Drag(*ports_, fixed, *pcs_, target);
    ASSERT_TRUE(Idle());
    // Ends the watch, so that it cannot answer a later dialog. The QPointer turns null if the
    // timer is already gone, and deleting null does nothing.
    delete download_watch;
    EXPECT_TRUE(dialog_seen);

    const std::string destination = pc_.home + "/Jobs/ROAD1.crd";
    bool matched = true;
    platform::WriteFileAtomically(pc_.dir.File("received.xml"), kPoints);
    const auto expected =
        travan::ConvertReceivedJob(pc_.dir.File("received.xml"), travan::kK7Tpc,
                                   travan::kK7PartFixedPoints, destination, matched);
    // The expected text comes from the program's own converter, so this checks the transfer, the
    // chosen format and the file name, not the conversion rules.
    ASSERT_TRUE(expected);
    EXPECT_EQ(platform::ReadFile(destination).value_or("<missing>"), *expected);
    // The download must leave nothing behind in the folder that TMPDIR points to.
    EXPECT_TRUE(std::filesystem::is_empty(temp_));
    EXPECT_EQ(GetActiveFlag(), 1);
    // The PC pane lists the new file once.
    Close(*pcs_, target);
    Open(*pcs_, target);
    int listed = 0;
    // Adds 1 for each matching name, so a file listed twice would give 2.
    for (int i = 0; i < target->childCount(); ++i) listed += Name(target->child(i)) == "ROAD1.crd";
    EXPECT_EQ(listed, 1);

    // A QXF file dragged back onto the job's fixed points.
    const std::string qxf = platform::ReadFile(memory_ + "/jobs/1/coords.qxf").value_or("");
    // An empty text would also equal a missing file in the comparison at the end.
    ASSERT_FALSE(qxf.empty());
    platform::WriteFileAtomically(pc_.home + "/Jobs/back.qxf", qxf);
    // The file was written behind the pane's back; closing and opening the folder lists it.
    Close(*pcs_, target);
    Open(*pcs_, target);
    const QPointer<QTimer> upload_watch = platform::testing::OnNextModal([](QWidget* dialog) {
        platform::ui::SaveSnapshot(dialog, "vk70_upload_dialog");
        if (auto* ok = dialog->findChild<QPushButton*>("1")) ok->click();
    });
    boxes_.Answer(platform::IDYES);  // the job holds points: overwrite them
    // Searched again from the port down, as the items may have been replaced since the download.
    fixed = ChildStarting(ChildStarting(ChildStarting(Port(), "Job group"), "Jobs 1"),
                          "Fixed/known points");
    ASSERT_NE(fixed, nullptr);
    Drag(*pcs_, Child(target, "back.qxf"), *ports_, fixed);
    ASSERT_TRUE(Idle());
    delete upload_watch;
    // The uploaded bytes equal those the job held before, so the commands are what proves that an
    // upload took place.
    const auto commands = sim_.Snapshot().commands;
    const auto form = std::find(commands.rbegin(), commands.rend(), "FORM/SET/0");
    ASSERT_NE(form, commands.rend());
    // Both searches run backwards. The first stops at the last "FORM/SET/0"; the second covers
    // just the commands sent after it, so the send command must follow the format setting.
    EXPECT_NE(std::find(commands.rbegin(), form, "JOB/SND/COORD/1"), form);
    EXPECT_EQ(platform::ReadFile(memory_ + "/jobs/1/coords.qxf").value_or(""), qxf);
    EXPECT_EQ(GetActiveFlag(), 1);
}

// A whole job, its group, or a part dropped within the instrument pane: each says why in a box
// and nothing goes over the line; the job's parts still go one at a time.
TEST_F(K7PaneTest, AWholeJobAndADropWithinThePaneSayWhyAndSendNothing) {
    Open(*ports_, Port());
    Pump(20);
    ASSERT_EQ(Name(Port()), "COM3: VK70");
    Open(*ports_, Port());
    for (int i = 0; i < Port()->childCount(); ++i) Open(*ports_, Port()->child(i));
    Pump(20);
    QTreeWidgetItem* group = ChildStarting(Port(), "Job group");
    QTreeWidgetItem* road = ChildStarting(group, "Jobs 1");
    QTreeWidgetItem* site = ChildStarting(group, "Jobs 2");
    ASSERT_TRUE(road && site);
    Open(*ports_, road);
    Pump(20);
    QTreeWidgetItem* target = Jobs();
    ASSERT_NE(target, nullptr);
    // Counted once the tree is open, because filling it may itself send commands. The count must
    // be the same after the three drops.
    const size_t sent = sim_.Snapshot().commands.size();
    const auto last_box = [&] {
        const auto shown = boxes_.Shown();
        return shown.empty() ? std::string("<none>") : shown.back().text;
    };

    // A single job is refused, and after it the group above it; each message names the dragged
    // item.
    Drag(*ports_, road, *pcs_, target);
    Pump(20);
    EXPECT_EQ(last_box(), "\"" + Name(road) +
                              "\" cannot be dragged as a whole: drag the items below it one at a "
                              "time.");
    Drag(*ports_, group, *pcs_, target);
    Pump(20);
    EXPECT_EQ(last_box(),
              "\"Job group\" cannot be dragged as a whole: drag the items below it one "
              "at a time.");
    // Within the pane: a job's points onto another job.
    QTreeWidgetItem* fixed = ChildStarting(road, "Fixed/known points");
    ASSERT_NE(fixed, nullptr);
    // Source and target are the same pane, which is refused even though the item itself may be
    // dragged to the PC.
    Drag(*ports_, fixed, *ports_, site);
    Pump(20);
    EXPECT_EQ(last_box(), "\"" + Name(fixed) +
                              "\" cannot be dropped within its own pane: drop it onto the other "
                              "pane.");
    // One box for each of the three drops, and none besides.
    EXPECT_EQ(boxes_.Shown().size(), 3u);
    EXPECT_EQ(boxes_.Shown().front().caption, "Warning");
    ASSERT_TRUE(Idle());
    EXPECT_EQ(sim_.Snapshot().commands.size(), sent) << "a refused drop talked to the instrument";
    EXPECT_TRUE(std::filesystem::is_empty(pc_.home + "/Jobs"));
    EXPECT_EQ(GetActiveFlag(), 1);
}

// Cancels a download that would overwrite an existing file. Three watchers work while the drag
// runs: one answers the format dialog, one chooses to overwrite, and a timer looks for the
// progress window and cancels it.
TEST_F(K7PaneTest, TheProgressWindowCountsLinesAndItsCancelKeepsTheOldFile) {
    Open(*ports_, Port());
    Pump(20);
    ASSERT_EQ(Name(Port()), "COM3: VK70");
    Open(*ports_, Port());
    for (int i = 0; i < Port()->childCount(); ++i) Open(*ports_, Port()->child(i));
    Pump(20);
    QTreeWidgetItem* site = ChildStarting(ChildStarting(Port(), "Job group"), "Jobs 2");
    ASSERT_NE(site, nullptr);
    Open(*ports_, site);
    Pump(20);
    const std::string destination = pc_.home + "/Jobs/SITE.crd";
    // The file has the name the download will propose, so the overwrite question comes up; its
    // text shows later whether it was touched.
    ASSERT_TRUE(platform::WriteFileAtomically(destination, "the user's points\r\n"));
    QTreeWidgetItem* target = Jobs();
    ASSERT_NE(target, nullptr);

    // Mid-download the instrument falls silent: a picture, then the user cancels.
    int counted = 0;
    bool cancelled = false;
    const QPointer<QTimer> download_watch =
        platform::testing::OnModal<CDataFmtDnLoadDlg>([](CDataFmtDnLoadDlg& dialog) {
            auto* format =
                dialog.findChild<QComboBox*>(QString::number(CDataFmtDnLoadDlg::IDC_FORMAT));
            format->setCurrentIndex(format->findText("TPC"));
            emit format->activated(format->currentIndex());
            dialog.findChild<QPushButton*>("1")->click();
        });
    // Answers with overwrite even if the button is not found, by ending the dialog with the same
    // result code.
    const QPointer<QTimer> overwrite_watch =
        platform::testing::OnModal<COverwriteAppend>([](COverwriteAppend& question) {
            if (auto* overwrite = question.findChild<QPushButton*>(
                    QString::number(COverwriteAppend::ID_OVERWRITE)))
                overwrite->click();
            else
                question.done(COverwriteAppend::ID_OVERWRITE);
        });
    // The progress window is modeless: it is looked for among the windows.
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Once the cancel is under way, later polls have nothing to do.
        if (cancelled) return;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* progress = dynamic_cast<CProgressKRV100*>(widget);
            if (!progress || !progress->isVisible()) continue;
            auto* counter =
                progress->findChild<QLabel*>(QString::number(CProgressKRV100::IDC_COUNTER));
            counted = counter ? counter->text().toInt() : 0;
            // Waits until 20 lines are counted, so the transfer is well under way yet far from the
            // end of the 3000 points.
            if (counted < 20) continue;
            // Set before Pump, which runs events and could otherwise lead to a second cancel.
            cancelled = true;
            // The silence keeps the transfer from finishing while the picture is taken, so the
            // cancel is sure to come midway.
            sim_.FaultCommand("?", instrument_sim::K7Instrument::CommandFault::Silence);
            Pump(100);
            platform::ui::SaveSnapshot(progress, "vk70_progress");
            // The flag is 0 while a transfer runs, and must be back at 1 after it, cancelled or
            // not.
            EXPECT_EQ(GetActiveFlag(), 0);
            progress->reject();
        }
    });
    poll.start();
    Drag(*ports_, ChildStarting(site, "Fixed/known points"), *pcs_, target);
    // Waits for the cancelled transfer to wind up before the poll and the watchers, which use
    // local variables, are taken away.
    ASSERT_TRUE(Idle());
    poll.stop();
    delete download_watch;
    delete overwrite_watch;
    EXPECT_TRUE(cancelled);
    EXPECT_GE(counted, 20);
    // Overwriting was agreed to, yet a cancelled download must leave the old text in place.
    EXPECT_EQ(platform::ReadFile(destination).value_or(""), "the user's points\r\n");
    EXPECT_TRUE(std::filesystem::is_empty(temp_));
    EXPECT_EQ(GetActiveFlag(), 1);
}

}  // namespace
