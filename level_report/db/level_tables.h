#pragma once
// The three tables of the data source "LVQ" through which the level tool hands a line's
// results to the report: one header record, one result record and one observation record per
// station. All of one report goes in one transaction: the first failure rolls every change
// back, so the tables keep the previous report whole. Values go in only as bound parameters.
// Texts are the suite's Windows-1252 bytes; the tables hold them as UTF-8.
#include <memory>
#include <string>
#include <vector>

#include "level_report/core/level_line.h"

namespace lunmark {

inline constexpr const char* kLevelConnect = "DSN=LVQ";
inline constexpr size_t kTextColumnLength = 255;  // the bound length of every text column

// Info_tbl: the report header, from the form's 18 header fields.
struct InfoRecord {
    std::string sStationStGo, sStationEnGo, sStationStBack, sStationEnBack;
    std::string sHourSt, sMinSt, sHourEn, sMinEn;
    std::string sYear, sMonth, sDay;
    std::string sWeather, sImaging, sTemperature, sCloud, sWind, sRoad, sSun;
};

// Result_tbl: one record per line.
struct ResultRecord {
    std::string sStationSt, sStationEn;
    double dDis_Go = 0, dDis_Back = 0;
    double HeightAvg_Go = 0, HeightAvg_Back = 0, HeightAvg = 0;
};

// Observation_tbl: one record per station, the station values of the computation.
using ObservationRecord = StationValues;

// One connection to the data source with one open transaction. Every operation after the
// first failure fails at once with that failure's text; what is not committed is rolled back
// when the object goes.
class LevelTables {
public:
    // Connects with `connect` (an ODBC connection string) and starts the transaction. Check
    // ok(): a missing data source fails here, once.
    explicit LevelTables(const std::string& connect = kLevelConnect);
    ~LevelTables();
    LevelTables(const LevelTables&) = delete;
    LevelTables& operator=(const LevelTables&) = delete;

    bool ok() const;
    // The driver's text of the first failure ("" while ok()).
    const std::string& error() const;

    // Empties Observation_tbl, Info_tbl and Result_tbl, in that order.
    bool ClearLevelTables();
    bool WriteInfoRecord(InfoRecord record);
    bool WriteResultRecord(ResultRecord record);
    bool WriteObservationRecord(ObservationRecord record);
    // Makes the changes lasting; false (and rolled back) when anything failed.
    bool Commit();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

struct LevelReport {
    InfoRecord info;
    ResultRecord result;
    std::vector<ObservationRecord> observations;
};

// Replaces the tables' contents by `report` in one transaction. Empty on success, else the
// driver's text of the first failure (the tables are then as they were).
std::string WriteLevelReport(const LevelReport& report, const std::string& connect = kLevelConnect);

// The result record of a computed line: the total distance outward and back, the total height
// for the line and for both runs.
ResultRecord MakeResultRecord(const std::string& run_from, const std::string& run_to,
                              const LineResult& line);

}  // namespace lunmark
