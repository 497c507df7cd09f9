/*
 * Routes message boxes to one process-wide backend, or to a fallback that prints on stderr when
 * none is installed. The overloads taking a text or a string id only build a request and pass it
 * on. Default answers follow from the button order of the box type, both for the fallback and for
 * the scripted backend once its queue is empty.
 */
#include "platform/message_box.h"

#include <atomic>
#include <cstdio>

#include "platform/paths.h"
#include "platform/string_table.h"

namespace platform {
namespace {

// Not owned: a backend must outlive its installation and any Show still running on it.
std::atomic<MessageBoxBackend*> g_backend{nullptr};

// The buttons of a box, in the order they stand.
std::vector<int> Buttons(unsigned type) {
    switch (type & 0xF) {
        case MB_OKCANCEL:
            return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE:
            return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL:
            return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO:
            return {IDYES, IDNO};
        case MB_RETRYCANCEL:
            return {IDRETRY, IDCANCEL};
        default:
            return {IDOK};
    }
}

// Without a window system: the box goes to stderr and takes its default answer.
class StderrBackend : public MessageBoxBackend {
public:
    int Show(const MessageBoxRequest& request) override {
        const std::string caption =
            request.caption.empty() ? BaseName(ProgramPath()) : request.caption;
        std::fprintf(stderr, "[%s] %s\n", caption.c_str(), request.text.c_str());
        return DefaultAnswer(request.type);
    }
};

}  // namespace

MessageBoxBackend* SetMessageBoxBackend(MessageBoxBackend* backend) {
    return g_backend.exchange(backend);
}

int MessageBox(const MessageBoxRequest& request) {
    static StderrBackend fallback;
    MessageBoxBackend* backend = g_backend.load();
    return (backend ? backend : &fallback)->Show(request);
}

int MessageBox(const std::string& text, const std::string& caption, unsigned type) {
    return MessageBox(MessageBoxRequest{text, caption, type});
}

int MessageBox(const StringTable& table, unsigned id, const std::string& caption, unsigned type) {
    return MessageBox(MessageBoxRequest{table.Load(id), caption, type, id});
}

int DefaultAnswer(unsigned type) {
    const auto buttons = Buttons(type);
    // MB_YESNO | MB_DEFBUTTON2 is 0x104, so the index is 1 and the answer IDNO; an index past the
    // last button falls back to the first.
    const size_t index = (type >> 8) & 0xF;  // MB_DEFBUTTON1..3
    return index < buttons.size() ? buttons[index] : buttons.front();
}

int ScriptedMessageBoxes::Show(const MessageBoxRequest& request) {
    std::function<void(const MessageBoxRequest&)> probe;
    {
        std::lock_guard lock(mutex_);
        // Copied, so WhileShown can replace the probe while the old one runs.
        probe = probe_;
    }
    if (probe) probe(request);  // unlocked: the probe may read what the test recorded
    std::lock_guard lock(mutex_);
    // Recorded after the probe, so a probe calling Shown() does not see this box yet.
    shown_.push_back(request);
    if (answers_.empty()) return DefaultAnswer(request.type);
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

}  // namespace platform
