#include "hosting/single_instance_guard.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "hosting/active_bracket.h"
#include "hosting/default_profile.h"
#include "platform/c_locale.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace {

CSingleInstanceGuard::RaiseHook& Hook() {
    static CSingleInstanceGuard::RaiseHook hook;
    return hook;
}

void RaiseFirstInstance(const std::string& class_name) {
    const auto window = platform::FindWindowClass(class_name);
    // A first instance without a window of the class (the launcher) is not raised.
    if (!window || window->window_id == 0) return;
    if (Hook()) Hook()(*window);
}

}  // namespace

void CSingleInstanceGuard::SetRaiseHook(RaiseHook hook) {
    Hook() = std::move(hook);
}

int CSingleInstanceGuard::Create(const platform::StringTable& strings, unsigned title_id,
                                 BoxBracket bracket) {
    const std::string_view title = strings.Text(title_id);
    name_ = std::string(title.substr(0, title.find('\n'))) + " Class";

    // A second instance started while the first is ending waits about half a second for it.
    using Failure = platform::NamedMutex::Failure;
    bool held = mutex_.Create(name_);
    for (int attempt = 0;
         !held && mutex_.LastFailure() == Failure::HeldElsewhere && attempt < kRetries; ++attempt) {
        platform::Sleep(kRetryPauseMs);
        held = mutex_.Create(name_);
    }
    if (!held && mutex_.LastFailure() == Failure::HeldElsewhere) {
        platform::Sleep(kRetryPauseMs);
        RaiseFirstInstance(name_);
        return 0;
    }
    if (!held) {
        // A lock that cannot be made says nothing about another instance: the program runs
        // unguarded, and the registration below reports a runtime folder that is unusable.
        std::fprintf(stderr, "%s: cannot create the single-instance lock: %s\n", name_.c_str(),
                     std::strerror(mutex_.SystemError()));
    }

    if (!platform::RegisterWindowClass(name_)) {
        std::optional<ActiveBracket> active;
        if (bracket == BoxBracket::WithActiveFlag) active.emplace();
        platform::MessageBox("Failed to register window class!", {},
                             platform::MB_OK | platform::MB_ICONSTOP);
        return 0;  // the mutex stays held until the program ends
    }

    const std::string module = platform::ProgramPath();
    if (!module.empty()) {
        const std::string ini = DefaultProfileIni();
        platform::WriteProfileString(ini, "SingleInstance", "ModuleFileName", module);
        platform::WriteProfileString(ini, "SingleInstance", "MutexName", name_);
        platform::WriteProfileString(ini, "SingleInstance", "ThreadId",
                                     platform::CFormat("%d", static_cast<int>(::gettid())));
    }
    return 1;
}
