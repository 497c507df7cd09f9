#pragma once
// The program's idle pass (the application object's OnIdle). Whenever the main event loop has
// handled everything and is about to wait, the pass runs; while it answers true the loop goes on
// without waiting and runs it again, with the count going up. Once it answers false nothing runs
// until the next event arrives, so an idle program uses no processor time.
#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

#include "data_exchange/drivers/queued_job_runner.h"

// Asks each runner in turn until one answers true; the later ones wait for the next pass.
bool RunQueuedJobs(const std::vector<QueuedJobRunner*>& runners);

class IdlePump : public QObject {
public:
    using Pass = std::function<bool(long count)>;

    // Passes this many times in a row at once; after that a pass that keeps answering true (a
    // job that waits for a running worker) is repeated every kBusyPauseMs, not in a spin.
    static constexpr long kImmediatePasses = 16;
    static constexpr int kBusyPauseMs = 10;

    // Runs `pass` on the idle turns of the event loop of the calling (user-interface) thread.
    explicit IdlePump(Pass pass, QObject* parent = nullptr);
    ~IdlePump() override;

    long PassesRun() const { return passes_run_; }

private:
    void OnAboutToBlock();

    Pass pass_;
    QTimer again_;  // keeps the loop from waiting while the pass wants more
    QMetaObject::Connection connection_;
    long count_ = 0;
    long passes_run_ = 0;
    bool in_pass_ = false;
};
