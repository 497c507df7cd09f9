#pragma once
// CKRVDownload, the remote-call upload engine: its link to the instrument (Connect, the error
// box, the serial instrument check, the wait for a restart, the first steps of an object
// upload) and the small queries and commands the program's views and dialogs run on a connected
// instrument (programs, memory, local mode). Every operation is synchronous and runs on the
// user-interface thread; the connection itself lives in the remote-call library.
//
// Connect, Disconnect, SetLocalMode, the two device queries of the WideSweep check and Download
// are virtual so that the program's tests can put recording engines in its place.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "upload/engine/object_blocks.h"
#include "upload/engine/readers/input_file.h"
#include "upload/engine/readers/package_description.h"
#include "upload/engine/readers/srecord_reader.h"
#include "upload/engine/readers/string_ex.h"
#include "upload/engine/readers/upload_list.h"
#include "upload/engine/sensor_download.h"

class CKRVDownload : public CSensorDownload {
public:
    // Results of the engine's own steps: done; failed or cancelled and already reported; ended
    // without action; skip this file (the checks); the connection closed on request.
    enum : int { kDone = 0, kFailed = 8, kNoAction = 24, kSkip = 1, kClosedOnRequest = 7 };

    // The instrument kind of the active document and the application's recovery flag.
    CKRVDownload();
    // Deletes the header reader; does not disconnect (callers call Disconnect first).
    ~CKRVDownload() override;

    // The upload of the selection m_strFileList: system software alone, or every other file
    // group by group after the checks, then the instrument re-initialised. 0 done or nothing to
    // do; 8 failed or cancelled, already told; 24 ended without action; any other value a
    // return code of the instrument, already reported under "TransferFileFromPc2Sensor".
    // `report_success` asks for the closing success message.
    short Download(int report_success) override;

    // --- Connection and error reporting ---
    // Opens the connection on the document's port at its baud rate (found rate first, then the
    // wanted one on the remote-call kinds), time-out 15 s, reads the instrument's name and
    // system version. 0 connected; 8 failed and already reported.
    virtual int Connect();
    // COM_CloseConnection, then COM_End; always 7.
    virtual int Disconnect();
    // The error box of m_nReturnCode under `caption` (the failing call); nothing for 0. It is
    // bracketed by "Active" unless `bracket_active` is false. Within Download, a line that
    // went is told once: the calls after it fail the same way.
    void ReportError(const char* caption, bool bracket_active = true);
    // For a VKS600 or LVQ on the selected port: wakes and identifies it through the serial
    // model and takes its name and number into the application. 1 go on (also for every other
    // instrument); 0 no instrument answered, already reported.
    int CheckSerialInstrument();
    // Waits until a restarted instrument answers again (5 s, one open at 9600, 12 s more when
    // it does not answer) and leaves the library ended. The open's code.
    short WaitForRestart();
    // Clears an open transfer (remote-call kinds) or starts the system loader and reconnects at
    // 19200 (kinds 2 and 5). 2, or -1 after a reported failure.
    int PrepareLoader();
    // Opens m_file on `path` at its start: 1, or -1 when it cannot be opened (nothing shown).
    int OpenUploadFile(const std::string& path);
    // In recovery mode `code` becomes 0.
    void IgnoreErrorInRecovery(short& code) const;

    // --- The upload checks (on the open connection) ---
    // Drops the groups that must not or need not go, prepares the language slots, asks where
    // a choice is needed. 0 go on with the pruned list; 8 end the upload. `interpreter` is set
    // when a group's main file is an interpreter (type 2 or 102).
    int CheckUploadList(ulmar::CDlFileList& list, int* interpreter);
    // 11 system text, 12 application, 13 character set, 14 firmware part, 15 kept, 101
    // firmware with battery test; -1 for no group.
    static int ClassifyUploadFile(const ulmar::CDlFileGroup* group);
    // Whether an object of version major.minor suits the instrument's firmware (1) or not (0);
    // fills the four limit texts. -1 when the line went, already reported: its
    // limits are unknown, so the object is not refused as of the wrong version.
    int CheckVersionLimits(short minor, short major);
    int CheckApplication(const ulmar::CDlFileGroup& group);
    // 0 load the main file; 1 do not load it (already loaded, declined, or an interpreter
    // older than a loaded Tarnbasic application). A Yes to overwriting is remembered; the old
    // program is deleted right before its replacement's transfer opens.
    int CheckExistingApplication(std::string name, short minor, short major, short build, int ask);
    int PrepareTextLanguage(std::string application, std::string language);
    int CheckLanguageLoaded(const ulmar::CDlInfoObject& text);
    int PrepareSystemLanguage(const ulmar::CDlInfoObject& text);
    int CheckCharacterSet(const ulmar::CDlFileGroup& group);
    // Sensor firmware (main file of the group): 0 load it, 1 skip it, 8 end the upload.
    int CheckSensorFirmware(const ulmar::CDlFileGroup& group);
    // System software: 0 load it, 8 end the upload.
    int CheckSystemFirmware(const ulmar::CDlInfoObject& object);

    // --- Files on the instrument ---
    // Copies a PC file to the instrument: to `instrument_path` when it names a file (a point
    // after its first character), else into that folder under the PC file's name. 1 done or an
    // empty file; 0 failed (the failing call in m_nReturnCode and LastFileCall(); 0 there when
    // the PC file could not be read or the instrument lacks the space), no part left behind.
    int WriteInstrumentFile(std::string pc_path, std::string instrument_path);
    const std::string& LastFileCall() const { return file_call_; }
    // The language text file of a configuration set for the language of `text`:
    // "C:\CONF\CONFIG0._<slot + 1>" (first set) or CONFIG1; empty (and a box) when the
    // language is not on the instrument.
    std::string PrepareConfigurationFiles(const ulmar::CDlInfoObject* text, int first_set,
                                          int* slot);

    // --- The object upload through the loader ---
    // One file: open, prepare the loader, the text module, find the program it replaces, open
    // the transfer, delete the replaced program, send the blocks, close. m_nReturnCode at the end:
    // 0 loaded (or already there), 8 failed or cancelled (reported), 24 after the interpreter
    // message.
    int UploadObject(const std::string& path);
    int PrepareTextModule();
    // Notes the loaded program the object replaces; nothing is deleted yet.
    int RemoveExistingProgram();
    // Opens the transfer while the replaced program is still loaded. When the instrument
    // cannot hold both, the user is asked before the old one goes and the open is tried again.
    int OpenObjectTransfer();
    int TransferObject(const std::string& path);
    int CloseTransfer();
    short CancelTransfer();
    // The lines of a system-loader file from `file`'s position; 0 or the code of the failing
    // line (reported under "Upload Firmware"; a failure on the last line does not count).
    short SendSRecordFile(ulmar::InputFile& file);

    // --- Firmware through the system loaders ---
    int UploadSensorFirmware(const std::string& path);
    int UploadSystemFirmware(const ulmar::CDlInfoObject& object);
    int SendSensorFirmwareLines(const std::string& path, ulmar::CSRecord& file, long total);
    int SendSystemFirmwareLines(const ulmar::CDlInfoObject& object, ulmar::CSRecord& file,
                                long total);

    // Reorganises the memory over the connection that is open (1 of ReorganizeMemory without
    // its wait and connect).
    short ReorganizeOnConnection();

    // --- Queries and commands on a connected instrument ---
    // One loaded program as the instrument lists it.
    struct Program {
        std::string name;     // the program's name, bytes, at most 19 characters
        std::string display;  // name, " V " and the version text, as the deletion list shows it
    };
    // The handle of the loaded program `name`; -1 when no program of that name is loaded
    // (2051); -2 when the call failed otherwise (its code in m_nReturnCode, not reported).
    short GetProgramHandle(const std::string& name);
    // Deletes one loaded program (connecting first and disconnecting after when `connect`).
    // 0 deleted or not loaded; 8 after a reported failure; Connect's result when it failed.
    int DeleteProgram(const std::string& name, int connect);
    // Connects, lists the loaded programs, disconnects: each program's display text followed by
    // "|". 0, or 8 when connecting failed or the line went while listing (reported).
    int ListPrograms(std::string& out);
    // The same listing as records, for a list that keeps each program's real name.
    int ListPrograms(std::vector<Program>& out);
    // The listing on the open connection, in slot order (16 slots of the KRV1000, 51 of the
    // KRV1100 and WMC1100, none of another kind). 0, or 8 after a reported loss of the line.
    int ListLoadedPrograms(std::vector<Program>& out);
    // Used, free and the largest free block, in bytes (0 each when a call fails); the code of
    // the last call.
    short GetMemoryInfo(uint32_t& used, uint32_t& free_bytes, uint32_t& largest);
    // Re-initialises (0) or reorganises (1) the instrument's memory; the code, of which only 16
    // and 1543 (and a lost line) are reorganisation failures. Connects first (and again after
    // re-initialising) and leaves the connection open; kNotConnected when a connect failed,
    // which Connect has told already.
    static constexpr short kNotConnected = -1;
    short ReorganizeMemory(int reorganize);
    // COM_Local; a failure is reported under "COM_Local".
    virtual void SetLocalMode();
    // 0 when m_nReturnCode is 0; else closes the gauge, reports under `caption` and returns 1.
    int CheckReturnCode(const char* caption);
    // Reports `code` under `caption`, m_nReturnCode left as it was.
    void ReportErrorCode(int code, ulmar::CStringEx caption);
    // "%d.%02d": (1, 28) reads 1.28, (2, 5) reads 2.05, (12, 3) reads 12.03.
    static std::string FormatVersion(short release, short version);
    // "min.minor - max.minor" of the version limits, for example 2.0 - 2.9.
    std::string FormatVersionLimits() const;
    // m_nSystemVersion as "%.2lf" of hundredths, for example 2.10.
    std::string FormatSystemVersion() const;
    // The device configuration's option bits (CSV_GetDeviceConfig); the call's code.
    virtual int GetDeviceType(uint32_t* device_type);
    // ATA_QY_GetVersionNumber; the call's code.
    virtual int GetWideSweepVersion();
    // Whether a code says the instrument can be asked nothing more: it fell silent, the line
    // went, or there is no connection.
    static bool LineLost(short code);

    ulmar::InputFile m_file;
    std::unique_ptr<ulmar::CGenBetaHeader> m_pHeader;
    int m_nSavedTimeOut = 0;
    short m_nSystemVersion = 0;
    int m_bSkipReinit = 0;
    int m_bContentChanged = 0;
    int m_bSystemLoaderOpen = 0;
    int m_bRecoveryMode = 0;
    ulmar::CStringEx m_strMaxRelease;
    ulmar::CStringEx m_strMaxVersion;
    ulmar::CStringEx m_strMinRelease;
    ulmar::CStringEx m_strMinVersion;
    int m_nPortIndex = 0;

private:
    // Saves the time-out and sets the long one (ten minutes) for the long calls.
    void LiftTimeOut();
    void RestoreTimeOut();

    // The groups of the second pass and what the closing steps do.
    int RunGroups(ulmar::CDlFileList& list, int interpreter, int report_success);
    // One turn of a firmware upload's states: false when the upload ends failed (8, the gauge
    // closed), on Cancel or a failed state.
    bool FirmwareTurn();
    int SendParameterFile(const ulmar::CDlFileGroup& group);
    int SendConfigurationSet(const ulmar::CDlFileGroup& group);
    int SendProgramGroup(const ulmar::CDlFileGroup& group, int interpreter, int& reinit);
    int SendSystemLanguage(const ulmar::CDlFileGroup& group);
    void ClosingSteps();
    // A failed copy to the instrument, reported.
    void ReportCopyFailure(const std::string& pc_path);
    // A PC file that could not be read during a transfer, reported.
    void ReportReadError();
    // The language slot of `language` (exact name), -1 when none; `free_slot` true when a slot
    // is free.
    int FindLanguage(const std::string& language, bool* free_slot);
    // The slot of `language` among the slots that answer, -1 when none holds it.
    static int LanguageSlot(const std::string& language, bool ignore_case = false);
    // The object's data cut into blocks (state 2), or false after the box that the file does
    // not hold what its header says.
    bool PrepareBlocks();
    // The gauge text "loading <file name>".
    static std::string LoadingText(const std::string& path);
    // The name in the header that was read last (of the 1100 series when the file has one).
    std::string ObjectName() const;
    // The open call of the object's family, with the memory question of the classic family:
    // its code. `end_state` becomes the next state (-1, -2) when the step ends without a code to
    // report; `opened` whether a loader open call was made.
    short OpenByFamily(bool& opened, int& end_state);
    // Deletes the program the object replaces, if any: false after a reported failure.
    bool DeleteReplacedProgram();

    // Each engine runs its own state machines (one upload at a time per engine).
    int next_state_ = 0;
    int current_state_ = -1;
    std::vector<ulmar::LoaderBlock> blocks_;
    // A loader transfer is open on the instrument, from its open until it is closed or
    // cancelled: only then has a failed or cancelled object anything to cancel.
    bool loader_transfer_open_ = false;
    std::set<std::string> overwrite_confirmed_;
    // The handle of the loaded program the current object replaces, -1 for none.
    short replaced_handle_ = -1;
    std::string file_call_;
    double battery_volts_ = 0.0;
    // The run's first remote-call code that is to be reported at its end, apart from the
    // engine's own results.
    short pending_code_ = 0;
    bool in_run_ = false;          // Download runs
    bool line_lost_told_ = false;  // this run has shown the box of a line that went
};
