/*
 * Drives the upload gauge on behalf of a transfer engine and resets the engine's settings and
 * counters. Init has to come before OpenGauge, because it records the view that the gauge is made
 * for and attached to. After that StartPhase and ShowPhase choose what the gauge shows, and
 * CloseGauge detaches and destroys it. The open flag and the gauge pointer are tested together, so
 * a transfer with no gauge runs through the same calls without effect.
 */
#include "upload/engine/sensor_download.h"

#include "upload/engine/engine_strings.h"

using ulmar::CurrentEngineHost;

CSensorDownload::~CSensorDownload() {
    // Does nothing to the view after an earlier CloseGauge. With a gauge still held it calls the
    // current host, which must therefore outlive the engine.
    CloseGauge();
}

void CSensorDownload::Init(unsigned port, int baud_rate, int instrument_kind,
                           std::string file_list) {
    m_nPort = port;
    m_nBaudRate = baud_rate;
    m_nInstrumentKind = instrument_kind;
    m_strFileList = std::move(file_list);
    m_bContinue = 1;
    m_nReturnCode = 0;
    m_nFilesSent = 0;
    // Kept for the whole transfer, so the gauge is set on and cleared from the same view even if
    // another becomes active meanwhile.
    m_pView = CurrentEngineHost()->ActiveView();
    m_bGaugeOpen = 0;
}

void CSensorDownload::OpenGauge() {
    if (m_bGaugeOpen) return;
    gauge_ = CurrentEngineHost()->MakeGauge(m_pView);
    // With no gauge made the flag stays 0: later gauge calls do nothing, and the next OpenGauge
    // tries again.
    if (!gauge_) return;
    CurrentEngineHost()->SetViewGauge(m_pView, gauge_.get());
    gauge_->EnableProgress();
    gauge_->ShowConnectIcon(false);
    gauge_->ShowDeleteIcon(false);
    gauge_->ShowProgressBar(false);
    gauge_->ShowProgramIcon(false);
    gauge_->Redraw();
    m_bGaugeOpen = 1;
}

void CSensorDownload::StartPhase(int phase, const std::string& name, unsigned total) {
    if (!m_bGaugeOpen || !gauge_) return;
    gauge_->Start(total, name);
    ShowPhase(phase);
}

void CSensorDownload::ShowPhase(int phase) {
    if (!m_bGaugeOpen || !gauge_) return;
    ulmar::GaugeWindow& g = *gauge_;
    // The order of the items matters: each Show... turns progress mode off or on.
    switch (phase) {
        case 1:
            g.EnableCancel(false);
            g.ShowConnectIcon(true);
            g.ShowDeleteIcon(false);
            g.ShowProgressBar(false);
            g.ShowProgramIcon(false);
            break;
        case 2:
            g.EnableCancel(false);
            g.ShowConnectIcon(false);
            g.ShowDeleteIcon(true);
            g.ShowProgressBar(false);
            g.ShowProgramIcon(false);
            break;
        case 3:
            g.EnableCancel(true);
            g.ShowConnectIcon(false);
            g.ShowDeleteIcon(false);
            g.ShowProgressBar(true);
            g.ShowProgramIcon(false);
            break;
        case 4:
        case 6:
            g.EnableCancel(false);
            g.ShowConnectIcon(false);
            g.ShowDeleteIcon(false);
            g.ShowProgressBar(false);
            g.ShowProgramIcon(true);
            break;
        // Phase 5 after phase 4 makes no call that hides the program icon; after phase 3 it was
        // already off.
        default:  // 5, 7 and any other: a transfer with progress, the program icon as it was
            g.EnableCancel(true);
            g.ShowConnectIcon(false);
            g.ShowDeleteIcon(false);
            g.ShowProgressBar(true);
            break;
    }
    // Phases 1 to 4 set no caption here.
    if (phase == 5 || phase == 7)
        g.SetCaption(ulmar::EngineTableBytes(ulmar::IDS_DOWNLOAD_IN_PROGRESS));
    else if (phase == 6)
        g.SetCaption(ulmar::EngineTableBytes(ulmar::IDS_INITIALIZE));
    g.Redraw();
}

void CSensorDownload::SetProgress(unsigned done) {
    if (m_bGaugeOpen && gauge_) gauge_->SetProgress(done);
}

void CSensorDownload::SetGaugeText(const std::string& text) {
    if (m_bGaugeOpen && gauge_) gauge_->SetText(text);
}

void CSensorDownload::EnableCancel(bool enable) {
    if (m_bGaugeOpen && gauge_) gauge_->EnableCancel(enable);
}

void CSensorDownload::CloseGauge() {
    // Tests the pointer and not the flag, so a gauge is released even when the flag is already 0.
    if (!gauge_) {
        m_bGaugeOpen = 0;
        return;
    }
    // The view forgets the gauge before it goes, so nothing reaches a window that has gone.
    CurrentEngineHost()->SetViewGauge(m_pView, nullptr);
    gauge_.reset();
    m_bGaugeOpen = 0;
}

void CSensorDownload::PumpMessage() {
    CurrentEngineHost()->PumpMessage();
}
