#include "format_editor/model/data_paths.h"

#include "platform/paths.h"
#include "platform/registry.h"

namespace rosmet {

DataFilePaths ResolveDataFilePaths() {
    DataFilePaths paths;
    const auto app =
        platform::RegistryKey(platform::RegRoot::LocalMachine, "SOFTWARE\\Tervik\\Sondrix")
            .GetString("ApplicationPath");
    if (app && !app->empty()) {
        paths.profile = platform::JoinPath(platform::JoinPath(*app, "Global"), "ROSMET.ini");
        paths.pool = platform::JoinPath(*app, "pool.dat");
    }
    const auto shared =
        platform::RegistryKey(platform::RegRoot::LocalMachine, "SOFTWARE\\Tervik\\Shared")
            .GetString("Path");
    if (shared && !shared->empty())
        paths.templates = platform::JoinPath(
            platform::JoinPath(platform::JoinPath(*shared, "Templates"), "Rosmet"), "ROSMET.tpl");
    return paths;
}

}  // namespace rosmet
