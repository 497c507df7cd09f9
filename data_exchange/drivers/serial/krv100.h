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
#include <vector>

#include "data_exchange/drivers/download_target.h"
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
    int silence_clears = 2;  // the driver's m_nSilenceClears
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
                            bool patient, bool* complete = nullptr, int silence_clears = 2);
    // Clears the driver's own line `count` times.
    void ClearLine(int count);
    // A transfer that a command without an answer stopped before it ran: such a command shows
    // no box, so the main window's time-out box tells the user. A drop starts by forgetting.
    void ForgetUnanswered() { m_bUnanswered = false; }
    void ReportUnanswered();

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

    // ---- the PC side of a transfer (serial_files.cpp), for the models with lists
    // An exchange on the driver's port that must have been carried out: patient, and an
    // accepted error reply fails too.
    bool Command(const std::string& command, uint32_t extra_wait_ms);
    // The format selection of the models with lists: "FORM/SET/<format>" (100) unless the data
    // is a code list or a format file, the transfer command (`command_wait`), "?" for a
    // receive. Closes the port on a failure.
    bool SelectFormatAndCommand(uint32_t command_wait);
    // The download dialog: true on OK with a chosen name that may become a file name (else the
    // box); `target` is then the folder joined with it.
    bool AskDownloadFile(DownloadDialogRequest& request, const std::string& folder,
                         std::string& target);
    // A name for "CODE/SET" or "JOB/SET": `name` when it follows the name rules, else what the
    // user enters (asked until it does). False when the user cancelled.
    bool CommandName(std::string& name, unsigned prompt_id, bool always_ask,
                     const std::vector<std::string>& in_use);
    // A rename on the instrument (operation kind 3): wakes it, sends the command, and at its
    // answer ends as a transfer does (the touched branch read again, the port closed).
    bool RunRename(const std::string& command, uint32_t extra_wait_ms);
    // Opens the download's target, asking overwrite or append for an existing file. False when
    // the user cancelled or the file cannot be opened (box shown).
    bool OpenDownloadTarget(const std::string& target);
    // Ends a download prepared but not started: the file is undone, the port closed.
    bool AbandonDownload();
    // Start a download the dialog has prepared (command, follow-up, labels and kind set): a
    // code list goes into a temporary file whose import replaces `database` (asked first when
    // it exists), a job part into `target` in the format m_nFormat. The follow-up becomes the
    // move's erase, sent only once the PC file is in place.
    bool StartCodeDownload(const std::string& database);
    bool StartJobDownload(const std::string& target);
    // A code file as the instrument takes it: an exchange file (format 1) or QXF (format 0),
    // converted into the temporary file `temp` when needed. False (box shown) when it cannot.
    bool PrepareCodeFile(const std::string& source, int file_kind, std::string& to_send,
                         std::string& temp, int& format);
    // Opens a format file to send into m_file, past its origin line; false (box shown) when it
    // cannot.
    bool OpenFormatFile(const std::string& source, int content);
    // A format file into `slot`: opened (OpenFormatFile), the level woken, sent with the long
    // wait for the answer to its closing 0x1A line.
    bool StartFormatUpload(const std::string& source, int content, int slot);
    // Opens `path` and starts the send worker; `temp` (a converted file) goes after the upload.
    bool StartFileUpload(const std::string& path, const std::string& temp);
    // How a model ends a file transfer: the import of a received code list (OVIX or QXF
    // text), whether the move's erase waits patiently, and the pause after a failed reception
    // or an upload.
    struct FileTransferEnd {
        int (*import)(const char* received, const char* database, const char* unused,
                      int flags) = nullptr;
        bool patient_erase = true;
        uint32_t pause_ms = 0;
    };
    // The PC side of a worker's end, before the base's part: keeps or undoes the download,
    // imports a code list, sends the move's erase once the file is in place, removes a
    // temporary file. Returns the result to hand on (a download not in place fails).
    int FinishFileTransfer(const SERIAL_WORKER_PARAMS* block, int result,
                           const FileTransferEnd& how);

    platform::SerialPort m_port;  // the open port; closed when not open
    int m_nVersion[2] = {0, 0};   // "CONF/182" / 100 and % 100
    std::string m_strPortDevice;  // the port name given to OpenPort
    std::string m_strEndMark = "\r\n";
    platform::SerialLineSettings m_line;  // baud, byte size, parity, stop bits
    platform::SerialTimeouts m_portTimeouts = kSerialCommandTimeouts;  // set by OpenComPort
    // The exchanges on the driver's own port show a failure's box before they clear the line
    // (the LVQ's order, ExchangeOptions::box_before_clearing).
    bool m_bBoxBeforeClearing = false;
    // How often a data line cut off by silence clears the line (the LVQ clears it once).
    int m_nSilenceClears = 2;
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
    // A worker failed, maybe on a line cut in the middle of a line: the next open ends that
    // half line first, so that the instrument reads the wake-up as a line of its own.
    std::atomic<bool> m_bEndHalfLine{false};
    // A command of the user-interface thread got no answer and showed no box.
    bool m_bUnanswered = false;
    int m_nDriveIndex = -1;         // the PC drive of the running transfer
    DownloadTarget m_target;        // the PC file of the running download
    std::string m_strCodeDatabase;  // the code-list database a code download goes into
    std::string m_strTempFile;      // a converted upload or the raw code download
    // The erase of a move, sent once the download is in place on the PC (a code list: imported).
    std::string m_strMoveErase;

private:
    void FinishTransfer(bool refresh);
};

}  // namespace travan
