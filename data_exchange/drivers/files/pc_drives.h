#pragma once
// The PC drives the panes show, read when they fill and refresh. Every drive bracket message
// names a drive by its index in this list, whichever thread sends it.
#include <string_view>
#include <vector>

#include "platform/drives.h"

namespace travan {

// A copy of the current list (safe from any thread).
std::vector<platform::Drive> PcDrives();
// Reads the list anew (platform::ListDrives) and returns it.
std::vector<platform::Drive> RereadPcDrives(const platform::DriveSources& sources = {});
// The index of the drive holding `path` in the current list, -1 when none does.
int PcDriveIndexOf(std::string_view path);

}  // namespace travan
