/*
 * Maps entries to folders on disk and keeps no copy of their content, so a file changed from
 * outside is seen by the next call. Reading turns a missing file into an empty text, so only
 * Exists tells an absent entry from an empty one. Writing a name or a part creates the entry's
 * folder when needed, and the folder alone makes the entry exist. The class does no locking of its
 * own.
 */
#include "tools/instrument_sim/serial/serial_memory.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/c_locale.h"
#include "platform/files.h"

namespace instrument_sim {
namespace fs = std::filesystem;

namespace {
// The names are part of the folder layout and also appear in the upload paths that
// SerialCommandInstrument records, so both must change together. The last return serves only a
// value outside the enum.
const char* AreaFolder(SerialMemory::Area area) {
    switch (area) {
        case SerialMemory::Area::Codes:
            return "codes";
        case SerialMemory::Area::Jobs:
            return "jobs";
        case SerialMemory::Area::Formats:
            return "formats";
    }
    return "codes";
}
}  // namespace

std::string SerialMemory::Dir(Area area, int number) const {
    return folder_ + "/" + AreaFolder(area) + "/" + std::to_string(number);
}

std::vector<int> SerialMemory::Numbers(Area area) const {
    std::vector<int> numbers;
    std::error_code error;
    // With the error_code form, a missing area folder gives an empty loop instead of an exception,
    // so an area never written to has no entries.
    for (const auto& entry : fs::directory_iterator(folder_ + "/" + AreaFolder(area), error)) {
        if (!entry.is_directory(error)) continue;
        // Folders whose names are not a number of 0 or more are passed over.
        if (auto n = platform::ParseInt(entry.path().filename().string()); n && *n >= 0)
            numbers.push_back(int(*n));
    }
    // Directory order is unspecified, and NextJobNumber needs the highest number to come last.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

bool SerialMemory::Exists(Area area, int number) const {
    std::error_code error;
    return fs::is_directory(Dir(area, number), error);
}

std::string SerialMemory::Name(Area area, int number) const {
    // A name file that ends in a line break, as many editors leave it, still gives the bare name:
    // "TOPO\r\n" reads as "TOPO".
    std::string name = platform::ReadFile(Dir(area, number) + "/name").value_or("");
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    return name;
}

// Also the way to create an entry, since it makes the folder first. The result is that of writing
// the file; the error from making the folder is not reported separately.
bool SerialMemory::SetName(Area area, int number, const std::string& name) {
    std::error_code error;
    fs::create_directories(Dir(area, number), error);
    return platform::WriteFileAtomically(Dir(area, number) + "/name", name, nullptr);
}

bool SerialMemory::Remove(Area area, int number) {
    std::error_code error;
    return fs::remove_all(Dir(area, number), error) > 0;
}

std::string SerialMemory::Read(Area area, int number, const std::string& part) const {
    return platform::ReadFile(Dir(area, number) + "/" + part).value_or("");
}

bool SerialMemory::Write(Area area, int number, const std::string& part, const std::string& bytes) {
    std::error_code error;
    fs::create_directories(Dir(area, number), error);
    return platform::WriteFileAtomically(Dir(area, number) + "/" + part, bytes, nullptr);
}

// Splits at line feeds only, so a carriage return stays in its line. Empty lines are kept and a
// final line feed adds none: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> SerialMemory::Lines(Area area, int number, const std::string& part) const {
    std::vector<std::string> lines;
    const std::string bytes = Read(area, number, part);
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        // A last line without a line feed counts as well; `start` then ends up one past the size,
        // which also ends the loop.
        if (end == std::string::npos) end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Gaps left by erased jobs are not filled: jobs 1 and 4 give 5. Without any job the numbers begin
// at 1.
int SerialMemory::NextJobNumber() const {
    const auto numbers = Numbers(Area::Jobs);
    return numbers.empty() ? 1 : numbers.back() + 1;
}

// The sample code list as each form holds it: the layer before the codes that name it, which an
// import needs; a code block has no layers.
constexpr char kSampleExchangeCodes[] =
    "#OVIX-TEXT 1\n"
    "5 version=1 converter=\"Instrument\"\n"
    "20 name=\"TOPO\" description=\"Topography\" year=2026 month=3 day=2 hour=8 minute=0 "
    "second=0 class=1\n"
    "17 number=1 name=\"TOPO\"\n"
    "21 number=1 code=\"TREE\" description=\"Tree\" kind=112 layer=1 shortcut=0 flags=1\n"
    "21 number=2 code=\"FENCE\" description=\"Fence\" kind=112 layer=1 shortcut=0 flags=1\n"
    "21 number=3 code=\"WALL\" description=\"Wall\" kind=112 layer=1 shortcut=0 flags=1\n"
    "#END\n";
constexpr char kSampleBlockCodes[] =
    "41....+    TREE 42....+      12 \n41....+   FENCE \n41....+    WALL \n";

void SerialMemory::SeedSample(CodeForm form) {
    // One entry in any area is enough to stop the seeding, so a folder already in use is not
    // overwritten.
    if (!Numbers(Area::Codes).empty() || !Numbers(Area::Jobs).empty() ||
        !Numbers(Area::Formats).empty())
        return;
    SetName(Area::Codes, 1, "TOPO");
    Write(Area::Codes, 1, "data",
          form == CodeForm::Exchange ? kSampleExchangeCodes : kSampleBlockCodes);
    // An empty name still creates the folder, so code list 2 is listed as an entry without data.
    SetName(Area::Codes, 2, "");
    SetName(Area::Jobs, 1, "DEFAULT");
    // Fixed points in the words the instruments take back (easting, northing, height in 0.01 mm).
    Write(Area::Jobs, 1, "fixed",
          "*11....+0000000000000FP1 81...8+0000000100000000 82...8+0000000200000000 "
          "83...8+0000000010000000 \n"
          "*11....+0000000000000FP2 81...8+0000000105000000 82...8+0000000201000000 "
          "83...8+0000000010150000 \n");
    Write(Area::Jobs, 1, "measurements",
          "ST FP1 1.550\nBS FP2 12.3456 90.1234 50.987\nPT 100 45.6789 89.9876 23.456\n");
    // This job has no fixed part, so it shows how a job with measurements but no fixed points is
    // listed and sent.
    SetName(Area::Jobs, 2, "SITE2");
    Write(Area::Jobs, 2, "measurements", "ST FP1 1.600\nPT 200 10.0000 90.0000 10.000\n");
    const char* formats[] = {"STANDARD", "EXTENDED", "USER1", ""};
    for (int slot = 0; slot < 4; ++slot) {
        SetName(Area::Formats, slot, formats[slot]);
        // The slot with the empty name gets no data and stands for a free one.
        if (*formats[slot]) Write(Area::Formats, slot, "data", "@frt_orig\nPT %s %f\n");
    }
}

}  // namespace instrument_sim
