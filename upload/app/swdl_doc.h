#pragma once
// CSwdlDoc, the upload program's one document. The user never edits or saves it: it holds the
// selected instrument (kind, port, baud rate), the upload selection and the paths of the two
// settings files, starts the engine that fits the instrument kind, passes the gauge's cancel on
// to the running engine and keeps a K7 engine until its worker has ended.
#include <memory>
#include <string>

#include "platform/ui/document.h"
#include "upload/engine/k7_download.h"

// The engine of the transfer in progress, so that the gauge's Cancel reaches it while the
// engine runs inside its start call; null otherwise.
extern CSensorDownload* g_pRunningEngine;

class CSwdlDoc : public platform::ui::Document {
public:
    CSwdlDoc();
    ~CSwdlDoc() override;

    // Finds (or creates) the two settings files; true also when a path stays empty.
    bool OnNewDocument() override;
    // The hosted programs' save prompt: "Active" 0, the prompt, "BeClosed" &= answer, "Active" 1.
    bool SaveModified() override;

    void SetFileList(const std::string& file_list) { m_strFileList = file_list; }
    // Kinds 0, 1, 2, 4: one remote-call engine for the selection; `report_success` nonzero lets
    // the engine show its own success message. The engine's result (0 success), 0 for another
    // kind.
    // `files_sent`, when given, gets the number of files the instrument took whole.
    short StartRemoteCallTransfer(int report_success, int* files_sent = nullptr);
    // Kinds 2 and 5, the same with Download(1).
    short StartSerialTransfer();
    // Kind 6: the K7 engine of m_nK7FirmwareKind; its worker goes on after the call returns.
    short StartK7Transfer();
    // Clears the running remote-call engine's continue flag (every kind but 6).
    void CancelTransfer();
    // The "Save configuration" command: nothing to store; 0.
    short SaveConfiguration() { return 0; }
    // Command 2026: the distance-meter engine's worker has ended.
    void OnK7TransferDone();
    // Main frame close: a running K7 worker is cancelled and awaited while events keep flowing
    // (what the worker posts meanwhile is handled; a question it puts is declined).
    void StopK7Worker();
    // Whether the K7 engine's worker is still at its transfer.
    bool K7WorkerRunning() const { return m_pK7Engine && m_pK7Engine->WorkerRunning(); }

    // The settings files, found as the document finds them (its defaults when creating).
    static std::string FindSettingsFile();
    static std::string FindInstrumentIniFile();
    static int CreateSettingsFile(const std::string& path);
    static int CreateInstrumentIniFile(const std::string& path);

    int m_nBaudRate = 0;
    unsigned m_nPort = 0;  // COM port number, 99 for USB
    int m_nInstrumentKind = 2;
    int m_nTimeOut = 0;
    std::string m_strFileList;
    std::string m_strSettingsFile;
    std::string m_strInstrumentIniFile;
    std::unique_ptr<CK7Download> m_pK7Engine;
    int m_nK7FirmwareKind = 0;

private:
    short RunEngine(int report_success, int* files_sent = nullptr);

    // While StopK7Worker waits, the engine it waits for stays: neither command 2026 nor a new
    // K7 start frees it.
    bool m_bStoppingK7 = false;
};
