/*
 * Turns a job into a comma-separated point list in one of three column layouts. FormatJobPointList
 * chooses the points by job part, and AppendLine arranges the columns. Lines are not merged: a
 * target observed twice gives two lines.
 */
#include "data_exchange/formats/job_conversion/job_conversion.h"
#include "platform/c_locale.h"
#include "platform/files.h"

namespace formats {

namespace {

// A coordinate the file marked as not given leaves its column empty.
std::string Coordinate(double value) {
    // Three decimals: 12.3456 becomes 12.346.
    return IsNoValue(value) ? std::string() : platform::CFormat("%.3f", value);
}

void AppendLine(std::string& out, K7TargetFormat format, const std::string& name,
                const std::string& code, double northing, double easting, double elevation) {
    // A blank stands for a missing code in the layouts that have a code column; Tpc has none.
    const std::string shownCode = code.empty() ? " " : code;
    const std::string n = Coordinate(northing), e = Coordinate(easting), h = Coordinate(elevation);
    // Point P1 with code T, northing 2, easting 3 and height 4 gives "P1,2.000,3.000,4.000" for
    // Tpc, "P1,T,3.000,2.000,4.000" for South and "P1,2.000,3.000,4.000,T" otherwise. The default
    // serves Tervik, as FormatJobPointList turns other formats away.
    switch (format) {
        case K7TargetFormat::Tpc:
            out += name + "," + n + "," + e + "," + h;
            break;
        case K7TargetFormat::South:
            out += name + "," + shownCode + "," + e + "," + n + "," + h;
            break;
        default:
            out += name + "," + n + "," + e + "," + h + "," + shownCode;
            break;
    }
    out += "\r\n";
}

void AppendPoint(std::string& out, K7TargetFormat format, const LandXmlPoint& p) {
    AppendLine(out, format, p.oID, p.data.code, p.data.northing, p.data.easting, p.data.elevation);
}

}  // namespace

std::optional<std::string> FormatJobPointList(const LandXmlJob& job, K7JobPart part,
                                              K7TargetFormat format,
                                              std::vector<std::string>* left_out) {
    // No value means that no file is due. A part without points gives an empty string instead, and
    // so an empty file.
    if (part == K7JobPart::None) return std::nullopt;
    if (format != K7TargetFormat::Tpc && format != K7TargetFormat::South &&
        format != K7TargetFormat::Tervik) {
        return std::nullopt;
    }
    std::string out;
    // Fixed points are listed whatever their role; the measurements part below lists only control
    // points before the setups.
    if (part == K7JobPart::FixedPoints) {
        for (const auto& p : job.points) AppendPoint(out, format, p);
        return out;
    }
    for (const auto& p : job.points) {
        if (p.role == kRoleControlPoint) AppendPoint(out, format, p);
    }
    for (const auto& s : job.setups) {
        const auto& station = s.instrumentPoint;
        // A setup without a station name gets no station line, but its observations are still
        // listed.
        if (!station.name.empty()) {
            AppendLine(out, format, station.name, station.code, station.northing, station.easting,
                       station.elevation);
        }
        for (const auto& o : s.observations) {
            if (o.purpose != kPurposeNormal) continue;
            if (o.target.id.empty()) {
                if (left_out) left_out->push_back(CutAtMark(o.target.name));
                continue;
            }
            AppendLine(out, format, o.target.id, o.target.code, o.target.northing, o.target.easting,
                       o.target.elevation);
        }
    }
    return out;
}

bool WriteJobPointList(const LandXmlJob& job, K7JobPart part, K7TargetFormat format,
                       const std::string& path) {
    // Names of left-out targets are not collected here; a caller who needs them has to call
    // FormatJobPointList.
    const auto bytes = FormatJobPointList(job, part, format);
    return !bytes || platform::WriteFileAtomically(path, *bytes);
}

}  // namespace formats
