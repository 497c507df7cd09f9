#pragma once
// The simulated instrument's file system behind the remote-call file procedures (70xx): "A:"
// is the memory card, kept in the folder card/, and "C:" the internal memory, kept in
// internal/ with its folder "CODE". Names are 8.3 names found without regard to case (a
// longer name is refused, never cut), listings give the MS-DOS date and time of each file and
// "." and ".." in every folder below a root, and ".." never leads above a root. The card can
// be taken out and put in ("No medium existent in device." until it is, "Medium freshly
// inserted into device." once after), and a drive is full at its capacity ("Medium full.").
// Faults can make one procedure fail on one path.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/unique_fd.h"
#include "tools/instrument_sim/rpc/rpc_instrument.h"

namespace instrument_sim::rpc {

// Return codes of the file procedures.
enum CardCode : uint16_t {
    kFileNotFound = 3845,
    kCannotCreateDirectory = 3880,
    kRenameFailed = 3886,
    kInvalidPath = 3888,
    kCannotDeleteFile = 3898,
    kEndOfFile = 3924,
    kMediumFull = 3931,
    kNoMatch = 3932,
    kAlreadyOpenForWrite = 3948,
    kListNotStarted = 3963,
    kNoMedium = 3964,
    kIllegalOpenType = 3965,
    kFreshlyInserted = 3966,
    kIllegalDrive = 3970,
    kIllegalDescriptor = 3971,
    kDirectoryExists = 3978,
};

class RpcCard {
public:
    // `folder` holds card/ and internal/ (made, with internal/CODE, when missing).
    explicit RpcCard(std::filesystem::path folder);

    // Installs the file procedures on `instrument`; the card must outlive it.
    void Install(RpcInstrument& instrument);

    // Fills an empty card with a sample: a job folder with a QXF file and a folder below it.
    void AddSamplesIfEmpty();

    // The card slot (any thread). A card put in answers FIL_Medium once with 3966.
    void RemoveCard();
    void InsertCard();
    bool CardPresent() const;

    // Capacity of drive 'A' or 'C' in bytes (default 2 MiB and 512 KiB); free is what the
    // files leave of it.
    void SetCapacity(char drive, uint64_t bytes);
    uint64_t Capacity(char drive) const;
    uint64_t Free(char drive) const;

    // The PC folder of a drive's root, and of an absolute instrument path ("A:\JOBS\J1.QXF"),
    // found without regard to case; empty when the path is not one the instrument accepts.
    std::filesystem::path Root(char drive) const;
    std::filesystem::path PathOf(const std::string& instrument_path) const;

    // Whether a block read (FIL_Read) that reaches the end of its file answers "End of file
    // reached." together with the block's bytes; by default such a read succeeds and only the
    // read after it answers that code, with no bytes.
    void SetEndOfFileWithLastBlock(bool on);

    // The text FIL_InquireDevice gives as the card's label (default "CARD1").
    void SetLabelSource(std::function<std::string()> label);

    // The next `skip`+1-th call of `procedure` on the instrument path `path` (its case does
    // not matter; empty: any path) answers `code` instead.
    void FailOn(uint16_t procedure, const std::string& path, uint16_t code, int skip = 0);
    // The instrument paths each call of a file procedure named, in order (FIL_Open, FIL_Delete,
    // FIL_MkDir, ...; handle-based calls give their file's path).
    std::vector<std::pair<uint16_t, std::string>> Calls() const;
    void ClearCalls();

private:
    struct Location {
        char drive = 'A';
        std::vector<std::string> parts;  // the names on disk, from the root down
    };
    struct OpenFile {
        Location where;
        platform::UniqueFd fd;
        uint64_t position = 0;
        bool write = false;
    };
    struct Fault {
        uint16_t procedure;
        std::string path;
        uint16_t code;
        int skip;
    };
    struct Listing {
        std::vector<std::pair<std::string, std::filesystem::path>> entries;  // name, on disk
        size_t next = 0;
        bool open = false;
    };

    // Resolves an instrument path against the current folder; 0 or the code of the refusal.
    // `requested` gets the last name as the path gave it (its case kept).
    uint16_t Resolve(const std::string& text, Location& out,
                     std::string* requested = nullptr) const;
    std::filesystem::path Disk(const Location& where) const;
    std::string Shown(const Location& where) const;  // "A:\JOBS\J1.QXF"
    uint64_t Used(char drive) const;
    // Records the call and answers an injected fault for it, else 0.
    uint16_t Note(uint16_t procedure, const Location* where);
    uint16_t Medium(char drive);

    std::filesystem::path folder_;
    mutable std::mutex mutex_;
    bool present_ = true;
    bool fresh_ = false;
    bool end_with_last_block_ = false;
    std::map<char, uint64_t> capacity_;
    Location current_;
    std::map<uint32_t, OpenFile> files_;
    uint32_t next_handle_ = 1;
    Listing listing_;
    std::vector<Fault> faults_;
    std::vector<std::pair<uint16_t, std::string>> calls_;
    std::function<std::string()> label_ = [] { return std::string("CARD1"); };
};

// Whether `name` is an 8.3 name the card keeps: 1 to 8 characters, then optionally a dot and
// 1 to 3 more, none of them a control character, a blank or one of "*+,/:;<=>?[\]|.
bool IsCardName(const std::string& name);

// The MS-DOS time and date words of a file time (local time; years before 1980 as 1980).
uint16_t DosTime(std::filesystem::file_time_type when);
uint16_t DosDate(std::filesystem::file_time_type when);

}  // namespace instrument_sim::rpc
