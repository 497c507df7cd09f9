#pragma once
// The library's state of one process: the working folder and the open handles. Every call
// holds the lock for its whole length, so the drivers' worker threads may call in.
#include <functional>
#include <memory>

#include "outside/codelist_db/store.h"

namespace codelist_db {

// Runs `work` on the store of `handle` under the library's lock; DBM_ERR_HANDLE when the
// handle is not open.
int16_t WithStore(int16_t handle, const std::function<int16_t(Store&)>& work);

}  // namespace codelist_db
