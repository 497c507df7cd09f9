/*
 * Changes environment variables through setenv and unsetenv; a scoped change records the earlier
 * state first, so that the destructor can tell an empty variable from an absent one.
 */
#include "platform/testing/scoped_env.h"

#include <stdlib.h>

#include <cerrno>
#include <system_error>

namespace platform::testing {

void SetEnv(const std::string& name, const std::optional<std::string>& value) {
    const int rc = value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    if (rc != 0) throw std::system_error(errno, std::generic_category(), "setenv " + name);
}

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
    // Copied before the change, because setenv or unsetenv may invalidate the pointer from getenv.
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    SetEnv(name_, value);
}

ScopedEnv::~ScopedEnv() {
    // The name was accepted on the way in, so restoring it cannot fail.
    if (old_)
        ::setenv(name_.c_str(), old_->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

}  // namespace platform::testing
