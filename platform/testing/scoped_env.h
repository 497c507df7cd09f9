#pragma once
// An environment variable set (or unset) for the lifetime of a scope; the old value, or its
// absence, comes back at the end.
#include <optional>
#include <string>

namespace platform::testing {

class ScopedEnv {
public:
    // std::nullopt unsets the variable for the scope.
    ScopedEnv(std::string name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Sets or unsets a variable for good; throws std::system_error when the environment refuses.
void SetEnv(const std::string& name, const std::optional<std::string>& value);

}  // namespace platform::testing
