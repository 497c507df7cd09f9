/*
 * Fills in an installation step by step and stops at the first error. InstallDefaults first
 * settles the two registry folders, because the values found there, not the folder passed in,
 * decide where files go; then it writes the settings file and copies the tree of defaults. The
 * helpers share one InstallReport: they add what they made, and a non-empty error in it tells the
 * caller to return.
 */
#include "tools/install_data/installer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/unique_fd.h"
#include "tools/install_data/default_af_ini.h"

namespace fs = std::filesystem;

namespace {

// Creates `path` with `bytes` unless something is there already. The file appears whole or not
// at all, and a file made meanwhile by someone else is left alone (link refuses to replace).
// Returns false with `error` on failure; `created` tells whether this call made the file.
bool WriteNewFile(const std::string& path, const std::string& bytes, bool& created,
                  std::string& error) {
    created = false;
    struct stat st {};
    // lstat does not follow links, so even a symbolic link with no target counts as present and is
    // kept.
    if (::lstat(path.c_str(), &st) == 0) return true;
    if (!platform::MakeDirs(platform::DirName(path))) {
        error = "cannot create the folder of " + path;
        return false;
    }
    // The temporary file sits in the target's own folder because a hard link cannot cross file
    // systems.
    std::string tmp = platform::DirName(path) + "/.install-data-XXXXXX";
    platform::UniqueFd file(::mkstemp(tmp.data()));
    const int fd = file.get();
    if (!file) {
        error = "cannot write beside " + path + ": " + std::strerror(errno);
        return false;
    }
    // mkstemp makes the file with mode 0600. The umask can only be read by setting it, so it is
    // put back at once; with umask 022 the file gets mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += size_t(n);
    }
    // The data is flushed before link gives it its final name.
    ok = ok && ::fsync(fd) == 0;
    // Close stands first so that it runs even after a failed write.
    ok = file.Close() && ok;
    // If link fails with EEXIST, someone else made the file first: the call succeeds and created
    // stays false.
    if (ok && ::link(tmp.c_str(), path.c_str()) == 0)
        created = true;
    else if (!ok || errno != EEXIST) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    ::unlink(tmp.c_str());
    return true;
}

// The string value, set to `folder` first when it is missing or empty.
std::string FolderValue(const std::string& key_path, const std::string& name,
                        const std::string& folder, InstallReport& report) {
    const platform::RegistryKey key(platform::RegRoot::LocalMachine, key_path);
    const auto value = key.GetString(name);
    if (value && !value->empty()) {
        if (*value != folder)
            report.notes.push_back("HKEY_LOCAL_MACHINE\\" + key_path + "\\" + name + " names " +
                                   *value + ", kept");
        return *value;
    }
    if (!key.SetString(name, folder)) {
        report.error = "cannot write the registry value " + key_path + "\\" + name;
        return {};
    }
    report.created.push_back("registry HKEY_LOCAL_MACHINE\\" + key_path + "\\" + name + " = " +
                             folder);
    return folder;
}

bool AddFile(const std::string& path, const std::string& bytes, InstallReport& report) {
    bool created = false;
    if (!WriteNewFile(path, bytes, created, report.error)) return false;
    if (created) report.created.push_back(path);
    return true;
}

bool AddFolder(const std::string& path, InstallReport& report) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    // create_directories also returns false for a folder that exists, hence the check above.
    if (!fs::create_directories(path, ec)) {
        report.error = "cannot create " + path + ": " + ec.message();
        return false;
    }
    report.created.push_back(path);
    return true;
}

}  // namespace

InstallReport InstallDefaults(const std::string& folder, const std::string& defaults) {
    InstallReport report;
    const std::string shared =
        FolderValue(platform::keys::kShared, platform::keys::kSharedPath, folder, report);
    // After a failure the returned folder is empty, and going on would aim at "/Global/af.ini".
    if (!report.error.empty()) return report;
    const std::string app =
        FolderValue(platform::keys::kSondrix, platform::keys::kApplicationPath, folder, report);
    if (!report.error.empty()) return report;

    // Written before the defaults, so when both values name the same folder this file wins over a
    // Global/af.ini among them.
    if (!AddFile(app + "/Global/af.ini", DefaultAfIni(), report)) return report;

    std::error_code ec;
    if (defaults.empty() || !fs::is_directory(defaults, ec)) return report;
    for (auto it = fs::recursive_directory_iterator(defaults, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string relative = fs::relative(it->path(), defaults, ec).string();
        // An empty default folder is laid out as a folder (one a program expects, empty).
        if (it->is_directory(ec)) {
            // Folders with content need no step here, since WriteNewFile makes the parents of each
            // file.
            if (fs::is_empty(it->path(), ec) && !AddFolder(shared + "/" + relative, report))
                return report;
            continue;
        }
        if (!it->is_regular_file(ec)) continue;
        const auto bytes = platform::ReadFile(it->path().string());
        if (ec || !bytes) {
            report.error = "cannot read " + it->path().string();
            return report;
        }
        if (!AddFile(shared + "/" + relative, *bytes, report)) return report;
    }
    // A failed increment turns the iterator into the end iterator, so a listing error ends the
    // loop and is reported here.
    if (ec) report.error = "cannot list " + defaults + ": " + ec.message();
    return report;
}
