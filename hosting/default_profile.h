#pragma once
// The program's default profile ini: its program file name with ".INI", in the Windows folder.
// The single-instance guard writes there before a program chooses its own profile location.
#include <string>

#include "hosting/export.h"

HOSTING_API std::string DefaultProfileIni();
