/*
 * Derives the ini path from the running program's file name.
 */
#include "hosting/default_profile.h"

#include "platform/paths.h"
#include "platform/profile.h"

std::string DefaultProfileIni() {
    std::string name = platform::BaseName(platform::ProgramPath());
    // Without this the file would be called just ".INI".
    if (name.empty()) name = "program";
    return platform::ResolveProfilePath(name + ".INI");
}
