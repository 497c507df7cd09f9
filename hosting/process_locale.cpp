/*
 * Applies the environment's locale to all but numbers.
 */
#include "hosting/process_locale.h"

#include <clocale>

void SetProcessLocale() {
    std::setlocale(LC_ALL, "");
    // Must come second, because LC_ALL sets LC_NUMERIC too.
    std::setlocale(LC_NUMERIC, "C");
}
