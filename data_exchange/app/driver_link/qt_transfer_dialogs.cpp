// The download and upload dialogs a driver opens, run on the GUI thread through the modal-loop
// hook; the request carries the driver's texts and lists in and the choices back.
#include "data_exchange/app/driver_link/qt_driver_link.h"
#include "data_exchange/app/windows/data_download_dlg.h"
#include "data_exchange/app/windows/data_upload_dlg.h"
#include "platform/message_box.h"
#include "platform/ui/prompt_service.h"

namespace travan::ui {

// Returns only once the dialog has been answered or the question declined, so the lambda can work
// on the caller's request by reference. The format list decides which of two dialogs runs, and
// both hand back the file name.
bool QtDriverHost::AskDownload(DownloadDialogRequest& request) {
    const int answer = platform::ui::OnGuiThread(
        [&] {
            // With no format list the plain dialog runs, and the request's format, data kind and
            // format label are neither read nor changed.
            if (!request.formats) {
                CDataDnLoadDlg dialog(dialog_parent_.data());
                dialog.m_strSource = request.source;
                dialog.m_strDestination = request.destination;
                dialog.m_strFileName = request.file_name;
                const int result = dialog.DoModal();
                if (result == platform::IDOK) request.file_name = dialog.m_strFileName;
                return result;
            }
            CDataFmtDnLoadDlg dialog(dialog_parent_.data());
            dialog.m_strSource = request.source;
            dialog.m_strDestination = request.destination;
            dialog.m_strFileName = request.file_name;
            dialog.m_pFormats = request.formats;
            dialog.m_nFormat = request.format;
            dialog.m_nDataKind = request.data_kind;
            dialog.m_strFormatLabel = request.format_label;
            const int result = dialog.DoModal();
            // The choices are copied back only on OK, so after a cancel the request still holds
            // what the driver put in.
            if (result == platform::IDOK) {
                request.file_name = dialog.m_strFileName;
                request.format = dialog.m_nFormat;
            }
            return result;
        },
        platform::IDCANCEL);
    // The fallback IDCANCEL given to OnGuiThread also ends up here as false, so a driver sees a
    // question that could not be asked as a cancelled one.
    return answer == platform::IDOK;
}

// The selection travels both ways: it presets the dialog and, on OK alone, is overwritten with the
// user's pick. The title, formats and code lists only go in.
bool QtDriverHost::AskUpload(UploadDialogRequest& request) {
    const int answer = platform::ui::OnGuiThread(
        [&] {
            CDataUploadDlg dialog(dialog_parent_.data());
            dialog.m_strSource = request.source;
            dialog.m_strDestination = request.destination;
            dialog.m_strTitle = request.title;
            dialog.m_pFormats = request.formats;
            dialog.m_pCodeLists = request.code_lists;
            dialog.m_nSelection = request.selection;
            const int result = dialog.DoModal();
            if (result == platform::IDOK) request.selection = dialog.m_nSelection;
            return result;
        },
        platform::IDCANCEL);
    return answer == platform::IDOK;
}

// Job and format are two separate selections, each preset from the request. They are written back
// together on OK, so the driver never gets a new job paired with an old format from a cancelled
// dialog.
bool QtDriverHost::AskJobUpload(JobUploadDialogRequest& request) {
    const int answer = platform::ui::OnGuiThread(
        [&] {
            CDataJobUploadDlg dialog(dialog_parent_.data());
            dialog.m_strSource = request.source;
            dialog.m_strDestination = request.destination;
            dialog.m_strJobLabel = request.job_label;
            dialog.m_strFormatLabel = request.format_label;
            dialog.m_pJobs = request.jobs;
            dialog.m_pFormats = request.formats;
            dialog.m_nJob = request.job;
            dialog.m_nFormat = request.format;
            const int result = dialog.DoModal();
            if (result == platform::IDOK) {
                request.job = dialog.m_nJob;
                request.format = dialog.m_nFormat;
            }
            return result;
        },
        platform::IDCANCEL);
    return answer == platform::IDOK;
}

}  // namespace travan::ui
