#pragma once
// The wait cursor over a fill, a refresh or an expansion: the suite's one.
#include "platform/ui/wait_cursor.h"

namespace travan::tree {

using WaitCursor = platform::ui::WaitCursor;

}  // namespace travan::tree
