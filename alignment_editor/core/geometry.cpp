/*
 * Turns a road's intersection points into the main points where line, spiral and circle meet.
 * ComputeMainPoints sorts the points, takes them in neighbouring pairs, has ComputeCurveMainPoints
 * make four rows for the second point of each pair, and lets AddMainPointRow merge these into one
 * table of rising chainage. Texts are read into doubles for the calculation and the results
 * written back with three decimals. The functions share no state; a curve that cannot be built
 * comes back as an empty row list and stops the whole computation.
 */
#include "alignment_editor/core/geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/c_locale.h"

namespace dorvek {
namespace {

std::string F3(double v) {
    return platform::CFormat("%.3lf", v);
}

}  // namespace

// No error is reported, so an empty field counts as 0 and callers must check the range themselves.
// An empty radius therefore means a point without a curve.
double TextToNumber(const std::string& text) {
    return platform::LeadingDouble(text);
}

double Power(double x, unsigned n) {
    double r = 1;
    for (unsigned i = 0; i < n; ++i) r *= x;
    return r;
}

// 0 and 1 both give 1. The series below need at most 79!, well within the range of a double.
double Factorial(unsigned n) {
    double r = 1;
    for (unsigned i = 2; i <= n; ++i) r *= i;
    return r;
}

// Returns the distance along the tangent and the offset from it. For l = ls = 60 and r = 800, k is
// 96000: x is 60 - 0.0084 = 59.9916, and y is 216000 / 288000 = 0.75, its next term being below
// the limit.
std::pair<double, double> ClothoidSeries(double l, double r, double ls) {
    const double k = 2 * r * ls;
    double x = 0, y = 0;
    // A zero radius or length would make the terms divide by zero.
    if (k == 0) return {0, 0};
    // Each series ends at its first term of 0.0001 or less; the terms shrink fast for every
    // spiral a road can have, the cap only guards against overflow for absurd ones.
    for (unsigned i = 0; i < 40; ++i) {
        const double term =
            Power(l, 4 * i + 1) / ((4 * i + 1) * Factorial(2 * i) * Power(k, 2 * i));
        // Written as a negation so that a NaN term ends the sum too.
        if (!(term > 0.0001)) break;
        x += (i % 2 ? -term : term);
    }
    for (unsigned i = 0; i < 40; ++i) {
        const double term =
            Power(l, 4 * i + 3) / ((4 * i + 3) * Factorial(2 * i + 1) * Power(k, 2 * i + 1));
        if (!(term > 0.0001)) break;
        y += (i % 2 ? -term : term);
    }
    return {x, y};
}

double Azimuth(double x1, double y1, double x2, double y2) {
    // Handled apart because the slope below would divide by zero. Two equal points have no bearing
    // and give 0.
    if (x1 == x2) {
        if (y1 == y2) return 0;
        return y2 > y1 ? kHalfPi : kThreeHalfPi;
    }
    // The angle within a quarter turn, without its sign; the comparisons below put it into the
    // right quadrant. From (0,0) to (-1,1) it is pi/4, and the result is 3/4 pi.
    const double r = std::atan(std::fabs((y2 - y1) / (x2 - x1)));
    if (x2 > x1 && y2 >= y1) return r;
    if (x2 < x1 && y2 >= y1) return kPi - r;
    if (x2 < x1 && y2 < y1) return kPi + r;
    return kTwoPi - r;
}

double Distance(double x1, double y1, double x2, double y2) {
    return std::sqrt((y1 - y2) * (y1 - y2) + (x1 - x2) * (x1 - x2));
}

double DmsToRadians(const std::string& text) {
    // The zeros make sure that two digits each can be cut out for minutes and seconds. "40.3"
    // becomes "40.30000", which is 40 degrees 30 minutes or 40.5 degrees, not 3 minutes.
    const std::string t = text + (text.find('.') != std::string::npos ? "0000" : ".0000");
    const size_t dot = t.find('.');
    const std::string degrees = t.substr(0, dot);
    const std::string minutes = t.substr(dot + 1, 2);
    const std::string rest = t.substr(std::min(dot + 3, t.size()));
    const std::string seconds =
        rest.substr(0, 2) + "." + rest.substr(std::min<size_t>(2, rest.size()));
    // The sign comes from the whole text because the degrees can lose it: "-0.3" has the degrees
    // "-0", yet means minus 30 minutes.
    const double s = TextToNumber(text) < 0 ? -1.0 : 1.0;
    return s * (std::fabs(TextToNumber(degrees)) * kPi / 180 + TextToNumber(minutes) * kPi / 10800 +
                TextToNumber(seconds) * kPi / 648000);
}

std::vector<MainPoint> ComputeCurveMainPoints(const IntersectionPoint& previous,
                                              const IntersectionPoint& point, std::string* error) {
    const double c = TextToNumber(point.chainage);
    const double xp = TextToNumber(point.x), yp = TextToNumber(point.y);
    const double xq = TextToNumber(previous.x), yq = TextToNumber(previous.y);
    const double radius = TextToNumber(point.radius);
    const double sign = radius < 0 ? -1.0 : 1.0;
    const double r = std::fabs(radius);
    // No curve here: a radius of 0, an empty one or the 99999999.999 of a straight ends up in this
    // branch. The four equal rows share one chainage, so AddMainPointRow leaves a single End Point
    // row of them.
    if (r < 0.001 || r > 10000000) {
        const MainPoint end{"", F3(c), kEndPoint, kInfiniteRadius, F3(xp), F3(yp)};
        return {end, end, end, end};
    }
    // The angle carries no direction and must be positive; the sign of the radius alone tells the
    // side of the turn.
    const double alpha = DmsToRadians(point.angle);
    const double ls1 = TextToNumber(point.spiral_in), ls2 = TextToNumber(point.spiral_out);
    // A curve needs a turn between 0 and 180 degrees that leaves room for both spirals.
    if (!(alpha > 0 && alpha < kPi) || !(ls1 >= 0) || !(ls2 >= 0) ||
        !(r * alpha - (ls1 + ls2) / 2 >= 0)) {
        if (error)
            *error = platform::CFormat(
                "The curve at chainage %s cannot be built: its deflection angle must lie between "
                "0 and 180 degrees and leave room for the spirals (radius x angle at least half "
                "of the two spiral lengths).",
                point.chainage.c_str());
        return {};
    }
    // The part of the turn each spiral takes up. The circle keeps alpha - b1 - b2, which times r
    // is the arc length tested above.
    const double b1 = ls1 / (2 * r), b2 = ls2 / (2 * r);

    // Entry spiral in its frame: origin TS, along the incoming tangent, offset to the centre.
    const auto [x1, y1] = ls1 != 0 ? ClothoidSeries(ls1, r, ls1) : std::pair{0.0, 0.0};
    const double xc = x1 + r * std::sin(kTwoPi - b1), yc = y1 + r * std::cos(kTwoPi - b1);
    const double x_cs = xc + r * std::sin(kPi - alpha + b2),
                 y_cs = yc + r * std::cos(kPi - alpha + b2);
    // Exit spiral in its mirrored frame: origin ST, along the exit tangent back to the point.
    const auto [x2, y2] = ls2 != 0 ? ClothoidSeries(ls2, r, ls2) : std::pair{0.0, 0.0};
    const double xc2 = x2 + r * std::cos(b2 + kHalfPi), yc2 = y2 + r * std::sin(b2 + kHalfPi);
    const double x_sc = xc2 + r * std::cos(alpha + kThreeHalfPi - b1);
    const double y_sc = yc2 + r * std::sin(alpha + kThreeHalfPi - b1);

    // Both frames meet on the chord SC-CS: ST in the entry frame.
    const double g = Azimuth(y1, x1, y_cs, x_cs) - Azimuth(x_sc, y_sc, x2, y2);
    // a is the offset of ST from the incoming tangent, b its distance along it. For r = 100, a
    // right angle and no spirals, both are 100.
    const double a = y1 - std::cos(g) * x_sc + std::sin(g) * y_sc;
    const double b = x1 - std::sin(g) * x_sc - std::cos(g) * y_sc;
    // Tangent lengths from the intersection point back to TS and on to ST; in the same example
    // both are 100. The sine is not zero because alpha lies strictly between 0 and pi.
    const double t1 = b - a / std::tan(alpha), t2 = a / std::sin(alpha);

    const double th0 = Azimuth(xp, yp, xq, yq);
    const double th1 = Azimuth(xq, yq, xp, yp);
    // A positive radius turns from the first axis toward the second, a negative one the other way.
    const double th2 = th1 + sign * alpha;
    const double ts_x = xp + t1 * std::cos(th0), ts_y = yp + t1 * std::sin(th0);
    const double st_x = xp + t2 * std::cos(th2), st_y = yp + t2 * std::sin(th2);
    // SC and CS from the spirals' own end points, turned into place: exact, where a chord at
    // a third of the spiral angle would be centimetres off on tight spirals.
    const double sc_x = ts_x + x1 * std::cos(th1) - sign * y1 * std::sin(th1);
    // The offset y1 is at a right angle to the tangent, and sign puts it on the inner side of the
    // curve.
    const double sc_y = ts_y + x1 * std::sin(th1) + sign * y1 * std::cos(th1);
    const double back = th2 + kPi;
    const double cs_x = st_x + x2 * std::cos(back) + sign * y2 * std::cos(th2 + kHalfPi);
    const double cs_y = st_y + x2 * std::sin(back) + sign * y2 * std::sin(th2 + kHalfPi);

    // The point's chainage is measured along the incoming tangent, and from TS on the length
    // follows the curve. With t1 = 100, r = 100, a right angle and no spirals, chainage 500 gives
    // TS at 400 and ST at 557.080. Each row's type names what begins there, so a spiral of length
    // 0 puts two rows at one chainage and the later type replaces the earlier.
    const double start = c - t1;
    std::vector<MainPoint> rows = {
        {"", F3(start), kSpiral, F3(sign * 99999999.999), F3(ts_x), F3(ts_y)},
        {"", F3(start + ls1), kCircle, F3(sign * r), F3(sc_x), F3(sc_y)},
        {"", F3(start + ls1 + r * alpha - (ls1 + ls2) / 2), kSpiral, F3(sign * r), F3(cs_x),
         F3(cs_y)},
        {"", F3(start + r * alpha + (ls1 + ls2) / 2), kLine, kInfiniteRadius, F3(st_x), F3(st_y)},
    };
    // The checks above do not cover the coordinates, so extreme input can still end in infinity or
    // NaN, which must not get into the table as text.
    for (double v : {t1, t2, ts_x, ts_y, st_x, st_y, sc_x, sc_y, cs_x, cs_y})
        if (!std::isfinite(v)) {
            if (error)
                *error = platform::CFormat("The curve at chainage %s cannot be built.",
                                           point.chainage.c_str());
            return {};
        }
    return rows;
}

bool AddMainPointRow(std::vector<MainPoint>& table, const MainPoint& row) {
    if (!table.empty()) {
        // Chainages compare as the table shows them, to the millimetre.
        const auto at = [](const std::string& t) { return TextToNumber(F3(TextToNumber(t))); };
        const double last = at(table.back().chainage);
        const double now = at(row.chainage);
        if (now == last) {
            // The index is kept, so the numbering has no gap or repeat.
            MainPoint& t = table.back();
            t.chainage = row.chainage;
            t.type = row.type;
            t.radius = row.radius;
            t.x = row.x;
            t.y = row.y;
            return true;
        }
        if (now < last) return false;
    }
    MainPoint added = row;
    // Continues the numbering, which holds as long as the table's rows are numbered from 1.
    added.index = platform::CFormat("%d", int(table.size()) + 1);
    table.push_back(added);
    return true;
}

namespace {
template <class Row>
void SortRows(std::vector<Row>& table) {
    // Indexes belong to the position, not to the row: if row 1 at chainage 800 and row 2 at 400
    // change places, the one at 400 becomes row 1.
    std::vector<std::string> indexes;
    for (const Row& r : table) indexes.push_back(r.index);
    std::stable_sort(table.begin(), table.end(), [](const Row& a, const Row& b) {
        return TextToNumber(a.chainage) < TextToNumber(b.chainage);
    });
    for (size_t i = 0; i < table.size(); ++i) table[i].index = indexes[i];
}
}  // namespace

void SortByChainage(std::vector<IntersectionPoint>& table) {
    SortRows(table);
}
void SortByChainage(std::vector<MainPoint>& table) {
    SortRows(table);
}

ComputeStatus ComputeMainPoints(std::vector<IntersectionPoint>& points,
                                std::vector<MainPoint>& main_points, std::string* error) {
    // Returns before anything is changed: neither the order of the points nor the earlier main
    // points are touched.
    if (points.size() < 2) return ComputeStatus::kTooFewPoints;
    main_points.clear();
    SortByChainage(points);
    std::vector<MainPoint> table;
    // The first point only starts the line. Its chainage and coordinates are copied as typed, and
    // its angle, radius and spirals are not used.
    table.push_back({"1", points[0].chainage, kLine, kInfiniteRadius, points[0].x, points[0].y});
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const auto rows = ComputeCurveMainPoints(points[i], points[i + 1], error);
        if (rows.empty()) return ComputeStatus::kInvalidCurve;
        // The rows must be added in this order, by rising chainage. A curve that starts before the
        // end of the previous one, or before the first point, is refused here.
        for (const MainPoint& row : rows)
            if (!AddMainPointRow(table, row)) {
                if (error)
                    *error = platform::CFormat(
                        "The curve at chainage %s overlaps the one before it (main point at "
                        "chainage %s lies before chainage %s).",
                        points[i + 1].chainage.c_str(), row.chainage.c_str(),
                        table.back().chainage.c_str());
                return ComputeStatus::kInvalidCurve;
            }
    }
    // Handed over only when every curve has fitted, so the caller does not see a half-built table.
    main_points = std::move(table);
    return ComputeStatus::kOk;
}

}  // namespace dorvek
