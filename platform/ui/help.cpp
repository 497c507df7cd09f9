/*
 * Holds the current help backend in an atomic pointer, so that a swap returns exactly the backend
 * it replaced.
 */
#include "platform/ui/help.h"

#include <atomic>

namespace platform::ui {
namespace {

std::atomic<HelpBackend*> g_backend{nullptr};

}  // namespace

HelpBackend* SetHelpBackend(HelpBackend* backend) {
    return g_backend.exchange(backend);
}

void ShowHelpTopic(unsigned topic) {
    // One load serves both the test and the call, so a swap in between cannot put null here.
    if (HelpBackend* backend = g_backend.load()) backend->ShowTopic(topic);
}

}  // namespace platform::ui
