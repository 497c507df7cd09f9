#include "upload/engine/readers/input_file.h"

#include <sys/stat.h>

namespace ulmar {

bool InputFile::Open(const std::string& path) {
    file_.reset(std::fopen(path.c_str(), "rb"));
    path_ = path;
    // A folder opens for reading here but is no file to read.
    struct stat st;
    if (file_ && (fstat(fileno(file_.get()), &st) != 0 || S_ISDIR(st.st_mode))) file_.reset();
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
