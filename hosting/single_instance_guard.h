#pragma once
// The guard that the launcher and the tools run first in their initialisation: a second
// instance finds the first one's mutex, raises the first one's window where it has one, and
// ends without a message.
#include <functional>
#include <string>

#include "hosting/export.h"
#include "platform/single_instance.h"
#include "platform/string_table.h"

class HOSTING_API CSingleInstanceGuard {
public:
    // The failure box of the window class registration: the tools bracket it with "Active",
    // the launcher and the level tool show it plain.
    enum class BoxBracket { WithActiveFlag, Plain };

    CSingleInstanceGuard() = default;
    CSingleInstanceGuard(const CSingleInstanceGuard&) = delete;
    CSingleInstanceGuard& operator=(const CSingleInstanceGuard&) = delete;

    // Nonzero when this instance may run. The guard's name is the first line of the title
    // string `title_id` of the program's `strings`, followed by " Class".
    int Create(const platform::StringTable& strings, unsigned title_id,
               BoxBracket bracket = BoxBracket::WithActiveFlag);

    std::string GetWindowClassName() const { return name_; }
    bool HoldsMutex() const { return mutex_.Held(); }

    // How the first instance's window is brought to the front (restored unless maximised).
    // Installed by the programs' window layer; without one, nothing is raised.
    using RaiseHook = std::function<void(const platform::RegisteredWindow&)>;
    static void SetRaiseHook(RaiseHook hook);

    static constexpr int kRetries = 20;
    static constexpr unsigned kRetryPauseMs = 25;

private:
    platform::NamedMutex mutex_;  // released with the application object
    std::string name_;
};
