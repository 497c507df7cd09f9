#pragma once
// A test that runs a program's start-up as a user of another locale starts it: the environment
// names the locale (LANG, with LC_ALL and LC_NUMERIC unset) and the C library's locale is taken
// from it, as QApplication does when it is made. Both come back at the end of the scope.
//
//     const platform::testing::ScopedUserLocale german("de_DE.UTF-8");
//     ASSERT_TRUE(german.Installed()) << german.Missing();
//     ... the program's InitInstance, then a real number typed into its window ...
#include <optional>
#include <string>

#include "platform/testing/scoped_env.h"

namespace platform::testing {

// Whether the C library knows locale `name` (scripts/install-deps.sh generates de_DE.UTF-8
// and tr_TR.UTF-8).
bool LocaleInstalled(const std::string& name);

class ScopedUserLocale {
public:
    explicit ScopedUserLocale(const std::string& name);
    ~ScopedUserLocale();
    ScopedUserLocale(const ScopedUserLocale&) = delete;
    ScopedUserLocale& operator=(const ScopedUserLocale&) = delete;

    bool Installed() const { return installed_; }
    // The failure text of a test that needs the locale.
    std::string Missing() const;

private:
    std::string name_;
    ScopedEnv lang_;
    ScopedEnv all_;
    ScopedEnv numeric_;
    std::string old_locale_;
    bool installed_;
};

}  // namespace platform::testing
