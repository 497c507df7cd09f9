#pragma once
// A simulated serial-command instrument on the far end of a pseudo-terminal that the port map
// names as a COM port, so the drivers' real port code runs against it. Shared by the tests of
// the protocol, the driver base and the models, with the pauses, host and line settings of
// their tests.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data_exchange/drivers/krv.h"
#include "data_exchange/drivers/tests/fakes.h"
#include "data_exchange/drivers/tests/port_mapping.h"
#include "data_exchange/drivers/tests/worker_wait.h"
#include "platform/clock.h"
#include "platform/testing/temp_dir.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/harness/quiet_pauses.h"
#include "tools/instrument_sim/serial/serial_instrument.h"

namespace travan::testing {

struct SimulatedSerialInstrument {
    explicit SimulatedSerialInstrument(instrument_sim::SerialModel model, std::string port = "COM3")
        : instrument(model, memory.path()),
          runner(pty, instrument),
          mapping(std::move(port), pty.SlavePath()) {
        runner.Start();
    }
    ~SimulatedSerialInstrument() { runner.Stop(); }

    // Every line the instrument got, without end marks.
    std::vector<std::string> Lines() const { return instrument.Snapshot().lines; }
    // The lines from index `from` on.
    std::vector<std::string> LinesFrom(size_t from) const {
        const auto all = Lines();
        return from < all.size() ? std::vector<std::string>(all.begin() + long(from), all.end())
                                 : std::vector<std::string>{};
    }

    platform::testing::ScopedTempDir memory;
    instrument_sim::PtyPair pty;
    instrument_sim::SerialCommandInstrument instrument;
    instrument_sim::InstrumentRunner runner;
    ScopedPortMapping mapping;  // unmapped once the runner has stopped
};

// Pauses of the drivers (wake-ups, waits for the instrument) end once the simulated instrument
// has gone quiet; the port's own time-outs keep real time. The runner drives Watch(instrument).
class QuickPauses : public instrument_sim::QuietPauses {
public:
    QuickPauses() { platform::SetClock(this); }
    ~QuickPauses() override { platform::SetClock(nullptr); }
};

// An initiate-communication window that runs the test's hook when it is next shown.
class HookedInitCom : public InitComWindow {
public:
    explicit HookedInitCom(std::function<void()>& on_show) : on_show_(on_show) {}
    void Show(unsigned, unsigned) override {
        if (on_show_) std::exchange(on_show_, nullptr)();
    }
    void Hide() override {}
    void SetStatus(const std::string&) override {}

private:
    std::function<void()>& on_show_;
};

// The host with the transfer dialogs answered from the test.
class DialogHost : public FakeHost {
public:
    std::unique_ptr<InitComWindow> MakeInitComWindow() override {
        if (!on_init_com) return nullptr;
        return std::make_unique<HookedInitCom>(on_init_com);
    }
    std::function<void()> on_init_com;  // runs when the window is next shown
    bool AskDownload(DownloadDialogRequest& request) override {
        downloads.push_back(request);
        download_formats.push_back(request.formats ? *request.formats : FormatList{});
        if (!download_names.empty()) {
            download_name = download_names.front();
            download_names.erase(download_names.begin());
        }
        if (download_name.empty()) return false;
        request.file_name = download_name;
        if (download_format >= 0) request.format = download_format;
        return true;
    }
    bool AskUpload(UploadDialogRequest& request) override {
        uploads.push_back(request);
        if (upload_choice < 0) return false;
        request.selection = upload_choice;
        return true;
    }
    bool AskJobUpload(JobUploadDialogRequest& request) override {
        job_uploads.push_back(request);
        if (upload_choice < 0) return false;
        request.job = upload_choice;
        return true;
    }
    std::string download_name;
    std::vector<std::string> download_names;  // answered in turn before download_name
    int download_format = -1;
    int upload_choice = -1;
    std::vector<DownloadDialogRequest> downloads;  // their format lists are gone: see below
    std::vector<FormatList> download_formats;
    std::vector<UploadDialogRequest> uploads;
    std::vector<JobUploadDialogRequest> job_uploads;
};

inline SETTINGS LineSettings() {
    SETTINGS settings;
    settings.baudRate = "9600";
    settings.dataBits = "8";
    settings.parity = 1;
    settings.stopBits = "1";
    settings.endMark = "CRLF";
    return settings;
}

}  // namespace travan::testing
