/*
 * Each class makes its change in the constructor and undoes it in the destructor. Neither can be
 * copied, as a second owner would undo the same change again.
 */
#pragma once
// Small fixtures shared by the platform tests: a temporary folder and an environment variable
// set for the lifetime of a scope.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/paths.h"

namespace platform::testing {

class ScopedTempDir {
public:
    ScopedTempDir() {
        std::string tmpl = TempDir() + "/platform-test-XXXXXX";
        // mkdtemp writes the real name over the X's in place. When it fails, path_ stays empty and
        // the destructor removes nothing.
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~ScopedTempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // Kept as a copy, as setenv may invalidate the pointer; nullopt means the variable was
        // unset.
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object, as a literal does.
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace platform::testing
