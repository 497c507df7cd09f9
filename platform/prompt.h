#pragma once
// Questions a worker thread puts to the user. A box or modal dialog may only run on the GUI
// thread, so a worker hands it to the prompt runner in force, which runs it there and hands
// the answer back; the worker waits meanwhile. Without a runner (headless programs and tests)
// the question runs on the caller's thread.
//
// While the GUI thread itself waits for a worker (GuiWaitScope: a cancel or a port close
// waiting for "done"), it cannot show anything: a worker's question then gets its declined
// answer at once, so neither side waits for the other.
#include <functional>

#include "platform/export.h"

namespace platform {

class PLATFORM_API PromptRunner {
public:
    virtual ~PromptRunner() = default;
    // Runs `ask` on the GUI thread and returns its result, or `declined` when it cannot run.
    virtual int Run(const std::function<int()>& ask, int declined) = 0;
    // The calling thread starts or stops waiting for a worker (effective on the GUI thread).
    virtual void BeginGuiWait() = 0;
    virtual void EndGuiWait() = 0;
};

// Installs the runner in force (nullptr: none); returns the previous one.
PLATFORM_API PromptRunner* SetPromptRunner(PromptRunner* runner);
PLATFORM_API PromptRunner* CurrentPromptRunner();

// Asks through the runner in force; `declined` is the answer when the question cannot be put
// (the GUI thread waits for the asking worker, or the program is closing).
PLATFORM_API int Prompt(const std::function<int()>& ask, int declined);

// The answer of a box that nobody could answer: Cancel where it has one, else No, else its
// default button.
PLATFORM_API int DeclinedAnswer(unsigned box_type);

// Marks the GUI thread as waiting for a worker while it lives.
class PLATFORM_API GuiWaitScope {
public:
    GuiWaitScope();
    ~GuiWaitScope();
    GuiWaitScope(const GuiWaitScope&) = delete;
    GuiWaitScope& operator=(const GuiWaitScope&) = delete;

private:
    PromptRunner* runner_;
};

}  // namespace platform
