#pragma once
// The prompt runner of a Qt program: a question asked from a worker thread is queued to the
// GUI thread, shown there one at a time, and its answer handed back to the waiting worker.
// Asked on the GUI thread, a question runs at once. QtMessageBoxes holds one, so every program
// that shows boxes has it; make one yourself only for dialogs in a program without boxes.
#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/prompt.h"
#include "platform/ui/export.h"

namespace platform::ui {

class PLATFORM_UI_API PromptService : public QObject, public platform::PromptRunner {
public:
    // Made on the GUI thread, after the QApplication; installs itself as the runner in force.
    PromptService();
    // Questions still waiting get their declined answer; returns once their workers have left.
    // Workers that may ask end before the service goes (a program closes its drivers first).
    ~PromptService() override;
    PromptService(const PromptService&) = delete;
    PromptService& operator=(const PromptService&) = delete;

    int Run(const std::function<int()>& ask, int declined) override;
    void BeginGuiWait() override;
    void EndGuiWait() override;

    bool OnGuiThread() const;

protected:
    bool event(QEvent* event) override;

private:
    struct Pending;
    void Serve();
    void Answer(Pending& pending, int answer);
    void DeclineQueued();  // with mutex_ held

    platform::PromptRunner* previous_;
    std::mutex mutex_;
    std::condition_variable answered_;
    std::deque<std::shared_ptr<Pending>> queue_;
    int gui_waits_ = 0;
    int waiters_ = 0;  // workers inside Run
    bool closing_ = false;
    bool serving_ = false;  // a question is up: the next waits for it to end
};

// Runs `ask` on the GUI thread through the runner in force and returns its answer; a modal
// dialog of a driver's question goes through this. Off the GUI thread without a runner, `ask`
// never runs (widgets live on the GUI thread only) and the answer is `declined`.
PLATFORM_UI_API int OnGuiThread(const std::function<int()>& ask, int declined);

}  // namespace platform::ui
