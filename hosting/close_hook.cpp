#include "hosting/close_hook.h"

#include "hosting/active_bracket.h"

void MainFrameCloseHook(const std::function<void()>& standard_close) {
    // Nothing of the frame is touched after the close: it may be gone by then.
    const ActiveBracket active;
    standard_close();
}
