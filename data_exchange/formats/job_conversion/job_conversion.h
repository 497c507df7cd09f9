#pragma once
// Writers that turn a job received from a K7 instrument into the target format the user chose.
// Each Format* function gives the file's bytes (no value when the job part makes no file); each
// Write* function writes them as a whole and returns false only when a file was due and could
// not be written.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data_exchange/formats/landxml/landxml_job.h"

namespace formats {

// Which part of a job was received.
enum class K7JobPart : int { FixedPoints = 0, Measurements = 1, None = 2 };

// Target format ids of the K7 download list (6 is never offered).
enum class K7TargetFormat : int {
    Qxf = 1,
    Xml = 2,
    Tpc = 3,
    South = 4,
    Tervik = 5,
    DxfEnh = 7,
    Txt = 8,
    Asc = 9,
};

// TPC, SOUTH and TERVIK point lists: one comma-separated line per point. A normal observation
// whose target is no point of the job has no coordinates: it is left out, and its name goes
// to `left_out` when given.
std::optional<std::string> FormatJobPointList(const LandXmlJob& job, K7JobPart part,
                                              K7TargetFormat format,
                                              std::vector<std::string>* left_out = nullptr);
bool WriteJobPointList(const LandXmlJob& job, K7JobPart part, K7TargetFormat format,
                       const std::string& path);

// The TXT observation table goes through an intermediate QXF file: first the job is written as
// QXF (while the job is held), then the table is made from that file, which is deleted
// afterwards. The intermediate file is a new, uniquely named file in the temporary folder, so
// that no file of the user's is ever overwritten by it.
std::optional<std::string> FormatJobQxf(const LandXmlJob& job, K7JobPart part);
// Phase 1: the path of the intermediate file; empty when the job part makes no file or the file
// could not be written (nothing is left behind then).
std::string WriteIntermediateQxf(const LandXmlJob& job, K7JobPart part);
std::string FormatObservationTable(std::string_view qxfBytes);
// Phase 2: makes the table from the intermediate file when there is one, then deletes it.
// False only when a table was due and could not be written.
bool WriteObservationTable(const std::string& qxfPath, const std::string& destination);

// A value too wide for its fixed columns of an SDR record: the point (a known point, the
// station or the target) and the field.
struct SdrMisfit {
    std::string point;
    std::string field;  // "name", "northing", "slope distance", ...
};

// SDR records; `now` is the local time of the conversion. A name, coordinate, height, distance
// or angle wider than its fixed columns would run into the next field: the whole file is
// refused then (no value) and `misfit`, when given, says which point and field.
std::optional<std::string> FormatJobSdr(const LandXmlJob& job, K7JobPart part,
                                        const std::string& destination, const std::tm& now,
                                        SdrMisfit* misfit = nullptr);
// False when the file could not be written or was refused; nothing is written then.
bool WriteJobSdrFile(const LandXmlJob& job, K7JobPart part, const std::string& destination,
                     const std::tm& now, SdrMisfit* misfit = nullptr);

// DXF drawing of the known points and normally observed targets, for every job part. A point
// without plane coordinates (a target that is no point of the job among them) is not drawn;
// its label goes to `left_out` when given.
std::string FormatJobDxf(const LandXmlJob& job, std::vector<std::string>* left_out = nullptr);
bool WriteJobDxfDrawing(const LandXmlJob& job, const std::string& path);

}  // namespace formats
