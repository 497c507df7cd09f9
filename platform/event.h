#pragma once
// Auto-reset and manual-reset events, as the worker threads of the suite use them.
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/export.h"

namespace platform {

class PLATFORM_API Event {
public:
    enum class Reset { Auto, Manual };
    explicit Event(Reset reset, bool initially_set = false)
        : manual_(reset == Reset::Manual), set_(initially_set) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void ResetEvent();
    bool IsSet() const;
    // Waits until the event is set; an auto-reset event is reset by a successful wait.
    // Returns false on time-out. kInfinite waits for ever.
    bool Wait(uint32_t timeout_ms);
    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

private:
    const bool manual_;
    bool set_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
};

}  // namespace platform
