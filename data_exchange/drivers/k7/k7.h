#pragma once
// CK7, the driver of the VK70 instruments: a CKRV whose link is a COM port or the USB
// connection. The user-interface thread lists, deletes and prepares transfers with command
// exchanges; one worker thread moves a transfer's data line by line and ends it with
// OnTransferFinished, which converts what arrived.
//
// Files: k7_link.cpp (connection, identification, format selection, closing),
// k7_line.cpp (the line exchanges, k7_line.h), k7_workers.cpp (the workers),
// k7_tree.cpp (tree, lists, deletion, dispatch), k7_transfers.cpp (the transfer operations),
// k7_completion.cpp (the end of a transfer and its conversions).
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data_exchange/drivers/k7/k7_line.h"
#include "data_exchange/drivers/krv.h"
#include "platform/serial_port.h"

namespace travan {

// The data kind of a K7 transfer: the string id of its display name.
enum K7DataKind : unsigned {
    kK7CodeList = 338,
    kK7FixedPoints = 344,
    kK7Measurements = 345,
    kK7FormatFiles = 348,
    kK7Unspecified = 423,
};

// The target format ids of the download list (6 is never offered).
enum K7TargetFormat : int {
    kK7Qxf = 1,
    kK7Xml = 2,
    kK7Tpc = 3,
    kK7South = 4,
    kK7Tervik = 5,
    kK7DxfEnh = 7,
    kK7Txt = 8,
    kK7Asc = 9,
};

// Which part of a job a receive brings.
enum K7JobPart : int {
    kK7PartFixedPoints = 0,
    kK7PartMeasurements = 1,
    kK7PartNone = 2,
};

// The directions of the current operation.
enum K7Direction : int { kK7Receive = 0, kK7Send = 1, kK7Delete = 2 };

struct K7CodeListEntry {
    std::string name;  // "<empty>" for a slot that holds nothing
    int number = 0;    // the code-list slot on the instrument
    int count = 0;     // codes in the list
};

struct K7JobEntry {
    std::string name;
    int number = 0;
    int points = 0;  // fixed/known points
    int measurements = 0;
};

struct K7FormatEntry {
    std::string name;
    int number = 0;  // K7TargetFormat
    int enabled = 1;
    int group = 3;
};

class CK7;

// The parameter block of a worker, filled by the starters right before each start.
struct K7TransferParams : WorkerParams {
    TransferWindowLink* progressWindow = nullptr;  // line counts; null: none shown
    TRANSFER_EVENTS* events = nullptr;             // start, cancel, done
    platform::SerialPort* port = nullptr;          // the COM port, null for USB
    std::string endMark;
    // After a download: the erase command, sent by the completion once the destination was
    // written. After an upload: the PC file the worker deletes once the end mark was answered.
    std::string closingText;
    CK7* driver = nullptr;
    FILE* outputStream = nullptr;  // what a download writes; owned by the driver
    std::string sendText;          // the text of an upload
    int sendMarker = 0;            // 100 send, 0 receive
    int lineCounter = 1;
    int targetFormat = kK7Qxf;
    int finalWait = 0;
    bool modelCheck = true;
    int direction = kK7Receive;  // what the completion ends
};

// The thread bodies: each returns its failure flag (1 failed or cancelled, 0 done).
int K7ReceiveThreadProc(K7TransferParams& params);
int K7SendThreadProc(K7TransferParams& params);

class CK7 : public CKRV {
public:
    static constexpr char kInstrumentName[] = "VK70";
    // The longest upload: larger files are refused before anything is sent.
    static constexpr size_t kMaxUploadBytes = 4u << 20;

    CK7();
    // Empties the lists, closes the link (USB: DeletePordexConnection), joins a worker.
    ~CK7() override;

    // --- base slots ---
    bool OpenPort(const std::string& port_name, const SETTINGS& settings) override;
    bool FillTree(DriverTree* view, TreeItem port_item) override;
    // `partial` 0: a full refresh that opens and closes the link itself.
    bool RefreshTree(int partial, int flag) override;
    bool Transfer(std::string source, unsigned source_flags, std::string target,
                  unsigned target_flags, intptr_t argument5, int operation) override;
    bool Delete(std::string path, TreeItem item) override;
    // On the worker's thread (or the user-interface thread with no params after a failed
    // start or a deletion). `failed` 0: the transfer completed. The completion's window work
    // runs on the user-interface thread through the driver interfaces; after it the worker's
    // end message (WM_USER+2 or WM_USER+5) goes to the main frame. Returns 1.
    int OnTransferFinished(WorkerParams* params, int failed) override;

    // --- own slots ---
    // Shows the initiate-communication window and opens the link ("Connection failed").
    virtual bool CheckInstrument(int unused = 0);
    // "FORM/SET" (not for codes or formats), the transfer command, "?" for a receive.
    virtual bool SelectFormat();
    virtual bool CheckModel() { return true; }
    // "%K7Q,5004:": the instrument name is the reply's text after its last comma.
    virtual bool ReadInstrumentName();
    // Closes the link and the operation's windows, releases a held drive; always false.
    virtual bool CloseLink();
    virtual bool SendCoordinates(const std::string& source, int target, int kind, int content);
    virtual bool SendCodes(const std::string& source, int target, int kind, int content);
    virtual bool ReceiveCoordinates(const std::string& destination, unsigned destination_flags,
                                    int job);
    virtual bool ReceiveObservations(const std::string& destination, unsigned destination_flags,
                                     int job);
    virtual bool ReceiveCodes(const std::string& destination, unsigned destination_flags,
                              int code_list);

    // --- connection ---
    bool OpenLink();
    bool CloseSerialHandle();
    // A command exchange over the driver's link with its end mark; a K7ExchangeResult.
    int Exchange(const std::string& request, std::string& reply, uint32_t time_limit_ms);
    // The exchange with the USB rule: code 1 closes the connection, checks the instrument
    // again and repeats the command once. Any failure closes the link (CloseLink).
    bool ExchangeOrClose(const std::string& request, std::string& reply, uint32_t time_limit_ms);
    // "?" with the end mark and a 1000 ms pause after it.
    bool SendQuery();

    // --- lists and tree ---
    bool ReadCodeListList();
    bool ReadJobList();
    bool FillCodeListItems(TreeItem parent);
    bool FillJobItems(TreeItem parent);
    bool FillFormatItems(TreeItem parent);
    void BuildFormatList();

    // --- transfer steps ---
    bool PrepareCodeReceive(std::string& destination, unsigned destination_flags, int number);
    bool PrepareJobReceive(int kind, int job, std::string& destination, unsigned destination_flags);
    bool SetTransferFormat(bool codes);
    bool AskCodeTarget(const std::string& source);
    bool PrepareCodeSend(const std::string& source, int target);
    bool AskJobTarget(const std::string& source, int kind);
    bool PrepareJobSend(const std::string& source, int target);

    // --- workers ---
    // SelectFormat, the progress window, the parameter block and the thread. When the format
    // selection fails, OnTransferFinished(nullptr, 0) has run and false comes back.
    bool StartReceiveWorker();
    bool StartSendWorker();
    // The completion's move erase: the closing text as a handshake (100 ms, three attempts).
    bool SendClosingText(const K7TransferParams& params);

    // --- for the completion and the tests ---
    bool IsUsb() const { return m_usb; }
    bool IsLinkOpen() const { return m_linkOpen; }
    const std::string& EndMark() const { return m_endMark; }
    const std::string& Reply() const { return m_reply; }
    uint32_t BaudRate() const { return m_baudRate; }
    int DataBits() const { return m_dataBits; }
    int ParityCode() const { return m_parity; }
    int StopBitsCode() const { return m_stopBits; }
    const std::vector<K7JobEntry>& Jobs() const { return m_jobs; }
    const std::vector<K7CodeListEntry>& CodeLists() const { return m_codeLists; }
    const std::vector<K7FormatEntry>& Formats() const { return m_formats; }

protected:
    bool StartTransferWorker(int direction);
    // The drive the current transfer writes to or reads from, -1 for none. Kept here (not in
    // the base's hold) because the release must follow the completion's write.
    void HoldDriveK7(int drive_index);
    void ReleaseDriveK7();
    void PostToMain(unsigned message, uintptr_t wparam);

    bool m_usb = false;
    platform::SerialPort m_port;  // the COM handle: "null" while not open
    std::string m_reply;
    uint32_t m_baudRate = 0;
    int m_dataBits = 0;
    int m_parity = 0;    // 0 none, 1 odd, 2 even
    int m_stopBits = 0;  // 0 one, 1 one and a half, 2 two
    bool m_linkOpen = false;
    std::string m_command;
    std::string m_closingText;
    int m_direction = kK7Receive;
    int m_lineCounterStart = 0;
    std::string m_endMark;
    int m_sendMarker = 0;
    int m_formatNumber = 2;
    int m_targetFormat = 2;
    std::unique_ptr<SerialProgressWindow> m_progressWindow;  // made on first use, kept
    TreeItem m_jobGroupItem = nullptr;
    TreeItem m_formatGroupItem = nullptr;
    TreeItem m_codeListGroupItem = nullptr;
    std::vector<K7JobEntry> m_jobs;
    std::vector<K7FormatEntry> m_formats;
    std::vector<K7FormatEntry> m_uploadFormats;
    std::vector<K7CodeListEntry> m_codeLists;
    int m_jobPart = kK7PartNone;
    std::string m_destinationPath;
    std::string m_temporaryPath;
    int m_targetSlot = 0;
    std::string m_sendText;
    FILE* m_outputStream = nullptr;  // the C stream of a download
    std::atomic<int> m_driveIndex{-1};
    intptr_t m_argument5 = 0;  // Transfer's fifth word, kept

    // --- tree, transfers and completion (k7_tree.cpp, k7_transfers.cpp, k7_completion.cpp) ---
    // A running worker refuses listings, except the completion's own refresh once it has
    // forgotten the worker.
    bool WorkerBlocks() const { return IsWorkerRunning() && !m_completing.load(); }
    void PurgeSerialInput();
    TreeItem GroupItem(TreeItem& group, TreeItem parent, unsigned label_id, uint32_t data);
    // Relabels `child` and moves it to its next sibling, or inserts a new last child.
    TreeItem PutChild(TreeItem parent, TreeItem& child, const std::string& label, int image,
                      uint32_t data);
    void DeleteFrom(TreeItem child);
    void ForgetGroupsOutside(TreeItem port_item);
    // The download's two files: the temporary file goes into its own private folder.
    bool MakeDownloadFiles(const std::string& name, const std::string& extension);
    void DropDownloadFiles();
    bool ReceiveJobPart(int kind, const std::string& destination, unsigned destination_flags,
                        int job);
    // A COM link that is open is used as it is; otherwise CheckInstrument opens it.
    bool OpenLinkForTransfer();
    void DropSendFile();
    // The completion's steps.
    void FinishReceive(const K7TransferParams* params, bool failed);
    bool WriteDestination(int target_format);
    void CompleteTransfer(K7TransferParams* params, bool failed);

    static constexpr int kAppendAnswer = 32773;
    TreeItem m_portItem = nullptr;
    bool m_append = false;  // the user chose to append the download to the existing file
    std::atomic<bool> m_completing{false};
    // A transfer failed: its clear command may have been lost on a dead line, leaving the
    // instrument taking data lines, so the next exchange on the link clears first.
    std::atomic<bool> m_clearBeforeNext{false};
    std::string m_strCommandLineFormat;  // dialog mode 2: the format named on the command line
};

}  // namespace travan
