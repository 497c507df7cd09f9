#pragma once
// The stake-out data link: the link state that the main frame holds, the opening with its
// probe, and the link thread that downloads records from the instrument and answers its upload
// requests. The user-interface thread drives it through these operations; the link thread
// reports through a LinkListener and never touches a widget.
//
//   dorvek::StakeoutLink link;                 // over the USB connection
//   link.SetListener(&listener);               // posts to the forms
//   if (link.OpenLink(show_message)) { link.SetMarker("&"); link.SetReceiveFlag(true); }
//   ...
//   link.CloseLink();                          // joins the thread, then deletes the connection
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "alignment_editor/link/link_io.h"
#include "alignment_editor/link/link_session.h"

namespace dorvek {

// The boxes that the opening shows, by their string-table ids.
enum class LinkMessage {
    kCreateConnectionFailed = 129,  // "Create connection failed!", error icon
    kCreateThreadFailed = 130,      // "Create read and write thread failed!", error icon
    kPortOpened = 131,              // "Port is opened!", information icon
};

// What the link thread reports. Called on the link thread with the listener lock held: post
// the news to the user-interface thread and return; do not call back into the link.
class LinkListener {
public:
    virtual ~LinkListener() = default;
    // A record to append to the received list.
    virtual void OnRecordReceived(const std::string& entry) = 0;
    // Text to append to the log ("Recv: " or "Send: " and what went over the link).
    virtual void OnLogAppend(const std::string& text) = 0;
};

class StakeoutLink {
public:
    // Over the process's USB connection.
    StakeoutLink();
    // Over `io`, which must outlive the link.
    explicit StakeoutLink(LinkIo& io);
    // While connected: connected flag 0, the thread joined, the connection deleted.
    ~StakeoutLink();
    StakeoutLink(const StakeoutLink&) = delete;
    StakeoutLink& operator=(const StakeoutLink&) = delete;

    // Opens the connection, probes the instrument and starts the link thread at lowest
    // priority: 1 opened, 0 not. `show` is called on this thread with each box to show, at the
    // moment it is due (the caller shows the wait cursor around the call). A silent instrument
    // still leaves the link open. A link that is open already has its thread ended first and
    // keeps its connection. Received text of an earlier opening not yet ended by a marker is
    // dropped; what follows the probe reply's line end begins the receive buffer.
    int OpenLink(const std::function<void(LinkMessage)>& show);
    // Close Port, a form switch, the form's and the frame's destruction: connected flag 0, the
    // link thread joined (it ends within one cycle), the receive and send flags cleared, then
    // the connection deleted. Returns the delete's result (0: "Close port failed!"); the link is
    // closed either way.
    int CloseLink();
    bool IsConnected() const { return connected_.load() != 0; }

    // The listener of the link thread's reports; nullptr drops them. Safe at any time.
    void SetListener(LinkListener* listener);

    // The text that ends a record both ways: "<>" at start; "!", "#", "$" or "&" by data type.
    void SetMarker(std::string marker);
    std::string Marker() const;
    // The direction: a set receive flag downloads; else a set send flag uploads.
    void SetReceiveFlag(bool on) { receive_.store(on ? 1 : 0); }
    void SetSendFlag(bool on) { send_.store(on ? 1 : 0); }
    bool ReceiveFlag() const { return receive_.load() != 0; }
    bool SendFlag() const { return send_.load() != 0; }
    // Drops the part of a record received so far (a change of data type).
    void ClearReceiveBuffer();
    // Received text not yet ended by a marker.
    std::string ReceiveBuffer() const;
    // The lines of the send list, as Browse loaded them.
    void SetSendList(std::vector<std::string> lines);
    // Send Data: the send index back to 0 and the send flag set.
    void StartSending();
    // The number of send-list lines sent (the "Upload Finish" answer counts as one more).
    int SendIndex() const;
    // The link thread's id (a Linux thread id), 0 before the first opening.
    uint32_t ThreadId() const { return thread_id_.load(); }

private:
    void Run();

    LinkIo& io_;
    std::atomic<int> connected_{0};
    std::atomic<int> send_{0};
    std::atomic<int> receive_{0};
    std::atomic<uint32_t> thread_id_{0};
    mutable std::mutex session_mutex_;
    LinkSession session_;  // receive buffer, marker, send list and index, request text
    std::mutex listener_mutex_;
    LinkListener* listener_ = nullptr;
    std::thread thread_;
};

}  // namespace dorvek
