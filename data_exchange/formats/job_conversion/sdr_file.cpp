/*
 * Builds the text of an SDR job file in memory and writes it to disk once the whole text is known
 * to fit. The header and the control points come first, then, for measurements, the records of one
 * setup after another. Both parts of the job pass through one SdrRecords, which collects the text
 * and remembers the first value that was too wide. After such a value the remaining calls add
 * nothing, so the formatting code runs on without checks and looks at Ok() once at the end.
 */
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
    // A dot before the last slash belongs to a folder: in "/data.d/out" the dot is at 5 and the
    // name starts at 8, so the result is empty. "/tmp/job.asc" gives "job".
    if (dot == std::string::npos || dot < nameStart) return {};
    return destination.substr(nameStart, dot - nameStart);
}

// Widths are counted in bytes, as std::string::size() does, so a multi-byte character takes more
// than one column.
constexpr size_t kNameColumns = 4;
constexpr size_t kNumberColumns = 10;
constexpr size_t kCodeColumns = 16;

// The records in the making. A field wider than its columns would run into the next one, so
// that no reader could split the record: the first such field stops the file.
class SdrRecords {
public:
    // `misfit` may be null; a misfit then shows only in Ok().
    explicit SdrRecords(SdrMisfit* misfit) : misfit_(misfit) {}

    bool Ok() const { return ok_; }
    std::string& Out() { return out_; }
    // No width check here: this is for fixed text and for fields whose width is free.
    void Text(const std::string& text) {
        if (ok_) out_ += text;
    }
    // `format` pads to the columns; `point` and `field` name the value when it is too wide.
    void Column(const char* format, const std::string& value, size_t columns,
                const std::string& point, const char* field) {
        // A printf width is a minimum: "%4s" leaves "12345" five characters long, so the result
        // has to be measured afterwards.
        Fitted(platform::CFormat(format, value.c_str()), columns, point, field);
    }
    void Column(const char* format, double value, size_t columns, const std::string& point,
                const char* field) {
        Fitted(platform::CFormat(format, value), columns, point, field);
    }
    // A coordinate the file marked as not given stays a blank field of the same width.
    void Coordinate(const char* format, double value, const std::string& point, const char* field) {
        // The blank is ten wide whatever `format` says, so callers must pass a format that pads to
        // ten.
        if (IsNoValue(value))
            Text(std::string(kNumberColumns, ' '));
        else
            Column(format, value, kNumberColumns, point, field);
    }

private:
    void Fitted(const std::string& text, size_t columns, const std::string& point,
                const char* field) {
        // Returning here also keeps the first misfit from being replaced by a later one.
        if (!ok_) return;
        // 1000000.0 under "%#10.3f" becomes "1000000.000", 11 characters for 10 columns, and is
        // refused.
        if (text.size() > columns) {
            ok_ = false;
            if (misfit_) *misfit_ = SdrMisfit{point, field};
            return;
        }
        out_ += text;
    }

    std::string out_;
    bool ok_ = true;
    SdrMisfit* misfit_;
};

void AppendTargetHeight(SdrRecords& r, const LandXmlObservation& o, const std::string& target) {
    r.Text("03NM");
    r.Column("%#-10.3f", o.targetHeight, kNumberColumns, target, "target height");
    r.Text("\r\n");
}

// Station, target, slope distance, zenith angle and horizontal angle of an observation record.
void AppendObservationColumns(SdrRecords& r, const LandXmlSetup& s, const LandXmlObservation& o,
                              const std::string& target) {
    // The record is left open: the caller adds the code and last text, or just the line end.
    r.Text("09F1");
    r.Column("%4s", s.stationName, kNameColumns, s.stationName, "name");
    r.Column("%4s", target, kNameColumns, target, "name");
    r.Column("%#10.3f", o.slopeDistance, kNumberColumns, target, "slope distance");
    // Four decimals leave room for five digits before the point: 99999.9999 fits and 100000.0000
    // does not.
    r.Column("%#10.4f", o.zenithAngle, kNumberColumns, target, "zenith angle");
    r.Column("%#10.4f", o.horizAngle, kNumberColumns, target, "horizontal angle");
}

// The code and the last text close the record; their widths are free.
void AppendLongObservation(SdrRecords& r, const LandXmlSetup& s, const LandXmlObservation& o,
                           const std::string& target, const std::string& lastText) {
    AppendObservationColumns(r, s, o, target);
    // An empty code still takes one blank, and a longer one is written whole.
    r.Text(platform::CFormat("%-1s %-10s\r\n", o.target.code.c_str(), lastText.c_str()));
}

}  // namespace

// Gives nullopt both for the part None and for a value that does not fit; `misfit` is filled in
// the second case only.
std::optional<std::string> FormatJobSdr(const LandXmlJob& job, K7JobPart part,
                                        const std::string& destination, const std::tm& now,
                                        SdrMisfit* misfit) {
    if (part == K7JobPart::None) return std::nullopt;
    const auto& in = job.instrument;
    // The length test keeps substr from throwing on an id shorter than four characters; "K7-1"
    // leaves an empty tail.
    const std::string idTail = in.id.size() > 4 ? in.id.substr(4) : std::string();
    SdrRecords r(misfit);
    // The date in this line is constant; the time in `now` goes into the 13NMDate line below.
    r.Text("00NMSDR2x    V03-05K000001-Jan-99 00:00 113111\r\n");
    r.Text(platform::CFormat("10NM%-16s\r\n", JobName(destination).c_str()));
    r.Text(platform::CFormat("13NMSurveyor: %-10s\r\n", ""));
    r.Text("06NM1.0000000000000\r\n");
    r.Text(platform::CFormat("13NMHalvo %-10s # %-10s\r\n", in.model.c_str(), idTail.c_str()));
    // std::tm counts months from 0 and years from 1900, so 11 and 126 print as 12 and 2026.
    r.Text(platform::CFormat("13NMDate: %2d:%2d:%4d  Time : %2d:%2d:%2d\r\n", now.tm_mday,
                             now.tm_mon + 1, now.tm_year + 1900, now.tm_hour, now.tm_min,
                             now.tm_sec));
    for (const auto& p : job.points) {
        if (p.role != kRoleControlPoint) continue;
        const std::string& name = p.data.name;
        r.Text("08KI");
        r.Column("%4s", name, kNameColumns, name, "name");
        r.Coordinate("%#10.3f", p.data.northing, name, "northing");
        r.Coordinate("%#10.3f", p.data.easting, name, "easting");
        r.Coordinate("%#10.3f", p.data.elevation, name, "height");
        r.Column("%-16s", p.data.code, kCodeColumns, name, "code");
        r.Text("\r\n");
    }
    if (part == K7JobPart::Measurements) {
        for (const auto& s : job.setups) {
            for (const auto& o : s.observations) {
                // Resection shots go ahead of their station's 02TV record; the second loop matches
                // other purposes, so they are not written twice.
                if (o.purpose != kPurposeResection) continue;
                // The cut comes before the width check: "TARGET@X" is measured, and reported, as
                // "TARGET".
                const std::string target = CutAtMark(o.target.name);
                AppendTargetHeight(r, o, target);
                AppendLongObservation(r, s, o, target, o.setupID);
            }
            const std::string& station = s.stationName;
            r.Text("02TV");
            r.Column("%4s", station, kNameColumns, station, "name");
            r.Coordinate("%#-10.3f", s.instrumentPoint.northing, station, "northing");
            r.Coordinate("%#-10.3f", s.instrumentPoint.easting, station, "easting");
            r.Coordinate("%#-10.3f", s.instrumentPoint.elevation, station, "height");
            r.Column("%#-10.3f", s.instrumentHeight, kNumberColumns, station, "instrument height");
            r.Text("STN\r\n");
            for (const auto& o : s.observations) {
                const std::string target = CutAtMark(o.target.name);
                if (o.purpose == kPurposeBacksight) {
                    r.Text("07TV");
                    r.Column("%4s", station, kNameColumns, station, "name");
                    r.Column("%4s", target, kNameColumns, target, "name");
                    // One horizontal angle fills both angle columns of the backsight record.
                    r.Column("%#10.4f", o.horizAngle, kNumberColumns, target, "horizontal angle");
                    r.Column("%#10.4f", o.horizAngle, kNumberColumns, target, "horizontal angle");
                    r.Text("\r\n");
                    AppendTargetHeight(r, o, target);
                    AppendObservationColumns(r, s, o, target);
                    r.Text("\r\n");
                } else if (o.purpose == kPurposeNormal) {
                    AppendTargetHeight(r, o, target);
                    AppendLongObservation(r, s, o, target, station);
                }
            }
        }
    }
    // One misfit discards the whole text, including the records that did fit.
    if (!r.Ok()) return std::nullopt;
    return std::move(r.Out());
}

bool WriteJobSdrFile(const LandXmlJob& job, K7JobPart part, const std::string& destination,
                     const std::tm& now, SdrMisfit* misfit) {
    if (part == K7JobPart::None) return true;  // the job part makes no file
    const auto bytes = FormatJobSdr(job, part, destination, now, misfit);
    // False means a misfit or a failed write; only a misfit fills `misfit`. Nothing is written
    // unless the text is complete.
    return bytes && platform::WriteFileAtomically(destination, *bytes);
}

}  // namespace formats
