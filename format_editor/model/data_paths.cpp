/*
 * Builds the three paths from two machine-wide registry values, without checking that the files
 * exist. The two values are independent: with the shared folder alone named, templates is filled
 * while profile and pool stay empty.
 */
#include "format_editor/model/data_paths.h"

#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"

namespace rosmet {

DataFilePaths ResolveDataFilePaths() {
    DataFilePaths paths;
    const auto app =
        platform::RegistryKey(platform::RegRoot::LocalMachine, platform::keys::kSondrix)
            .GetString(platform::keys::kApplicationPath);
    // A value that is there but empty counts as absent.
    if (app && !app->empty()) {
        paths.profile = platform::JoinPath(platform::JoinPath(*app, "Global"), "ROSMET.ini");
        paths.pool = platform::JoinPath(*app, "pool.dat");
    }
    const auto shared =
        platform::RegistryKey(platform::RegRoot::LocalMachine, platform::keys::kShared)
            .GetString(platform::keys::kSharedPath);
    if (shared && !shared->empty())
        paths.templates = platform::JoinPath(
            platform::JoinPath(platform::JoinPath(*shared, "Templates"), "Rosmet"), "ROSMET.tpl");
    return paths;
}

}  // namespace rosmet
