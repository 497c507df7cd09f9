#include "data_exchange/formats/codelist/replace_on_success.h"

#include <sys/stat.h>

#include <cstdio>

#include "platform/files.h"
#include "platform/paths.h"

ReplaceOnSuccess::ReplaceOnSuccess(const std::string& destination) : destination_(destination) {
    const std::string dir = platform::DirName(destination);
    temp_ = platform::MakeTempFile("." + platform::BaseName(destination) + ".",
                                   dir.empty() ? "." : dir);
}

ReplaceOnSuccess::~ReplaceOnSuccess() {
    if (committed_ || temp_.empty()) return;
    std::remove(temp_.c_str());
    std::remove((temp_ + "-journal").c_str());
}

bool ReplaceOnSuccess::Commit() {
    if (temp_.empty()) return false;
    // The new file takes the mode of the one it replaces; a new one the usual mode under umask.
    struct stat st {};
    if (::stat(destination_.c_str(), &st) == 0) {
        ::chmod(temp_.c_str(), st.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(temp_.c_str(), 0666 & ~mask);
    }
    if (std::rename(temp_.c_str(), destination_.c_str()) != 0) return false;
    committed_ = true;
    return true;
}
