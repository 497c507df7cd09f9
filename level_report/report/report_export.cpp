#include <cstdio>
#include <exception>

#include "hosting/active_bracket.h"
#include "level_report/app/lunmark_strings.h"
#include "level_report/db/data_source.h"
#include "level_report/db/level_tables.h"
#include "level_report/report/report_export_dlg.h"
#include "level_report/report/report_records.h"
#include "outside/report_engine/report.h"
#include "platform/c_locale.h"
#include "platform/message_box.h"
#include "platform/paths.h"

namespace lunmark {

namespace {

// The header fields of both templates, in the order they are set.
const std::vector<std::string> kCommonFieldsBeforeWeather = {
    "sStationStGo", "sStationEnGo", "sStationStBack", "sStationEnBack", "sWeather", "sImaging"};
const std::vector<std::string> kSecondOrderWeather = {"sRoad", "sWind", "sSun"};
const std::vector<std::string> kCommonDateAndTime = {"sYear",  "sMonth",  "sDay",  "sHourSt",
                                                     "sMinSt", "sHourEn", "sMinEn"};
const std::vector<std::string> kSecondOrderLast = {"sCloud", "sTemperature"};

// The header fields the template of `selector` takes, in the order they are set.
std::vector<std::string> HeaderFields(int selector) {
    std::vector<std::string> fields = kCommonFieldsBeforeWeather;
    if (selector == kSelectorSecondOrder)
        fields.insert(fields.end(), kSecondOrderWeather.begin(), kSecondOrderWeather.end());
    fields.insert(fields.end(), kCommonDateAndTime.begin(), kCommonDateAndTime.end());
    if (selector == kSelectorSecondOrder)
        fields.insert(fields.end(), kSecondOrderLast.begin(), kSecondOrderLast.end());
    return fields;
}

// A database failure: its text between "Active" 0 and 1.
void ShowDatabaseError(const std::string& text) {
    const ActiveBracket active;
    platform::MessageBox(text, {}, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

}  // namespace

std::string ReportTemplatePath(const std::string& program_folder, int selector) {
    if (selector == kSelectorSecondOrder) return platform::JoinPath(program_folder, "Second.rpt");
    if (selector == kSelectorThirdFourth)
        return platform::JoinPath(program_folder, "ThirdandFour.rpt");
    return {};
}

std::unique_ptr<report_engine::Report> BuildReport(const std::string& template_path, int selector,
                                                   const std::string& connect) {
    // No template for an order that is not known: nothing to open.
    if (template_path.empty()) return nullptr;
    try {
        std::unique_ptr<report_engine::Report> report = report_engine::Report::Open(template_path);
        report->LogOnTable(1, {kDataSourceName, kDataSourceName, "", ""});

        const std::vector<std::string> header = HeaderFields(selector);
        std::string error;
        const std::optional<FirstRecord> info =
            ReadFirstRecord(connect, "Info_tbl", header, {}, &error);
        if (!info) {
            ShowDatabaseError(error);
            return nullptr;
        }
        for (const std::string& name : header) report->SetFieldValue(name, info->texts.at(name));

        const std::optional<FirstRecord> result = ReadFirstRecord(
            connect, "Result_tbl", {}, {"dDis_Go", "dDis_Back", "HeightAvg"}, &error);
        if (!result) {
            ShowDatabaseError(error);
            return nullptr;
        }
        if (selector == kSelectorSecondOrder)
            report->SetFieldValue("sDis_Back",
                                  platform::CFormat("%.2f km", result->numbers.at("dDis_Back")));
        report->SetFieldValue("sDis_Go",
                              platform::CFormat("%.2f km", result->numbers.at("dDis_Go")));
        report->SetFieldValue("sHeight",
                              platform::CFormat("%.5f", result->numbers.at("HeightAvg")));
        return report;
    } catch (const std::exception& e) {
        // The engine's own failures (a template that is not ours, an unknown field, ...) end in
        // "report not generated"; the reason goes to the log of the session.
        std::fprintf(stderr, "Lunmark: report not generated: %s\n", e.what());
        return nullptr;
    }
}

}  // namespace lunmark
