#pragma once
// CK7Download, the K7 engine of the main firmware and the base of the other K7 engines (boot
// loader, distance meter, sensor modules). Download shows the transfer dialog and starts one
// worker thread, which reads and checks the file, connects over USB or a serial port, runs the
// opening requests, sends the image block by block and finishes the transfer, reporting to the
// dialog only through posted messages. The engine lives on after Download has returned; its
// destructor stops and joins the worker.
//
// Never a false success: a cancel, a cut line or a failed exchange closes the link, and the
// success text comes only after the finishing requests were answered.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "upload/engine/engine_host.h"
#include "upload/engine/k7/block_phase.h"
#include "upload/engine/k7/k7_link.h"
#include "upload/engine/k7/k7_protocol.h"
#include "upload/engine/k7/transfer_control.h"
#include "upload/engine/krv_download.h"

class CK7Download : public CKRVDownload {
public:
    // Results of the K7 steps.
    static constexpr short kReady = 0;
    static constexpr short kCancelled = 15;
    // Status codes of the transfer dialog.
    enum : int {
        kStatusConnecting = 0,
        kStatusBlocks = 5,
        kStatusWorking = 8,
        kStatusFailed = 9,
        kStatusSucceeded = 10
    };

    CK7Download();
    // Stops a worker that still runs (as closing the program does) and joins it. An engine that
    // replaces an operation the worker calls does the same in its own destructor, so that the
    // worker never runs on while the engine's own part is gone.
    ~CK7Download() override;

    // --- the virtual operations, in their order ---
    // Replaces every ">" of the path by "/", makes the transfer dialog and starts the worker;
    // returns 0 at once.
    short Download(int argument) override;
    // Reads and checks the file, connects and runs the opening requests: 0 ready, 8 failed.
    virtual short PrepareFile(int file_index);
    // 0x7E8 with the code and the text, unless the transfer was aborted.
    virtual void ReportStatus(int code, const std::string& text);
    virtual int StartTransferThread();
    virtual int PrepareTarget() { return 0; }
    virtual int CheckTarget() { return 0; }
    virtual void SetTargetKind(int /*code*/) {}
    // The block phase: 0 done, 8 failed, 15 cancelled.
    virtual short TransferBlocks(const std::string& image, uint64_t length, uint32_t block_size,
                                 int file_index);
    // The finishing requests after the blocks (`success` 1) or the end of a failed transfer
    // (0): 0 done, 8 failed. The link is closed in every case.
    virtual short FinishTransfer(int success);
    // True when the reply carries the tag and code 0; `code` gets the code (-1 without tag).
    virtual bool ParseReply(std::string_view reply, int* code);

    // --- the link ---
    // Over USB (port 99, or the settings library's first-run flag) up to 30 polls for the
    // connection, each shown with status 0; over a serial port the port opened with the
    // instrument's settings and the document's baud rate. 0 connected, 8 failed (the serial
    // failure already reported in the box "OpenConnection"), 15 cancelled. Sends nothing.
    int Connect() override;
    // Closes the link; 7.
    int Disconnect() override;
    // The wake-up on the open link: 1 when the instrument answered; else the link is closed,
    // the warning 61354 shown and the result is 0. User-interface thread.
    virtual int CheckInstrument();
    // The check of the K7 firmware dialog before a transfer starts, on a temporary engine:
    // Connect, CheckInstrument and Disconnect. False when the instrument cannot be reached or
    // did not answer, after the box that says why (the port's box, 320 for a USB connection
    // that never came, or the warning 61354). User-interface thread.
    virtual bool CheckBeforeTransfer();

    void ShowProgress();
    void CloseProgress();
    void SetResult(int result) { m_bResult = result; }
    void PostEngineRelease();

    // Whether the worker is still at its transfer (it has not signalled done yet).
    virtual bool WorkerRunning() const { return worker_running_.load(); }
    // Stops the worker and waits until it has ended; the user-interface thread may wait here
    // safely, since the worker never waits for it. Returns at once when no worker runs.
    virtual void CancelWorker();
    // Tells the worker to stop, as closing the program does, without waiting: every wait of the
    // worker ends, and WorkerRunning turns false once it has left its transfer.
    virtual void RequestStop();

    // The transfer log, beside the program.
    std::string m_strLogPath;
    int m_nComPortIndex = 0;
    std::string m_strInstrumentName;
    int m_bResult = 0;

protected:
    // The worker's body; the distance-meter engine has a worker of its own.
    virtual void RunWorker();
    // The block frames of the 8-digit form carry a CRC; the other engines send the 4-digit form.
    virtual ulmar::k7::BlockPhaseConfig BlockConfig(uint32_t block_size) const;
    // The text of a code that ends the block phase.
    virtual ulmar::k7::CodeText BlockFailureText(int code) const;

    // --- what the engines share ---
    bool Aborted() const { return abort_.load(); }
    void SetAborted() { abort_ = true; }
    // Polls the cancel event without waiting; on a cancel the abort flag is set.
    bool PollCancel();
    // The status unless aborted (a string-table id, or a text).
    void Status(int code, unsigned string_id);
    void StatusText(int code, const std::string& text);
    void Progress(int percent);
    // The wait for the user's OK or Cancel, unless aborted.
    void WaitForAcknowledgement();
    // The log line "time = HH:MM:SS" + `rest`.
    void Log(const std::string& rest) const;
    // A request or reply line as the log shows it: without its line end.
    static std::string LogForm(std::string_view line);
    int Exchange(std::string_view request, std::string* reply, uint32_t timeout_ms);

    // The failure endings, each with its log line; all return 8.
    // A file text (61394, 61369, 61368, 61392): status 9, the wait, "cause by <text>".
    short FileFailure(unsigned string_id);
    // A request that got no reply: status 9 with `text_id` (61370), the wait, "Send string is".
    short ExchangeFailure(std::string_view request, unsigned text_id = 61370);
    // A reply with another code: the link closed, the code message (shown also when aborted),
    // the wait, "ret is <reply>".
    short CodeMessage(int code, std::string_view reply);
    // The code message's text for a code: the low-battery text, or the failure with the code.
    std::string CodeMessageText(int code) const;
    virtual bool IsLowBattery(int code) const;
    // Connect with the handling every engine gives its result: 0, or 8 after status 9 with
    // string 320 and the log line.
    short ConnectStep();
    // A request that needs code 0 (else the code message); `any_reply` takes every reply line.
    short Request(std::string_view request, uint32_t timeout_ms, bool any_reply = false);
    // The whole file named by the path, or the failure already reported (file index unused).
    // Files above `max_size` bytes fail with 61368 before they are read.
    bool ReadWholeFile(std::string* out, uint64_t max_size);
    void FreeImage();
    // The image padded with zeros to a multiple of 128 KiB (a length that is one keeps it).
    static std::string PadToBlocks(std::string image);
    // The texts of the codes that end a 4-digit block phase: 29958 and 29960 their own, every
    // other code "Unknown error code".
    static ulmar::k7::CodeText ShortFrameFailureText(int code);
    // The 4-digit block phase of the boot and module engines: three repeats of a block, no
    // restart, no CRC field.
    static ulmar::k7::BlockPhaseConfig ShortFrameConfig(int request, uint32_t block_size);
    // The finishing of the boot and module engines: `request` (60 s, code 0), then 30004 (any
    // reply); without success only the link closed.
    short FinishWith(int request, int success);
    // The worker's common end: done signalled, the success text and the wait, the event block
    // released, the busy state over.
    void EndWorker(bool success);
    // Stops the worker, if one runs, and joins it.
    void StopAndJoin();

    ulmar::k7::K7Link link_;
    std::string image_;
    std::shared_ptr<ulmar::k7::TransferControl> control_;
    std::unique_ptr<ulmar::TransferDialogWindow> dialog_;
    // The active document when the worker started; the connect check of the file dialog reads
    // the document itself.
    bool have_document_ = false;
    ulmar::DocumentFacts document_;

private:
    std::atomic<bool> abort_{false};
    std::atomic<bool> worker_running_{false};
    std::thread worker_;
};
