#include "data_exchange/formats/codelist/replace_on_success.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/paths.h"

ReplaceOnSuccess::ReplaceOnSuccess(const std::string& destination, const std::string& innerName)
    : destination_(destination) {
    const std::string dir = platform::DirName(destination);
    std::string tmpl = (dir.empty() ? std::string(".") : dir) + "/.import-XXXXXX";
    if (!platform::IsSafeFileName(innerName) || !::mkdtemp(tmpl.data())) return;
    folder_ = tmpl;
    temp_ = platform::JoinPath(folder_, innerName);
}

ReplaceOnSuccess::~ReplaceOnSuccess() {
    if (folder_.empty()) return;
    std::remove(temp_.c_str());
    std::remove((temp_ + "-journal").c_str());
    ::rmdir(folder_.c_str());
}

bool ReplaceOnSuccess::Commit() {
    if (folder_.empty()) return false;
    // The new file takes the mode of the one it replaces; a new one keeps the mode it was
    // created with (under the umask). The umask is not read here: changing it, even for a
    // moment, would affect files that other threads create meanwhile.
    struct stat st {};
    if (::stat(destination_.c_str(), &st) == 0) ::chmod(temp_.c_str(), st.st_mode & 07777);
    return std::rename(temp_.c_str(), destination_.c_str()) == 0;
}
