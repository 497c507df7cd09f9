#pragma once
// The computation on one level line: its survey order from the pattern of its points, the
// check of every station against that order, and the values of each station and the line.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lunmark {

enum SurveyOrder : int { kOrderUnknown = -1, kOrderSecond = 0, kOrderThird = 1, kOrderFourth = 2 };

namespace text {
inline constexpr std::string_view kTemplateMissing = "template doesn't exist";  // 103
inline constexpr std::string_view kNoLineData = "no line data, please import";  // 104
inline constexpr std::string_view kNoMeasurements =
    "no measurement data, select one of the lines!";  // 105
inline constexpr std::string_view kNotLevelingLine =
    "some \"non-leveling line\" in data or station information incomplete, please check!";  // 106
inline constexpr std::string_view kNotSupported = "Data format not supported";              // 108
}  // namespace text

struct OrderDetection {
    int order = kOrderUnknown;  // the order in force afterwards
    bool from_pattern = false;  // set from the points (then run_from and run_to are set)
    std::string run_from, run_to;
    std::string message;  // shown to the user when not empty; the order then stays as it was
};

// The order of the data lines of a level line; `current` is the order in force before.
OrderDetection DetectSurveyOrder(const std::vector<std::string>& rows, int current);

// The fifteen texts of one station, as the observation table stores them.
struct StationValues {
    std::string sStation, sDis_Back, sDis_Fore, sDistance_Error, sSigma_d;
    std::string sBack_I, sFore_I, sBack_II, sFore_II;
    std::string sFore_Back_I, sFore_Back_II, sFore_Back;
    std::string sFBI_Height, sFBII_Height, sH;
};

struct LineResult {
    std::vector<StationValues> stations;
    double total_distance_km = 0;
    double total_height_m = 0;
};

// Checks and reduces the data lines. nullopt with `message` set when they do not form a
// levelling line of `order`.
std::optional<LineResult> ComputeLevelLine(const std::vector<std::string>& rows, int order,
                                           std::string* message);

// The report template of an order: 0 second, 1 third and fourth; nullopt (message 103, no
// report) when the order is not known.
std::optional<int> ReportTemplate(int order);

}  // namespace lunmark
