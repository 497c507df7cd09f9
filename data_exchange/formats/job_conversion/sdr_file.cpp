#include "data_exchange/formats/job_conversion/job_conversion.h"
#include "platform/c_locale.h"
#include "platform/files.h"

namespace formats {

namespace {

// Name of the destination file without its folder and extension; empty without an extension.
std::string JobName(const std::string& destination) {
    const size_t slash = destination.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = destination.rfind('.');
    if (dot == std::string::npos || dot < nameStart) return {};
    return destination.substr(nameStart, dot - nameStart);
}

// A coordinate the file marked as not given stays a blank field of the same width.
std::string Coordinate(const char* format, double value) {
    return IsNoValue(value) ? std::string(10, ' ') : platform::CFormat(format, value);
}

void AppendTargetHeight(std::string& out, const LandXmlObservation& o) {
    out += platform::CFormat("03NM%#-10.3f\r\n", o.targetHeight);
}

void AppendLongObservation(std::string& out, const LandXmlSetup& s, const LandXmlObservation& o,
                           const std::string& lastText) {
    out += platform::CFormat("09F1%4s%4s%#10.3f%#10.4f%#10.4f%-1s %-10s\r\n", s.stationName.c_str(),
                             CutAtMark(o.target.name).c_str(), o.slopeDistance, o.zenithAngle,
                             o.horizAngle, o.target.code.c_str(), lastText.c_str());
}

}  // namespace

std::optional<std::string> FormatJobSdr(const LandXmlJob& job, K7JobPart part,
                                        const std::string& destination, const std::tm& now) {
    if (part == K7JobPart::None) return std::nullopt;
    const auto& in = job.instrument;
    const std::string idTail = in.id.size() > 4 ? in.id.substr(4) : std::string();
    std::string out = "00NMSDR2x    V03-05K000001-Jan-99 00:00 113111\r\n";
    out += platform::CFormat("10NM%-16s\r\n", JobName(destination).c_str());
    out += platform::CFormat("13NMSurveyor: %-10s\r\n", "");
    out += "06NM1.0000000000000\r\n";
    out += platform::CFormat("13NMHalvo %-10s # %-10s\r\n", in.model.c_str(), idTail.c_str());
    out +=
        platform::CFormat("13NMDate: %2d:%2d:%4d  Time : %2d:%2d:%2d\r\n", now.tm_mday,
                          now.tm_mon + 1, now.tm_year + 1900, now.tm_hour, now.tm_min, now.tm_sec);
    for (const auto& p : job.points) {
        if (p.role != kRoleControlPoint) continue;
        out += platform::CFormat("08KI%4s", p.data.name.c_str());
        out += Coordinate("%#10.3f", p.data.northing);
        out += Coordinate("%#10.3f", p.data.easting);
        out += Coordinate("%#10.3f", p.data.elevation);
        out += platform::CFormat("%-16s\r\n", p.data.code.c_str());
    }
    if (part != K7JobPart::Measurements) return out;

    for (const auto& s : job.setups) {
        for (const auto& o : s.observations) {
            if (o.purpose != kPurposeResection) continue;
            AppendTargetHeight(out, o);
            AppendLongObservation(out, s, o, o.setupID);
        }
        out += platform::CFormat("02TV%4s", s.stationName.c_str());
        out += Coordinate("%#-10.3f", s.instrumentPoint.northing);
        out += Coordinate("%#-10.3f", s.instrumentPoint.easting);
        out += Coordinate("%#-10.3f", s.instrumentPoint.elevation);
        out += platform::CFormat("%#-10.3fSTN\r\n", s.instrumentHeight);
        for (const auto& o : s.observations) {
            const std::string target = CutAtMark(o.target.name);
            if (o.purpose == kPurposeBacksight) {
                out += platform::CFormat("07TV%4s%4s%#10.4f%#10.4f\r\n", s.stationName.c_str(),
                                         target.c_str(), o.horizAngle, o.horizAngle);
                AppendTargetHeight(out, o);
                out +=
                    platform::CFormat("09F1%4s%4s%#10.3f%#10.4f%#10.4f\r\n", s.stationName.c_str(),
                                      target.c_str(), o.slopeDistance, o.zenithAngle, o.horizAngle);
            } else if (o.purpose == kPurposeNormal) {
                AppendTargetHeight(out, o);
                AppendLongObservation(out, s, o, s.stationName);
            }
        }
    }
    return out;
}

bool WriteJobSdrFile(const LandXmlJob& job, K7JobPart part, const std::string& destination,
                     const std::tm& now) {
    const auto bytes = FormatJobSdr(job, part, destination, now);
    return !bytes || platform::WriteFileAtomically(destination, *bytes);
}

}  // namespace formats
