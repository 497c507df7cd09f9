#pragma once
// Small helpers the editor shares: delimited lists, canonical real-number text, the code-list id
// and local time as a modified Julian date.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace kelmo {

class CCLDelimitedList {
public:
    CCLDelimitedList(std::string text, char delimiter)
        : text_(std::move(text)), delimiter_(delimiter) {}

    // Every piece ending at a delimiter (empty ones too), then the rest when it is not empty.
    int Split(std::vector<std::string>& pieces) const;
    bool Contains(std::string_view text) const;

private:
    std::string text_;
    char delimiter_;
};

void NormaliseRealText(std::string& text);
// Each blank-separated element normalised; the blanks stay.
void NormaliseRealList(std::string& text);

uint32_t Crc32Update(const void* bytes, long length, uint32_t crc);
// The database file of a code list: folder, "/" unless the folder ends in one, name, ".crf".
std::string CodelistFilePath(std::string_view folder, std::string_view name);
// The id of a list: CRC-32 over its name, its file's path and the file's date (a modified
// Julian date, its 8 bytes low first).
uint32_t CodelistIdOf(std::string_view name, std::string_view path, double modified);
// The id of the list `name` in `folder`.
uint32_t ComputeCodelistId(std::string_view name, std::string_view folder, double modified);

double CTimeToMJD(const std::tm& local);
double CTimeToMJD(std::time_t time);

}  // namespace kelmo
