#include "level_report/core/level_line.h"

#include <gtest/gtest.h>

namespace lunmark {
namespace {

// A data line: point, side, staff reading (m), distance (m), two unused tokens, code.
std::string D(const char* point, const char* side, const char* reading, const char* distance,
              const char* code = "107") {
    return std::string(point) + " " + side + " " + reading + " " + distance + " 0 0 " + code;
}

struct Expected {
    const char *station, *dis_back, *dis_fore, *dist_error, *sigma;
    const char *back1, *fore1, *back2, *fore2, *fb1, *fb2, *fb, *h1, *h2, *h;
};

void ExpectStation(const StationValues& v, const Expected& e) {
    EXPECT_EQ(v.sStation, e.station);
    EXPECT_EQ(v.sDis_Back, e.dis_back);
    EXPECT_EQ(v.sDis_Fore, e.dis_fore);
    EXPECT_EQ(v.sDistance_Error, e.dist_error);
    EXPECT_EQ(v.sSigma_d, e.sigma);
    EXPECT_EQ(v.sBack_I, e.back1);
    EXPECT_EQ(v.sFore_I, e.fore1);
    EXPECT_EQ(v.sBack_II, e.back2);
    EXPECT_EQ(v.sFore_II, e.fore2);
    EXPECT_EQ(v.sFore_Back_I, e.fb1);
    EXPECT_EQ(v.sFore_Back_II, e.fb2);
    EXPECT_EQ(v.sFore_Back, e.fb);
    EXPECT_EQ(v.sFBI_Height, e.h1);
    EXPECT_EQ(v.sFBII_Height, e.h2);
    EXPECT_EQ(v.sH, e.h);
}

TEST(LevelLine, SecondOrderByHand) {
    // Station 1 backsight first (B F F B), station 2 foresight first (F B B F); 0.01 mm units.
    const std::vector<std::string> rows = {
        "PtID Type Reading Distance A B Code", D("A", "B", "1.23456", "25.000"),
        D("B", "F", "1.10000", "25.100"),      D("B", "F", "1.09990", "25.100"),
        D("A", "B", "1.23440", "25.000"),      D("C", "F", "0.98765", "30.000"),
        D("B", "B", "1.45678", "29.900"),      D("B", "B", "1.45690", "29.900"),
        D("C", "F", "0.98770", "30.000")};
    const OrderDetection order = DetectSurveyOrder(rows, kOrderUnknown);
    EXPECT_EQ(order.order, kOrderSecond);  // p3 = p6
    EXPECT_EQ(order.run_from, "A");
    EXPECT_EQ(order.run_to, "C");
    std::string message;
    const auto r = ComputeLevelLine(rows, kOrderSecond, &message);
    ASSERT_TRUE(r) << message;
    ASSERT_EQ(r->stations.size(), 2u);
    // Station 1: b1 123456, f1 110000, f2 109990, b2 123440; distances 25000/25100 mm.
    // Dis_Back 50000/200 = 250, Dis_Fore 50200/200 = 251, error (2500 - 2510)/100 = -0.1.
    // b1-b2 = 16, f1-f2 = 10, (13456) - (13450) = 6; sH = (246896 - 219990)/2 = 13453.
    // Shown with 5 (sH 6) digits and a blank before the last two.
    ExpectStation(r->stations[0],
                  {"1", "250", "251", "-0.1", "-0.1", "1234 56", "1100 00", "1234 40", "1099 90",
                   "+16", "+10", "+6", "134 56", "134 50", "0134 53"});
    // Station 2: f1 98765, b1 145678, b2 145690, f2 98770; Dis_Back 59800/200 = 299,
    // Dis_Fore 300, error -0.1, sigma -0.2; b1-b2 = -12, f1-f2 = -5, 46913 - 46920 = -7;
    // sH = 93833/2 = 46916.5, "%.0f" rounds the tie to even: 46916.
    ExpectStation(r->stations[1],
                  {"2", "299", "300", "-0.1", "-0.2", "1456 78", "987 65", "1456 90", "987 70",
                   "-12", "-5", "-7", "469 13", "469 20", "0469 16"});
    // (250 + 251 + 299 + 300) / 10000 km; (13453 + 46916.5) / 100000 m.
    EXPECT_DOUBLE_EQ(r->total_distance_km, 0.11);
    EXPECT_DOUBLE_EQ(r->total_height_m, 0.603695);
}

TEST(LevelLine, ThirdOrderByHand) {
    const std::vector<std::string> rows = {
        D("A", "B", "1.23456", "20.000", "105"), D("B", "F", "1.05432", "20.500", "105"),
        D("B", "F", "1.05440", "20.500", "105"), D("A", "B", "1.23449", "20.000", "105"),
        D("B", "B", "0.87654", "15.000", "105"), D("C", "F", "1.34567", "14.000", "105"),
        D("C", "F", "1.34571", "14.000", "105"), D("B", "B", "0.87660", "15.000", "105")};
    const OrderDetection order = DetectSurveyOrder(rows, kOrderUnknown);
    EXPECT_EQ(order.order, kOrderThird);  // p3 = B, p6 = C; c4 is not 107
    EXPECT_EQ(order.run_from, "A");
    EXPECT_EQ(order.run_to, "C");  // the last but one point
    std::string message;
    const auto r = ComputeLevelLine(rows, kOrderThird, &message);
    ASSERT_TRUE(r) << message;
    // In 0.1 mm: b1 12345, f1 10543, f2 10544, b2 12344. Dis 40000/200 = 200, 41000/200 = 205,
    // error (2000 - 2050)/100 = -0.5; 1, -1, 1802 - 1800 = 2; sH 3602/2 = 1801.
    // Shown with 4 (sH 5) digits and a blank before the last 3 (sH 4).
    ExpectStation(r->stations[0], {"1", "200", "205", "-0.5", "-0.5", "12 345", "10 543", "12 344",
                                   "10 544", "+1", "-1", "+2", "1 802", "1 800", "0 1801"});
    // b1 8765, f1 13456, f2 13457, b2 8766. Dis 150, 140, error 1.0, sigma 0.5; -1, -1, 0;
    // heights -4691, sH -9382/2 = -4691: "%05d" gives -4691, one short, so -04691.
    ExpectStation(r->stations[1], {"2", "150", "140", "1.0", "0.5", "8 765", "13 456", "8 766",
                                   "13 457", "-1", "-1", "+0", "-4 691", "-4 691", "-0 4691"});
    EXPECT_DOUBLE_EQ(r->total_distance_km, 0.0695);
    // (1801 - 4691) 0.1 mm = -0.289 m.
    EXPECT_DOUBLE_EQ(r->total_height_m, -0.289);
}

TEST(LevelLine, FourthOrderByHand) {
    const std::vector<std::string> rows = {
        D("A", "B", "1.50000", "10.000", "106"), D("A", "B", "1.50010", "10.000", "106"),
        D("B", "F", "1.20000", "12.000", "106"), D("B", "F", "1.20020", "12.000", "106"),
        D("B", "B", "0.80000", "8.000", "106"),  D("B", "B", "0.80004", "8.000", "106"),
        D("C", "F", "0.60000", "9.000", "106"),  D("C", "F", "0.60006", "9.000", "106")};
    const OrderDetection order = DetectSurveyOrder(rows, kOrderUnknown);
    EXPECT_EQ(order.order, kOrderFourth);
    EXPECT_EQ(order.run_to, "C");
    std::string message;
    const auto r = ComputeLevelLine(rows, kOrderFourth, &message);
    ASSERT_TRUE(r) << message;
    // b1 15000, b2 15001, f1 12000, f2 12002 (0.1 mm). Dis 100, 120, error -2.0; -1, -2,
    // 3000 - 2999 = 1; sH 5999/2 = 2999.5, shown "%.0f" as 3000 (tie to even).
    ExpectStation(r->stations[0], {"1", "100", "120", "-2.0", "-2.0", "15 000", "12 000", "15 001",
                                   "12 002", "-1", "-2", "+1", "3 000", "2 999", "0 3000"});
    // b1 8000, b2 80004/10 = 8000, f1 6000, f2 6000; Dis 80, 90, error -1.0, sigma -3.0.
    ExpectStation(r->stations[1], {"2", "80", "90", "-1.0", "-3.0", "8 000", "6 000", "8 000",
                                   "6 000", "+0", "+0", "+0", "2 000", "2 000", "0 2000"});
    EXPECT_DOUBLE_EQ(r->total_distance_km, 0.039);
    // (2999.5 + 2000) 0.1 mm = 0.49995 m.
    EXPECT_DOUBLE_EQ(r->total_height_m, 0.49995);
}

TEST(LevelLine, OrderPatterns) {
    auto rows = [](std::initializer_list<const char*> points, const char* code4 = "107") {
        std::vector<std::string> out;
        int i = 0;
        for (const char* p : points) out.push_back(D(p, "B", "1", "1", ++i == 4 ? code4 : "107"));
        return out;
    };
    EXPECT_EQ(DetectSurveyOrder(rows({"A", "B", "B", "A", "A", "C", "C", "A"}), -1).order,
              kOrderSecond);
    EXPECT_EQ(DetectSurveyOrder(rows({"A", "B", "B", "A", "A", "C", "C", "A"}, "105"), -1).order,
              kOrderThird);
    EXPECT_EQ(DetectSurveyOrder(rows({"A", "A", "B", "B", "B", "B", "C", "C"}), -1).order,
              kOrderFourth);
    EXPECT_EQ(DetectSurveyOrder(rows({"A", "B", "B", "A", "C", "B", "B", "C"}, "105"), -1).order,
              kOrderSecond);
    EXPECT_EQ(DetectSurveyOrder(rows({"A", "B", "B", "A", "A"}, "105"), -1).order, kOrderThird);
    const OrderDetection none = DetectSurveyOrder(rows({"A", "B", "C", "D"}), kOrderFourth);
    EXPECT_EQ(none.order, kOrderFourth);  // unchanged
    EXPECT_EQ(none.message, text::kNotSupported);
    EXPECT_FALSE(none.from_pattern);
    for (auto [code, order] : {std::pair{"107", kOrderSecond},
                               {"105", kOrderThird},
                               {"106", kOrderFourth},
                               {"999", kOrderThird}}) {
        const auto o = DetectSurveyOrder({D("A", "B", "1", "1", code)}, kOrderThird);
        EXPECT_EQ(o.order, order) << code;
        EXPECT_FALSE(o.from_pattern);
    }
    EXPECT_FALSE(DetectSurveyOrder({"A B 1 2 3 4"}, -1).message.empty());
}

TEST(LevelLine, StructureChecks) {
    std::vector<std::string> good;
    for (const char* p : {"A", "B", "B", "A", "B", "C", "C", "B", "C", "D", "D", "C"})
        good.push_back(D(p, "B", "1.0", "10"));
    std::string message;
    EXPECT_TRUE(ComputeLevelLine(good, kOrderThird, &message));
    // A broken middle station is found too, not only the odd ones.
    auto broken = good;
    broken[5] = D("X", "B", "1.0", "10");
    EXPECT_FALSE(ComputeLevelLine(broken, kOrderThird, &message));
    EXPECT_EQ(message, text::kNotLevelingLine);
    EXPECT_TRUE(ComputeLevelLine(broken, kOrderUnknown, &message));  // no pattern to check
    EXPECT_FALSE(ComputeLevelLine(std::vector<std::string>(good.begin(), good.begin() + 11),
                                  kOrderThird, &message));
    EXPECT_EQ(message, text::kNotLevelingLine);
    EXPECT_FALSE(ComputeLevelLine({"A B 1"}, kOrderThird, &message));
    EXPECT_NE(message.find("fewer than four"), std::string::npos);
    EXPECT_FALSE(ComputeLevelLine({"", "PtID a b c d e f"}, kOrderThird, &message));
    EXPECT_EQ(message, text::kNoMeasurements);
    EXPECT_EQ(ReportTemplate(kOrderSecond), 0);
    EXPECT_EQ(ReportTemplate(kOrderFourth), 1);
    EXPECT_FALSE(ReportTemplate(kOrderUnknown));
    // Hostile numbers neither overflow nor crash.
    std::vector<std::string> huge(4, D("A", "B", "1e300", "1e300"));
    huge[1] = D("B", "F", "-1e300", "nan");
    huge[2] = D("B", "F", "inf", "1");
    EXPECT_TRUE(ComputeLevelLine(huge, kOrderThird, &message));
}

}  // namespace
}  // namespace lunmark
