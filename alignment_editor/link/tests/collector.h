#pragma once
// A LinkListener that keeps what the link thread reported, and a wait for the thread's news.
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "alignment_editor/link/stakeout_link.h"

namespace dorvek::testing {

class Collector : public LinkListener {
public:
    void OnRecordReceived(const std::string& entry) override {
        std::lock_guard lock(mutex_);
        entries_.push_back(entry);
    }
    void OnLogAppend(const std::string& text) override {
        std::lock_guard lock(mutex_);
        log_.push_back(text);
    }
    std::vector<std::string> Entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    std::vector<std::string> Log() const {
        std::lock_guard lock(mutex_);
        return log_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> entries_, log_;
};

// Waits (real time) until `done` holds, at most `seconds`.
template <typename F>
bool Eventually(F done, int seconds = 2) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace dorvek::testing
