#pragma once
// The K7 engines end to end: the simulated K7 instrument on a pseudo-terminal that ports.ini
// names COM3 and USB (COM4 names no device), the instrument registered on COM3 in a settings
// installation of the test's own, an engine host whose transfer dialog records what the worker
// posts and answers every final text with OK at once, scripted boxes, and the scaled clock
// (fixed waits cost nothing, time-outs pass five times faster).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "hosting/active_flags.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/testing/scaled_clock.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "settings/af_ini.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/k7/k7_instrument.h"
#include "upload/engine/engine_strings.h"
#include "upload/engine/k7_download.h"
#include "upload/engine/tests/fake_engine_host.h"
#include "upload/engine/tests/settings_install.h"

namespace ulmar::test {

// What the worker posted to its dialog, one entry a post: "show", "status 9 <text>",
// "progress 43", "close".
class RecordingTransferDialog : public TransferDialogWindow {
public:
    struct Shared {
        std::mutex mutex;
        std::vector<std::string> posts;
        // Called with each status code as it is posted (on the worker's thread): a test
        // presses Cancel there, as a user who sees the text would.
        std::function<void(int code, const std::string& text)> on_status;
        std::function<void(bool)> press;
        bool ok_on_final = true;  // status 9 and 10 are answered with OK
        int dialogs_made = 0;
        int dialogs_destroyed = 0;
    };
    explicit RecordingTransferDialog(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    ~RecordingTransferDialog() override {
        const std::lock_guard lock(shared_->mutex);
        ++shared_->dialogs_destroyed;
    }

    void SetPressHandler(std::function<void(bool)> handler) override {
        const std::lock_guard lock(shared_->mutex);
        shared_->press = std::move(handler);
    }
    void Show() override { Add("show"); }
    void PostStatus(int code, unsigned string_id) override {
        Status(code, EngineStrings().Load(string_id));
    }
    void PostStatusText(int code, const std::string& text) override { Status(code, text); }
    void PostProgress(int percent) override { Add("progress " + std::to_string(percent)); }
    void PostClose() override { Add("close"); }

private:
    void Add(std::string post) {
        const std::lock_guard lock(shared_->mutex);
        shared_->posts.push_back(std::move(post));
    }
    void Status(int code, const std::string& text) {
        Add("status " + std::to_string(code) + " " + text);
        std::function<void(int, const std::string&)> probe;
        std::function<void(bool)> press;
        bool ok = false;
        {
            const std::lock_guard lock(shared_->mutex);
            probe = shared_->on_status;
            press = shared_->press;
            ok = shared_->ok_on_final;
        }
        if (probe) probe(code, text);
        if (ok && press && (code == 9 || code == 10)) press(true);
    }

    std::shared_ptr<Shared> shared_;
};

class K7EngineHost : public FakeEngineHost {
public:
    std::unique_ptr<TransferDialogWindow> MakeTransferDialog(CSwdlView*) override {
        {
            const std::lock_guard lock(dialog->mutex);
            ++dialog->dialogs_made;
        }
        return std::make_unique<RecordingTransferDialog>(dialog);
    }
    void PostMainWindowCommand(int id) override {
        const std::lock_guard lock(dialog->mutex);
        commands.push_back(id);
    }
    void PostDocumentTimeOut(int value) override { posted_time_out = value; }

    std::shared_ptr<RecordingTransferDialog::Shared> dialog =
        std::make_shared<RecordingTransferDialog::Shared>();
    std::vector<int> commands;
    std::atomic<int> posted_time_out{0};
};

inline std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (auto& c : bytes) c = char(rng());
    return bytes;
}

enum class Transport { Com, Usb };

inline std::string TransportName(const ::testing::TestParamInfo<Transport>& info) {
    return info.param == Transport::Usb ? "Usb" : "Com";
}

class K7EngineTest : public ::testing::TestWithParam<Transport> {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty_.Ok()) << pty_.Error();
        tmp_.Write("ports.ini", "[Ports]\r\nCOM3=" + pty_.SlavePath() +
                                    "\r\nCOM4=/nonexistent/serial\r\nUSB=" + UsbDevice() + "\r\n");
        SETTINGS settings;
        settings.baudRate = "115200";
        ASSERT_TRUE(SelectPortInstrument(3, kTestInstrument, settings));
        CAfIni::SetFirst(Usb() ? 1 : 0);
        host_.document = {3, 115200, 6};
        ASSERT_TRUE(runner_.Start());
    }
    void TearDown() override {
        runner_.Stop();
        CAfIni::SetFirst(0);
    }

    bool Usb() const { return GetParam() == Transport::Usb; }
    virtual std::string UsbDevice() const { return pty_.SlavePath(); }
    uint32_t BlockSize() const { return Usb() ? 0x20000u : 0x800u; }

    // Writes `bytes` as the file to load and returns its path.
    std::string File(const std::string& name, const std::string& bytes) const {
        return tmp_.Write(name, bytes);
    }
    // Runs `engine` on `path` from Download to the end of its worker; the engine is gone after.
    void Run(std::unique_ptr<CK7Download> engine, const std::string& path, int target_kind = -1) {
        engine->m_strLogPath = tmp_.File("ulmar.log");
        engine->Init(3, 115200, 6, path);
        if (target_kind >= 0) engine->SetTargetKind(target_kind);
        ASSERT_EQ(engine->Download(1), 0);
        WaitUntil([&] { return !engine->WorkerRunning(); });
        engine.reset();  // joins the worker
    }
    void WaitUntil(const std::function<bool()>& done, int seconds = 60) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(done()) << "timed out";
    }

    std::vector<std::string> Posts() const {
        const std::lock_guard lock(host_.dialog->mutex);
        return host_.dialog->posts;
    }
    // The status posts only ("9 <text>"), in order.
    std::vector<std::string> Statuses() const {
        std::vector<std::string> out;
        for (const auto& post : Posts())
            if (post.rfind("status ", 0) == 0) out.push_back(post.substr(7));
        return out;
    }
    std::string LastStatus() const {
        const auto statuses = Statuses();
        return statuses.empty() ? std::string() : statuses.back();
    }
    bool Succeeded() const {
        return LastStatus() == "10 " + EngineStrings().Load(IDS_SYSTEM_SOFTWARE_UPLOADED);
    }
    std::vector<int> Percentages() const {
        std::vector<int> out;
        for (const auto& post : Posts())
            if (post.rfind("progress ", 0) == 0) out.push_back(std::stoi(post.substr(9)));
        return out;
    }
    // The request numbers the instrument received, in order (frames not included).
    std::vector<int> RequestNumbers() const {
        std::vector<int> out;
        for (const auto& line : sim_.Snapshot().requests) out.push_back(std::stoi(line.substr(5)));
        return out;
    }
    std::string LogText() const { return platform::ReadFile(tmp_.File("ulmar.log")).value_or(""); }
    std::string Text(unsigned id) const { return EngineStrings().Load(id); }

    platform::testing::ScaledClock clock_;
    platform::ScopedClock scoped_clock_{clock_};
    platform::ScriptedMessageBoxes boxes_;
    K7EngineHost host_;
    const platform::testing::ScopedTempDir tmp_{"k7engine"};
    const platform::testing::ScopedEnv windows_{"SUITE_WINDOWS_DIR", tmp_.path()};
    instrument_sim::PtyPair pty_;
    instrument_sim::K7Instrument sim_;
    instrument_sim::InstrumentRunner runner_{pty_, sim_, 5};
};

}  // namespace ulmar::test
