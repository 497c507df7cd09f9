// install-data [--defaults DIR] [FOLDER]
// Lays out the default installation data where it is missing; FOLDER defaults to the folder of
// this program, DIR to its "defaults" folder.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/paths.h"
#include "tools/install_data/installer.h"
#ifdef INSTALL_LEVEL_DATA_SOURCE
#include "level_report/db/data_source.h"
#endif

// Parses the arguments, runs InstallDefaults and prints the report. The exit code is 0 on success,
// 1 when a step failed and 2 for a bad command line.
int main(int argc, char** argv) {
    std::string folder = platform::ProgramDir();
    std::string defaults = platform::JoinPath(platform::ProgramDir(), "defaults");
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // With nothing after it, --defaults fails this test and ends in the usage branch, as does
        // an empty argument. If several folders are given, the last one counts.
        if (arg == "--defaults" && i + 1 < argc) {
            defaults = argv[++i];
        } else if (!arg.empty() && arg[0] != '-') {
            folder = arg;
        } else {
            std::fprintf(stderr, "usage: install-data [--defaults DIR] [FOLDER]\n");
            return 2;
        }
    }
    std::error_code ec;
    // The folder may be stored in the registry and is compared there as text, so it is made
    // absolute and loses trailing slashes: from /opt, "x/../suite/" becomes "/opt/suite".
    folder = std::filesystem::absolute(folder, ec).lexically_normal().string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();

    InstallReport report = InstallDefaults(folder, defaults);
#ifdef INSTALL_LEVEL_DATA_SOURCE
    if (report.error.empty()) {
        const lunmark::DataSourceSetup level = lunmark::SetUpLevelDataSource(
            lunmark::UserOdbcIni(), lunmark::DefaultLevelDatabase(), lunmark::SqliteOdbcDriver());
        report.created.insert(report.created.end(), level.created.begin(), level.created.end());
        report.notes.insert(report.notes.end(), level.notes.begin(), level.notes.end());
        report.error = level.error;
    }
#endif
    // Notes and created lines are printed before the error is looked at, so a run that fails
    // halfway still tells what it added.
    for (const auto& line : report.notes) std::printf("install-data: %s\n", line.c_str());
    for (const auto& line : report.created) std::printf("install-data: created %s\n", line.c_str());
    if (!report.error.empty()) {
        std::fprintf(stderr, "install-data: %s\n", report.error.c_str());
        return 1;
    }
    if (report.created.empty())
        std::printf("install-data: installation data complete, nothing to add\n");
    return 0;
}
