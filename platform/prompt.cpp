/*
 * Holds the prompt runner in force in one atomic pointer and sends questions and GUI waits through
 * it, or asks directly when there is none.
 */
#include "platform/prompt.h"

#include <atomic>

#include "platform/message_box.h"

namespace platform {
namespace {

std::atomic<PromptRunner*> g_runner{nullptr};

}  // namespace

PromptRunner* SetPromptRunner(PromptRunner* runner) {
    return g_runner.exchange(runner);
}

PromptRunner* CurrentPromptRunner() {
    return g_runner.load();
}

int Prompt(const std::function<int()>& ask, int declined) {
    PromptRunner* runner = g_runner.load();
    return runner ? runner->Run(ask, declined) : ask();
}

int DeclinedAnswer(unsigned box_type) {
    // The low four bits select the button set.
    switch (box_type & 0xF) {
        case MB_OKCANCEL:
        case MB_YESNOCANCEL:
        case MB_RETRYCANCEL:
            return IDCANCEL;
        case MB_YESNO:
            return IDNO;
        case MB_ABORTRETRYIGNORE:
            return IDABORT;
        default:
            return DefaultAnswer(box_type);
    }
}

// Begin and end go to the runner seen here, even if another is installed meanwhile, so it must
// outlive the scope.
GuiWaitScope::GuiWaitScope() : runner_(g_runner.load()) {
    if (runner_) runner_->BeginGuiWait();
}

GuiWaitScope::~GuiWaitScope() {
    if (runner_) runner_->EndGuiWait();
}

}  // namespace platform
