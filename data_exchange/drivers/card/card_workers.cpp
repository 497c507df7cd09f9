#include "data_exchange/drivers/card/card_workers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "data_exchange/drivers/card/card_listing.h"
#include "data_exchange/drivers/card/card_names.h"
#include "data_exchange/drivers/download_target.h"
#include "data_exchange/drivers/driver_strings.h"
#include "data_exchange/drivers/files/file_utils.h"
#include "platform/prompt.h"
#include "platform/unique_fd.h"

namespace travan {
namespace {

namespace fs = std::filesystem;

constexpr short kEndOfFile = 3924;
constexpr uint16_t kBlock = kBlockCapacity;  // 450, the most a FIL_BUFFER carries
constexpr unsigned short kWriteMode = 0x301;
constexpr uint8_t kFolderAttribute = 0x10;
constexpr int kOverwrite = 32772;
constexpr int kAppend = 32773;

bool IsDriveRoot(const std::string& card_path) {
    return card_path.size() == 3 && card_path.compare(1, 2, ":\\") == 0;
}

// A PC folder's files and folders, by name; links and other kinds are left out.
struct PcFolder {
    std::vector<std::string> files;
    std::vector<std::string> folders;
    bool skipped = false;  // something that is neither was there
};

bool ReadPcFolder(const std::string& folder, PcFolder& out) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) return false;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) return false;
        const fs::file_status status = it->symlink_status(error);
        const std::string name = it->path().filename().string();
        if (fs::is_directory(status))
            out.folders.push_back(name);
        else if (fs::is_regular_file(status))
            out.files.push_back(name);
        else
            out.skipped = true;
    }
    std::sort(out.files.begin(), out.files.end());
    std::sort(out.folders.begin(), out.folders.end());
    return true;
}

class CardWalk {
public:
    explicit CardWalk(CARD_WORKER_PARAMS& block) : block_(block) {}

    int Result() const {
        if (cancelled_) return kCardCancelled;
        return incomplete_ ? kCardIncomplete : kCardDone;
    }

    void Upload();
    void UploadSource();
    void Download();
    void Delete();

    // Partly written card files that must still go: the ones a walk before could not delete.
    void DropLeftovers() {
        for (const CardLeftover& left : block_.dropFirst) DropLeftover(left);
    }

private:
    // The walk stops at a cancel, and when the line is gone.
    bool Cancelled() {
        if (!cancelled_ && block_.events && block_.events->cancel.IsSet()) cancelled_ = true;
        return cancelled_ || line_gone_;
    }
    void Fail() { incomplete_ = true; }
    // Codes of a call that got no answer: nothing went out, nothing came back, or not in time.
    static bool LineGone(short code) { return code >= 3075 && code <= 3077; }
    // The library's box for a code; a lost line is told once and stops the walk, where every
    // further call would wait its time-out to fail again.
    void Report(short code) {
        if (LineGone(code)) {
            if (line_gone_) return;
            line_gone_ = true;
        }
        CKRV::ShowRemoteError(IDS_ERROR, code);
    }
    // A card folder that cannot be entered: the line may be gone, or the drive not there.
    void Invalid(short code) {
        if (LineGone(code))
            Report(code);
        else
            CKRV::ShowError(IDS_ERROR, IDS_INVALID_DRIVE, IDS_NO_VALID_MEDIUM);
        Fail();
    }
    // Closes and deletes a partly written card file; one the line did not let go is tried
    // again by the next walk, so that no half file stays on the card under its name, held
    // open against the next upload.
    void Drop(unsigned long handle, const std::string& card_file) {
        if (LineGone(FIL_Close(handle))) return block_.leftovers.push_back({handle, card_file});
        if (LineGone(FIL_Delete(card_file.c_str())))
            block_.leftovers.push_back({handle, card_file, false});
    }
    // A later walk's turn at such a file. Only while the instrument still holds it open is the
    // file under its name the half one: a handle it no longer knows (it restarted, or the card
    // was changed) leaves whatever carries that name now.
    void DropLeftover(const CardLeftover& left) {
        if (left.open) {
            const short closed = FIL_Close(left.handle);
            if (LineGone(closed)) return block_.leftovers.push_back(left);
            if (closed != 0) return;
        }
        if (LineGone(FIL_Delete(left.path.c_str())))
            block_.leftovers.push_back({left.handle, left.path, false});
    }
    void FileStart(uint64_t size) {
        if (block_.dialog)
            block_.dialog->PostFileStart(
                size, ProgressFile{block_.kindText, block_.sourceLabel, block_.targetLabel});
    }
    void Counter(unsigned message, uint64_t done, uint64_t size) {
        if (block_.dialog) block_.dialog->PostCounter(message, done, size);
    }
    // Runs `step` and tells whether everything in it arrived (nothing failed, skipped or was
    // cancelled); what it left undone still counts for the walk.
    template <typename Step>
    bool Whole(Step step) {
        const bool before = incomplete_;
        incomplete_ = false;
        step();
        const bool whole = !incomplete_ && !cancelled_;
        incomplete_ = incomplete_ || before;
        return whole;
    }

    // --- the card's calls with their checks ---
    static short SetDir(const std::string& card_path) {
        if (card_path.size() > kMaxCardPath) return kCardPathRefused;
        return FIL_SetCurrDir(card_path.c_str());
    }
    // A card path of a name below a card folder, refused when the name is empty or the path
    // too long.
    bool Below(const std::string& card_folder, const std::string& name, std::string& out) {
        if (name.empty()) {
            Fail();
            return false;
        }
        out = CKRV::JoinPath(card_folder, name);
        if (out.size() <= kMaxCardPath) return true;
        CKRV::ShowRemoteError(IDS_ERROR, kCardPathRefused);
        Fail();
        return false;
    }
    // FIL_RmDir, from the folder's parent (an instrument may not remove its current folder).
    bool RemoveCardFolder(const std::string& card_path) {
        const size_t cut = card_path.rfind('\\');
        SetDir(cut == std::string::npos || cut <= 2 ? card_path.substr(0, 3)
                                                    : card_path.substr(0, cut));
        if (const short code = FIL_RmDir(card_path.c_str())) {
            Report(code);
            return false;
        }
        return true;
    }
    // The entries of a card folder, "." and ".." left out; names that cannot be used are
    // refused, reported and count as not arrived.
    bool ListCard(const std::string& card_folder, std::vector<FIL_DSTAT>& files,
                  std::vector<std::string>& folders);

    // --- upload ---
    void UploadFolder(const std::string& pc_folder, const std::string& card_folder);
    void UploadCardFile(const std::string& pc_path, const std::string& card_folder,
                        const std::string& destination_name);

    // --- download ---
    void DownloadFolder(const std::string& card_folder, const std::string& pc_folder);
    void DownloadCardFile(const std::string& card_file, const std::string& pc_folder,
                          const std::string& name, uint32_t size);

    // --- delete ---
    void DeleteFolderContents(const std::string& card_folder);
    void DeleteCardFile(const std::string& card_file) {
        if (block_.dialog) block_.dialog->PostDeleted(block_.sourceLabel);
        if (const short code = FIL_Delete(card_file.c_str())) {
            Report(code);
            Fail();
        }
    }

    CARD_WORKER_PARAMS& block_;
    bool cancelled_ = false;
    bool incomplete_ = false;
    bool line_gone_ = false;
};

bool CardWalk::ListCard(const std::string& card_folder, std::vector<FIL_DSTAT>& files,
                        std::vector<std::string>& folders) {
    if (const short code = SetDir(card_folder)) {
        if (LineGone(code)) Report(code);
        return false;
    }
    FIL_DSTAT entry{};
    short code = FIL_StartList("*.*", &entry);
    if (code != 0) {
        FIL_EndList();
        if (LineGone(code)) Report(code);
        return code == kCardNoMatch;  // an empty folder
    }
    std::vector<std::string> refused;
    for (; code == 0; entry = FIL_DSTAT{}, code = FIL_NextList(&entry)) {
        if (Cancelled()) break;
        const std::string name = CKRV::CardEntryName(entry);
        if (name == "." || name == "..") continue;
        if (!IsSafeCardEntryName(name))
            refused.push_back(CKRV::JoinPath(card_folder, name));
        else if (entry.attrib & kFolderAttribute)
            folders.push_back(name);
        else
            files.push_back(entry);
    }
    FIL_EndList();
    // Any code ends a listing; one the line cut short is not an emptier folder.
    if (LineGone(code)) {
        Report(code);
        Fail();
        return false;
    }
    if (!refused.empty()) {
        ReportRefusedCardNames(refused);
        Fail();
    }
    return true;
}

// ---- upload ------------------------------------------------------------------------------

void CardWalk::Upload() {
    const std::string original = block_.sourceLabel;  // the user's file or folder
    UploadSource();
    if (block_.move != 1 || Result() != kCardDone) return;
    // Moved: the PC source goes only now that every file and folder of it arrived.
    std::error_code error;
    if (!(fs::is_directory(fs::symlink_status(original, error)) && DeleteDirectoryTree(original)))
        fs::remove(original, error);
}

void CardWalk::UploadSource() {
    std::string card_folder;
    if (!CardPathOf(block_.targetLabel, card_folder)) return Invalid(0);
    if (const short code = SetDir(card_folder)) return Invalid(code);
    const std::string source = block_.sourcePath;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(source, error);
    if (block_.contentsOnly && fs::is_directory(status)) {
        block_.kindText = IDS_KIND_DIRECTORY;
        UploadFolder(source, card_folder);
    } else if (fs::is_directory(status)) {
        const std::string name = MakeCardFileName("", source);
        std::string card_sub;
        if (!Below(card_folder, name, card_sub)) return;
        FIL_MkDir(card_sub.c_str());  // a folder that is there already is fine
        if (const short code = SetDir(card_sub)) {
            if (LineGone(code)) Report(code);  // else the folder is not entered, as below
            Fail();
            return;
        }
        block_.targetLabel = CKRV::JoinPath(block_.targetLabel, name);
        block_.kindText = IDS_KIND_DIRECTORY;
        UploadFolder(source, card_sub);
    } else if (fs::is_regular_file(status)) {
        UploadCardFile(source, card_folder, block_.destinationName);
    } else {
        CKRV::ShowError(IDS_ERROR, IDS_INVALID_DRIVE, IDS_NO_VALID_MEDIUM);
        Fail();
    }
}

void CardWalk::UploadFolder(const std::string& pc_folder, const std::string& card_folder) {
    PcFolder entries;
    if (!ReadPcFolder(pc_folder, entries)) {
        Fail();
        return;
    }
    if (entries.skipped) Fail();  // a link or a device is not copied: the source stays
    // One card name for each entry of the folder, files and folders alike: two PC names that
    // cut to the same 8.3 name must not land on one card entry.
    std::vector<std::string> pc_names = entries.files;
    pc_names.insert(pc_names.end(), entries.folders.begin(), entries.folders.end());
    const std::vector<std::string> card_names = MakeCardFileNames(pc_names);
    const std::string source_label = block_.sourceLabel, target_label = block_.targetLabel;
    for (size_t i = 0; i < entries.files.size(); ++i) {
        if (Cancelled()) break;
        const std::string& name = entries.files[i];
        block_.sourceLabel = CKRV::JoinPath(source_label, name);
        if (card_names[i].empty()) {
            Fail();  // no card name can be made of it
            continue;
        }
        UploadCardFile(CKRV::JoinPath(pc_folder, name), card_folder, card_names[i]);
    }
    for (size_t i = 0; i < entries.folders.size(); ++i) {
        if (Cancelled()) break;
        const std::string& name = entries.folders[i];
        const std::string& card_name = card_names[entries.files.size() + i];
        std::string card_sub;
        if (!Below(card_folder, card_name, card_sub)) continue;
        FIL_MkDir(card_sub.c_str());
        if (const short code = SetDir(card_sub)) {
            if (LineGone(code)) Report(code);  // which also stops the walk
            Fail();                            // a folder that cannot be entered is skipped
            continue;
        }
        block_.targetLabel = CKRV::JoinPath(target_label, card_name);
        block_.sourceLabel = CKRV::JoinPath(source_label, name);
        UploadFolder(CKRV::JoinPath(pc_folder, name), card_sub);
    }
    block_.sourceLabel = source_label;
    block_.targetLabel = target_label;
}

void CardWalk::UploadCardFile(const std::string& pc_path, const std::string& card_folder,
                              const std::string& destination_name) {
    platform::UniqueFd file(::open(pc_path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (!file || ::fstat(file.get(), &st) != 0) {
        CKRV::ShowError(IDS_ERROR, IDS_ERROR, IDS_CANNOT_OPEN_FILE);
        Fail();
        return;
    }
    const uint64_t size = uint64_t(st.st_size);
    if (size == 0) {
        incomplete_ = true;  // an empty file is skipped: a move keeps it
        return;
    }
    const std::string drive = card_folder.substr(0, 2);
    FIL_DEVINFO device{};
    if (const short code = FIL_InquireDevice(drive.c_str(), device)) {
        Report(code);
        Fail();
        return;
    }
    if (device.b < size) {
        CKRV::ShowError(IDS_ERROR, drive == "A:" ? IDS_MEMORY_CARD_FULL : IDS_MEMORY_IS_FULL,
                        IDS_UPLOADING_ABORTED);
        Fail();
        return;
    }
    FileStart(size);
    std::string card_file;
    const std::string card_name = MakeCardFileName(destination_name, pc_path);
    if (!Below(card_folder, card_name, card_file)) return;
    unsigned long handle = 0;
    if (FIL_Open(card_file.c_str(), 0, 0, handle) == 0) {
        FIL_Close(handle);
        if (!CKRV::AskYesNo(0, 0, IDS_FILE_EXISTS)) {
            incomplete_ = true;  // skipped
            return;
        }
    }
    if (const short code = FIL_Open(card_file.c_str(), kWriteMode, 0, handle)) {
        Report(code);
        Fail();
        return;
    }
    // What is written goes again unless the whole file arrived.
    const auto drop = [&] { Drop(handle, card_file); };
    uint64_t total = 0;
    for (;;) {
        FIL_BUFFER buffer{};
        const ssize_t got = ::read(file.get(), buffer.data, kBlock);
        if (got < 0) {
            if (errno == EINTR) continue;
            drop();
            CKRV::ShowError(IDS_ERROR, IDS_ERROR, IDS_CANNOT_OPEN_FILE);
            Fail();
            return;
        }
        if (got == 0) break;
        if (Cancelled()) {
            drop();
            return;
        }
        buffer.count = uint16_t(got);
        if (const short code = FIL_Write(handle, buffer, -1)) {
            drop();
            Report(code);
            Fail();
            return;
        }
        total += uint64_t(got);
        Counter(WM_USER + 4, total, size);
    }
    if (const short code = FIL_Close(handle)) {
        // Not closed, the file would stay open on the card against the next upload: it goes
        // with the next walk, as it was not reported whole.
        if (LineGone(code)) block_.leftovers.push_back({handle, card_file});
        Report(code);
        Fail();
    }
}

// ---- download ----------------------------------------------------------------------------

void CardWalk::Download() {
    std::string card_path;
    std::error_code error;
    if (!CardPathOf(block_.sourceLabel, card_path) || !fs::is_directory(block_.targetLabel, error))
        return Invalid(0);
    const std::string pc_folder = block_.targetLabel;
    if (IsDriveRoot(card_path)) {
        if (const short code = SetDir(card_path)) return Invalid(code);
        block_.kindText = IDS_KIND_DIRECTORY;
        DownloadFolder(card_path, pc_folder);
        return;
    }
    FIL_DSTAT entry{};
    const short code = FIL_StartList(card_path.c_str(), &entry);
    FIL_EndList();
    if (code != 0) return Invalid(code);
    const std::string name = CKRV::CardEntryName(entry);
    if (!IsSafeCardEntryName(name)) {
        ReportRefusedCardNames({card_path});
        Fail();
        return;
    }
    if (entry.attrib & kFolderAttribute) {
        const std::string pc_sub = CKRV::JoinPath(pc_folder, name);
        fs::create_directory(pc_sub, error);
        if (!fs::is_directory(fs::symlink_status(pc_sub, error))) {
            Fail();
            return;
        }
        block_.targetLabel = pc_sub;
        block_.kindText = IDS_KIND_DIRECTORY;
        const bool whole = Whole([&] { DownloadFolder(card_path, pc_sub); });
        if (whole && block_.move == 1 && !RemoveCardFolder(card_path)) Fail();
    } else {
        DownloadCardFile(card_path, pc_folder, name, entry.size);
    }
}

void CardWalk::DownloadFolder(const std::string& card_folder, const std::string& pc_folder) {
    std::vector<FIL_DSTAT> files;
    std::vector<std::string> folders;
    if (!ListCard(card_folder, files, folders)) {
        Fail();
        return;
    }
    const std::string source_label = block_.sourceLabel, target_label = block_.targetLabel;
    for (const FIL_DSTAT& entry : files) {
        if (Cancelled()) break;
        const std::string name = CKRV::CardEntryName(entry);
        std::string card_file;
        if (!Below(card_folder, name, card_file)) continue;
        block_.sourceLabel = CKRV::JoinPath(source_label, name);
        DownloadCardFile(card_file, pc_folder, name, entry.size);
    }
    for (const std::string& name : folders) {
        if (Cancelled()) break;
        std::string card_sub;
        if (!Below(card_folder, name, card_sub)) continue;
        const std::string pc_sub = CKRV::JoinPath(pc_folder, name);
        std::error_code error;
        fs::create_directory(pc_sub, error);
        if (!fs::is_directory(fs::symlink_status(pc_sub, error))) {
            Fail();
            continue;
        }
        block_.sourceLabel = CKRV::JoinPath(source_label, name);
        block_.targetLabel = pc_sub;
        const bool whole = Whole([&] { DownloadFolder(card_sub, pc_sub); });
        if (whole && block_.move == 1 && !RemoveCardFolder(card_sub)) Fail();
    }
    block_.sourceLabel = source_label;
    block_.targetLabel = target_label;
}

void CardWalk::DownloadCardFile(const std::string& card_file, const std::string& pc_folder,
                                const std::string& name, uint32_t size) {
    const std::string pc_path =
        block_.destinationName.empty() ? CKRV::JoinPath(pc_folder, name) : block_.destinationName;
    FileStart(size);
    DownloadTarget::Mode mode = DownloadTarget::Mode::Create;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(pc_path, error);
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status)) {
            Fail();  // a folder or a link of that name is not written through
            return;
        }
        const bool offers_append = (name.ends_with(".CRF") && block_.kindText == IDS_CODE) ||
                                   name.ends_with(".QXF") || name.ends_with(".CRD") ||
                                   name.ends_with(".MDT");
        int answer = 0;
        if (offers_append)
            answer = CKRV::AskOverwriteAppend(pc_path);
        else
            answer = CKRV::AskYesNo(0, 0, IDS_FILE_EXISTS) ? kOverwrite : 0;
        if (answer != kOverwrite && answer != kAppend) {
            incomplete_ = true;  // skipped
            return;
        }
        mode = answer == kAppend ? DownloadTarget::Mode::Append : DownloadTarget::Mode::Overwrite;
    }
    DownloadTarget target;
    platform::UniqueFile file;
    if (!target.Open(pc_path, mode, file)) {
        CKRV::ShowError(IDS_ERROR, IDS_COMM_ERROR_TITLE, IDS_GENERAL_ERROR);
        Fail();
        return;
    }
    unsigned long handle = 0;
    if (const short code = FIL_Open(card_file.c_str(), 0, 0, handle)) {
        target.Finish(false, file);
        if (LineGone(code)) Report(code);  // else the file is left out without a word
        Fail();
        return;
    }
    uint64_t total = 0;
    for (bool full = true; full;) {
        if (Cancelled()) {
            FIL_Close(handle);
            target.Finish(false, file);
            return;
        }
        FIL_BUFFER buffer{};
        const short code = FIL_Read(handle, kBlock, buffer, -1);
        if (code != 0 && code != kEndOfFile) {
            FIL_Close(handle);
            target.Finish(false, file);
            if (LineGone(code)) Report(code);
            Fail();
            return;
        }
        // "End of file reached." may come with the file's last bytes.
        const size_t count = std::min<size_t>(buffer.count, kBlock);
        if (count && std::fwrite(buffer.data, 1, count, file.get()) != count) {
            // The PC file stops here; the card file stays.
            FIL_Close(handle);
            target.Finish(false, file);
            CKRV::ShowError(IDS_ERROR, IDS_COMM_ERROR_TITLE, IDS_GENERAL_ERROR);
            Fail();
            return;
        }
        total += count;
        Counter(WM_USER + 1, total, size);
        full = code == 0 && count == kBlock;
    }
    FIL_Close(handle);
    if (!target.Finish(true, file)) {
        CKRV::ShowError(IDS_ERROR, IDS_COMM_ERROR_TITLE, IDS_GENERAL_ERROR);
        Fail();
        return;
    }
    if (block_.move == 1 && FIL_Delete(card_file.c_str()) != 0)
        incomplete_ = true;  // the file arrived, but its folder stays on the card
}

// ---- delete ------------------------------------------------------------------------------

void CardWalk::Delete() {
    std::string card_path;
    if (!CardPathOf(block_.sourceLabel, card_path)) {
        CKRV::ShowRemoteError(IDS_ERROR, kCardPathRefused);
        Fail();
        return;
    }
    if (IsDriveRoot(card_path)) {
        DeleteFolderContents(card_path);  // the drive itself stays
        return;
    }
    FIL_DSTAT entry{};
    const short code = FIL_StartList(card_path.c_str(), &entry);
    if (code != 0) {
        Report(code);
        Fail();
        return;
    }
    FIL_EndList();
    if (entry.attrib & kFolderAttribute) {
        DeleteFolderContents(card_path);
        if (!cancelled_ && !RemoveCardFolder(card_path)) Fail();
    } else {
        DeleteCardFile(card_path);
    }
}

void CardWalk::DeleteFolderContents(const std::string& card_folder) {
    std::vector<FIL_DSTAT> files;
    std::vector<std::string> folders;
    if (const short code = SetDir(card_folder)) {
        Report(code);
        Fail();
        return;
    }
    if (!ListCard(card_folder, files, folders) || cancelled_) return;
    const std::string source_label = block_.sourceLabel;
    for (const FIL_DSTAT& entry : files) {
        std::string card_file;
        if (!Below(card_folder, CKRV::CardEntryName(entry), card_file)) continue;
        block_.sourceLabel = CKRV::JoinPath(source_label, CKRV::CardEntryName(entry));
        DeleteCardFile(card_file);
    }
    for (const std::string& name : folders) {
        if (cancelled_) break;
        std::string card_sub;
        if (!Below(card_folder, name, card_sub)) continue;
        if (SetDir(card_sub) != 0) {
            Fail();  // a folder that cannot be entered is left
            continue;
        }
        block_.sourceLabel = CKRV::JoinPath(source_label, name);
        DeleteFolderContents(card_sub);
        if (!cancelled_ && !RemoveCardFolder(card_sub)) Fail();
    }
    block_.sourceLabel = source_label;
}

}  // namespace

int RunCardWorker(CARD_WORKER_PARAMS& block) {
    CardWalk walk(block);
    // A cancel that came before the start stops the walk before its first step.
    if (block.events && block.events->cancel.IsSet()) {
        block.leftovers = block.dropFirst;
        return kCardCancelled;
    }
    walk.DropLeftovers();
    switch (block.work) {
        case CardWork::Upload:
            walk.Upload();
            break;
        case CardWork::Download:
            walk.Download();
            break;
        case CardWork::Delete:
            walk.Delete();
            break;
    }
    return walk.Result();
}

CardWalks::CardWalks(int progress_template, int delete_template)
    : progress_template_(progress_template), delete_template_(delete_template) {}

CardWalks::~CardWalks() = default;

bool CardWalks::Start(CardWalkStart start, CKRV& driver, const StartWorkerFn& start_worker) {
    DriverHost* host = CurrentDriverHost();
    TransferWindowLink* link = nullptr;
    if (start.work == CardWork::Delete) {
        if (!delete_ && host) delete_ = host->MakeDeleteWindow(driver.Control(), delete_template_);
        if (delete_) {
            delete_->Begin();
            link = &delete_->Link();
        }
    } else {
        if (!progress_ && host)
            progress_ = host->MakeCardProgressWindow(driver.Control(), progress_template_);
        if (progress_) {
            progress_->Begin(start.title_id);
            link = &progress_->Link();
        }
    }
    auto block = std::make_unique<CARD_WORKER_PARAMS>();
    block->work = start.work;
    block->dialog = link;
    block->events = driver.Events();
    block->driver = &driver;
    block->sourcePath = start.source_path;
    block->destinationName = std::move(start.destination_name);
    block->sourceLabel = std::move(start.source_label);
    block->targetLabel = std::move(start.target_label);
    block->kindText = start.kind;
    block->move = start.move;
    block->contentsOnly = start.contents_only;
    block->temporary = start.temporary;
    {
        std::lock_guard lock(leftovers_mutex_);
        block->dropFirst = leftovers_;
    }
    if (start_worker(std::move(block), [](WorkerParams& params) {
            return RunCardWorker(static_cast<CARD_WORKER_PARAMS&>(params));
        }))
        return true;
    if (progress_) progress_->End();
    if (delete_) delete_->Hide();
    if (start.temporary) CKRV::RemoveTempFile(start.source_path);
    return false;
}

void CardWalks::Finish(const CARD_WORKER_PARAMS* block, bool recursive,
                       const std::function<void(bool)>& list) {
    // Every end, a cancelled one too, hides the window and gives the launcher back.
    if (delete_) delete_->Hide();
    if (progress_) progress_->End();
    if (block && block->temporary) CKRV::RemoveTempFile(block->sourcePath);
    if (block) {
        std::lock_guard lock(leftovers_mutex_);
        leftovers_ = block->leftovers;
    }
    const int listed = platform::Prompt(
        [&] {
            list(recursive);
            return 1;
        },
        0);
    if (!listed) {
        pending_recursive_ = recursive;
        pending_ = true;
    }
}

bool CardWalks::TakePending(bool& recursive) {
    if (!pending_.exchange(false)) return false;
    recursive = pending_recursive_;
    return true;
}

void CardWalks::Close() {
    progress_.reset();
    delete_.reset();
}

}  // namespace travan
