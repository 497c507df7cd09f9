#include "data_exchange/app/core/command_line.h"

#include "hosting/launch_argument.h"

namespace travan {

CommandLineScan ScanCommandLine(const std::vector<std::string>& args) {
    CommandLineScan scan;
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
        if (*it == kLaunchArgument) {
            scan.launched = true;
            break;
        }
        if (*it == "-XML") scan.xml = true;
        if (*it == "-ASC") scan.asc = true;
    }
    return scan;
}

bool ApplyCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i)
        if (argv[i]) args.emplace_back(argv[i]);
    const CommandLineScan scan = ScanCommandLine(args);
    // Options seen without the launch argument do not count: the program will not run.
    bXmlFormatOffered = scan.launched && scan.xml;
    bAscFormatOffered = scan.launched && scan.asc;
    return scan.launched;
}

}  // namespace travan
