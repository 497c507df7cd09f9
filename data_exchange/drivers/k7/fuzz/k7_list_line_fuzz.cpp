// Any bytes as a list line of the instrument: the code-list and job parsers never crash, and
// what they accept keeps their rules (numbers fit an item's high word, names come before the
// first comma).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "data_exchange/drivers/k7/k7_line.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool InRange(int n) {
    return n >= 0 && n <= 0xFFFF;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const size_t comma = line.find(',');
    if (const auto code = travan::ParseCodeListLine(line)) {
        Check(comma != std::string_view::npos);
        Check(InRange(code->number) && InRange(code->count));
        Check(code->name == (comma == 0 ? std::string_view("<empty>") : line.substr(0, comma)));
    } else {
        // Only a missing comma or a number that does not fit is refused.
        Check(comma == std::string_view::npos || line.size() > comma + 1);
    }
    if (const auto job = travan::ParseJobListLine(line)) {
        Check(InRange(job->number) && InRange(job->points) && InRange(job->measurements));
        Check(job->named == (comma != 0 && comma != std::string_view::npos));
        if (job->named) Check(job->name == line.substr(0, comma));
        if (!job->named) Check(job->name == "<empty>");
    } else {
        Check(comma != std::string_view::npos);
    }
    return 0;
}
