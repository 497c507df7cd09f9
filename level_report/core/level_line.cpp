/*
 * Computes the stations of a level line and its totals, and tells the survey order from the
 * sequence of points. Detection looks only at the first rows and keeps the caller's order when
 * they settle nothing. The computation checks every station against the pattern of the given
 * order, assigns its four readings to back and fore, and works in whole units to avoid drift.
 * Station values are held as text and get their padded report form in a last pass, after all sums
 * are made. Failures come back as a message, and the functions keep no state between calls.
 */
#include "level_report/core/level_line.h"

#include <algorithm>
#include <cstdlib>

#include "level_report/core/level_file.h"
#include "platform/c_locale.h"
#include "platform/text.h"

namespace lunmark {
namespace {

// Four values at this bound add up to 4e15, far within long long and still exact in a double.
constexpr long long kLimit = 1000000000000000LL;

// "%.0f" of value x scale read back as a whole number.
long long Scaled(const std::string& text, double scale) {
    // Rounds to the nearest whole number; a plain cast would turn a product of 159999.99999999997
    // into 159999.
    const std::string s = platform::CFormat("%.0f", platform::LeadingDouble(text) * scale);
    // Bounded, so that sums of hostile values cannot overflow.
    return std::clamp(platform::LeadingInt(s), -kLimit, kLimit);
}

// Zero gets a plus as well: "+0".
std::string Signed(long long v) {
    std::string s = platform::CFormat("%lld", v);
    return s[0] == '-' ? s : "+" + s;
}

// The report's form of a value: zero-padded, a 0 after a short minus, a blank before the
// last digits.
std::string Display(const std::string& value, int width, size_t tail) {
    const long long v = platform::LeadingInt(value);
    std::string s = platform::CFormat("%0*lld", width, v);
    // The width of %0*lld includes the minus, which leaves a short negative one digit narrower.
    // With width 4 and tail 3, -5 goes from "-005" to "-0005" and ends as "-0 005"; 16000 becomes
    // "16 000".
    if (s[0] == '-' && s.size() < size_t(width) + 1) s.insert(1, "0");
    if (s.size() > tail) s.insert(s.size() - tail, " ");
    return s;
}

// The value is in 0.01 mm and the distance in mm: 1.60000 and 20.000 are held as 160000 and 20000.
struct Reading {
    std::string point, side;
    long long value = 0, distance = 0;
};

}  // namespace

OrderDetection DetectSurveyOrder(const std::vector<std::string>& rows, int current) {
    OrderDetection out;
    // The caller's order stands on each way out that does not settle another, including those with
    // a message.
    out.order = current;
    std::vector<std::string> p, c;
    int number = 0;
    for (const std::string& row : rows) {
        ++number;
        const std::string_view t = platform::Trim(row);
        if (t.empty() || t.find("PtID") != std::string_view::npos) continue;
        const auto tokens = SplitTokens(t);
        if (tokens.size() < 7) {
            out.message =
                platform::CFormat("Line %d of the level line has fewer than seven values.", number);
            return out;
        }
        p.push_back(tokens[0]);
        c.push_back(tokens[6]);
    }
    const size_t n = p.size();
    if (n == 0) return out;
    // Up to three rows hold no whole station, so the first row's code decides alone, and
    // from_pattern stays false.
    if (n <= 3) {
        if (c[0] == "107")
            out.order = kOrderSecond;
        else if (c[0] == "105")
            out.order = kOrderThird;
        else if (c[0] == "106")
            out.order = kOrderFourth;
        return out;
    }
    if (p[0] == p[1] && p[2] == p[3]) {
        out.order = kOrderFourth;
    } else if (p[0] == p[3] && p[1] == p[2]) {
        // With five points there is no sixth to compare: the code decides.
        out.order = (n > 5 && p[2] == p[5]) || c[3] == "107" ? kOrderSecond : kOrderThird;
    } else {
        out.message = text::kNotSupported;
        return out;
    }
    out.from_pattern = true;
    out.run_from = p[0];
    // A third-order run ends B C C B, with its end point C in the last row but one. Fourth-order B
    // B C C and a second-order station C B B C have it in the last row.
    out.run_to = out.order == kOrderThird ? p[n - 2] : p[n - 1];
    return out;
}

std::optional<LineResult> ComputeLevelLine(const std::vector<std::string>& rows, int order,
                                           std::string* message) {
    auto fail = [&](std::string_view m) -> std::optional<LineResult> {
        // The caller may pass null when it does not want the text.
        if (message) *message = std::string(m);
        return std::nullopt;
    };
    std::vector<Reading> r;
    int number = 0;
    for (const std::string& row : rows) {
        ++number;
        const std::string_view t = platform::Trim(row);
        if (t.empty() || t.find("PtID") != std::string_view::npos) continue;
        const auto tokens = SplitTokens(t);
        if (tokens.size() < 4)
            return fail(platform::CFormat(
                "Line %d of the level line has fewer than four values; no report was made.",
                number));
        r.push_back({tokens[0], tokens[1], Scaled(tokens[2], 100000), Scaled(tokens[3], 1000)});
    }
    if (r.empty()) return fail(text::kNoMeasurements);
    if (r.size() % 4 != 0) return fail(text::kNotLevelingLine);
    // Every station follows its order's pattern.
    for (size_t s = 0; s < r.size(); s += 4) {
        const auto &a = r[s].point, &b = r[s + 1].point, &c = r[s + 2].point, &d = r[s + 3].point;
        // An order other than these three is not checked here and is later computed with the
        // fourth order's arrangement.
        const bool ok = order == kOrderSecond || order == kOrderThird ? a == d && b == c
                        : order == kOrderFourth                       ? a == b && c == d
                                                                      : true;
        if (!ok) return fail(text::kNotLevelingLine);
    }

    const bool second = order == kOrderSecond;
    LineResult out;
    double sigma = 0, distance_sum = 0, height_sum = 0;
    for (size_t s = 0; s < r.size(); s += 4) {
        const Reading *b1, *f1, *f2, *b2;
        if (second) {
            // Second-order stations may start on either side: B first reads back, fore, fore,
            // back, anything else fore, back, back, fore. The first row's side settles all four.
            if (r[s].side == "B")
                b1 = &r[s], f1 = &r[s + 1], f2 = &r[s + 2], b2 = &r[s + 3];
            else
                f1 = &r[s], b1 = &r[s + 1], b2 = &r[s + 2], f2 = &r[s + 3];
        } else if (order == kOrderThird) {
            b1 = &r[s], f1 = &r[s + 1], f2 = &r[s + 2], b2 = &r[s + 3];
        } else {
            b1 = &r[s], b2 = &r[s + 1], f1 = &r[s + 2], f2 = &r[s + 3];
        }
        // Readings in 0.01 mm; 0.1 mm in every order but the second.
        const long long div = second ? 1 : 10;
        // Integer division drops the last digit without rounding: 160009 becomes 16000.
        const long long vb1 = b1->value / div, vb2 = b2->value / div, vf1 = f1->value / div,
                        vf2 = f2->value / div;
        // Each sum covers two distances in mm, so dividing by 200 gives their mean in 0.1 m: 40000
        // becomes 200, or 20 m.
        const long long db = b1->distance + b2->distance, df = f1->distance + f2->distance;

        StationValues v;
        v.sStation = platform::CFormat("%zu", s / 4 + 1);
        v.sDis_Back = platform::CFormat("%lld", db / 200);
        v.sDis_Fore = platform::CFormat("%lld", df / 200);
        v.sDistance_Error = platform::CFormat("%.1f", (db / 20.0 - df / 20.0) / 100);
        // Adds the rounded text, not the exact difference, so the running sum agrees with the
        // errors as printed.
        sigma += platform::LeadingDouble(v.sDistance_Error);
        v.sSigma_d = platform::CFormat("%.1f", sigma);
        v.sBack_I = platform::CFormat("%lld", vb1);
        v.sFore_I = platform::CFormat("%lld", vf1);
        v.sBack_II = platform::CFormat("%lld", vb2);
        v.sFore_II = platform::CFormat("%lld", vf2);
        v.sFore_Back_I = Signed(vb1 - vb2);
        v.sFore_Back_II = Signed(vf1 - vf2);
        // The height from the first pair less that from the second: 4000 and 3001 give "+999".
        v.sFore_Back = Signed((vb1 - vf1) - (vb2 - vf2));
        v.sFBI_Height = platform::CFormat("%lld", vb1 - vf1);
        v.sFBII_Height = platform::CFormat("%lld", vb2 - vf2);
        // The mean of the two heights can end in a half. Only the text is rounded; height_sum
        // takes 3500.5 as it is, so halves are not lost from the total.
        const double h = double((vb1 + vb2) - (vf1 + vf2)) * 0.5;
        v.sH = platform::CFormat("%.0f", h);
        distance_sum += double(db / 200 + df / 200);
        height_sum += h;
        out.stations.push_back(std::move(v));
    }
    // The sum is in units of 0.1 m, of which 10000 make a kilometre; back and fore both count.
    out.total_distance_km = distance_sum / 10000;
    // The sum is in 0.01 mm in the second order and in 0.1 mm in the others: metres in both.
    out.total_height_m = height_sum / (second ? 100000 : 10000);

    const int width = second ? 5 : 4;
    const int h_width = second ? 6 : 5;
    // In the second order a reading of 160000 shows as "1600 00". In the others a height of 3500
    // is padded to "03500" and shows as "0 3500".
    const size_t tail = second ? 2 : 3, h_tail = second ? 2 : 4;
    // Waits until the arithmetic is done. Signed differences and distances keep the form they were
    // given above.
    for (StationValues& v : out.stations) {
        for (std::string* f :
             {&v.sBack_I, &v.sBack_II, &v.sFore_I, &v.sFore_II, &v.sFBI_Height, &v.sFBII_Height})
            *f = Display(*f, width, tail);
        v.sH = Display(v.sH, h_width, h_tail);
    }
    return out;
}

// An order outside the three has no template, even though ComputeLevelLine may return a result for
// it.
std::optional<int> ReportTemplate(int order) {
    if (order == kOrderSecond) return 0;
    if (order == kOrderThird || order == kOrderFourth) return 1;
    return std::nullopt;
}

}  // namespace lunmark
