#pragma once
// A driver's job queue as the idle pass sees it (free of Qt: the drivers derive from it).

class QueuedJobRunner {
public:
    // Runs the next queued job when no worker runs; true when the queue was not empty (a job
    // ran, or one waits for the running worker).
    virtual bool RunQueuedJob() = 0;

protected:
    ~QueuedJobRunner() = default;
};
