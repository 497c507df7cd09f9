#pragma once
// Horizontal alignment geometry: intersection points with circles and clothoid spirals turned
// into the main points where the geometry changes. All values are held as texts, as the
// editor's tables hold them.
#include <string>
#include <utility>
#include <vector>

namespace dorvek {

// Line-type texts of the main-point table.
inline constexpr const char* kLine = "Line";
inline constexpr const char* kCircle = "Circle";
inline constexpr const char* kSpiral = "Spiral";
inline constexpr const char* kEndPoint = "End Point";
inline constexpr const char* kInfiniteRadius = "99999999.999";

struct IntersectionPoint {
    std::string index, chainage, x, y, angle, radius, spiral_in, spiral_out;
};

struct MainPoint {
    std::string index, chainage, type, radius, x, y;
    bool operator==(const MainPoint&) const = default;
};

// The angle constants the geometry uses.
inline constexpr double kPi = 3.141592653589;
inline constexpr double kTwoPi = 6.283185307178;
inline constexpr double kHalfPi = 1.5707963267945;
inline constexpr double kThreeHalfPi = 4.7123889803834995;

double Power(double x, unsigned n);
double Factorial(unsigned n);  // in floating point: no wrap for long series
// The clothoid point at arc length l for A^2 = R * Ls, summed while terms exceed 0.0001.
std::pair<double, double> ClothoidSeries(double l, double r, double ls);
// Bearing from point 1 to point 2, from the first axis toward the second, in [0, 2 pi).
double Azimuth(double x1, double y1, double x2, double y2);
double Distance(double x1, double y1, double x2, double y2);
// Degrees.minutesseconds text to radians ("12.345678" is 12 deg 34 min 56.78 s).
double DmsToRadians(const std::string& text);
// The standard text-to-number reading: the longest numeric prefix, 0 without one.
double TextToNumber(const std::string& text);

// The rows TS, SC, CS, ST of the curve at `point`, coming from `previous`. Empty with `error`
// set when the curve cannot be built (no deflection, one of 180 degrees or more, or spirals
// longer than the turn allows).
std::vector<MainPoint> ComputeCurveMainPoints(const IntersectionPoint& previous,
                                              const IntersectionPoint& point, std::string* error);

// Appends `row`, or replaces the last row when both lie at the same chainage. A row before the
// last one means that two curves overlap: nothing is added and false returned.
bool AddMainPointRow(std::vector<MainPoint>& table, const MainPoint& row);

// Sorts by the chainage column; equal chainages keep their order; the index column stays.
void SortByChainage(std::vector<IntersectionPoint>& table);
void SortByChainage(std::vector<MainPoint>& table);

enum class ComputeStatus { kOk, kTooFewPoints, kInvalidCurve };
// Sorts `points` by chainage and computes the main points of the whole alignment. On
// kInvalidCurve `error` names the intersection point and `main_points` is left empty.
ComputeStatus ComputeMainPoints(std::vector<IntersectionPoint>& points,
                                std::vector<MainPoint>& main_points, std::string* error);

}  // namespace dorvek
