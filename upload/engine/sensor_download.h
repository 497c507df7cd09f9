#pragma once
// CSensorDownload, the base of every transfer engine: the settings of one transfer (port, baud
// rate, instrument kind, upload selection), the continue flag that a cancel clears, and the
// view that was active when the transfer was set up. The program creates one engine per user
// action, calls Init, runs it and deletes it.
#include <string>

class CSwdlView;

class CSensorDownload {
public:
    CSensorDownload() = default;
    virtual ~CSensorDownload() = default;
    CSensorDownload(const CSensorDownload&) = delete;
    CSensorDownload& operator=(const CSensorDownload&) = delete;

    // Stores the transfer's settings; the engine may run (continue flag 1), no code yet, the
    // gauge closed, the active view recorded.
    void Init(unsigned port, int baud_rate, int instrument_kind, std::string file_list) {
        m_nPort = port;
        m_nBaudRate = baud_rate;
        m_nInstrumentKind = instrument_kind;
        m_strFileList = std::move(file_list);
        m_bContinue = 1;
        m_nReturnCode = 0;
        m_pView = ActiveView();
        m_bGaugeOpen = 0;
    }
    // The engine stops at its next check.
    void Cancel() { m_bContinue = 0; }

    // Runs the transfer; 0 success, 8 failed and already reported, else a remote-call code.
    virtual short Download(int report_success) = 0;

    // The view that engines created from now on record (the main frame's active view).
    static void SetActiveView(CSwdlView* view) { s_active_view = view; }
    static CSwdlView* ActiveView() { return s_active_view; }

    int m_nReturnCode = 0;
    unsigned m_nPort = 0;
    int m_nBaudRate = 0;
    int m_nInstrumentKind = 100;
    std::string m_strFileList;
    int m_bContinue = 0;
    CSwdlView* m_pView = nullptr;
    int m_bGaugeOpen = 0;

private:
    static inline CSwdlView* s_active_view = nullptr;
};
