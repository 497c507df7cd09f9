#pragma once
// A LinkIo that hands out scripted packages and records what is written, for the link's steps
// and opening without a device. Thread-safe, since the link thread reads it.
#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "alignment_editor/link/link_io.h"

namespace dorvek::testing {

class ScriptedIo : public LinkIo {
public:
    // Each read returns the front package (as much as fits); an empty script reads as nothing.
    void Queue(std::vector<std::string> packages) {
        std::lock_guard lock(mutex_);
        for (auto& p : packages) packages_.push_back(std::move(p));
    }
    int GetStatus() override { return Call("status"), status; }
    int CreateConnection() override { return Call("create"), create; }
    int DeleteConnection() override { return Call("delete"), remove; }
    int WriteDataPackage(const void* data, int length, int* count) override {
        std::lock_guard lock(mutex_);
        calls_.push_back("write");
        *count = 0;
        if (!write_ok) return 0;
        const int n = std::min(length, write_limit);
        writes_.emplace_back(static_cast<const char*>(data), size_t(n));
        *count = n;
        return 1;
    }
    int ReadDataPackage(void* buffer, int size, int* count) override {
        std::lock_guard lock(mutex_);
        calls_.push_back("read");
        *count = 0;
        if (reads_fail) return 0;
        ++reads_;
        if (packages_.empty()) return 1;
        std::string& front = packages_.front();
        const size_t n = std::min(front.size(), size_t(size));
        std::memcpy(buffer, front.data(), n);
        front.erase(0, n);
        if (front.empty()) packages_.pop_front();
        *count = int(n);
        return 1;
    }

    std::vector<std::string> Writes() const {
        std::lock_guard lock(mutex_);
        return writes_;
    }
    std::string Written() const {
        std::string all;
        for (const auto& w : Writes()) all += w;
        return all;
    }
    std::vector<std::string> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    int Reads() const {
        std::lock_guard lock(mutex_);
        return reads_;
    }
    bool ScriptDone() const {
        std::lock_guard lock(mutex_);
        return packages_.empty();
    }

    int status = 1, create = 1, remove = 1;
    bool write_ok = true, reads_fail = false;
    int write_limit = 1 << 30;  // the most one write takes

private:
    void Call(const char* name) {
        std::lock_guard lock(mutex_);
        calls_.push_back(name);
    }
    mutable std::mutex mutex_;
    std::deque<std::string> packages_;
    std::vector<std::string> writes_;
    std::vector<std::string> calls_;
    int reads_ = 0;
};

}  // namespace dorvek::testing
