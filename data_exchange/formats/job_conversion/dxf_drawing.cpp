#include <cmath>

#include "data_exchange/formats/dxf/dxf_writer.h"
#include "data_exchange/formats/job_conversion/job_conversion.h"
#include "platform/c_locale.h"

namespace formats {

namespace {

struct Drawing {
    std::vector<DxfPoint> points;
    std::vector<DxfText> texts;
    std::vector<std::string> left_out;

    void LeaveOut(const std::string& label) { left_out.push_back(label); }

    // A point without plane coordinates is not drawn; one without a height lies at 0 and
    // gets no height label.
    void Add(const std::string& label, const std::string& code, double easting, double northing,
             double elevation) {
        if (IsNoValue(easting) || IsNoValue(northing) || !std::isfinite(easting) ||
            !std::isfinite(northing)) {
            LeaveOut(label);
            return;
        }
        const bool hasHeight = !IsNoValue(elevation) && std::isfinite(elevation);
        const DxfPoint at("POINT", easting, northing, hasHeight ? elevation : 0.0);
        points.push_back(at);
        texts.push_back({at, label, "PT_ID"});
        texts.push_back({at, code, "CODE"});
        texts.push_back({at, platform::CFormat("%.3f %.3f", easting, northing), "CO_ORDS"});
        if (hasHeight) texts.push_back({at, platform::CFormat("%.3f", elevation), "HEIGHT"});
    }
};

Drawing MakeDrawing(const LandXmlJob& job) {
    Drawing d;
    for (const auto& p : job.points) {
        if (p.role == kRoleMeasured) continue;
        d.Add(CutAtMark(p.data.name), p.data.code, p.data.easting, p.data.northing,
              p.data.elevation);
    }
    for (const auto& s : job.setups) {
        for (const auto& o : s.observations) {
            if (o.purpose != kPurposeNormal) continue;
            // The reader copies a target's coordinates from the job point of its name: a
            // target that is none (the measurements of a job come without their points) has
            // none, whatever its fields hold.
            if (o.target.id.empty()) {
                d.LeaveOut(CutAtMark(o.target.name));
                continue;
            }
            d.Add(CutAtMark(o.target.name), o.target.code, o.target.easting, o.target.northing,
                  o.target.elevation);
        }
    }
    return d;
}

}  // namespace

std::string FormatJobDxf(const LandXmlJob& job, std::vector<std::string>* left_out) {
    const Drawing d = MakeDrawing(job);
    if (left_out) *left_out = d.left_out;
    return FormatDxf(d.points, d.texts, {});
}

bool WriteJobDxfDrawing(const LandXmlJob& job, const std::string& path) {
    const Drawing d = MakeDrawing(job);
    return WriteDxfFile(path, d.points, d.texts, {}) == 1;
}

}  // namespace formats
