/*
 * Writes a job as long-form QXF lines and makes the TXT observation table from such lines. The two
 * phases share nothing but the path of the intermediate file: WriteIntermediateQxf creates it, and
 * WriteObservationTable reads it, deletes it and writes the table. For the table each line is
 * split into words, which are then looked up by their two-digit index. The station height is
 * carried from line to line, so the order of the lines matters.
 */
#include <cstdio>
#include <optional>
#include <vector>

#include "data_exchange/formats/job_conversion/job_conversion.h"
#include "data_exchange/formats/qxf/qxf_words.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/text.h"

namespace formats {

namespace {

constexpr bool kLongWords = true;
// Data characters of a long text word, counted after the sign.
constexpr size_t kLongField = 16;

// info and data are views into the parsed line, so a Word must not outlive it.
struct Word {
    int index = 0;
    std::string_view info;
    char sign = '+';
    std::string_view data;
};

bool IsTextWord(int index) {
    return index == 11 || (index >= 41 && index <= 49);
}

// Splits one line of long-form words. Text words have a data field of fixed width (a name may
// hold any character, even a blank); numeric words end at the next blank.
std::vector<Word> ParseWords(std::string_view line) {
    // "*110001+0000000000000P12 " gives one word: index 11, info "0001", sign '+' and data
    // "0000000000000P12".
    std::vector<Word> words;
    size_t p = 0;
    while (p < line.size()) {
        while (p < line.size() && line[p] == ' ') ++p;
        if (p < line.size() && line[p] == '*') ++p;
        // Anything but two digits ends the line here; the words found so far are kept.
        if (p + 2 > line.size() || line[p] < '0' || line[p] > '9' || line[p + 1] < '0' ||
            line[p + 1] > '9') {
            break;
        }
        Word w;
        w.index = (line[p] - '0') * 10 + (line[p + 1] - '0');
        p += 2;
        const size_t infoStart = p;
        while (p < line.size() && line[p] != '+' && line[p] != '-') ++p;
        // A word without a sign has no data and is dropped.
        if (p == line.size()) break;
        w.info = line.substr(infoStart, p - infoStart);
        w.sign = line[p++];
        size_t end = p;
        if (IsTextWord(w.index)) {
            // A line cut short gives a shorter name instead of a read past its end.
            end = std::min(line.size(), p + kLongField);
        } else {
            while (end < line.size() && line[end] != ' ') ++end;
        }
        w.data = line.substr(p, end - p);
        p = end;
        words.push_back(w);
    }
    return words;
}

// The first match wins when an index occurs twice. The pointer goes into the vector and is valid
// only as long as that is unchanged.
const Word* Find(const std::vector<Word>& words, int index) {
    for (const auto& w : words) {
        if (w.index == index) return &w;
    }
    return nullptr;
}

double Number(const Word& w) {
    // The sign is kept apart from the digits, so it is put back in front: '-' and "00012345" give
    // -12345.
    std::string text(1, w.sign);
    text += w.data;
    return platform::LeadingDouble(text);
}

// Lengths carry five decimals; angles five, except decimal degrees (unit digit 3) with four.
double Value(const Word* w) {
    if (!w) return 0.0;
    const bool decimalDegrees =
        w->index >= 21 && w->index <= 22 && !w->info.empty() && w->info.back() == '3';
    // Data 900000 means 90.0 for an angle in decimal degrees, but 9.0 for any other value.
    return Number(*w) / (decimalDegrees ? 10000.0 : 100000.0);
}

// Strips the zeros that pad a name: "0000000000000P12" becomes "P12". A name of zeros only, or
// none at all, becomes "0".
std::string TableName(const Word* w) {
    if (!w) return "0";
    std::string_view name = w->data;
    while (!name.empty() && name.front() == '0') name.remove_prefix(1);
    return name.empty() ? "0" : std::string(name);
}

}  // namespace

std::optional<std::string> FormatJobQxf(const LandXmlJob& job, K7JobPart part) {
    if (part == K7JobPart::None) return std::nullopt;
    const QXFJobView view(job);
    QXFBlock block;
    std::string out;
    if (part == K7JobPart::FixedPoints) {
        for (const auto& p : job.points) {
            // The block is reused, so words of the point before would stay in it without this.
            block.Clear();
            BuildQXFPointBlock(block, p, view, kLongWords);
            // Word 11 holds the point name; a block without one gives no line.
            if (!block.Word(11).empty()) AppendQXFPointLine(out, block);
        }
        return out;
    }
    // One counter serves the whole job and is not restarted for a new setup.
    int counter = 1;
    for (const auto& p : job.points) {
        block.Clear();
        if (BuildQXFStationBlock(block, p, view, kLongWords) == 1) AppendQXFStationLine(out, block);
    }
    // Each setup gives its resection lines, then the setup line, then its observations. Keep this
    // order: FormatObservationTable applies the last station height it has read to the lines that
    // follow.
    for (const auto& s : job.setups) {
        for (const auto& o : s.observations) {
            block.Clear();
            BuildQXFResectionBlock(block, counter, o, s, view, kLongWords);
            if (!block.Word(11).empty()) AppendQXFObservationLines(out, block);
        }
        block.Clear();
        BuildQXFSetupBlock(block, s, view, kLongWords);
        if (!block.Word(11).empty()) AppendQXFSetupLine(out, block);
        for (const auto& o : s.observations) {
            block.Clear();
            BuildQXFObservationBlock(block, counter, o, s, view, kLongWords);
            if (!block.Word(11).empty()) AppendQXFObservationLines(out, block);
        }
    }
    return out;
}

std::string WriteIntermediateQxf(const LandXmlJob& job, K7JobPart part) {
    const auto bytes = FormatJobQxf(job, part);
    if (!bytes) return {};
    const std::string path = platform::MakeTempFile("job_qxf_");
    if (path.empty()) return {};
    if (!platform::WriteFileAtomically(path, *bytes)) {
        // A failed write must not leave a file under the temporary name.
        std::remove(path.c_str());
        return {};
    }
    return path;
}

std::string FormatObservationTable(std::string_view qxf) {
    std::string out;
    // A missing word counts as 0: a station line without a height sets the station height to 0,
    // and a measurement without a target height has a target height of 0.
    double stationHeight = 0.0;
    for (const std::string_view line : platform::SplitLines(qxf, platform::LineEnds::CrLf)) {
        const auto words = ParseWords(line);
        // Word 84 marks a station line: it only sets the height for later lines and gives no row.
        if (Find(words, 84)) {
            stationHeight = Value(Find(words, 86));
            continue;
        }
        // Without a horizontal angle the line is no measurement.
        if (!Find(words, 21)) continue;
        const std::string name = TableName(Find(words, 11));
        const double horizontal = Value(Find(words, 21));
        const double zenith = Value(Find(words, 22));
        const double slope = Value(Find(words, 31));
        // With a distance the row ends in slope, word 32 and height difference; a target height of
        // 102.5 over a station height of 100.0 gives 2.5. Without one those three columns stay
        // empty, but their commas are written, so each row has six columns.
        if (slope > 0.000001) {
            const double heightDifference = Value(Find(words, 83)) - stationHeight;
            out += platform::CFormat("%s,%.4f,%.4f,%.4f,%.4f,%.4f\r\n", name.c_str(), horizontal,
                                     zenith, slope, Value(Find(words, 32)), heightDifference);
        } else {
            out += platform::CFormat("%s,%.4f,%.4f,,,\r\n", name.c_str(), horizontal, zenith);
        }
    }
    return out;
}

bool WriteObservationTable(const std::string& qxfPath, const std::string& destination) {
    if (qxfPath.empty()) return true;  // the job part made no intermediate file
    const auto qxf = platform::ReadFile(qxfPath);
    // Deleted whether or not it could be read, and before the table is written. A failed table
    // therefore cannot be retried from the same path; phase 1 has to run again.
    std::remove(qxfPath.c_str());
    return qxf && platform::WriteFileAtomically(destination, FormatObservationTable(*qxf));
}

}  // namespace formats
