#pragma once
// The download and upload steps of the link thread as a state machine over the link state: a
// step reads one package through a LinkIo, advances the state and writes what the state asks
// for. The state is plain data; the steps lock the caller's mutex only around the change, never
// around a read or a write, so the user-interface thread is never held up by the link.
#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "alignment_editor/link/link_io.h"

namespace dorvek {

inline constexpr std::string_view kDownloadFinish = "Download Finish";
inline constexpr std::string_view kUploadStart = "Upload Start";
inline constexpr std::string_view kUploadFinish = "Upload Finish\r\n";
// The answer to "Download Finish": "?", CR, LF and a NUL, four bytes.
inline constexpr std::string_view kDownloadFinishReply{"?\r\n\0", 4};
inline constexpr std::string_view kRecvPrefix = "Recv: ";
inline constexpr std::string_view kSendPrefix = "Send: ";

struct LinkSession {
    std::string marker = "<>";           // ends a record both ways
    std::string receive_buffer;          // received text not yet split into records
    std::vector<std::string> send_list;  // the lines to upload
    int send_index = 0;                  // lines of the send list already answered
    std::string request;                 // what arrived while uploading
    size_t scanned = 0;                  // receive_buffer bytes known to hold no marker
};

// What a step produced for the forms.
struct StepReport {
    std::vector<std::string> entries;  // records for the received list, in order
    std::vector<std::string> log;      // texts to append to the log, in order
    bool finished = false;             // "Download Finish" came and was answered
};

// The state changes alone, for one package's text.
struct DownloadChange {
    std::vector<std::string> entries;
    bool finished = false;  // reply kDownloadFinishReply
};
DownloadChange FeedDownload(LinkSession& session, std::string_view text);
struct UploadChange {
    std::vector<std::string> log;
    std::string write;  // the bytes to send; empty for none
};
UploadChange FeedUpload(LinkSession& session, std::string_view text);

// One step of the link thread: reads a package (ReadPackageText; `running` cuts its waits
// short when it drops to 0), changes `session` under `mutex`, then writes the answer.
StepReport DownloadStep(LinkIo& io, LinkSession& session, std::mutex& mutex,
                        const std::atomic<int>* running = nullptr);
StepReport UploadStep(LinkIo& io, LinkSession& session, std::mutex& mutex,
                      const std::atomic<int>* running = nullptr);

}  // namespace dorvek
