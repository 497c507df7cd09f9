// One object through the instrument's loader: the state machine of UploadObject, opening the
// transfer with the object's header records, the data in blocks, and the lines of a
// system-loader file.
#include <cstdio>
#include <cstring>

#include "instrument_rpc/garvik107.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/unique_fd.h"
#include "upload/engine/engine_box.h"
#include "upload/engine/engine_strings.h"
#include "upload/engine/krv_codes.h"
#include "upload/engine/krv_download.h"

using namespace ulmar;

namespace {

// A line of a system-loader file: at most 516 characters with its line end.
constexpr size_t kSRecordLine = 517;

constexpr char kMemoryQuestion[] =
    "The instrument does not have enough memory for upload.\n reconfirm needs 5 minutes.\n\n Do "
    "you want to reconfirm now?";
constexpr char kNoInterpreterText[] =
    "Please upload Tarnbaisc interpreter before uploading Tarnbasic software.";

// Where the loader's data of a system-loader file begins after the data offset.
uint32_t SystemLoaderSkip(int type) {
    // With the data offset at 100, a type 204 file begins its lines at 132 and a type 211 file at
    // 140; other types begin at 100.
    return type == 211 ? 40 : type == 204 ? 32 : 0;
}

}  // namespace

// The 1100 header is preferred when there is one. Needs a header that has been read.
std::string CKRVDownload::ObjectName() const {
    if (const LDR_OBJ_GEN_1100_TYPE* h = m_pHeader->GetGenHeader1100()) return FieldText(h->name);
    return FieldText(m_pHeader->GetGenHeader().name);
}

std::string CKRVDownload::LoadingText(const std::string& path) {
    return EngineTableBytes(IDS_LOADING) + " " + platform::ToLowerAscii(platform::BaseName(path));
}

// Fills blocks_ for TransferObject, or leaves it empty and returns true for types that are sent
// another way. False means that the offsets or the contents do not fit the file.
bool CKRVDownload::PrepareBlocks() {
    blocks_.clear();
    const int family = m_pHeader->GetKind();
    const LDR_GEN_OBJ_TY& gen = m_pHeader->GetGenHeader();
    const int type = gen.object_type;
    const int64_t length = m_file.Length();
    const uint32_t offset = gen.kind;  // the header word: where the data begins
    // An offset equal to the length passes and leaves no data.
    if (offset > length) return false;
    // Only the place of the lines is checked: a type 211 file with offset 100 needs at least 140
    // bytes. The lines themselves are read later by SendSRecordFile.
    if (family == 2) return offset + int64_t(SystemLoaderSkip(type)) <= length;
    const uint32_t size = gen.v[1];
    const bool series_1100 = family == 1 || family == 3;
    // Brings both numberings together, so type 103 and type 3 share case 3 below.
    const int base = series_1100 ? type - 100 : type;
    const bool sent = series_1100 ? (type >= 100 && type <= 103) : (type >= 0 && type <= 3);
    if (!sent) return true;  // nothing goes through the blocks

    // Everything from the offset to the end is read, whatever size the header gives; size goes to
    // the splitting functions.
    std::string data(size_t(length - offset), '\0');
    if (!m_file.Seek(offset) || !m_file.ReadExact(data.data(), data.size())) return false;
    std::optional<std::vector<LoaderBlock>> blocks;
    switch (base) {
        case 0:
        case 1:
            blocks = SplitPlain(data, size);
            break;
        case 2:
            blocks = SplitCRecords(data, size);
            break;
        case 3: {
            const uint32_t* v = nullptr;
            if (const ObjRecord1100* r = m_pHeader->GetObjRecord1100())
                if (const auto* basic = std::get_if<LDR_OBJ_BASIC_1100_TYPE>(r)) v = basic->v;
            if (const auto* basic = std::get_if<LDR_OBJ_BASIC_TY>(&m_pHeader->GetObjRecord()))
                v = basic->v;
            if (!v) return false;
            // The code part's place counts from the data offset, in its low 16 bits.
            const uint32_t code_offset = v[0] & 0xFFFF;
            if (code_offset > data.size()) return false;
            // A classic instrument gets 1 only above version 201; version 201 itself still gets 0.
            const int memory = series_1100 || m_nSystemVersion > 201 ? 1 : 0;
            blocks = SplitTarnbasic(std::string_view(data).substr(code_offset), v[1], v[3], memory);
            break;
        }
    }
    if (!blocks) return false;
    blocks_ = std::move(*blocks);
    return true;
}

// Each step returns the next state, and the usual way is 0 to 8 in order. -1 ends in kFailed and
// -2 in kNoAction. A text already present jumps from 4 to 7, past transfer and close.
int CKRVDownload::UploadObject(const std::string& path) {
    next_state_ = 0;
    current_state_ = -1;
    // Both marks are reset for each object, so a failure here cannot cancel a transfer or delete a
    // program noted for the one before.
    loader_transfer_open_ = false;
    replaced_handle_ = -1;
    for (;;) {
        PumpMessage();
        if (!m_bContinue) next_state_ = -1;
        if (next_state_ == -1 || next_state_ == -2) {
            // current_state_ is still the step that failed. Up to state 0 there is nothing to
            // close here.
            if (current_state_ > 0) {
                CloseGauge();
                m_file.Close();
            }
            // A line that went cannot carry the cancel, which would wait its long time-out
            // again for nothing; the next run's loader preparation cancels the open transfer.
            if (current_state_ > 4 && loader_transfer_open_ && LineLost(short(m_nReturnCode)))
                loader_transfer_open_ = false;
            // The mark is set only once the open has succeeded, so a refused open is not
            // cancelled.
            if (current_state_ > 4 && loader_transfer_open_) {
                // The instrument deletes what arrived of the object.
                const std::unique_ptr<CancelWindow> window =
                    CurrentEngineHost()->ShowCancelWindow();
                const WaitCursor wait;
                CloseGauge();
                // Stored so that CheckReturnCode can report a failed cancel; the line after this
                // block then replaces it with the result of the whole upload.
                m_nReturnCode = CancelTransfer();
                loader_transfer_open_ = false;
                CheckReturnCode("LDR_CancelTransfer");
            }
            m_nReturnCode = next_state_ == -1 ? kFailed : kNoAction;
            break;
        }
        current_state_ = next_state_;
        switch (current_state_) {
            case 0:
                next_state_ = OpenUploadFile(path);
                break;
            case 1:
                next_state_ = PrepareLoader();
                break;
            case 2:
                next_state_ = PrepareTextModule();
                break;
            case 3:
                OpenGauge();
                next_state_ = RemoveExistingProgram();
                break;
            case 4:
                next_state_ = OpenObjectTransfer();
                break;
            case 5:
                // The new version's transfer is open: only now may the old one go.
                next_state_ = DeleteReplacedProgram() ? TransferObject(path) : -1;
                break;
            case 6:
                next_state_ = CloseTransfer();
                // The mark stays set when the close fails, so the next turn cancels the transfer.
                if (next_state_ == 7) {
                    loader_transfer_open_ = false;
                    ++m_nFilesSent;
                }
                break;
            case 7:
                m_file.Close();
                next_state_ = 8;
                break;
            // State 8 ends here with m_nReturnCode as the earlier steps left it.
            default:
                CloseGauge();
                return m_nReturnCode;
        }
    }
    return m_nReturnCode;
}

// Sends the open that fits the family. A nonzero end_state overrides the returned code and ends
// the upload without a further report. Both outputs are reset at the start because
// OpenObjectTransfer may call this twice.
short CKRVDownload::OpenByFamily(bool& opened, int& end_state) {
    end_state = 0;
    opened = false;
    const int family = m_pHeader->GetKind();
    LDR_GEN_OBJ_TY& gen = m_pHeader->GenHeader();
    const ObjRecord& record = m_pHeader->ObjRecordToSend();
    short rc = 0;
    // The record's type picks the overload. Without a record, or with LdrObjType4, nothing is
    // opened and the answer is 0. opened tells only that a call was made, so it counts only
    // together with a good return code.
    auto open_classic = [&]() -> short {
        opened = !std::holds_alternative<std::monostate>(record) &&
                 !std::holds_alternative<LdrObjType4>(record);
        if (const auto* r = std::get_if<LDR_OBJ_TEXT_TY>(&record)) return LDR_OpenTransfer(gen, *r);
        if (const auto* r = std::get_if<LDR_OBJ_CHRSET_TY>(&record))
            return LDR_OpenTransfer(gen, *r);
        if (const auto* r = std::get_if<LDR_OBJ_C_TY>(&record)) return LDR_OpenTransfer(gen, *r);
        if (const auto* r = std::get_if<LDR_OBJ_BASIC_TY>(&record))
            return LDR_OpenTransfer(gen, *r);
        return 0;
    };
    if (family == 0) {
        rc = COM_SetComFormat(COM_ASCII);
        if (gen.object_type >= 0 && gen.object_type <= 3) rc = open_classic();
        // Memory may be sufficient but in pieces, so the instrument is asked how much is free and
        // how large the largest piece is. If one of these queries fails, its code replaces
        // kMemoryError and is what the caller reports.
        if (rc == kMemoryError) {
            FLASHMEM flash{};
            RAMMEM ram{};
            rc = MEM_GetMemoryResources(flash, ram);
            uint32_t free_bytes = 0, largest = 0;
            if (rc == 0) {
                if (flash == 1 && ram == 4) {
                    MEM_INFO info{};
                    rc = MEM_GetMemInfo(info);
                    free_bytes = info.a;
                    largest = info.c;
                } else {
                    MEM_FLASH_STATUS_TY status{};
                    rc = MEM_FlashStatus(status);
                    free_bytes = status.a;
                    largest = status.c;
                }
            }
            // With 300 free in one piece of 300, reorganising gains nothing and the memory error
            // stands. With 300 free and a largest piece of 120 the user is asked.
            if (rc == 0 && free_bytes == largest)
                rc = kMemoryError;  // nothing to win
            else if (rc == 0) {
                const char* word = gen.object_type == 0   ? "Language:"
                                   : gen.object_type == 1 ? "Set of character:"
                                                          : "Application software ";
                StartPhase(1, std::string(word) + " " + FieldText(gen.name), 1);
                if (EngineBox(kMemoryQuestion, 0,
                              platform::MB_YESNO | platform::MB_ICONEXCLAMATION) !=
                    platform::IDYES) {
                    CloseGauge();
                    end_state = -1;
                    return rc;
                }
                StartPhase(4, "Reconfirm Instrument memory", 1);
                {
                    const WaitCursor wait;
                    rc = ReorganizeOnConnection();
                }
                // The open is tried once more, and only after a successful reorganisation; a
                // second memory error goes back to the caller.
                if (rc == 0) rc = open_classic();
            }
        }
    } else if (family == 1 || family == 3) {
        LDR_OBJ_GEN_1100_TYPE* gen1100 = m_pHeader->GenHeader1100();
        ObjRecord1100* record1100 = m_pHeader->ObjRecord1100ToSend();
        // By the object's type; any other type (a file for the file system) opens nothing.
        if (gen1100 && record1100) {
            const uint16_t type = gen1100->flags;
            if (const auto* r = std::get_if<LDR_OBJ_TEXT_1100_TYPE>(record1100); r && type == 100) {
                rc = LDR_OpenTransfer_TXT_1100(*gen1100, *r);
                opened = true;
            } else if (const auto* r = std::get_if<LDR_OBJ_CHRSET_1100_TYPE>(record1100)) {
                rc = LDR_OpenTransfer_CHSET_1100(*gen1100, *r);
                opened = true;
            } else if (const auto* r = std::get_if<LDR_OBJ_C_1100_TYPE>(record1100);
                       r && type == 102) {
                rc = LDR_OpenTransfer_C_1100(*gen1100, *r);
                opened = true;
            } else if (const auto* r = std::get_if<LDR_OBJ_BASIC_1100_TYPE>(record1100);
                       r && type == 103) {
                rc = LDR_OpenTransfer_HB_1100(*gen1100, *r);
                // The user has been told here, so -2 ends the upload as no action and not as a
                // failure.
                if (rc == kNoInterpreter) {
                    EngineBox(kNoInterpreterText, 0);
                    end_state = -2;
                    return rc;
                }
                opened = true;
            }
        }
    } else if (family == 2) {
        StartPhase(1, EngineTableBytes(IDS_INITIALIZE_COMMUNICATIONS), 1);
        // The loader stays open from one object to the next, so a later file skips this and
        // returns 0. opened stays false, which keeps LDR_CancelTransfer away from a system-loader
        // transfer.
        if (!m_bSystemLoaderOpen) {
            COM_SetComFormat(COM_ASCII);
            COM_SetBaudRate(COM_BAUD_19200);
            short release = 0, version = 0, subversion = 0;
            rc = SLDR_GetSWVersion(release, version, subversion);
            if (rc == 0) COM_SetComFormat(COM_BINARY);
            // Replaces the probe's code, so an unanswered version query only leaves the format at
            // ASCII.
            rc = SLDR_OpenTransfer();
            m_bSystemLoaderOpen = rc == 0 ? 1 : 0;
        }
    } else {
        end_state = -1;
    }
    return rc;
}

// Leads to 5 when the transfer is open, to 7 when the text is already there, and to -1 or -2 when
// the upload ends.
int CKRVDownload::OpenObjectTransfer() {
    bool opened = false;
    int end_state = 0;
    short rc = OpenByFamily(opened, end_state);
    if (end_state) return end_state;
    // With these three codes the instrument refuses the new program, possibly because the old one
    // is still there. They lead to the question only if RemoveExistingProgram has noted a program
    // to replace.
    const bool no_room_beside =
        rc == kObjectExists || rc == kMemoryError || rc == kProgramSlotsFull;
    if (replaced_handle_ != -1 && no_room_beside) {
        // The new version can only take the old one's place: the user decides before the old
        // one goes.
        if (EngineBox(FormatString(IDS_ASK_REPLACE_IN_PLACE, BoxText(ObjectName())),
                      IDS_ASK_REPLACE_IN_PLACE,
                      platform::MB_YESNO | platform::MB_ICONEXCLAMATION) != platform::IDYES) {
            CloseGauge();
            return -1;
        }
        // This also clears replaced_handle_, so state 5 does not delete again. If the second open
        // fails as well, the old program is already gone.
        if (!DeleteReplacedProgram()) return -1;
        rc = OpenByFamily(opened, end_state);
        if (end_state) return end_state;
    }
    if (rc == kTextPresent) {  // the text is on the instrument: it counts as loaded
        m_nReturnCode = 0;
        // State 7 only closes the file, so m_nFilesSent is not raised for this text.
        return 7;
    }
    m_nReturnCode = rc;
    if (CheckReturnCode("LDR_OpenTransfer")) return -1;
    loader_transfer_open_ = opened;
    return 5;
}

// Three ways of sending: type 107 of the 1100 series as a plain file, family 2 as lines, the rest
// as the blocks from PrepareBlocks. Each answers 6 or -1.
int CKRVDownload::TransferObject(const std::string& path) {
    const int family = m_pHeader->GetKind();
    const LDR_GEN_OBJ_TY& gen = m_pHeader->GetGenHeader();
    StartPhase(3, LoadingText(path), gen.v[1]);
    OpenGauge();

    if ((family == 1 || family == 3) && gen.object_type == 107) {
        const std::string full = m_file.Path();
        // WriteInstrumentFile opens the file itself by its path, so m_file is closed first and
        // opened again for the steps that follow.
        m_file.Close();
        const int copied = WriteInstrumentFile(full, "C:\\CONF");
        m_file.Open(full);
        if (!copied) {
            ReportCopyFailure(full);
            return -1;
        }
        return 6;
    }
    if (family == 2) {
        // SendSRecordFile starts reading at the position set here.
        m_file.Seek(gen.kind + SystemLoaderSkip(gen.object_type));
        StartPhase(3, path, unsigned(m_file.Length() - (gen.kind + 40)));
        return SendSRecordFile(m_file) == 0 ? 6 : -1;
    }

    const bool series_1100 = family == 1 || family == 3;
    uint32_t counter = 0;
    for (const LoaderBlock& b : blocks_) {
        LDR_BUFFER block{};
        PumpMessage();
        // Relies on OpenObjectTransfer having left m_nReturnCode at 0; an old code would stop the
        // loop before the first block.
        if (!m_bContinue || m_nReturnCode != 0) break;
        SetProgress(counter);
        // Each piece has to fit the loader's buffer, which is up to the splitting functions.
        std::memcpy(block.data, b.data.data(), b.data.size());
        block.count = uint16_t(b.data.size());
        const short rc = series_1100
                             ? LDR_Transfer_1100(block, b.header_length, LDR_MEMORY_TY(b.memory))
                             : LDR_Transfer(block, b.header_length, LDR_MEMORY_TY(b.memory));
        if (rc != 0) {
            m_nReturnCode = rc;
            CheckReturnCode("LDR_Transfer");
            break;
        }
        // The gauge moves by what the splitting assigned to the block, which is kept apart from
        // the number of bytes sent.
        counter += b.counted;
    }
    // A cancel and a refused block both give -1, on which UploadObject cancels the open transfer.
    return m_bContinue && m_nReturnCode == 0 ? 6 : -1;
}

// Reads the rest of the file as text lines through a stream of its own. Path and position are
// noted before the file is closed, and at the end it is opened again at the same place for the
// caller. Returns 0, the loader's code or kFailed.
short CKRVDownload::SendSRecordFile(InputFile& file) {
    const std::string path = file.Path();
    const int64_t position = file.Position();
    file.Close();
    OpenGauge();
    EnableCancel(false);

    short rc = 0;
    bool read_error = false;
    {
        platform::UniqueFile text(std::fopen(path.c_str(), "r"));
        if (text && std::fseek(text.get(), long(position), SEEK_SET) == 0) {
            char line[kSRecordLine];
            unsigned sent = 0;
            bool last_failed = false;
            while (std::fgets(line, sizeof line, text.get())) {
                size_t n = std::strlen(line);
                const bool ended = n > 0 && line[n - 1] == '\n';
                // fgets stops after 516 characters. Without a line end the line is either too long
                // or the file's last one, and only the end-of-file mark tells them apart.
                if (!ended && !std::feof(text.get())) {
                    read_error = true;  // a line longer than the buffer: none of it goes
                    break;
                }
                // Taken before the line end is cut off: 44 characters and a newline count as 45 on
                // the gauge, while the loader gets 44.
                const size_t counted = n;
                while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
                SetProgress(sent);
                rc = SLDR_Transfer(line);
                sent += unsigned(counted);
                if (rc != 0) {
                    // A failure on the file's last line does not count.
                    const int next = std::fgetc(text.get());
                    // Reading one more character shows whether anything follows the refused line;
                    // even an empty line after it makes the failure count.
                    last_failed = next == EOF;
                    break;
                }
            }
            // fgets ends the loop in the same way for the end of the file and for an error.
            if (!read_error && std::ferror(text.get())) read_error = true;
            if (rc != 0 && last_failed) rc = 0;
        }
    }
    // A read error comes first: its message replaces that of the loader, and the caller gets
    // kFailed.
    if (read_error) {
        ReportReadError();
        rc = kFailed;
    } else if (rc != 0) {
        m_nReturnCode = rc;
        ReportError("Upload Firmware");
    }
    file.Open(path);
    file.Seek(position);
    return rc;
}
