#pragma once
// Where "ROSMET.ini", "ROSMET.tpl" and "pool.dat" lie: below the folders that the registry
// names. A folder that is not named leaves its paths empty, so that nothing is ever read from
// or written to a guessed place.
#include <string>

namespace rosmet {

struct DataFilePaths {
    std::string profile;    // <ApplicationPath>/Global/ROSMET.ini
    std::string templates;  // <Shared Path>/Templates/Rosmet/ROSMET.tpl
    std::string pool;       // <ApplicationPath>/pool.dat
};

DataFilePaths ResolveDataFilePaths();

}  // namespace rosmet
