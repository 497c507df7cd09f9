/*
 * Lets cooperating processes of one user find each other through files in a common folder.
 * NamedMutex keeps a file lock for as long as the object holds the name, so a Create of that name
 * in another process fails meanwhile. RegisterWindowClass writes a small record of process id,
 * window id and start time, and FindWindowClass accepts it only while that same process still
 * runs. Both sides must resolve the same folder in InstanceDir and pass the same spelling of the
 * name, or they do not meet.
 */
#include "platform/single_instance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace platform {
namespace {

// The folder of this user's locks and records. Without a usable runtime folder of the session
// (none, or a stale one) they go to a private folder in the temporary folder, which other users
// cannot plant files in. Empty, with errno set, when that folder is not usable either.
std::string InstanceDir() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        struct stat st {};
        if (::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && ::access(runtime, W_OK | X_OK) == 0)
            return runtime;
    }
    const std::string dir = JoinPath(TempDir(), "tervik-" + std::to_string(::getuid()));
    ::mkdir(dir.c_str(), 0700);
    struct stat st {};
    // The mkdir above also fails when the folder already exists, so what stands there is examined
    // instead of its result. lstat does not follow a symbolic link, which therefore ends as
    // ENOTDIR.
    if (::lstat(dir.c_str(), &st) != 0) return {};
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        errno = S_ISDIR(st.st_mode) ? EPERM : ENOTDIR;
        return {};
    }
    if ((st.st_mode & 077) != 0) ::chmod(dir.c_str(), 0700);
    return dir;
}

// A name as one file-name component: letters, digits, '_' and '-' kept, all else as %XX.
std::string Encode(std::string_view name) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '_' || c == '-') {
            out += char(c);
        } else {
            // '%' itself is escaped too, so two different names cannot share a file name. "My
            // Tool" becomes "My%20Tool", and a slash becomes %2F and adds no folder level.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string PathFor(const char* kind, std::string_view name) {
    const std::string dir = InstanceDir();
    if (dir.empty()) return {};
    return JoinPath(dir, std::string("tervik-") + kind + "-" + Encode(name));
}

// The start time of a live process (field 22 of /proc/<pid>/stat), which tells it from a later
// process with the same id; nullopt when the process is gone or a zombie.
std::optional<unsigned long long> StartTimeOf(long pid) {
    const auto stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    if (!stat) return std::nullopt;
    // The command name in parentheses may itself hold spaces and ')', so the fields are counted
    // from the last ')'.
    const auto paren = stat->rfind(')');
    if (paren == std::string::npos) return std::nullopt;
    // After ") ": state is field 3, start time field 22.
    std::string_view rest = std::string_view(*stat).substr(paren + 1);
    std::vector<std::string_view> fields;
    size_t pos = 0;
    while (pos < rest.size() && fields.size() < 20) {
        while (pos < rest.size() && rest[pos] == ' ') ++pos;
        const size_t end = std::min(rest.find(' ', pos), rest.size());
        if (end > pos) fields.push_back(rest.substr(pos, end - pos));
        pos = end;
    }
    if (fields.size() < 20) return std::nullopt;
    if (fields[0] == "Z" || fields[0] == "X" || fields[0] == "x") return std::nullopt;
    // fields[0] is field 3, so field 22 sits at index 22 - 3 = 19, which is why twenty fields are
    // collected.
    const auto start = ParseInt(fields[19]);
    if (!start || *start < 0) return std::nullopt;
    return static_cast<unsigned long long>(*start);
}

}  // namespace

NamedMutex::~NamedMutex() {
    Release();
}

NamedMutex::NamedMutex(NamedMutex&& other) noexcept
    : lock_(std::move(other.lock_)),
      name_(std::move(other.name_)),
      failure_(other.failure_),
      errno_(other.errno_) {}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept {
    if (this != &other) {
        Release();
        lock_ = std::move(other.lock_);
        name_ = std::move(other.name_);
        failure_ = other.failure_;
        errno_ = other.errno_;
    }
    return *this;
}

bool NamedMutex::Fail(Failure failure, int error) {
    failure_ = failure;
    errno_ = error;
    return false;
}

bool NamedMutex::Create(std::string_view name) {
    // The current name is given up first, even when the new one then cannot be had.
    Release();
    failure_ = Failure::None;
    errno_ = 0;
    // Cleared so that a value found after PathFor comes from this attempt; EACCES stands in when
    // none was set.
    errno = 0;
    const std::string path = PathFor("mutex", name);
    if (path.empty()) return Fail(Failure::CannotCreate, errno ? errno : EACCES);
    FileLock lock = FileLock::TryAcquire(path, 0600);
    if (!lock.Held()) {
        return Fail(lock.status() == FileLock::Status::HeldElsewhere ? Failure::HeldElsewhere
                                                                     : Failure::CannotCreate,
                    lock.Error());
    }
    lock_ = std::move(lock);
    name_ = std::string(name);
    return true;
}

void NamedMutex::Release() {
    // failure_ and errno_ stay as the last Create left them.
    lock_.Release();
    name_.clear();
}

bool RegisterWindowClass(std::string_view class_name, unsigned long window_id) {
    const std::string path = PathFor("window", class_name);
    const auto start = StartTimeOf(::getpid());
    if (path.empty() || !start) return false;
    // Process 4321 with window 77 and start time 98765 is stored as "4321 77 98765" and a newline.
    // A later registration of the same class replaces the record.
    return WriteFileAtomically(path, std::to_string(::getpid()) + " " + std::to_string(window_id) +
                                         " " + std::to_string(*start) + "\n");
}

std::optional<RegisteredWindow> FindWindowClass(std::string_view class_name) {
    const std::string path = PathFor("window", class_name);
    if (path.empty()) return std::nullopt;
    const auto bytes = ReadFile(path);
    if (!bytes || bytes->size() > 100) return std::nullopt;
    long long values[3];
    size_t pos = 0;
    for (auto& value : values) {
        // Each number needs a terminator, so a record cut off before its newline is rejected.
        const size_t end = bytes->find_first_of(" \n", pos);
        if (end == std::string::npos) return std::nullopt;
        const auto n = ParseInt(std::string_view(*bytes).substr(pos, end - pos));
        if (!n || *n < 0) return std::nullopt;
        value = *n;
        pos = end + 1;
    }
    if (values[0] <= 0) return std::nullopt;
    const auto start = StartTimeOf(long(values[0]));
    // Process ids are reused: a stale record whose id now belongs to another process fails on the
    // start time, so leftover records need not be removed.
    if (!start || *start != static_cast<unsigned long long>(values[2])) return std::nullopt;
    return RegisteredWindow{long(values[0]), static_cast<unsigned long>(values[1])};
}

}  // namespace platform
