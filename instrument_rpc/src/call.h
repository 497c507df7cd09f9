#pragma once
// The call cycle with the argument that some procedures act on themselves (switch modes,
// sign-off flag).
#include "instrument_rpc/src/coding.h"

namespace garvik {
short RpcCallEx(uint16_t n, Coder arg_coder, void* args, Coder res_coder, void* results,
                int32_t special);
}  // namespace garvik
