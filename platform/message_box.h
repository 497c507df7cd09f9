#pragma once
// One message-box service for the whole suite, with the Windows box's inputs and results.
// Programs install a Qt backend; tests install ScriptedMessageBoxes, which records every box
// and answers from a queue, so no test ever blocks on a box.
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/export.h"

namespace platform {

// Buttons (low nibble) and icon (next nibble), with the Windows values.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONHAND = 0x10,
    MB_ICONERROR = 0x10,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = 0x30,
    MB_ICONASTERISK = 0x40,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
    MB_TOPMOST = 0x40000,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

struct MessageBoxRequest {
    std::string text;     // UTF-8
    std::string caption;  // UTF-8; empty means the program's own name
    unsigned type = MB_OK;
    unsigned string_id = 0;  // the string-table id of the text; 0 for a text built otherwise
};

class StringTable;

class PLATFORM_API MessageBoxBackend {
public:
    virtual ~MessageBoxBackend() = default;
    virtual int Show(const MessageBoxRequest& request) = 0;
};

// Installs the backend in force (nullptr: the default, which answers the default button
// without showing anything and writes the box to stderr). Returns the previous one.
PLATFORM_API MessageBoxBackend* SetMessageBoxBackend(MessageBoxBackend* backend);

// Shows a box through the backend in force and returns its answer (IDOK, IDYES, ...).
PLATFORM_API int MessageBox(const std::string& text, const std::string& caption = {},
                            unsigned type = MB_OK);
// The same with the text `id` of `table`; the request carries the id.
PLATFORM_API int MessageBox(const StringTable& table, unsigned id, const std::string& caption = {},
                            unsigned type = MB_OK);
// The request as it is, for a text built from a table's text (the id set by the caller).
PLATFORM_API int MessageBox(const MessageBoxRequest& request);

// The default answer of a box: its first button, or the second with MB_DEFBUTTON2.
PLATFORM_API int DefaultAnswer(unsigned type);

// For tests: records every box and answers from a queue (the default answer when it is empty).
class PLATFORM_API ScriptedMessageBoxes : public MessageBoxBackend {
public:
    ScriptedMessageBoxes() : previous_(SetMessageBoxBackend(this)) {}
    ~ScriptedMessageBoxes() override { SetMessageBoxBackend(previous_); }
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

    void Answer(int id) {
        std::lock_guard lock(mutex_);
        answers_.push_back(id);
    }
    std::vector<MessageBoxRequest> Shown() const {
        std::lock_guard lock(mutex_);
        return shown_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        shown_.clear();
    }
    // Runs while each box is up, before it is answered: a test looks at the state around a box.
    void WhileShown(std::function<void(const MessageBoxRequest&)> probe) {
        std::lock_guard lock(mutex_);
        probe_ = std::move(probe);
    }
    int Show(const MessageBoxRequest& request) override;

private:
    MessageBoxBackend* previous_;
    mutable std::mutex mutex_;
    std::deque<int> answers_;
    std::vector<MessageBoxRequest> shown_;
    std::function<void(const MessageBoxRequest&)> probe_;
};

}  // namespace platform
