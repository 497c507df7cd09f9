#include "upload/app/tests/recording_engines.h"

#include "platform/clock.h"

namespace ulmar::testing {
namespace {

// The record is taken before the hook runs, so whatever `during` changes on the engine does not
// show in that run's entry.
short Run(EngineLog& log, CSensorDownload& engine, const std::string& name, int argument,
          int target_kind) {
    log.runs.push_back({name, engine.m_nPort, engine.m_nBaudRate, engine.m_nInstrumentKind,
                        engine.m_strFileList, argument, target_kind,
                        platform::CurrentClock().NowMs()});
    if (log.during) log.during(engine);
    short result = 0;
    if (!log.results.empty()) {
        result = log.results.front();
        log.results.pop_front();
    }
    // With results {0, 5} and no scripted counts, the runs report 1 file, then 0, then 1 again,
    // since an empty list means result 0. A scripted count replaces this default even on a failed
    // run.
    engine.m_nFilesSent = result == 0 ? 1 : 0;
    if (!log.files_sent.empty()) {
        engine.m_nFilesSent = log.files_sent.front();
        log.files_sent.pop_front();
    }
    return result;
}

class RemoteCall : public CKRVDownload {
public:
    explicit RemoteCall(EngineLog& log) : log_(log) {}
    ~RemoteCall() override { ++log_.destroyed; }
    short Download(int report_success) override {
        return Run(log_, *this, "remote-call", report_success, -1);
    }
    int Connect() override {
        ++log_.connects;
        return log_.connect_result;
    }
    int Disconnect() override {
        ++log_.disconnects;
        return kClosedOnRequest;
    }
    // The type is written even when the configured result is a failure.
    int GetDeviceType(uint32_t* device_type) override {
        *device_type = log_.device_type;
        return log_.device_config_result;
    }
    int GetWideSweepVersion() override { return 3081; }
    void SetLocalMode() override {}

private:
    EngineLog& log_;
};

class K7 : public CK7Download {
public:
    K7(EngineLog& log, int code) : log_(log), code_(code) {}
    ~K7() override { ++log_.destroyed; }
    short Download(int argument) override {
        return Run(log_, *this, "k7:" + std::to_string(code_), argument, target_kind_);
    }
    void SetTargetKind(int code) override { target_kind_ = code; }
    bool WorkerRunning() const override { return log_.k7_worker_running; }
    // A stop ends the worker at once; the join after it finds nothing left to stop.
    void RequestStop() override {
        ++log_.k7_cancelled;
        log_.k7_worker_running = false;
    }
    // Counts a stop only while the worker runs, so RequestStop followed by CancelWorker raises
    // `k7_cancelled` once, not twice.
    void CancelWorker() override {
        if (log_.k7_worker_running) RequestStop();
    }

private:
    EngineLog& log_;
    int code_;
    int target_kind_ = -1;
};

}  // namespace

RecordingEngines::RecordingEngines(EngineLog& log)
    : previous_(SetEngineFactory({[&log] { return std::make_unique<RemoteCall>(log); },
                                  [&log](int code) { return std::make_unique<K7>(log, code); }})) {}

// Objects whose lifetimes nest must end in reverse order, as each puts back the factory it found.
RecordingEngines::~RecordingEngines() {
    SetEngineFactory(previous_);
}

}  // namespace ulmar::testing
