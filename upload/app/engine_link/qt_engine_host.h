#pragma once
// The engines' view of the running program: the active document, the application's recovery
// flag and instrument texts, the gauge and communication windows, the one-message pump and the
// wait cursor, over CSwdlApp and Qt.
#include "upload/engine/engine_host.h"

class CSwdlApp;

namespace ulmar {

class QtEngineHost : public EngineHost {
public:
    explicit QtEngineHost(CSwdlApp& app) : app_(app) {}

    DocumentFacts ActiveDocument() const override;
    void SetDocumentTimeOut(int seconds) override;
    bool RecoveryMode() const override;
    void SetInstrumentIdentity(const std::string& name, const std::string& number) override;
    CSwdlView* ActiveView() const override;
    std::unique_ptr<GaugeWindow> MakeGauge(CSwdlView* view) override;
    void SetViewGauge(CSwdlView* view, GaugeWindow* gauge) override;
    std::unique_ptr<InitComWindow> MakeInitComWindow(bool main_window_parent) override;
    void PumpMessage() override;
    void SetWaitCursor(bool on) override;
    std::unique_ptr<TransferDialogWindow> MakeTransferDialog(CSwdlView* view) override;
    void PostMainWindowCommand(int id) override;
    void PostDocumentTimeOut(int value) override;

private:
    CSwdlApp& app_;
};

// Installs `host` for its life and puts the previous one back after.
class ScopedEngineHost {
public:
    explicit ScopedEngineHost(EngineHost* host) : previous_(SetEngineHost(host)) {}
    ~ScopedEngineHost() { SetEngineHost(previous_); }
    ScopedEngineHost(const ScopedEngineHost&) = delete;
    ScopedEngineHost& operator=(const ScopedEngineHost&) = delete;

private:
    EngineHost* previous_;
};

}  // namespace ulmar
