/*
 * Acts as a driver without a device: its worker asks the questions a test has switched on, then
 * waits at a gate the test controls. Transfer hands the job to the base class's worker; the open
 * gate or the cancel event ends it, and OnTransferFinished closes the job. Both threads log
 * through Record, with mutex_ guarding log, answers and gate, and changed_ waking whichever side
 * waits.
 */
#include "data_exchange/drivers/tests/test_driver.h"

#include <chrono>

#include "platform/message_box.h"

namespace travan::testing {

namespace {
struct TestWorkerParams : WorkerParams {
    std::string source, target;
};
}  // namespace

CTestDriver::CTestDriver() {
    m_strName = kInstrumentName;
}

// The worker waits on this object's gate: it ends before the members go.
CTestDriver::~CTestDriver() {
    SetGateOpen(true);
    ClosePort();
}

void CTestDriver::Record(std::string call) {
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    changed_.notify_all();
}

std::vector<std::string> CTestDriver::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<int> CTestDriver::Answers() const {
    std::lock_guard lock(mutex_);
    return answers_;
}

void CTestDriver::SetGateOpen(bool open) {
    {
        std::lock_guard lock(mutex_);
        gate_open_ = open;
    }
    changed_.notify_all();
}

// Close the gate before starting the transfer: with it open the worker sets and clears working_
// without letting go of the lock, so this wait would miss it and run to its timeout.
bool CTestDriver::WaitUntilWorking(int timeout_ms) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return working_; });
}

bool CTestDriver::OpenPort(const std::string& port_name, const SETTINGS& settings) {
    CKRV::OpenPort(port_name, settings);
    m_strPortName = port_name;
    // "COM3" gives 3; a name without the COM prefix leaves m_nPort as it was.
    if (port_name.rfind("COM", 0) == 0) m_nPort = std::atoi(port_name.c_str() + 3);
    Record("open " + port_name);
    return open_result_;
}

bool CTestDriver::FillTree(DriverTree* view, TreeItem port_item) {
    m_pView = view;
    Record("fill");
    if (!fill_result_) return false;
    if (view) {
        view->SetItemText(port_item, GetPortLabel());
        view->InsertItem(port_item, "JOB1", 8, 0x480);
    }
    return true;
}

bool CTestDriver::RefreshTree(int mode, int flag) {
    Record("refresh " + std::to_string(mode) + " " + std::to_string(flag));
    return true;
}

bool CTestDriver::Transfer(std::string source, unsigned source_flags, std::string target,
                           unsigned target_flags, intptr_t argument5, int argument6) {
    // Must come before CheckSourceAndIdle, which would refuse the job with a box while the port is
    // in use instead of queueing it.
    if (IsWorkerRunning())
        return QueueJob(QUEUED_JOB::kTransfer, source, target, source_flags, target_flags,
                        argument5, argument6);
    if (!CheckSourceAndIdle(source, *this)) return false;
    Record("transfer " + source + "->" + target);
    m_nMove = argument6;
    // Set before the worker starts, so it never runs while the driver still counts as idle.
    SetBusy(true);
    auto params = std::make_unique<TestWorkerParams>();
    params->source = source;
    params->target = target;
    return StartWorker(std::move(params), [this](WorkerParams& block) {
        auto& job = static_cast<TestWorkerParams&>(block);
        Record("worker " + job.source + "->" + job.target);
        if (ask_overwrite) {
            // Asked without holding mutex_, since an answer may take long and the test thread
            // needs the lock to read the log.
            const int answer = AskOverwriteAppend(job.target);
            std::lock_guard lock(mutex_);
            answers_.push_back(answer);
        }
        if (ask_yes_no_id) {
            const int answer = AskYesNo(0, 0, ask_yes_no_id) ? platform::IDYES : platform::IDNO;
            std::lock_guard lock(mutex_);
            answers_.push_back(answer);
        }
        std::unique_lock lock(mutex_);
        working_ = true;
        changed_.notify_all();
        // Open the gate or cancel: a cancel is seen within 10 ms.
        while (!changed_.wait_for(lock, std::chrono::milliseconds(10), [&] { return gate_open_; }))
            if (Events()->cancel.Wait(0)) {
                working_ = false;
                return 15;
            }
        working_ = false;
        return worker_result;
    });
}

bool CTestDriver::Delete(std::string path, TreeItem) {
    Record("delete " + path);
    return true;
}

void CTestDriver::ShowFileInfo(std::string path) {
    Record("info " + path);
}

int CTestDriver::OnTransferFinished(WorkerParams* params, int result) {
    // Read before the base's step to catch the state on entry. "finished" is logged last, so a
    // test that sees it knows the base's step is done.
    busy_while_finishing_ = IsBusy();
    CKRV::OnTransferFinished(params, result);
    Record("finished " + std::to_string(result));
    return 0;
}

}  // namespace travan::testing
