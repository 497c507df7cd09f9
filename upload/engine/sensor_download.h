#pragma once
// CSensorDownload, the base of every transfer engine: the settings of one transfer (port, baud
// rate, instrument kind, upload selection), the continue flag that a cancel clears, the view
// that was active when the transfer was set up, and the upload gauge with its phases. The
// program creates one engine per user action, calls Init, runs it and deletes it.
#include <memory>
#include <string>

#include "upload/engine/engine_host.h"

class CSwdlView;

class CSensorDownload {
public:
    CSensorDownload() = default;
    // A gauge still open goes with the engine, and the view forgets it.
    virtual ~CSensorDownload();
    CSensorDownload(const CSensorDownload&) = delete;
    CSensorDownload& operator=(const CSensorDownload&) = delete;

    // Stores the transfer's settings; the engine may run (continue flag 1), no code yet, the
    // gauge closed, the active view recorded.
    void Init(unsigned port, int baud_rate, int instrument_kind, std::string file_list);
    // The engine stops at its next look at the continue flag.
    void Cancel() { m_bContinue = 0; }

    // Runs the transfer; 0 success, 8 failed and already reported, else a remote-call code.
    virtual short Download(int report_success) = 0;

    // The gauge (phases: see ShowPhase). Every operation but OpenGauge does nothing while the
    // gauge is closed; OpenGauge does nothing while it is open.
    void OpenGauge();
    // Starts an item on the gauge (its total and name; an empty name shows "Please wait...")
    // and switches it to `phase`.
    void StartPhase(int phase, const std::string& name, unsigned total);
    // 1 connecting, 2 deleting, 3 and 7 a transfer with progress, 4 a long operation, 5 a
    // download in progress, 6 a serial system loader closing; any other number as 3 without a
    // caption.
    void ShowPhase(int phase);
    void SetProgress(unsigned done);
    void SetGaugeText(const std::string& text);
    void EnableCancel(bool enable);
    void CloseGauge();
    // Handles at most one waiting message, so the gauge and its Cancel stay alive; never waits.
    void PumpMessage();

    int m_nReturnCode = 0;
    // The files and objects the instrument took whole in this transfer.
    int m_nFilesSent = 0;
    unsigned m_nPort = 0;
    int m_nBaudRate = 0;
    int m_nInstrumentKind = 100;
    std::string m_strFileList;
    int m_bContinue = 0;
    CSwdlView* m_pView = nullptr;
    int m_bGaugeOpen = 0;

private:
    std::unique_ptr<ulmar::GaugeWindow> gauge_;
};
