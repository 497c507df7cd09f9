#pragma once
// The conversion of a received VK70 job, apart from the driver so that tests and benchmarks
// reach it directly.
#include <optional>
#include <string>

#include "data_exchange/formats/job_conversion/job_conversion.h"
#include "data_exchange/formats/landxml/landxml_job.h"

namespace travan {

// Line breaks in the job's texts become blanks, so that every point stays on one line; a
// coordinate that is not a finite number counts as not given, another value as zero.
void CleanJobForOutput(formats::LandXmlJob& job);

// The bytes of the destination made from the received file `received` (a K7TargetFormat and a
// K7JobPart): QXF and XML as they arrived (with CR LF
// line ends), the others converted from LandXML. No value when
// the format and part make no file, or when the SDR records cannot hold a value (`misfit`,
// when given, names the point and the field). `lists_matched` is false when the job's lists
// did not hold as many records as their counts said.
std::optional<std::string> ConvertReceivedJob(const std::string& received, int target_format,
                                              int job_part, const std::string& destination,
                                              bool& lists_matched,
                                              formats::SdrMisfit* misfit = nullptr);

}  // namespace travan
