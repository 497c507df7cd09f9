#pragma once
// A simulated remote-call instrument with its memory card on the far end of a pseudo-terminal
// that the port map names COM3, the settings store registering an instrument there, and a
// host whose card windows are records. Shared by the card drivers' tests and benchmarks.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data_exchange/drivers/card/krv1000.h"
#include "data_exchange/drivers/tests/fakes.h"
#include "data_exchange/drivers/tests/port_mapping.h"
#include "data_exchange/drivers/tests/worker_wait.h"
#include "platform/testing/temp_dir.h"
#include "settings/tests/install_store.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/rpc/model.h"
#include "tools/instrument_sim/rpc/rpc_instrument.h"

namespace travan::testing {

// The settings store with the three card instrument classes and `registered` on COM3.
inline bool RegisterCardInstrument(const std::string& install, const std::string& registered) {
    return InstallStore(
        install,
        "[FileHeader]\r\nType=AF_INI\r\nVersion=1\r\n"
        "[INSTRUMENT_CLASSES]\r\nList=KRV1000,KRV1100,WMC1100\r\n"
        "[INSTRUMENTS_KRV1000]\r\nList=KRV1000\r\n[INSTRUMENTS_KRV1100]\r\nList=KRV1100\r\n"
        "[INSTRUMENTS_WMC1100]\r\nList=WMC1100\r\n"
        "[INSTRUMENTS_IN_USE]\r\nList=KRV1000,KRV1100,WMC1100\r\n"
        "[COM]\r\nSelected=3\r\nCOM1=\r\nPortname1=COM1\r\nCOM2=\r\nPortname2=COM2\r\n"
        "COM3=" +
            registered + "\r\nPortname3=COM3\r\n");
}

// The instrument: its model (name, card) in `folder`, served on the pseudo-terminal mapped
// as COM3 while the object lives.
struct SimulatedCardInstrument {
    explicit SimulatedCardInstrument(const std::filesystem::path& folder)
        : model(folder), mapping("COM3", pty.SlavePath()) {
        model.Install(instrument);
        instrument.SetBinaryAvailable(true);
        runner.Start();
    }
    ~SimulatedCardInstrument() { runner.Stop(); }

    instrument_sim::rpc::RpcCard& Card() { return model.Card(); }
    // The number of requests of remote procedure `number` since the log was cleared.
    size_t Count(uint16_t number) const {
        size_t n = 0;
        for (const auto& request : instrument.Requests()) n += request.number == number;
        return n;
    }

    instrument_sim::PtyPair pty;
    instrument_sim::rpc::RpcInstrument instrument;
    instrument_sim::rpc::RpcModel model;
    instrument_sim::InstrumentRunner runner{pty, instrument, 5};
    ScopedPortMapping mapping;
};

// A card progress or delete window as a record: the begins and ends, the file starts and the
// counters the worker posted, with a hook that runs on the worker's thread at each counter.
class RecordingCardWindow : public CardProgressWindow,
                            public DeleteWindow,
                            public TransferWindowLink {
public:
    void Begin(unsigned title_id) override {
        std::lock_guard lock(mutex_);
        titles.push_back(title_id);
    }
    void Begin() override { Begin(0u); }
    void End() override {
        std::lock_guard lock(mutex_);
        ++ends;
    }
    void Hide() override { End(); }
    TransferWindowLink& Link() override { return *this; }
    void PostCounter(unsigned message, uint64_t done, uint64_t total) override {
        std::function<void()> hook;
        {
            std::lock_guard lock(mutex_);
            counters.push_back({message, done, total});
            hook = on_counter;
        }
        if (hook) hook();
    }
    void PostFileStart(uint64_t size, const ProgressFile& file) override {
        std::lock_guard lock(mutex_);
        starts.push_back({size, file});
    }
    void PostDeleted(const std::string& name) override {
        std::lock_guard lock(mutex_);
        deleted.push_back(name);
    }

    struct Counter {
        unsigned message;
        uint64_t done, total;
    };
    struct Start {
        uint64_t size;
        ProgressFile file;
    };
    std::vector<unsigned> titles;
    int ends = 0;
    std::vector<Counter> counters;
    std::vector<Start> starts;
    std::vector<std::string> deleted;
    std::function<void()> on_counter;

private:
    std::mutex mutex_;
};

// The host: the card windows are one record (owned by the driver once made, watched here),
// the file information is kept, the connect window's shows and hides are counted.
class CardHost : public FakeHost {
public:
    class Window : public RecordingCardWindow {
    public:
        explicit Window(RecordingCardWindow*& seen) { seen = this; }
    };
    std::unique_ptr<CardProgressWindow> MakeCardProgressWindow(WorkerControl&,
                                                               int template_id) override {
        progress_template = template_id;
        return std::make_unique<Window>(progress);
    }
    std::unique_ptr<DeleteWindow> MakeDeleteWindow(WorkerControl&, int template_id) override {
        delete_template = template_id;
        return std::make_unique<Window>(delete_window);
    }
    void ShowFileInfo(const FileInfoTexts& texts) override { infos.push_back(texts); }

    class ConnectWindow : public InitComWindow {
    public:
        explicit ConnectWindow(CardHost& host) : host_(host) {}
        void Show(unsigned, unsigned) override { ++host_.connect_shown; }
        void Hide() override { ++host_.connect_hidden; }
        void SetStatus(const std::string&) override {}

    private:
        CardHost& host_;
    };
    std::unique_ptr<InitComWindow> MakeInitComWindow() override {
        return std::make_unique<ConnectWindow>(*this);
    }

    RecordingCardWindow* progress = nullptr;
    RecordingCardWindow* delete_window = nullptr;
    int progress_template = 0, delete_template = 0;
    std::vector<FileInfoTexts> infos;
    int connect_shown = 0, connect_hidden = 0;
};

}  // namespace travan::testing
