#include "alignment_editor/link/link_session.h"

#include <algorithm>

#include "alignment_editor/link/coordinate_record.h"
#include "alignment_editor/link/packages.h"

namespace dorvek {
namespace {

bool Contains(std::string_view text, std::string_view what, size_t from = 0) {
    return text.find(what, from) != std::string_view::npos;
}

// Where the next search of a text that grows at its end may start: anything that begins before
// the last `longest - 1` bytes has been looked at.
size_t ScannedUpTo(const std::string& text, size_t longest) {
    const size_t keep = longest > 0 ? longest - 1 : 0;
    return text.size() > keep ? text.size() - keep : 0;
}

}  // namespace

DownloadChange FeedDownload(LinkSession& session, std::string_view text) {
    DownloadChange change;
    std::string& buffer = session.receive_buffer;
    const std::string& marker = session.marker;
    buffer.append(text);
    // Nothing before `from` holds a marker or "Download Finish", so megabytes without a marker
    // are not searched again on every package.
    size_t from = std::min(session.scanned, buffer.size());
    // An empty marker would end an empty record at every position: it splits nothing.
    while (!marker.empty()) {
        const size_t at = buffer.find(marker, from);
        if (at == std::string::npos) break;
        std::string record = buffer.substr(0, at);
        // The whole marker goes, so a marker of two characters leaves nothing of itself behind.
        std::string rest = buffer.substr(at + marker.size());
        if ((marker == "#" || marker == "!") && Contains(record, ",")) {
            record.erase(0, record.find_first_not_of('\r'));
            record.erase(0, record.find_first_not_of('\n'));
            record = DecodeCoordinateRecord(record);
        }
        if (Contains(record, kDownloadFinish)) {
            buffer = std::move(record);
            from = 0;
            break;
        }
        change.entries.push_back(std::move(record));
        buffer = std::move(rest);
        from = 0;
    }
    if (Contains(buffer, kDownloadFinish, from)) {
        change.finished = true;
        buffer.clear();
    }
    session.scanned = ScannedUpTo(buffer, std::max(marker.size(), kDownloadFinish.size()));
    return change;
}

UploadChange FeedUpload(LinkSession& session, std::string_view text) {
    UploadChange change;
    session.request.append(text);
    if (!text.empty()) change.log.push_back(std::string(kRecvPrefix) + std::string(text));
    if (!Contains(session.request, kUploadStart)) {
        // Only a request split over packages matters; the rest of a long chatter can go.
        session.request.erase(0, ScannedUpTo(session.request, kUploadStart.size()));
        return change;
    }
    session.request.clear();
    const int count = int(session.send_list.size());
    if (session.send_index < count) {
        std::string entry = session.send_list[size_t(session.send_index)];
        entry.erase(entry.find_last_not_of("\r\n") + 1);
        change.write = session.marker + entry + session.marker + "\r\n";
        ++session.send_index;
    } else if (session.send_index == count) {
        change.write = std::string(kUploadFinish);
        ++session.send_index;
    }
    // A further request after "Upload Finish" gets no answer.
    if (!change.write.empty()) change.log.push_back(std::string(kSendPrefix) + change.write);
    return change;
}

// The next package from the instrument, fed to the session under its lock; the line is read and
// answered outside it.
template <typename Feed>
auto FeedLocked(LinkIo& io, LinkSession& session, std::mutex& mutex,
                const std::atomic<int>* running, Feed feed) {
    const std::string text = ReadPackageText(io, running);
    std::lock_guard lock(mutex);
    return feed(session, text);
}

StepReport DownloadStep(LinkIo& io, LinkSession& session, std::mutex& mutex,
                        const std::atomic<int>* running) {
    DownloadChange change = FeedLocked(io, session, mutex, running, FeedDownload);
    // A failed write is not reported: the instrument asks again or the user sees no answer.
    if (change.finished) WritePackage(io, kDownloadFinishReply.data(), kDownloadFinishReply.size());
    StepReport report;
    report.entries = std::move(change.entries);
    report.finished = change.finished;
    return report;
}

StepReport UploadStep(LinkIo& io, LinkSession& session, std::mutex& mutex,
                      const std::atomic<int>* running) {
    UploadChange change = FeedLocked(io, session, mutex, running, FeedUpload);
    if (!change.write.empty()) WriteText(io, change.write);
    StepReport report;
    report.log = std::move(change.log);
    return report;
}

}  // namespace dorvek
