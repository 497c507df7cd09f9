#include "upload/engine/readers/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ulmar {

bool InputFile::Open(const std::string& path) {
    file_.reset();
    path_ = path;
    // Only a plain file is a file to read: a folder is none, and a named pipe or a device
    // (a folder scan meets them too) could keep the open or the reads waiting for ever, or do
    // something when opened. Anything else is refused before it is opened, and the open does
    // not wait should the name change meanwhile.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return false;
    file_.reset(::fdopen(fd.get(), "rb"));
    if (file_) fd.release();
    return static_cast<bool>(file_);
}

size_t InputFile::Read(void* buffer, size_t size) {
    if (!file_ || size == 0) return 0;
    return std::fread(buffer, 1, size, file_.get());
}

bool InputFile::Seek(int64_t offset) {
    return file_ && fseeko(file_.get(), offset, SEEK_SET) == 0;
}

int64_t InputFile::Position() const {
    return file_ ? int64_t(ftello(file_.get())) : -1;
}

int64_t InputFile::Length() const {
    struct stat st {};
    if (!file_ || fstat(fileno(file_.get()), &st) != 0) return -1;
    return st.st_size;
}

}  // namespace ulmar
