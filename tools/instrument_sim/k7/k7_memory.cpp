/*
 * Keeps jobs, code lists and distance meter firmware as files under one folder and works out every
 * listing from those files at the moment it is asked for. The object holds only the folder path,
 * so a change made on disk shows at the next call. Paths come from SlotFolder and PartFile, and
 * ReadAll and WriteAll do the file access beneath the public methods. A job's number is its place
 * in an unbroken row of folders, so creating and erasing jobs must leave no gap. The sample
 * builders serve only the filling of an empty memory.
 */
#include "tools/instrument_sim/k7/k7_memory.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace instrument_sim {
namespace fs = std::filesystem;
namespace {

constexpr int kCodeSlots = 4;

// The result is nullopt only when the file cannot be opened. An empty file gives an empty string,
// so Jobs still lists a job whose name.txt is empty.
std::optional<std::string> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool WriteAll(const std::string& path, const std::string& bytes) {
    std::error_code error;
    // An error here is not reported by itself: the stream below then fails to open and the final
    // test returns false.
    fs::create_directories(fs::path(path).parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // The flush brings buffered write errors into the result. Without it a full disk would show
    // only when the stream closes, after the return value is fixed.
    return bool(out.flush());
}

// Counts the places where `what` occurs; a missing file counts as 0.
int CountOf(const std::optional<std::string>& text, const std::string& what) {
    if (!text) return 0;
    int count = 0;
    for (size_t at = text->find(what); at != std::string::npos; at = text->find(what, at + 1))
        ++count;
    return count;
}

// Lines that carry something (a QXF file has one word line per record).
int LinesOf(const std::optional<std::string>& text) {
    if (!text) return 0;
    int count = 0;
    // getline cuts at LF and leaves the CR on the line, so CR is among the blanks: a bare CR LF
    // counts as no record.
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);)
        if (line.find_first_not_of(" \r\t") != std::string::npos) ++count;
    return count;
}

// Takes off line ends only, however many; blanks at the end of a name stay. NameCodeSlot and
// CreateJob write a LF after the name.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// The layer comes before the codes that name it: an import refuses a code whose layer it has not
// seen.
const char kSampleCodes[] =
    "#OVIX-TEXT 1\r\n"
    "5 version=1 converter=\"VK70\"\r\n"
    "20 name=\"ROADS\" description=\"Road survey\" year=2026 month=3 day=2 hour=8 minute=0 "
    "second=0 class=0\r\n"
    "17 number=1 name=\"ROAD\"\r\n"
    "21 number=1 code=\"KERB\" description=\"Kerb stone\" kind=112 layer=1 shortcut=0 "
    "flags=1\r\n"
    "21 number=2 code=\"TREE\" description=\"Tree\" kind=112 layer=1 shortcut=0 flags=1\r\n"
    "21 number=3 code=\"MH\" description=\"Manhole\" kind=112 layer=1 shortcut=0 flags=1\r\n"
    "#END\r\n";

// Makes `count` points named from `first` on. With first 100, the third point (i = 2) is named 102
// and lies at 5020.125 1010.5 102.25.
std::string SampleCoordsXml(int first, int count) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.1\" version=\"1.1\">\r\n"
        "  <Units>\r\n"
        "    <Metric linearUnit=\"meter\" areaUnit=\"squareMeter\" volumeUnit=\"cubicMeter\" "
        "angularUnit=\"grads\"/>\r\n"
        "  </Units>\r\n"
        "  <CgPoints>\r\n";
    for (int i = 0; i < count; ++i) {
        const int n = first + i;
        xml += "    <CgPoint name=\"" + std::to_string(n) + "\" oID=\"" + std::to_string(n) +
               "\" code=\"KERB\" role=\"control point\">" + std::to_string(5000 + 10 * i) +
               ".125 " + std::to_string(1000 + 5 * i) + ".5 " + std::to_string(100 + i) +
               ".25</CgPoint>\r\n";
    }
    xml += "  </CgPoints>\r\n</LandXML>\r\n";
    return xml;
}

// A QXF word: two-character word index, info field of four, sign and 16 digits.
std::string Word(const std::string& index, const std::string& info, long long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    // The inner min keeps the subtraction from wrapping below zero; a number of more than 16
    // digits stays whole and makes the word longer. Word("88", "...8", 155000) gives
    // "88...8+0000000000155000 ", which is 1.55 m.
    digits.insert(0, 16 - std::min<size_t>(16, digits.size()), '0');
    return index + info + (value < 0 ? "-" : "+") + digits + " ";
}

std::string NameWord(const std::string& name) {
    // The cut to 16 characters also keeps the padding count from wrapping. "S1" becomes
    // "*11....+00000000000000S1 ".
    std::string padded = name.substr(0, 16);
    padded.insert(0, 16 - padded.size(), '0');
    return "*11....+" + padded + " ";
}

// One line per point, which is what LinesOf counts. The values are whole metres: 5000 is written
// as 500000000 units.
std::string SampleCoordsQxf(int first, int count) {
    std::string qxf;
    for (int i = 0; i < count; ++i) {
        qxf += NameWord(std::to_string(first + i)) +
               Word("81", "...8", (5000 + 10 * i) * 100000LL) +
               Word("82", "...8", (1000 + 5 * i) * 100000LL) +
               Word("83", "...8", (100 + i) * 100000LL) + "\r\n";
    }
    return qxf;
}

// The measurements of the LandXML sample below as QXF: the station, then one line per
// observation (angles in gon, lengths in metres, values in units of 0.00001).
std::string SampleObservQxf() {
    // 1234560 stands for 12.3456 gon and 14143000 for 141.43 m. The station line is a record too,
    // so LinesOf finds three lines here where the LandXML has two observations.
    const std::string angle = ".022", length = "...8";
    return NameWord("S1") + Word("84", length, 5100 * 100000LL) +
           Word("85", length, 1100 * 100000LL) + Word("86", length, 10 * 100000LL) +
           Word("88", length, 155000) + "\r\n" + NameWord("1") + Word("21", angle, 1234560) +
           Word("22", angle, 9912340) + Word("31", length, 14143000) + Word("87", length, 130000) +
           "\r\n" + NameWord("2") + Word("21", angle, 5050000) + Word("22", angle, 9876540) +
           Word("31", length, 13513000) + Word("87", length, 150000) + "\r\n";
}

// Jobs counts the two RawObservation elements as measurements. The CgPoint of the station adds
// nothing to the job's points, because those are counted in the coords file.
const char kSampleObservXml[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.1\" version=\"1.1\">\r\n"
    "  <Units>\r\n"
    "    <Metric linearUnit=\"meter\" areaUnit=\"squareMeter\" volumeUnit=\"cubicMeter\" "
    "angularUnit=\"grads\"/>\r\n"
    "  </Units>\r\n"
    "  <CgPoints>\r\n"
    "    <CgPoint name=\"S1\" oID=\"S1\" code=\"ST\" role=\"control point\">5100 1100 "
    "10</CgPoint>\r\n"
    "  </CgPoints>\r\n"
    "  <Survey>\r\n"
    "    <InstrumentSetup id=\"SET1\" stationName=\"S1\" instrumentHeight=\"1.55\">\r\n"
    "      <InstrumentPoint pntRef=\"S1\" name=\"S1\">5100 1100 10</InstrumentPoint>\r\n"
    "      <RawObservation setupID=\"SET1\" targetHeight=\"1.3\" horizAngle=\"12.3456\" "
    "zenithAngle=\"99.1234\" slopeDistance=\"141.43\">\r\n"
    "        <TargetPoint name=\"1\"/>\r\n"
    "      </RawObservation>\r\n"
    "      <RawObservation setupID=\"SET1\" targetHeight=\"1.5\" horizAngle=\"50.5\" "
    "zenithAngle=\"98.7654\" slopeDistance=\"135.13\">\r\n"
    "        <TargetPoint name=\"2\"/>\r\n"
    "      </RawObservation>\r\n"
    "    </InstrumentSetup>\r\n"
    "  </Survey>\r\n"
    "</LandXML>\r\n";

}  // namespace

K7Memory::K7Memory(std::string folder) : folder_(std::move(folder)) {}

void K7Memory::AddSamplesIfEmpty() {
    std::error_code error;
    // Either folder is enough to count as filled, even with nothing in it. A user who erased every
    // job therefore does not get the samples back.
    if (fs::exists(folder_ + "/jobs", error) || fs::exists(folder_ + "/codes", error)) return;
    NameCodeSlot(1, "ROADS");
    Write(Part::Codes, 1, 1, kSampleCodes);
    const int road = CreateJob("ROAD1");
    // Write and not Store: Store would delete the form written just before, and the samples need
    // both.
    Write(Part::Coords, road, 2, SampleCoordsXml(1, 5));
    Write(Part::Coords, road, 0, SampleCoordsQxf(1, 5));
    Write(Part::Observ, road, 2, kSampleObservXml);
    Write(Part::Observ, road, 0, SampleObservQxf());
    const int site = CreateJob("SITE");
    Write(Part::Coords, site, 2, SampleCoordsXml(100, 3));
    Write(Part::Coords, site, 0, SampleCoordsQxf(100, 3));
}

// Coords and Observ share the job's folder, so the job-wide methods pass Part::Coords to reach the
// whole job.
std::string K7Memory::SlotFolder(Part part, int number) const {
    return folder_ + (part == Part::Codes ? "/codes/" : "/jobs/") + std::to_string(number);
}

// Any form other than 0 picks the second name, so forms 1 and 2 lead to the same file.
std::string K7Memory::PartFile(Part part, int number, int form) const {
    const std::string base = SlotFolder(part, number) + "/";
    switch (part) {
        case Part::Codes:
            return base + (form == 0 ? "codes.qxf" : "codes.ovx");
        case Part::Coords:
            return base + (form == 0 ? "coords.qxf" : "coords.xml");
        case Part::Observ:
            return base + (form == 0 ? "observ.qxf" : "observ.xml");
    }
    return base;
}

std::vector<K7Memory::CodeSlot> K7Memory::CodeSlots() const {
    std::vector<CodeSlot> slots;
    for (int n = 1;; ++n) {
        std::error_code error;
        const bool exists = fs::exists(SlotFolder(Part::Codes, n), error);
        // The first four slots are listed whether or not their folders exist. Beyond them the list
        // ends at the first missing folder: with a folder for 5 but none for 6, five slots come
        // back.
        if (n > kCodeSlots && !exists) break;
        CodeSlot slot;
        slot.number = n;
        if (auto name = ReadAll(SlotFolder(Part::Codes, n) + "/name.txt"))
            slot.name = Trimmed(*name);
        // The exchange file decides the count when it exists, through its lines that begin with
        // "21 "; the QXF lines count only without it. The sample list gives 3.
        const auto ovx = Read(Part::Codes, n, 1);
        slot.count = ovx ? CountOf(ovx, "\n21 ") : LinesOf(Read(Part::Codes, n, 0));
        slots.push_back(slot);
    }
    return slots;
}

std::vector<K7Memory::Job> K7Memory::Jobs() const {
    std::vector<Job> jobs;
    // The first number without a name.txt ends the list, so a job folder after a gap would not be
    // seen.
    for (int n = 1;; ++n) {
        const auto name = ReadAll(SlotFolder(Part::Coords, n) + "/name.txt");
        if (!name) break;
        Job job;
        job.name = Trimmed(*name);
        job.number = n;
        // LandXML is preferred for both counts, and QXF lines are counted only when the LandXML
        // file is absent.
        const auto xml = Read(Part::Coords, n, 2);
        job.points = xml ? CountOf(xml, "<CgPoint ") : LinesOf(Read(Part::Coords, n, 0));
        const auto observ = Read(Part::Observ, n, 2);
        job.measurements =
            observ ? CountOf(observ, "<RawObservation ") : LinesOf(Read(Part::Observ, n, 0));
        jobs.push_back(job);
    }
    return jobs;
}

std::optional<std::string> K7Memory::Read(Part part, int number, int form) const {
    return ReadAll(PartFile(part, number, form));
}

bool K7Memory::Write(Part part, int number, int form, const std::string& bytes) {
    // Only the lower bound is checked. Writing to a number without a name.txt creates the folder,
    // but Jobs does not list it.
    if (number < 1) return false;
    return WriteAll(PartFile(part, number, form), bytes);
}

bool K7Memory::Store(Part part, int number, int form, const std::string& bytes) {
    // A part sent anew replaces its other forms: they would tell an older story.
    std::error_code error;
    // Paths are compared, not form numbers, because two forms can share a file: codes stored in
    // form 2 remove codes.qxf only.
    for (const int other : {0, 1, 2})
        if (PartFile(part, number, other) != PartFile(part, number, form))
            fs::remove(PartFile(part, number, other), error);
    return Write(part, number, form, bytes);
}

std::string K7Memory::EdmFirmwareFile(int kind) const {
    return folder_ + "/edm/" + std::to_string(kind) + ".txt";
}

bool K7Memory::StoreEdmFirmware(int kind, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    return WriteAll(EdmFirmwareFile(kind), bytes);
}

bool K7Memory::NameCodeSlot(int number, const std::string& name) {
    if (number < 1) return false;
    return WriteAll(SlotFolder(Part::Codes, number) + "/name.txt", name + "\n");
}

int K7Memory::CreateJob(const std::string& name) {
    // Jobs stops at the first gap, so this is the first free number; with two jobs the new one is
    // 3.
    const int number = int(Jobs().size()) + 1;
    WriteAll(SlotFolder(Part::Coords, number) + "/name.txt", name + "\n");
    return number;
}

bool K7Memory::EraseJob(int number) {
    const int count = int(Jobs().size());
    if (number < 1 || number > count) return false;
    std::error_code error;
    fs::remove_all(SlotFolder(Part::Coords, number), error);
    // The order must be upward, so that each folder moves into the number just freed: after
    // erasing 1 of 3, 2 becomes 1 and then 3 becomes 2. Going downward, 3 would meet the filled
    // folder 2 and the rename would fail.
    for (int n = number + 1; n <= count; ++n)
        fs::rename(SlotFolder(Part::Coords, n), SlotFolder(Part::Coords, n - 1), error);
    return true;
}

bool K7Memory::ErasePart(Part part, int number) {
    std::error_code error;
    if (!fs::exists(SlotFolder(part, number), error)) return false;
    // Forms 0 and 2 reach both file names of any part. The name.txt stays, so a job keeps its
    // place in the row.
    fs::remove(PartFile(part, number, 0), error);
    fs::remove(PartFile(part, number, 2), error);
    return true;
}

bool K7Memory::EraseCodeSlot(int number) {
    std::error_code error;
    if (!fs::exists(SlotFolder(Part::Codes, number), error)) return false;
    fs::remove_all(SlotFolder(Part::Codes, number), error);
    // The empty folder is put back so that slots above it stay listed: past slot 4, CodeSlots ends
    // at the first missing folder.
    fs::create_directories(SlotFolder(Part::Codes, number), error);
    return true;
}

}  // namespace instrument_sim
