#include "project_db/engine/project_name.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text.h"
#include "project_db/engine/file_utils.h"
#include "project_db/engine/record_objects.h"

namespace {

constexpr int kMaxCandidates = 1000;

bool Forbidden(unsigned char c) {
    return c < 0x20 || c == 0x7f || std::strchr("?*;.,\"<>/|\\", c) != nullptr;
}

// Removes the probe files on every path out.
struct Probes {
    ~Probes() {
        for (const std::string& file : files) ::unlink(file.c_str());
    }
    std::vector<std::string> files;
};

}  // namespace

void CleanProjectName(char* name) {
    for (char* p = name; *p != '\0'; ++p)
        if (Forbidden(static_cast<unsigned char>(*p))) *p = '_';
}

bool IsUsableProjectName(const char* name) {
    if (name == nullptr) return false;
    size_t begin = 0, end = std::strlen(name);
    while (begin < end && name[begin] == ' ') ++begin;
    while (end > begin && name[end - 1] == ' ') --end;
    if (begin == end) return false;
    for (size_t i = begin; i < end; ++i)
        if (name[i] != '.') return true;
    return false;  // "." and ".." and their kin
}

std::string TerminatedPath(const char* path) {
    std::string folder = path != nullptr ? path : "";
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// At most 8 upper-case characters from the cleaned name; later candidates put a counter in
// place of the tail. A candidate is taken when no file of the folder has its name (with any
// extension, case ignored) and no project has it as file name.
const char* IProject::BuildDatabaseFilename(const char* path, const char* name) {
    static std::string result;
    if (path == nullptr || name == nullptr) return nullptr;
    std::string base;
    for (const char* p = name; *p != '\0' && base.size() < 8; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        base += (std::isalnum(c) && c < 0x80) || c == '_' || c == '-'
                    ? platform::AsciiToUpper(char(c))
                    : '_';
    }
    if (base.empty()) base.push_back('P');
    const std::string folder = TerminatedPath(path);
    Probes probes;
    for (int counter = -1; counter < kMaxCandidates; ++counter) {
        std::string candidate = base;
        if (counter >= 0) {
            const std::string digits = std::to_string(counter);
            candidate.resize(std::min(base.size(), 8 - digits.size()));
            candidate.append(digits);
        }
        const std::string file = folder + candidate;
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return nullptr;  // the folder is missing or refuses new files: no candidate will do
        }
        ::close(fd);
        probes.files.push_back(file);
        if (CountFiles((file + ".*").c_str()) != 1) continue;
        CProjectKeys keys;
        keys.SetFileName(candidate.c_str());
        CProjectObj probe;
        const short status = probe.Find(keys.FileNameKey());
        if (status == om::S_OKAY) continue;
        if (status != om::S_NOTFOUND) return nullptr;
        result = candidate;
        return result.c_str();
    }
    return nullptr;
}

int CProjectKeys::SetFileName(const char* file_name) {
    const int result = CopyField(file_name_, sizeof file_name_, file_name, true);
    for (char& c : file_name_) c = platform::AsciiToUpper(c);
    return result;
}
