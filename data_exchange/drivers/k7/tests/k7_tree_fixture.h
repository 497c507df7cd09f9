#pragma once
// A simulated VK70 with its sample memory on the far end of a pseudo-terminal as "COM3", the
// real CK7 opened on it with the browser tree, the program's windows and the user's answers as
// fakes, and a private temporary folder so that leftovers show.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data_exchange/drivers/files/pc_drives.h"
#include "data_exchange/drivers/k7/k7.h"
#include "data_exchange/drivers/tests/fakes.h"
#include "data_exchange/drivers/tests/port_mapping.h"
#include "outside/usb_connection/pordex.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/k7/k7_instrument.h"
#include "tools/instrument_sim/k7/k7_memory.h"

namespace travan::k7_test {

inline constexpr char kRoadPoints[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.1\" version=\"1.1\">\r\n"
    "  <Units><Metric linearUnit=\"meter\" angularUnit=\"grads\"/></Units>\r\n"
    "  <CgPoints>\r\n"
    "    <CgPoint name=\"1\" oID=\"1\" code=\"KERB\" role=\"control point\">5000.125 1000.5 "
    "100.25</CgPoint>\r\n"
    "    <CgPoint name=\"2\" oID=\"2\" code=\"KERB\" role=\"control point\">5010.125 1005.5 "
    "101.25</CgPoint>\r\n"
    "    <CgPoint name=\"3\" oID=\"3\" role=\"measured\">5020.5 1010.5 102</CgPoint>\r\n"
    "  </CgPoints>\r\n"
    "</LandXML>\r\n";
inline constexpr char kSitePoints[] =
    "<?xml version=\"1.0\"?>\r\n"
    "<LandXML version=\"1.1\"><CgPoints>\r\n"
    "<CgPoint name=\"100\" oID=\"100\" code=\"CP\">200.0 300.0 10.0</CgPoint>\r\n"
    "</CgPoints></LandXML>\r\n";
inline constexpr char kRoadCodes[] =
    "#OVIX-TEXT 1\r\n"
    "5 version=1 converter=\"VK70\"\r\n"
    "20 name=\"ROADS\" description=\"Road survey\" year=2026 month=3 day=2 hour=8 minute=0 "
    "second=0 class=0\r\n"
    "17 number=1 name=\"ROAD\"\r\n"
    "21 number=1 code=\"KERB\" description=\"Kerb stone\" kind=112 layer=1 shortcut=0 "
    "flags=1\r\n"
    "21 number=2 code=\"TREE\" description=\"Tree\" kind=112 layer=1 shortcut=0 flags=1\r\n"
    "#END\r\n";

// The host answers the transfer dialogs from queues: OK with the given file name or choice,
// or Cancel when a queue is empty.
class DialogHost : public testing::FakeHost {
public:
    struct Download {
        std::string file_name;
        int format = 0;
    };
    struct Upload {
        int selection = 0;
    };
    std::deque<Download> downloads;
    std::deque<Upload> uploads;
    std::vector<DownloadDialogRequest> asked_downloads;

    bool AskDownload(DownloadDialogRequest& request) override {
        asked_downloads.push_back(request);
        if (downloads.empty()) return false;
        request.file_name = downloads.front().file_name;
        if (request.formats) request.format = downloads.front().format;
        downloads.pop_front();
        return true;
    }
    bool AskUpload(UploadDialogRequest& request) override { return NextUpload(request.selection); }
    bool AskJobUpload(JobUploadDialogRequest& request) override {
        if (!NextUpload(request.job)) return false;
        request.format = kK7Qxf;
        return true;
    }

private:
    bool NextUpload(int& selection) {
        if (uploads.empty()) return false;
        selection = uploads.front().selection;
        uploads.pop_front();
        return true;
    }
};

class K7Tree : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty_.Ok()) << pty_.Error();
        ASSERT_TRUE(com3_.emplace("COM3", pty_.SlavePath()).Ok());
        std::filesystem::create_directories(Temp());
        std::filesystem::create_directories(Pc());
        RereadPcDrives();
        instrument_sim::K7Memory(Memory()).AddSamplesIfEmpty();
        // The parts the completion converts, as the instrument sends them when asked for LandXML
        // and for an exchange file.
        ASSERT_TRUE(platform::WriteFileAtomically(Memory() + "/jobs/1/coords.xml", kRoadPoints));
        ASSERT_TRUE(platform::WriteFileAtomically(Memory() + "/jobs/2/coords.xml", kSitePoints));
        ASSERT_TRUE(platform::WriteFileAtomically(Memory() + "/codes/1/codes.ovx", kRoadCodes));
        sim_.SetMemoryFolder(Memory());
        ASSERT_TRUE(runner_.Start());
    }
    void TearDown() override {
        driver_.reset();
        com3_.reset();
    }

    std::string Memory() const { return tmp_.path() + "/memory"; }
    std::string Temp() const { return tmp_.path() + "/tmp"; }
    std::string Pc() const { return tmp_.path() + "/pc"; }
    std::string MemoryFile(const std::string& relative) const {
        return platform::ReadFile(Memory() + "/" + relative).value_or("<missing>");
    }

    // Opens the driver on COM3 and fills the tree below a port item, as the browser view does.
    bool Open() {
        driver_ = std::make_unique<CK7>();
        SETTINGS settings;
        settings.baudRate = "115200";
        settings.dataBits = "8";
        settings.endMark = "CRLF";
        port_ = tree_.InsertItem(nullptr, "COM3", 0, 0x440);
        if (!driver_->OpenPort("COM3", settings)) return false;
        return driver_->FillTree(&tree_, port_);
    }

    // The item below the port item reached by labels that begin with the given texts.
    TreeItem Find(std::initializer_list<std::string> labels) const {
        TreeItem item = port_;
        for (const std::string& label : labels) {
            TreeItem child = tree_.FirstChild(item);
            while (child && tree_.ItemText(child).rfind(label, 0) != 0)
                child = tree_.NextSibling(child);
            if (!child) return nullptr;
            item = child;
        }
        return item;
    }
    std::vector<std::string> Labels(TreeItem item) const {
        std::vector<std::string> labels;
        for (TreeItem child = tree_.FirstChild(item); child; child = tree_.NextSibling(child))
            labels.push_back(tree_.ItemText(child));
        return labels;
    }

    // Waits until the worker and its completion have ended.
    bool WaitIdle(int timeout_ms = 20000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (driver_->IsWorkerRunning() || driver_->IsBusy()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Runs queued jobs one after the other, as the idle pass does.
    void RunQueue() {
        while (driver_->QueuedJobCount() > 0) {
            ASSERT_TRUE(WaitIdle());
            driver_->RunQueuedJob();
        }
        ASSERT_TRUE(WaitIdle());
    }

    // Commands the instrument received since the last call.
    std::vector<std::string> NewCommands() {
        const std::vector<std::string> all = sim_.Snapshot().commands;
        std::vector<std::string> fresh(all.begin() + long(std::min(seen_, all.size())), all.end());
        seen_ = all.size();
        return fresh;
    }
    bool Sent(const std::string& command) const {
        const auto all = sim_.Snapshot().commands;
        return std::find(all.begin(), all.end(), command) != all.end();
    }
    std::vector<unsigned> Posted() const {
        std::vector<unsigned> messages;
        for (const auto& [message, wparam] : host_.Posts()) messages.push_back(message);
        return messages;
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& box : boxes_.Shown()) texts.push_back(box.text);
        return texts;
    }
    bool TempIsEmpty() const { return std::filesystem::is_empty(Temp()); }

    const platform::testing::ScopedTempDir tmp_{"k7tree"};
    const platform::testing::ScopedEnv tmpdir_{"TMPDIR", tmp_.path() + "/tmp"};
    instrument_sim::PtyPair pty_;
    instrument_sim::K7Instrument sim_;
    instrument_sim::InstrumentRunner runner_{pty_, sim_};
    std::optional<testing::ScopedPortMapping> com3_;
    platform::ScriptedMessageBoxes boxes_;
    DialogHost host_;
    testing::FakeTree tree_;
    TreeItem port_ = nullptr;
    std::unique_ptr<CK7> driver_;
    size_t seen_ = 0;
};

}  // namespace travan::k7_test
