#pragma once
// CKRV100, the base of the drivers that speak the serial command protocol: it maps the
// instrument's SETTINGS to line settings, opens and closes the port, runs the exchanges on it,
// identifies the instrument and runs every transfer in a worker: the receive worker writes the
// instrument's data lines into the PC file, the send worker sends a PC file line by line. The
// models supply the wake-up, the format selection and the operations the user starts.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "data_exchange/drivers/krv.h"
#include "data_exchange/drivers/serial/serial_protocol.h"
#include "platform/serial_port.h"

namespace travan {

class CKRV100;

// What a serial worker gets; a fresh block for each worker, owned by it while it runs.
struct SERIAL_WORKER_PARAMS : WorkerParams {
    DriverHost* main_window = nullptr;              // posts to the main frame
    TransferWindowLink* progress_window = nullptr;  // null when there is no window
    platform::Event* start = nullptr;
    platform::Event* cancel = nullptr;
    platform::Event* done = nullptr;
    platform::SerialPort* port = nullptr;
    std::string end_mark;
    std::string follow_up;
    CKRV100* driver = nullptr;
    std::FILE* file = nullptr;
    int unused = 0;
    unsigned counter = 1;
    int thread_option = 0;
    bool patient = false;
    // What the driver knew at the start: the kind of worker and the held PC drive (the worker
    // releases it before OnTransferFinished runs).
    bool receive = true;
    int refresh_index = -1;
    // What the worker found, for the models' OnTransferFinished: the data lines written, and
    // whether the stream (receive) or the whole file with its closing 0x1A line (send) went
    // through to an answered end; whether the follow-up was answered without an error reply.
    unsigned lines = 0;
    bool complete = false;
    bool follow_up_answered = false;
};

class CKRV100 : public CKRV {
public:
    // The operation kinds.
    enum Operation { kReceive = 0, kSend = 1, kDelete = 2, kRename = 3 };

    CKRV100();
    ~CKRV100() override;

    bool OpenPort(const std::string& port_name, const SETTINGS& settings) override;
    // Also closes a port that a finished transfer left open for its re-read.
    void ClosePort() override;
    // A worker's end: the models' part first, then this one. From a worker (a block given) a
    // successful transfer leaves the re-read of the branch and the port's close to the
    // user-interface thread's idle pass (the tree is the GUI's); without a block it runs
    // everything at once.
    int OnTransferFinished(WorkerParams* params, int result) override;
    // The idle pass: first the finish a worker left, then the queued jobs.
    bool RunQueuedJob() override;

    // The serial family's own operations, in slot order.
    virtual bool CheckInstrument();
    virtual void SetThreadOption(int option);
    virtual int GetThreadOption() const;
    virtual bool SendCodes(std::string source, int number, int file_kind, int content_class);
    virtual bool SendCoordinates(std::string source, int number, int file_kind, int content_class);
    virtual bool SendFormat(std::string source, int number, int file_kind, int content_class);
    virtual bool ReceiveCodes(std::string target, unsigned target_flags, int number);
    virtual bool ReceiveCoordinates(std::string target, unsigned target_flags, int number);
    virtual bool ReceiveObservations(std::string target, unsigned target_flags, int number);
    virtual bool CheckModel();
    virtual bool OpenAndWake(int option) = 0;
    virtual bool SelectFormat() = 0;
    // Closes the port, the windows and releases the PC drive; always false, so callers can end
    // with it.
    virtual bool ClosePortHandle();
    // True makes the model's exchanges patient.
    virtual bool GetReceiveFlag() = 0;

    // Opens the port with the mapped settings; shows the box on failure.
    bool OpenComPort();
    // The exchange on a port handed in (the workers pass theirs).
    static bool ExchangeCommand(platform::SerialPort& port, const std::string& end_mark,
                                const std::string& command, std::string& reply,
                                uint32_t extra_wait_ms, bool* cancelled, platform::Event* cancel,
                                bool patient);
    // The exchange on the driver's own port, without a cancel event; the reply in m_reply.
    bool SendCommand(bool patient, const std::string& command, uint32_t extra_wait_ms);
    static bool SendLine(platform::SerialPort& port, const std::string& text,
                         const std::string& end_mark);
    static bool ReceiveLine(platform::SerialPort& port, const std::string& end_mark,
                            std::string& line, bool* cancelled, platform::Event* cancel,
                            bool patient, bool* complete = nullptr);
    // Clears the driver's own line `count` times.
    void ClearLine(int count);

    // Start a transfer the caller has prepared (file open, command, follow-up, kind, title and
    // labels set, OpenAndWake done). True when the worker started.
    bool StartReceiveWorker();
    bool StartSendWorker();
    // The worker bodies; their result goes to OnTransferFinished.
    static int ReceiveWorker(SERIAL_WORKER_PARAMS& block);
    static int SendWorker(SERIAL_WORKER_PARAMS& block);

    // What tests and models read.
    bool IsConnected() const { return m_bConnected; }
    const std::string& EndMark() const { return m_strEndMark; }
    const platform::SerialLineSettings& LineSettings() const { return m_line; }
    const std::string& Reply() const { return m_reply; }
    int VersionMajor() const { return m_nVersion[0]; }
    int VersionMinor() const { return m_nVersion[1]; }
    int FormatNumber() const { return m_nFormat; }
    platform::SerialPort& Port() { return m_port; }

    // The wake-up and identification dialogues the models build on (each failure closes the
    // port). KX600/800: open, clear twice, "b", 1000 ms, "a", "SET/177/0". VKS600 and the
    // level: open, "a" (`a_wait_ms`, result ignored), close, 1000 ms, open, "c", "c" patient.
    bool WakeKx();
    bool WakeWithReopen(uint32_t a_wait_ms);
    // KX600/800: "CONF/180" names the instrument "KX%d00".
    bool IdentifyKx();
    // VKS600: "CONF/137", then "GET//WI13" (around it "SET/137/1" and "SET/137/0" when the
    // setting is 0), all patient with 500 ms; the name from the reply.
    bool IdentifyByNameRequest();

protected:
    // Runs a worker over a fresh block filled from the driver.
    bool StartSerialWorker(bool receive);
    // Shows the initiate-communication window with "Initiate communication" / "Please wait...",
    // sets its status word, closes it.
    void ShowInitCom();
    void SetInitComStatus(unsigned string_id);
    void CloseInitCom();
    void HideProgress();

    platform::SerialPort m_port;  // the open port; closed when not open
    int m_nVersion[2] = {0, 0};   // "CONF/182" / 100 and % 100
    std::string m_strPortDevice;  // the port name given to OpenPort
    std::string m_strEndMark = "\r\n";
    platform::SerialLineSettings m_line;  // baud, byte size, parity, stop bits
    std::unique_ptr<SerialProgressWindow> m_pProgress;
    std::string m_reply;  // the last exchange's reply on this thread
    int m_nOperation = kReceive;
    std::string m_strCommand;   // the command that starts the transfer
    std::string m_strFollowUp;  // erase command after a download, file to delete after upload
    int m_nFormat = 0;
    unsigned m_nStartCount = 1;
    std::atomic<bool> m_bConnected{false};
    TreeItem m_hCodes = nullptr;
    TreeItem m_hJobs = nullptr;
    TreeItem m_hFormats = nullptr;
    int m_nThreadOption = 0;
    // A worker ended successfully and left the re-read and the close to the idle pass.
    std::atomic<bool> m_bFinishPending{false};

private:
    void FinishTransfer(bool refresh);
};

}  // namespace travan
