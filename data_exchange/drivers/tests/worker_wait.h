#pragma once
// Waits until a driver's worker has gone, for the drivers' tests.
#include <chrono>
#include <thread>

#include "data_exchange/drivers/krv.h"

namespace travan::testing {

inline bool WaitForWorkerEnd(const CKRV& driver, int seconds = 10) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (driver.IsWorkerRunning()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace travan::testing
