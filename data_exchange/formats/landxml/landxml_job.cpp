/*
 * Compares the point and setup counts with their lists before emptying those, and cuts texts at
 * the first "@"; a text without one stays whole.
 */
#include "data_exchange/formats/landxml/landxml_job.h"

namespace formats {

int FreeJobLists(LandXmlJob& job) {
    const bool matched = job.pointCount == static_cast<int>(job.points.size()) &&
                         job.setupCount == static_cast<int>(job.setups.size());
    job.points = {};
    job.setups = {};
    job.instrument.corrections = {};
    return matched ? 1 : 0;
}

std::string CutAtMark(const std::string& text) {
    return text.substr(0, text.find('@'));
}

}  // namespace formats
