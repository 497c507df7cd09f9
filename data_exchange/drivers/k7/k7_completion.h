#pragma once
// The conversion of a received VK70 job, apart from the driver so that tests and benchmarks
// reach it directly.
#include <optional>
#include <string>
#include <vector>

#include "data_exchange/formats/job_conversion/job_conversion.h"
#include "data_exchange/formats/landxml/landxml_job.h"

namespace travan {

// Line breaks in the job's texts become blanks, so that every point stays on one line; a
// coordinate that is not a finite number counts as not given, another value as zero.
void CleanJobForOutput(formats::LandXmlJob& job);

// What a conversion could not put into its file, for the user.
struct JobConversionNotes {
    formats::SdrMisfit misfit;          // a value the SDR records cannot hold: no file
    std::vector<std::string> left_out;  // points without coordinates, not in the file
    bool no_lines = false;              // a table with no line for the job part: no file
};

// The bytes of the destination made from the received file `received` (a K7TargetFormat and a
// K7JobPart): QXF and XML as they arrived (with CR LF line ends), the others converted from
// LandXML. No value when the format and part make no file, when a table would hold no line,
// or when the SDR records cannot hold a value; `notes`, when given, says which. `lists_matched`
// is false when the job's lists did not hold as many records as their counts said.
std::optional<std::string> ConvertReceivedJob(const std::string& received, int target_format,
                                              int job_part, const std::string& destination,
                                              bool& lists_matched,
                                              JobConversionNotes* notes = nullptr);

}  // namespace travan
