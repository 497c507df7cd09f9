#pragma once
// A settings installation of the test process's own: a registry root and a shared settings
// file in a temporary folder, so that the link reads an instrument's line settings the way the
// programs do, and never the user's own.
#include <string>

#include "settings/settings_record.h"

namespace ulmar::test {

// The instrument whose settings the tests store.
inline constexpr char kTestInstrument[] = "VK70";

// Installs the settings file on the first call (kept until the process ends) and stores
// `settings` as the current settings of kTestInstrument. False when the store refused.
bool StoreInstrumentSettings(const SETTINGS& settings);

// Registers `instrument` on port slot `slot` (it stands for COM<slot>), selects that slot and
// stores `settings` as the instrument's current settings. False when the store refused.
bool SelectPortInstrument(unsigned slot, const std::string& instrument, const SETTINGS& settings);

}  // namespace ulmar::test
