#pragma once
// A driver for tests: the browser view's factory registers it under the instrument name
// "TESTDRV", and the driver tests use it to show dispatch, the busy flag, the queue and a
// question its worker asks. Its worker waits at a gate the test opens, so a test decides when
// a transfer ends.
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "data_exchange/drivers/krv.h"

namespace travan::testing {

class CTestDriver : public CKRV {
public:
    static constexpr char kInstrumentName[] = "TESTDRV";

    CTestDriver();
    ~CTestDriver() override;

    bool OpenPort(const std::string& port_name, const SETTINGS& settings) override;
    bool FillTree(DriverTree* view, TreeItem port_item) override;
    bool RefreshTree(int mode, int flag) override;
    // Starts a worker for the transfer; while one runs, queues it (kind 0) instead.
    bool Transfer(std::string source, unsigned source_flags, std::string target,
                  unsigned target_flags, intptr_t argument5, int argument6) override;
    bool Delete(std::string path, TreeItem item) override;
    void ShowFileInfo(std::string path) override;
    int OnTransferFinished(WorkerParams* params, int result) override;

    // What the driver was asked, in order ("open COM1", "fill", "refresh 0 1",
    // "transfer a->b", "worker a->b", "delete p", "info p", "finished 0").
    std::vector<std::string> Calls() const;
    // The worker asks this overwrite question (AskOverwriteAppend) first when set, and this
    // Yes/No box (AskYesNo 0, 0, id) when not 0; the answers land in Answers().
    bool ask_overwrite = false;
    unsigned ask_yes_no_id = 0;
    std::vector<int> Answers() const;
    // The result the worker returns; a cancel makes it 15.
    int worker_result = 0;
    // Held closed, workers wait until the test opens it (or a cancel comes).
    void SetGateOpen(bool open);
    // Waits until a worker is inside its body.
    bool WaitUntilWorking(int timeout_ms = 5000) const;
    void SetOpenResult(bool ok) { open_result_ = ok; }
    void SetFillResult(bool ok) { fill_result_ = ok; }
    bool BusyWhileFinishing() const { return busy_while_finishing_; }

private:
    void Record(std::string call);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> calls_;
    std::vector<int> answers_;
    bool gate_open_ = true;
    bool working_ = false;
    bool open_result_ = true;
    bool fill_result_ = true;
    bool busy_while_finishing_ = false;
};

}  // namespace travan::testing
