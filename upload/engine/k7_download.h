#pragma once
// CK7Download, the base of the K7 engines as the document uses them: Download starts the
// worker thread and returns at once; the engine lives on until its worker has ended.
#include "upload/engine/sensor_download.h"

class CK7Download : public CSensorDownload {
public:
    // The distance-meter engine keeps the firmware kind code; the others ignore it.
    virtual void SetTargetKind(int /*code*/) {}
    // Whether the engine's worker is still at its transfer (it has not signalled done yet). A
    // worker that has signalled done is only ending; the destructor joins it.
    virtual bool WorkerRunning() const { return false; }
    // Signals the worker's cancel event and waits until the worker has ended. Returns at once
    // when no worker runs.
    virtual void CancelWorker() {}
};
