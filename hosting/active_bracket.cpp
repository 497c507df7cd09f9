#include "hosting/active_bracket.h"

ActiveBracket::ActiveBracket() {
    SetLauncherActiveFlag(0);
}

// Always 1, not the value found before: a tool ends its modal UI idle, whatever it was.
ActiveBracket::~ActiveBracket() {
    SetLauncherActiveFlag(1);
}
