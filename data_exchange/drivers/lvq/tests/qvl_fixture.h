#pragma once
// The LVQ driver against a simulated level (serial commands and remote calls on one
// pseudo-terminal) that ports.ini maps as COM3, with a fake tree and host.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data_exchange/drivers/card/tests/card_fixture.h"
#include "data_exchange/drivers/lvq/qvl_new.h"
#include "data_exchange/drivers/serial/tests/serial_fixture.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "tools/instrument_sim/serial/level_instrument.h"

namespace travan::testing {

// The platform clock twenty times faster in both directions: the 30 s that a patient read
// waits through a silent level pass in 1.5 s. The port's own time-outs keep real time.
class FastClock : public platform::Clock {
public:
    uint64_t NowMs() override {
        const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - start_)
                              .count();
        return 1000 + uint64_t(real) * 20;
    }
    void SleepMs(uint32_t ms) override {
        std::this_thread::sleep_for(std::chrono::microseconds(uint64_t(ms) * 50));
    }

private:
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The serial dialogs of DialogHost and the card windows as records; the initiate-communication
// window counts the calls that came from another thread than the one that made it (a window
// belongs to the user-interface thread).
class LevelHost : public DialogHost {
public:
    class InitCom : public InitComWindow {
    public:
        explicit InitCom(std::atomic<int>& foreign) : foreign_(foreign) {}
        void Show(unsigned, unsigned) override { Check(); }
        void Hide() override { Check(); }
        void SetStatus(const std::string&) override { Check(); }

    private:
        void Check() {
            if (std::this_thread::get_id() != owner_) ++foreign_;
        }
        const std::thread::id owner_ = std::this_thread::get_id();
        std::atomic<int>& foreign_;
    };
    std::unique_ptr<InitComWindow> MakeInitComWindow() override {
        return std::make_unique<InitCom>(init_com_from_workers);
    }
    std::atomic<int> init_com_from_workers{0};
    std::unique_ptr<CardProgressWindow> MakeCardProgressWindow(WorkerControl&,
                                                               int template_id) override {
        progress_template = template_id;
        auto window = std::make_unique<CardHost::Window>(progress);
        window->on_counter = [this] {
            if (progress_hook) progress_hook();
        };
        return window;
    }
    std::unique_ptr<DeleteWindow> MakeDeleteWindow(WorkerControl&, int template_id) override {
        delete_template = template_id;
        return std::make_unique<CardHost::Window>(delete_window);
    }
    RecordingCardWindow* progress = nullptr;
    RecordingCardWindow* delete_window = nullptr;
    int progress_template = 0, delete_template = 0;
    std::function<void()> progress_hook;  // on the worker's thread at each byte counter
};

class QvlTest : public ::testing::Test {
protected:
    using Area = instrument_sim::SerialMemory::Area;
    using Node = FakeTree::Node;

    void SetUp() override {
        ASSERT_TRUE(pty_.Ok()) << pty_.Error();
        dir_.Write("ports.ini", "[Ports]\r\nCOM3=" + pty_.SlavePath() + "\r\n");
        std::filesystem::create_directories(dir_.File("level"));
        std::filesystem::create_directories(dir_.File("pc"));
        level_ = std::make_unique<instrument_sim::LevelInstrument>(dir_.File("level"));
        level_->SeedSample();
        runner_ = std::make_unique<instrument_sim::InstrumentRunner>(pty_, pauses_.Watch(*level_));
        ASSERT_TRUE(runner_->Start());
        port_ = tree_.InsertItem(nullptr, "COM3", 0, 0x410);
    }
    void TearDown() override {
        driver_.reset();
        if (runner_) runner_->Stop();
    }

    // Opens, identifies and lists the level as the browser view does.
    void OpenAndList() {
        ASSERT_TRUE(driver_->OpenPort("COM3", LineSettings()));
        ASSERT_TRUE(driver_->FillTree(&tree_, port_));
    }
    void WaitForWorker() {
        ASSERT_TRUE(WaitForWorkerEnd(*driver_, 30));
        // The re-read and the close that a worker leaves to the idle pass.
        driver_->RunQueuedJob();
    }

    Node* Port() { return tree_.N(port_); }
    Node* Instrument() { return Child(Port(), 0); }
    Node* Group(size_t index) { return Child(Instrument(), index); }
    static Node* Child(Node* node, size_t index) {
        if (!node || index >= node->children.size()) return nullptr;
        auto it = node->children.begin();
        std::advance(it, index);
        return &*it;
    }
    TreeItem H(Node* node) { return FakeTree::H(node); }
    std::string PathOf(Node* node) { return tree_.ItemPath(H(node)); }

    std::vector<std::string> Lines() const { return level_->Serial().Snapshot().lines; }
    bool Sent(const std::string& line) const {
        const auto lines = Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The commands from the first `line` on, wake-ups, clearing and "?" left out.
    std::vector<std::string> CommandsFrom(const std::string& line) const {
        std::vector<std::string> out;
        bool seen = false;
        for (const std::string& sent : Lines()) {
            if (sent == line) seen = true;
            if (seen && sent != "c" && sent != "a" && sent != "b" && sent != "?")
                out.push_back(sent);
        }
        return out;
    }
    std::string PcFile(const std::string& name) const {
        return platform::ReadFile(dir_.File("pc/" + name)).value_or("<missing>");
    }
    std::string Memory(Area area, int number, const std::string& part) const {
        return level_->Serial().Memory().Read(area, number, part);
    }
    bool HoldsMatchReleases() const {
        const auto posts = host_.Posts();
        return std::count_if(posts.begin(), posts.end(), [](auto& p) {
                   return p.first == WM_DRIVE_HOLD;
               }) == std::count_if(posts.begin(), posts.end(), [](auto& p) {
                   return p.first == WM_DRIVE_RELEASE;
               });
    }

    const platform::testing::ScopedTempDir dir_{"lvq"};
    const platform::testing::ScopedEnv windows_{"SUITE_WINDOWS_DIR", dir_.path()};
    QuickPauses pauses_;
    platform::ScriptedMessageBoxes boxes_;
    LevelHost host_;
    FakeTree tree_;
    instrument_sim::PtyPair pty_;
    std::unique_ptr<instrument_sim::LevelInstrument> level_;
    std::unique_ptr<instrument_sim::InstrumentRunner> runner_;
    std::unique_ptr<CQVLnew> driver_ = std::make_unique<CQVLnew>();
    TreeItem port_ = nullptr;
};

}  // namespace travan::testing
