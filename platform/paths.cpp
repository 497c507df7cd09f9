/*
 * Builds the folder and file paths the suite uses from environment variables with fixed fallbacks,
 * and offers small helpers that split, join and check paths. The environment is read afresh on
 * each call. WindowsDir goes through ConfigRoot and HomeDir unless its own variable is set, then
 * makes the folder with MakeDirs.
 */
#include "platform/paths.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as unset, so callers need only test for an empty
    // string.
    return (v && *v) ? std::string(v) : std::string();
}

std::string HomeDir() {
    std::string home = Env("HOME");
    return home.empty() ? std::string("/tmp") : home;
}

}  // namespace

std::string TempDir() {
    std::string t = Env("TMPDIR");
    return t.empty() ? std::string("/tmp") : t;
}

std::string ConfigRoot() {
    std::string base = Env("XDG_CONFIG_HOME");
    if (base.empty()) base = HomeDir() + "/.config";
    return base + "/tervik";
}

std::string WindowsDir() {
    std::string dir = Env("SUITE_WINDOWS_DIR");
    if (dir.empty()) dir = ConfigRoot() + "/windows";
    MakeDirs(dir);
    return dir;
}

std::string RuntimeDir() {
    std::string dir = Env("XDG_RUNTIME_DIR");
    return dir.empty() ? TempDir() : dir;
}

std::string ProgramPath() {
    char buf[4096];
    // readlink adds no terminating NUL, so the string is built from the returned length; a failure
    // gives an empty path.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

std::string ProgramDir() {
    return DirName(ProgramPath());
}

std::string DirName(std::string_view path) {
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    // "/a" gives "/", and "/" gives itself, hence the parent != dir test in MakeDirs.
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

std::string BaseName(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string JoinPath(std::string_view dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    std::string out(dir);
    if (out.back() != '/') out += '/';
    out += name;
    return out;
}

std::string ResolveInWindowsDir(std::string_view file_name) {
    if (file_name.find('/') != std::string_view::npos) return std::string(file_name);
    return JoinPath(WindowsDir(), file_name);
}

bool IsSafeFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c == '/' || c < 0x20 || c == 0x7F) return false;
    return true;
}

bool MakeDirs(const std::string& dir) {
    if (dir.empty()) return false;
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    const std::string parent = DirName(dir);
    if (!parent.empty() && parent != dir) MakeDirs(parent);
    // Another process may make the folder after the stat above, so EEXIST counts as success.
    // "a/b/" also ends here, because its parent step has already made a/b.
    return ::mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace platform
