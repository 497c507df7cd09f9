/*
 * Switches the C library to another locale through the environment. Member order matters: the
 * variables change first, then the old locale's name is copied, and the constructor body applies
 * the environment last.
 */
#include "platform/testing/user_locale.h"

#include <locale.h>
#include <clocale>

namespace platform::testing {

bool LocaleInstalled(const std::string& name) {
    const locale_t locale = ::newlocale(LC_ALL_MASK, name.c_str(), locale_t(nullptr));
    if (!locale) return false;
    ::freelocale(locale);
    return true;
}

ScopedUserLocale::ScopedUserLocale(const std::string& name)
    : name_(name),
      lang_("LANG", name),
      all_("LC_ALL", std::nullopt),
      numeric_("LC_NUMERIC", std::nullopt),
      old_locale_(std::setlocale(LC_ALL, nullptr)),
      installed_(LocaleInstalled(name)) {
    std::setlocale(LC_ALL, "");
}

ScopedUserLocale::~ScopedUserLocale() {
    // Runs before the members restore the variables, so it needs the saved name.
    std::setlocale(LC_ALL, old_locale_.c_str());
}

std::string ScopedUserLocale::Missing() const {
    return "the locale " + name_ + " is not installed (scripts/install-deps.sh generates it)";
}

}  // namespace platform::testing
