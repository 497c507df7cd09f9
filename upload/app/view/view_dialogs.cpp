/*
 * Holds the program's single set of view dialogs; installing a set replaces it whole and returns
 * the old one.
 */
#include "upload/app/view/view_dialogs.h"

#include <utility>

namespace ulmar {
namespace {

ViewDialogs& Current() {
    static ViewDialogs dialogs;
    return dialogs;
}

}  // namespace

ViewDialogs SetViewDialogs(ViewDialogs dialogs) {
    return std::exchange(Current(), std::move(dialogs));
}

const ViewDialogs& Dialogs() {
    return Current();
}

}  // namespace ulmar
