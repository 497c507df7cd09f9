#pragma once
// The help a window opens (WinHelp with HELP_CONTEXT and a topic number). The suite ships no help
// files: a request goes to the one backend in force, which a program or a test installs;
// without one nothing is shown. RecordingHelp keeps what was asked, for tests.
#include <mutex>
#include <vector>

#include "platform/ui/export.h"

namespace platform::ui {

class PLATFORM_UI_API HelpBackend {
public:
    virtual ~HelpBackend() = default;
    virtual void ShowTopic(unsigned topic) = 0;
};

// Installs the backend in force (nullptr: none) and returns the previous one.
PLATFORM_UI_API HelpBackend* SetHelpBackend(HelpBackend* backend);
// Opens the program's help at `topic`.
PLATFORM_UI_API void ShowHelpTopic(unsigned topic);

class PLATFORM_UI_API RecordingHelp : public HelpBackend {
public:
    RecordingHelp() : previous_(SetHelpBackend(this)) {}
    ~RecordingHelp() override { SetHelpBackend(previous_); }
    RecordingHelp(const RecordingHelp&) = delete;
    RecordingHelp& operator=(const RecordingHelp&) = delete;

    void ShowTopic(unsigned topic) override {
        std::lock_guard lock(mutex_);
        topics_.push_back(topic);
    }
    std::vector<unsigned> Topics() const {
        std::lock_guard lock(mutex_);
        return topics_;
    }

private:
    HelpBackend* previous_;
    mutable std::mutex mutex_;
    std::vector<unsigned> topics_;
};

}  // namespace platform::ui
