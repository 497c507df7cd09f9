#pragma once
// What the main view runs that other windows of the program provide: the file dialogs of the
// serial and K7 instruments, the sheet of what the instrument holds, and the deletion and
// memory dialogs. The program installs the real windows; tests install scripted ones. A window
// that is not installed counts as cancelled at once. (The install wizard is the view's own.)
#include <functional>
#include <optional>
#include <string>

class CKRVDownload;
class CSwdlDoc;
class QWidget;

namespace ulmar {

struct ViewDialogs {
    // CFDlgKrv100 run modally: its result text after OK, nothing otherwise. After OK the dialog
    // posts WM_START_TRANSFER to the main frame's active view when its window goes.
    std::function<std::optional<std::string>()> serial_file_dialog;
    // CFDialogK7 run modally: the firmware file's path after Start, nothing otherwise. After
    // Start it has written the K7 firmware kind code into `doc` and posted WM_START_TRANSFER.
    std::function<std::optional<std::string>(CSwdlDoc& doc)> k7_firmware_dialog;
    // CPSView with `parent` as parent, run modally.
    std::function<void(QWidget* parent)> content_sheet;
    // CDLGDelApplication and CDLGMemMan, without a parent, run modally: the result, -1 when the
    // dialog could not run.
    std::function<int()> delete_application;
    std::function<int()> memory_management;
    // CDLGDelSysLang, run modally inside the open connection of `engine`.
    std::function<void(CKRVDownload& engine)> delete_system_language;
};

// Installs the windows in force and returns the previous set.
ViewDialogs SetViewDialogs(ViewDialogs dialogs);
const ViewDialogs& Dialogs();

}  // namespace ulmar
