/*
 * Keeps one process-wide pointer to the host in force, which starts at a do-nothing object and
 * falls back to it, so users of CurrentEngineHost need no null test.
 */
#include "upload/engine/engine_host.h"

namespace ulmar {
namespace {

class NoHost : public EngineHost {
public:
    DocumentFacts ActiveDocument() const override { return {}; }
    void SetDocumentTimeOut(int) override {}
    bool RecoveryMode() const override { return false; }
    void SetInstrumentIdentity(const std::string&, const std::string&) override {}
    CSwdlView* ActiveView() const override { return nullptr; }
    std::unique_ptr<GaugeWindow> MakeGauge(CSwdlView*) override { return nullptr; }
    void SetViewGauge(CSwdlView*, GaugeWindow*) override {}
    std::unique_ptr<InitComWindow> MakeInitComWindow(bool) override { return nullptr; }
    void PumpMessage() override {}
    void SetWaitCursor(bool) override {}
};

NoHost g_no_host;
EngineHost* g_host = &g_no_host;

}  // namespace

EngineHost* SetEngineHost(EngineHost* host) {
    // The built-in host is reported as null, so handing the returned value back to SetEngineHost
    // restores the earlier state, even the one with no host installed.
    EngineHost* previous = g_host == &g_no_host ? nullptr : g_host;
    g_host = host ? host : &g_no_host;
    return previous;
}

EngineHost* CurrentEngineHost() {
    return g_host;
}

WaitCursor::WaitCursor() {
    CurrentEngineHost()->SetWaitCursor(true);
}

WaitCursor::~WaitCursor() {
    CurrentEngineHost()->SetWaitCursor(false);
}

}  // namespace ulmar
