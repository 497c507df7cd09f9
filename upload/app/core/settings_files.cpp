/*
 * Locates or creates the ini files and keeps the file dialogs' last folder in one of them. The two
 * Find functions prefer a file that can be read and call CreateIniFile with a table of defaults
 * only when none is there. An empty path stands for "no settings file"; the last-directory
 * functions accept it and answer with "None", an empty folder or false, so a caller can pass a
 * Find result straight on.
 */
#include "upload/app/core/settings_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/unique_fd.h"

namespace ulmar {
namespace {

// A settings file is a regular file that opens for reading (a folder of that name is none).
bool CanRead(const std::string& path) {
    // Opening a folder with O_RDONLY succeeds too, so the type is tested as well, on the open
    // descriptor and not by a second look at the path, which might by then name another file.
    const platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    return fd && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

const IniDefaults& DocumentSettingsDefaults() {
    // The file dialogs' last folder starts at the root of the PC's file system.
    static const IniDefaults defaults{{"SELECTED_SENSOR", "Sensor", "0"},
                                      {"LAST_DIRECTORY", "Path", "/"}};
    return defaults;
}

const IniDefaults& FrameSettingsDefaults() {
    // ReadStoredPlacement takes these as edges: a window of 640 by 480 at 0, 0, which is above the
    // minimum size FitWindowToScreen asks for.
    static const IniDefaults defaults{{"Settings", "Style", "0"},
                                      {"Settings", "Top", "0"},
                                      {"Settings", "Left", "0"},
                                      {"Settings", "Bottom", "480"},
                                      {"Settings", "Right", "640"}};
    return defaults;
}

const IniDefaults& InstrumentIniDefaults() {
    static const IniDefaults defaults{{"KRV_1000", "Baudrate", "9600"},
                                      {"KRV_1000", "COMPort", "0:"}};
    return defaults;
}

bool CreateIniFile(const std::string& path, const IniDefaults& defaults) {
    // O_EXCL: a file that appeared meanwhile is someone's settings and stays as it is.
    {
        // The descriptor only claims the name. The inner block closes it before WriteProfileString
        // works on the file by its path.
        const platform::UniqueFd fd(
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        if (!fd) return false;
    }
    for (const IniValue& v : defaults) {
        if (!platform::WriteProfileString(path, v.section, v.key, v.value)) {
            ::unlink(path.c_str());  // no half-made file is left to be taken for settings
            return false;
        }
    }
    return true;
}

std::string FindSettingsFile(const std::string& windows_dir, const std::string& program_dir,
                             const IniDefaults& defaults) {
    const std::string in_windows = platform::JoinPath(windows_dir, kSettingsFileName);
    const std::string in_program = platform::JoinPath(program_dir, kSettingsFileName);
    if (CanRead(in_windows)) return in_windows;
    // A readable copy beside the program serves even when the Windows folder holds an unreadable
    // one. Without such a copy, the unreadable file leads to an empty path and not to a new file.
    if (CanRead(in_program)) return in_program;
    // A file that is there but cannot be read is not replaced.
    if (platform::FileExists(in_windows)) return {};
    // CreateIniFile also fails when the file appears between the check and this call; the result
    // is then empty, and the newcomer keeps its contents.
    return CreateIniFile(in_windows, defaults) ? in_windows : std::string();
}

std::string FindInstrumentIniFile(const std::string& windows_dir) {
    const std::string path = platform::JoinPath(windows_dir, kInstrumentIniFileName);
    if (CanRead(path)) return path;
    if (platform::FileExists(path)) return {};
    return CreateIniFile(path, InstrumentIniDefaults()) ? path : std::string();
}

namespace {

constexpr std::string_view kLastDirectorySection = "LAST_DIRECTORY";
constexpr std::string_view kLastDirectoryKey = "Path";

// stat follows links, so a link to a folder counts as a folder.
bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string ReadLastDirectory(const std::string& settings_file) {
    if (settings_file.empty()) return std::string(kNoLastDirectory);
    return platform::GetProfileString(settings_file, kLastDirectorySection, kLastDirectoryKey,
                                      kNoLastDirectory);
}

// A file newly made from DocumentSettingsDefaults holds "/", so the dialogs start at the root
// until a folder is stored.
std::string LastDirectoryFolder(const std::string& settings_file) {
    const std::string stored = ReadLastDirectory(settings_file);
    // The empty test must come before front(), which needs at least one character. Relative paths
    // are refused, since their meaning would depend on the current directory.
    if (stored == kNoLastDirectory || stored.empty() || stored.front() != '/') return {};
    if (IsFolder(stored)) return stored;
    const std::string parent = platform::DirName(stored);
    // A stored "/home/me/a.fw" gives "/home/me" as long as that file can be read; once the file is
    // gone the result is empty, even if the parent still exists.
    return CanRead(stored) && IsFolder(parent) ? parent : std::string();
}

bool WriteLastDirectory(const std::string& settings_file, const std::string& folder) {
    // An empty folder is refused, so the value stored before is kept.
    if (settings_file.empty() || folder.empty()) return false;
    return platform::WriteProfileString(settings_file, kLastDirectorySection, kLastDirectoryKey,
                                        folder);
}

}  // namespace ulmar
