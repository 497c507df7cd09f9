#pragma once
// Where the suite's files live on Linux, and the checks a name must pass before it becomes part
// of a PC path.
#include <string>
#include <string_view>

#include "platform/export.h"

namespace platform {

// $TMPDIR, else /tmp.
PLATFORM_API std::string TempDir();
// $XDG_CONFIG_HOME/tervik (else ~/.config/tervik).
PLATFORM_API std::string ConfigRoot();
// "The Windows folder": $SUITE_WINDOWS_DIR, else ConfigRoot()/windows. Created on demand.
PLATFORM_API std::string WindowsDir();
// $XDG_RUNTIME_DIR, else the temporary folder.
PLATFORM_API std::string RuntimeDir();
// Folder and full path of the running program (from /proc/self/exe).
PLATFORM_API std::string ProgramPath();
PLATFORM_API std::string ProgramDir();

// Path helpers with '/' in place of '\'.
PLATFORM_API std::string DirName(std::string_view path);  // "" for a bare name
PLATFORM_API std::string BaseName(std::string_view path);
PLATFORM_API std::string JoinPath(std::string_view dir, std::string_view name);
// A file name with no folder part resolves in the Windows folder, as profile files do.
PLATFORM_API std::string ResolveInWindowsDir(std::string_view file_name);

// A name from an instrument or a user that is to become one component of a PC path: not empty,
// not "." or "..", no '/', no NUL or other control characters.
PLATFORM_API bool IsSafeFileName(std::string_view name);

// mkdir -p; true when the folder exists afterwards.
PLATFORM_API bool MakeDirs(const std::string& dir);
PLATFORM_API bool FileExists(const std::string& path);

}  // namespace platform
