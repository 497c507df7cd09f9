/*
 * Maps a registered instrument name to its kind and decides from kind and busy flag whether a
 * command is enabled. The decision falls in two steps: commands that ignore both inputs first,
 * then, if the view is not busy, a list of kinds per command.
 */
#include "upload/app/core/command_states.h"

#include <initializer_list>

#include "upload/app/ulmar_strings.h"
#include "upload/engine/models/krv_models.h"
#include "upload/engine/vocabulary.h"

namespace ulmar {

namespace {

bool KindIn(int kind, std::initializer_list<int> kinds) {
    for (int k : kinds)
        if (k == kind) return true;
    return false;
}

}  // namespace

int InstrumentKindOf(std::string_view name) {
    return ModelFor(name).kind;
}

bool IsCommandEnabled(int id, int kind, bool busy) {
    switch (id) {
        case ID_APP_ABOUT:
        case ID_VIEW_TOOLBAR:
        case ID_VIEW_STATUS_BAR:
            return true;
        default:
            break;
    }
    // Stands between the two switches so that the commands above stay enabled during a running
    // operation, while everything below, the port settings included, is off.
    if (busy) return false;
    switch (id) {
        case ID_FILE_OPEN:  // transfer files
            return KindIn(
                kind, {kKindKRV1000, kKindKRV1100, kKindVKS600, kKindWMC1100, kKindLVQ, kKindVK70});
        case ID_VIEW_APPLICATION:
            return KindIn(kind, {kKindKRV1000, kKindKRV1100, kKindWMC1100});
        case ID_DELETE_APPLICATION:
        case ID_DELETE_SYSTEM_LANGUAGE:
        case ID_MEMORY_MANAGEMENT:
        case ID_OFFLINE_MODE:
            return KindIn(kind, {kKindKRV1000, kKindKRV1100});
        case ID_SAVE_CONFIGURATION:
            return kind == kKindKRV1100;
        // Independent of the kind, so it is enabled for kKindNone as well.
        case ID_PORT_SETTINGS:
            return true;
        default:
            return false;
    }
}

}  // namespace ulmar
