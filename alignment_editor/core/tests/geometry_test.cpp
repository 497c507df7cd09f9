#include "alignment_editor/core/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/c_locale.h"

namespace dorvek {
namespace {

// --- an independent alignment: the path integrated from its curvature --------------------

struct Vec {
    double x, y;
};

// One element walked from `start` with heading psi(s), integrated by Simpson's rule: the
// Fresnel integrals of the clothoid, without any series.
template <class Heading>
Vec Walk(Vec start, double length, Heading psi) {
    const int n = 20000;
    if (length <= 0) return start;
    const double h = length / n;
    double sx = 0, sy = 0;
    for (int i = 0; i <= n; ++i) {
        const double w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
        sx += w * std::cos(psi(i * h));
        sy += w * std::sin(psi(i * h));
    }
    return {start.x + sx * h / 3, start.y + sy * h / 3};
}

struct Exact {
    double ts, sc, cs, st;  // chainages
    Vec p_ts, p_sc, p_cs, p_st;
};

// Curve at P (chainage c) coming from Q: spiral ls1, arc, spiral ls2, turning by s*alpha.
Exact ExactCurve(Vec q, Vec p, double c, double alpha, double radius, double ls1, double ls2) {
    const double s = radius < 0 ? -1 : 1, r = std::fabs(radius);
    const double th1 = std::atan2(p.y - q.y, p.x - q.x);
    const double th2 = th1 + s * alpha;
    const double arc = r * alpha - (ls1 + ls2) / 2;
    // From a TS at the origin.
    const Vec sc = Walk({0, 0}, ls1, [&](double l) { return th1 + s * l * l / (2 * r * ls1); });
    const double psi_sc = th1 + s * ls1 / (2 * r);
    const Vec cs = Walk(sc, arc, [&](double l) { return psi_sc + s * l / r; });
    const double psi_cs = psi_sc + s * arc / r;
    const Vec st =
        Walk(cs, ls2, [&](double l) { return psi_cs + s * (l / r - l * l / (2 * r * ls2)); });
    // TS = P - T1 u1 and ST = P + T2 u2, with ST - TS the walked vector.
    const double u1x = std::cos(th1), u1y = std::sin(th1), u2x = std::cos(th2), u2y = std::sin(th2);
    const double det = u1x * u2y - u1y * u2x;
    const double t1 = (st.x * u2y - st.y * u2x) / det;
    const Vec ts{p.x - t1 * u1x, p.y - t1 * u1y};
    auto at = [&](Vec v) { return Vec{ts.x + v.x, ts.y + v.y}; };
    return {c - t1, c - t1 + ls1, c - t1 + ls1 + arc, c - t1 + ls1 + arc + ls2, ts, at(sc),
            at(cs), at(st)};
}

IntersectionPoint Ip(double c, double x, double y, const std::string& angle = "0",
                     double radius = 0, double ls1 = 0, double ls2 = 0) {
    return {"",
            platform::CFormat("%.3f", c),
            platform::CFormat("%.3f", x),
            platform::CFormat("%.3f", y),
            angle,
            platform::CFormat("%.3f", radius),
            platform::CFormat("%.3f", ls1),
            platform::CFormat("%.3f", ls2)};
}

void ExpectAt(const MainPoint& row, double chainage, Vec p, const char* what) {
    EXPECT_NEAR(TextToNumber(row.chainage), chainage, 0.001) << what;
    EXPECT_NEAR(TextToNumber(row.x), p.x, 0.001) << what;
    EXPECT_NEAR(TextToNumber(row.y), p.y, 0.001) << what;
}

TEST(AlignmentGeometry, MainPointsMatchTheIntegratedPathToAMillimetre) {
    struct Case {
        double alpha_deg, radius, ls1, ls2;
    } cases[] = {
        {30, 500, 100, 100},  // an ordinary road curve
        {60, 150, 120, 120},  // tight spirals
        {75, -80, 60, 40},    // tight, unequal, turning the other way
        {120, 50, 90, 70},    // spiral angles near a radian
        {20, 1000, 0, 0},     // a plain circle
        {45, 300, 0, 80},     // one spiral only
        {150, -120, 100, 30},
    };
    const Vec q{1000.0, 2000.0}, p{1300.0, 2400.0};
    for (const auto& c : cases) {
        // Degrees in the degrees.minutesseconds text, rounded to what the text can say.
        const double deg = std::floor(c.alpha_deg), min = std::floor((c.alpha_deg - deg) * 60);
        const std::string angle = platform::CFormat("%.0f.%02.0f00", deg, min);
        const double alpha = (deg + min / 60) * M_PI / 180;
        const Exact e = ExactCurve(q, p, 700, alpha, c.radius, c.ls1, c.ls2);
        const auto rows = ComputeCurveMainPoints(
            Ip(0, q.x, q.y), Ip(700, p.x, p.y, angle, c.radius, c.ls1, c.ls2), nullptr);
        ASSERT_EQ(rows.size(), 4u) << angle << " R " << c.radius;
        SCOPED_TRACE(angle + " R " + std::to_string(c.radius));
        ExpectAt(rows[0], e.ts, e.p_ts, "TS");
        ExpectAt(rows[1], e.sc, e.p_sc, "SC");
        ExpectAt(rows[2], e.cs, e.p_cs, "CS");
        ExpectAt(rows[3], e.st, e.p_st, "ST");
        const double sign = c.radius < 0 ? -1 : 1;
        EXPECT_EQ(rows[0].type, kSpiral);
        EXPECT_EQ(rows[0].radius, sign < 0 ? "-99999999.999" : "99999999.999");
        EXPECT_EQ(rows[1].type, kCircle);
        EXPECT_EQ(rows[1].radius, platform::CFormat("%.3f", c.radius));
        EXPECT_EQ(rows[2].radius, platform::CFormat("%.3f", c.radius));
        EXPECT_EQ(rows[3].type, kLine);
        EXPECT_EQ(rows[3].radius, "99999999.999");
    }
}

TEST(AlignmentGeometry, WholeAlignmentMergesCoincidentPoints) {
    // Start, a circle, a curve with spirals, and the end point.
    std::vector<IntersectionPoint> ips = {Ip(1000, 0, 0), Ip(1500, 500, 0, "20.3000", 400),
                                          Ip(2100, 1000, 300, "0.0000", 0)};
    ips[2].angle = "0";
    std::vector<MainPoint> table;
    ASSERT_EQ(ComputeMainPoints(ips, table, nullptr), ComputeStatus::kOk);
    // Line at the start, Circle at the start of the circle (replacing its TS), Line at its end
    // (replacing its CS), End Point once.
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0], (MainPoint{"1", "1000.000", kLine, kInfiniteRadius, "0.000", "0.000"}));
    const double alpha = (20.5) * kPi / 180, t = 400 * std::tan(alpha / 2);
    EXPECT_EQ(table[1].type, kCircle);
    EXPECT_NEAR(TextToNumber(table[1].chainage), 1500 - t, 0.0005);
    EXPECT_NEAR(TextToNumber(table[1].x), 500 - t, 0.0005);
    EXPECT_EQ(table[2].type, kLine);
    EXPECT_NEAR(TextToNumber(table[2].chainage), 1500 - t + 400 * alpha, 0.0005);
    EXPECT_EQ(table[3],
              (MainPoint{"4", "2100.000", kEndPoint, kInfiniteRadius, "1000.000", "300.000"}));
    for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].index, std::to_string(i + 1));

    std::vector<IntersectionPoint> two = {Ip(0, 0, 0), Ip(100, 100, 0)};
    ASSERT_EQ(ComputeMainPoints(two, table, nullptr), ComputeStatus::kOk);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1].type, kEndPoint);
    std::vector<IntersectionPoint> one = {Ip(0, 0, 0)};
    EXPECT_EQ(ComputeMainPoints(one, table, nullptr), ComputeStatus::kTooFewPoints);
}

TEST(AlignmentGeometry, MergeRuleComparesChainagesToTheMillimetre) {
    // The first row keeps the typed chainage; a main point at the same millimetre merges.
    std::vector<MainPoint> table = {{"1", "100.0004", kLine, kInfiniteRadius, "0", "0"}};
    EXPECT_TRUE(AddMainPointRow(table, {"", "100.000", kCircle, "50.000", "1.000", "2.000"}));
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0], (MainPoint{"1", "100.000", kCircle, "50.000", "1.000", "2.000"}));
    EXPECT_TRUE(AddMainPointRow(table, {"", "150.000", kLine, kInfiniteRadius, "3", "4"}));
    EXPECT_EQ(table.back().index, "2");
    EXPECT_FALSE(AddMainPointRow(table, {"", "149.999", kSpiral, "50.000", "5", "6"}));
    EXPECT_EQ(table.size(), 2u);
}

TEST(AlignmentGeometry, RadiusLimitsAndRefusedCurves) {
    const IntersectionPoint q = Ip(0, 0, 0);
    IntersectionPoint tiny = Ip(100, 100, 0, "30");
    tiny.radius = "0.0009";
    EXPECT_EQ(ComputeCurveMainPoints(q, tiny, nullptr)[0].type, kEndPoint);
    EXPECT_EQ(ComputeCurveMainPoints(q, Ip(100, 100, 0, "30", 0.001), nullptr)[1].type, kCircle);
    EXPECT_EQ(ComputeCurveMainPoints(q, Ip(100, 100, 0, "30", 10000000), nullptr)[1].type, kCircle);
    EXPECT_EQ(ComputeCurveMainPoints(q, Ip(100, 100, 0, "30", 10000001), nullptr)[0].type,
              kEndPoint);
    for (auto ip : {Ip(100, 100, 0, "0", 50),           // no deflection
                    Ip(100, 100, 0, "180", 50),         // a U-turn has no tangent point
                    Ip(100, 100, 0, "-10.3000", 50),    // negative deflection
                    Ip(100, 100, 0, "10", 50, 10, 10),  // spirals longer than the turn
                    Ip(100, 100, 0, "30", 50, -5, 0)}) {
        std::string error;
        EXPECT_TRUE(ComputeCurveMainPoints(q, ip, &error).empty()) << ip.angle;
        EXPECT_NE(error.find("chainage 100.000"), std::string::npos) << error;
    }
    // Tangents that overlap: the second curve would start before the first one ends.
    std::vector<IntersectionPoint> ips = {Ip(0, 0, 0), Ip(100, 100, 0, "60", 200),
                                          Ip(150, 150, 80, "60", 200), Ip(400, 300, 300)};
    std::vector<MainPoint> table{{"1", "0", kLine, kInfiniteRadius, "0", "0"}};
    std::string error;
    EXPECT_EQ(ComputeMainPoints(ips, table, &error), ComputeStatus::kInvalidCurve);
    EXPECT_TRUE(table.empty());
    EXPECT_NE(error.find("overlaps"), std::string::npos);
}

TEST(AlignmentGeometry, AnglesAndBasics) {
    struct Case {
        const char* text;
        double degrees;
    } cases[] = {{"30", 30},          {"30.0000", 30},
                 {"30.3", 30.5},      {"-0.3000", -0.5},
                 {"-10.3000", -10.5}, {"12.345678", 12 + 34 / 60.0 + 56.78 / 3600}};
    for (const auto& c : cases)
        EXPECT_NEAR(DmsToRadians(c.text), c.degrees * M_PI / 180, 1e-11) << c.text;

    EXPECT_EQ(Azimuth(0, 0, 0, 0), 0);
    EXPECT_EQ(Azimuth(0, 0, 0, 5), kHalfPi);
    EXPECT_EQ(Azimuth(0, 0, 0, -5), kThreeHalfPi);
    EXPECT_NEAR(Azimuth(0, 0, -1, 1), 3 * M_PI / 4, 1e-11);
    EXPECT_NEAR(Azimuth(0, 0, -1, -1), 5 * M_PI / 4, 1e-11);
    EXPECT_NEAR(Azimuth(0, 0, 1, -1), 7 * M_PI / 4, 1e-11);
    EXPECT_EQ(Power(2, 0), 1);
    EXPECT_EQ(Factorial(0), 1);
    EXPECT_EQ(Factorial(13), 6227020800.0);  // beyond 32 bits
    EXPECT_EQ(ClothoidSeries(0.0001, 100, 50).first, 0);
    // Against the Fresnel integrals: heading s^2 / (2 R Ls) along the spiral.
    const auto [x, y] = ClothoidSeries(50, 100, 50);
    const Vec end = Walk({0, 0}, 50, [](double s) { return s * s / 10000; });
    EXPECT_NEAR(x, end.x, 1e-4);
    EXPECT_NEAR(y, end.y, 1e-4);
}

TEST(AlignmentGeometry, SortKeepsEqualChainagesInOrderAndTheIndexColumn) {
    std::vector<IntersectionPoint> t = {Ip(200, 1, 0), Ip(100, 2, 0), Ip(100, 3, 0), Ip(50, 4, 0)};
    for (size_t i = 0; i < t.size(); ++i) t[i].index = std::to_string(i + 1);
    SortByChainage(t);
    EXPECT_EQ(t[0].x, "4.000");
    EXPECT_EQ(t[1].x, "2.000");
    EXPECT_EQ(t[2].x, "3.000");
    EXPECT_EQ(t[3].x, "1.000");
    EXPECT_EQ(t[0].index, "1");
    EXPECT_EQ(t[3].index, "4");
}

}  // namespace
}  // namespace dorvek
