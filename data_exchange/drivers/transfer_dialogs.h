#pragma once
// The download and upload dialogs a driver opens before a transfer, as the driver fills and
// reads them (116/117 download, 118/119 upload). The host runs them through the modal-loop
// hook on the user-interface thread; each answers true on OK with the choices filled in.
#include <string>

#include "data_exchange/drivers/transfer_windows.h"

namespace travan {

// CDataDnLoadDlg, or CDataFmtDnLoadDlg when `formats` is set.
struct DownloadDialogRequest {
    std::string source;       // in: the source text
    std::string destination;  // in: the target folder, shortened for display
    std::string file_name;    // in: proposed; out: chosen
    const FormatList* formats = nullptr;
    int format = 0;            // in: preselected; out: chosen
    unsigned data_kind = 0;    // 363 measurements, 368 fixed points
    std::string format_label;  // the format list's label when not empty
};

// CDataUploadDlg: a code list (`code_lists`) or a format slot (`formats`) of the instrument.
struct UploadDialogRequest {
    std::string source;
    std::string destination;
    std::string title;
    const FormatList* formats = nullptr;
    const NamedList* code_lists = nullptr;
    int selection = 0;  // in: the position to preselect; out: the chosen entry's number
};

// CDataJobUploadDlg: a job and the format to send it in.
struct JobUploadDialogRequest {
    std::string source;
    std::string destination;
    std::string job_label;
    std::string format_label;
    const NamedList* jobs = nullptr;
    const FormatList* formats = nullptr;
    int job = 0;     // in and out
    int format = 0;  // in: preselected or a preset (100, 101); out: chosen
};

}  // namespace travan
