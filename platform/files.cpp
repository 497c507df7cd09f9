#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/paths.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

// The process's umask without changing it: umask(2) can only be read by setting it, and a
// moment under another mask would give the files that other threads create meanwhile the
// wrong mode. 022 when the kernel does not tell.
mode_t CurrentUmask() {
    const auto status = ReadFile("/proc/self/status");
    if (status) {
        const size_t at = status->find("\nUmask:");
        if (at != std::string::npos) {
            const auto mask = std::strtoul(status->c_str() + at + 8, nullptr, 8);
            return static_cast<mode_t>(mask & 0777);
        }
    }
    return 022;
}

void SetError(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
}

}  // namespace

std::optional<std::string> ReadFile(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return std::nullopt;
    std::string out;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, size_t(n));
    }
    return out;
}

namespace {

// A new hidden file beside `path` (mkstemp) with the usual mode of a new file; `temp` gets its
// name, or is left empty when it cannot be made.
UniqueFd CreateTempBeside(const std::string& path, std::string& temp) {
    const std::string dir = DirName(path);
    std::string tmpl = (dir.empty() ? std::string(".") : dir) + "/." + BaseName(path) + ".XXXXXX";
    UniqueFd fd(::mkstemp(tmpl.data()));
    if (!fd) return fd;
    ::fchmod(fd.get(), 0666 & ~CurrentUmask());
    temp = std::move(tmpl);
    return fd;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    AtomicFileWriter writer(path);
    writer.Write(bytes);
    if (writer.Commit()) return true;
    if (error) *error = writer.error();
    return false;
}

AtomicFileWriter::AtomicFileWriter(const std::string& path) : path_(path) {
    fd_ = CreateTempBeside(path, temp_);
    if (!fd_) {
        Fail("cannot create a temporary file beside " + path);
        return;
    }
    ok_ = true;
    // Keep the mode of the file being replaced.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) ::fchmod(fd_.get(), st.st_mode & 07777);
}

AtomicFileWriter::~AtomicFileWriter() {
    fd_.reset();
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool AtomicFileWriter::Fail(const std::string& what) {
    if (error_.empty()) SetError(&error_, what);
    ok_ = false;
    return false;
}

bool AtomicFileWriter::Write(std::string_view bytes) {
    if (!ok_) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Fail("cannot write " + path_);
        done += size_t(n);
    }
    return true;
}

bool AtomicFileWriter::Commit() {
    if (!ok_) return false;
    const bool synced = ::fsync(fd_.get()) == 0;
    if (!fd_.Close() || !synced) return Fail("cannot write " + path_);
    if (::rename(temp_.c_str(), path_.c_str()) != 0) return Fail("cannot replace " + path_);
    temp_.clear();
    ok_ = false;  // done: nothing more goes into the file
    return true;
}

std::string ToCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

std::string MakeTempFile(const std::string& prefix, const std::string& dir) {
    std::string tmpl = (dir.empty() ? TempDir() : dir) + "/" + prefix + "XXXXXX";
    if (!UniqueFd(::mkstemp(tmpl.data()))) return {};
    return tmpl;
}

ReplaceOnSuccess::ReplaceOnSuccess(const std::string& destination) : destination_(destination) {
    // The usual mode of a new file; Commit gives it that of a file it replaces.
    CreateTempBeside(destination, temp_);
}

ReplaceOnSuccess::ReplaceOnSuccess(const std::string& destination, const std::string& innerName)
    : destination_(destination) {
    const std::string dir = DirName(destination);
    std::string tmpl = (dir.empty() ? std::string(".") : dir) + "/.import-XXXXXX";
    if (!IsSafeFileName(innerName) || !::mkdtemp(tmpl.data())) return;
    folder_ = tmpl;
    temp_ = JoinPath(folder_, innerName);
}

ReplaceOnSuccess::~ReplaceOnSuccess() {
    if (temp_.empty()) return;
    if (!committed_) std::remove(temp_.c_str());
    if (folder_.empty()) return;
    std::remove((temp_ + "-journal").c_str());
    ::rmdir(folder_.c_str());
}

bool ReplaceOnSuccess::Commit() {
    if (temp_.empty() || committed_) return false;
    // The new file takes the mode of the one it replaces; a new one keeps the mode it was
    // created with (under the umask).
    struct stat st {};
    if (::stat(destination_.c_str(), &st) == 0) ::chmod(temp_.c_str(), st.st_mode & 07777);
    committed_ = std::rename(temp_.c_str(), destination_.c_str()) == 0;
    return committed_;
}

}  // namespace platform
