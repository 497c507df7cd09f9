#pragma once
// A VK70 on the far end of a pseudo-terminal, reachable as "COM3" and as the USB connection,
// with its memory in a test folder; a driver whose completion only records how it ended; boxes
// and the program's windows as fakes.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "data_exchange/drivers/k7/k7.h"
#include "data_exchange/drivers/tests/fakes.h"
#include "data_exchange/drivers/tests/port_mapping.h"
#include "outside/usb_connection/pordex.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/testing/temp_dir.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/k7/k7_instrument.h"

namespace travan::k7_test {

// The driver with the preparations of a transfer done by hand, so the link, the format
// selection and the workers are seen alone.
class K7Probe : public CK7 {
public:
    ~K7Probe() override { ClosePort(); }

    void PrepareReceive(unsigned kind, std::string command, FILE* out, int target_format) {
        m_nDataKind = kind;
        m_command = std::move(command);
        m_direction = kK7Receive;
        m_outputStream = out;
        m_targetFormat = target_format;
        m_closingText.clear();
    }
    void PrepareSend(unsigned kind, std::string command, std::string text,
                     std::string closing = {}) {
        m_nDataKind = kind;
        m_command = std::move(command);
        m_direction = kK7Send;
        m_sendText = std::move(text);
        m_targetFormat = kK7Qxf;
        m_closingText = std::move(closing);
    }
    void ForgetStream() { m_outputStream = nullptr; }
    // What the completion does after a failed transfer: one clear command (USB: and a drain).
    void Clear() { K7SendClearCommand(1, m_endMark, m_usb ? nullptr : &m_port); }
    int Exchange(const std::string& request) {
        std::string reply;
        return CK7::Exchange(request, reply, 1000);
    }
    // The completion's erase of a move, over the driver's link.
    bool SendErase(std::string text) {
        K7TransferParams params;
        params.port = m_usb ? nullptr : &m_port;
        params.endMark = m_endMark;
        params.closingText = std::move(text);
        return SendClosingText(params);
    }

    int OnTransferFinished(WorkerParams* params, int failed) override {
        {
            std::lock_guard lock(mutex_);
            ++finished_;
            last_failed_ = failed;
            with_params_ = params != nullptr;
        }
        CKRV::OnTransferFinished(params, failed);
        changed_.notify_all();
        return 1;
    }
    // Waits until the worker has ended and the completion ran; its failure flag, -1 on time-out.
    int WaitFinished(int timeout_ms = 20000) {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                               [&] { return finished_ > seen_; }))
            return -1;
        seen_ = finished_;
        lock.unlock();
        while (IsWorkerRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return last_failed_;
    }
    int Finished() const {
        std::lock_guard lock(mutex_);
        return finished_;
    }
    bool FinishedWithParams() const {
        std::lock_guard lock(mutex_);
        return with_params_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int finished_ = 0;
    int seen_ = 0;  // completions a wait has taken
    int last_failed_ = -1;
    bool with_params_ = false;
};

using travan::testing::RecordingProgress;

class K7Host : public travan::testing::FakeHost {
public:
    std::unique_ptr<SerialProgressWindow> MakeSerialProgressWindow(WorkerControl&) override {
        auto window = std::make_unique<RecordingProgress>();
        progress = window.get();
        return window;
    }
    RecordingProgress* progress = nullptr;  // owned by the driver
};

class K7Link : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty_.Ok()) << pty_.Error();
        ASSERT_TRUE(com3_.emplace("COM3", pty_.SlavePath()).Ok());
        ASSERT_TRUE(usb_.emplace("USB", pty_.SlavePath()).Ok());
        instrument_sim::K7Memory(Memory()).AddSamplesIfEmpty();
        sim_.SetMemoryFolder(Memory());
        ASSERT_TRUE(runner_.Start());
    }
    void TearDown() override {
        DeletePordexConnection();
        com3_.reset();
        usb_.reset();
    }

    std::string Memory() const { return tmp_.path() + "/memory"; }
    std::string Path(const std::string& name) const { return tmp_.path() + "/" + name; }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    static void Write(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static SETTINGS Settings(std::string end_mark = "CRLF", std::string baud = "115200") {
        SETTINGS s;
        s.baudRate = std::move(baud);
        s.dataBits = "8";
        s.endMark = std::move(end_mark);
        return s;
    }
    // The texts of the boxes shown so far.
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& box : boxes_.Shown()) texts.push_back(box.text);
        return texts;
    }
    std::vector<unsigned> PostedMessages() const {
        std::vector<unsigned> messages;
        for (const auto& [message, wparam] : host_.Posts()) messages.push_back(message);
        return messages;
    }

    const platform::testing::ScopedTempDir tmp_{"k7"};
    instrument_sim::PtyPair pty_;
    instrument_sim::K7Instrument sim_;
    instrument_sim::InstrumentRunner runner_{pty_, sim_};
    std::optional<travan::testing::ScopedPortMapping> com3_, usb_;
    platform::ScriptedMessageBoxes boxes_;
    K7Host host_;
};

}  // namespace travan::k7_test
