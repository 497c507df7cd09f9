#pragma once
// The main-frame close hook of every hosted program: while the frame's standard close asks
// its documents whether to save, the launcher sees "Active" 0 and keeps waiting; "Active" is 1
// again afterwards, whether the frame went or stayed.
#include <functional>

#include "hosting/export.h"

// Runs `standard_close` (the frame's own close handling, which may destroy the frame) between
// "Active" 0 and "Active" 1. The 1 is written on every way out. Registry failures are ignored.
HOSTING_API void MainFrameCloseHook(const std::function<void()>& standard_close);
