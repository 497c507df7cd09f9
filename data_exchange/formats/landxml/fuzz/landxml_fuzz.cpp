// Random bytes as a LandXML job file, then every writer over the job that was read.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "data_exchange/formats/job_conversion/job_conversion.h"
#include "data_exchange/formats/landxml/landxml_reader.h"
#include "platform/files.h"

namespace {

// The function-local static makes the file once per process, so all inputs share one path and
// overwrite each other.
const std::string& InputPath() {
    static const std::string path = platform::MakeTempFile("landxml_fuzz_");
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace formats;
    const std::string& path = InputPath();
    if (path.empty()) return 0;
    // "wb" truncates, so a short input leaves no tail of a longer one before it.
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    LandXmlJob job;
    ReadLandXmlJob(job, path);
    for (auto part : {K7JobPart::FixedPoints, K7JobPart::Measurements}) {
        for (auto format : {K7TargetFormat::Tpc, K7TargetFormat::South, K7TargetFormat::Tervik}) {
            FormatJobPointList(job, part, format);
        }
        // The table is written only when the conversion gave a result; dereferencing an empty one
        // would be undefined.
        if (const auto qxf = FormatJobQxf(job, part)) FormatObservationTable(*qxf);
        FormatJobSdr(job, part, "/tmp/job.asc", std::tm{});
    }
    FormatJobDxf(job);
    // Comes after the writers, since it empties the lists they read.
    FreeJobLists(job);
    return 0;
}
