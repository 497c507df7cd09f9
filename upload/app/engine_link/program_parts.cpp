#include "upload/app/engine_link/program_parts.h"

#include <memory>
#include <optional>
#include <string>

#include "platform/message_box.h"
#include "upload/app/contents/ps_view.h"
#include "upload/app/core/engines.h"
#include "upload/app/dialogs/deletion_dialogs.h"
#include "upload/app/dialogs/k7_firmware_dialog.h"
#include "upload/app/dialogs/mem_man.h"
#include "upload/app/dialogs/serial_file_dialog.h"
#include "upload/app/view/view_dialogs.h"
#include "upload/engine/k7_engines.h"
#include "upload/engine/krv_download.h"

namespace ulmar {

void InstallProgramParts() {
    EngineFactory engines = Engines();
    engines.remote_call = [] { return std::make_unique<CKRVDownload>(); };
    engines.k7 = [](int firmware_kind) { return MakeK7Engine(firmware_kind); };
    SetEngineFactory(std::move(engines));

    ViewDialogs dialogs = Dialogs();
    dialogs.content_sheet = [](QWidget* parent) {
        CPSView sheet(parent);
        sheet.DoModal();
    };
    dialogs.delete_application = [] {
        CDLGDelApplication dialog;
        return dialog.DoModal();
    };
    dialogs.memory_management = [] {
        CDLGMemMan dialog;
        return dialog.DoModal();
    };
    // The languages go inside the connection the view holds open.
    dialogs.delete_system_language = [](CKRVDownload&) {
        CDLGDelSysLang dialog;
        dialog.DoModal();
    };
    // The dialog posts the start itself once its window has gone.
    dialogs.serial_file_dialog = []() -> std::optional<std::string> {
        CFDlgKrv100 dialog;
        if (dialog.DoModal() != platform::IDOK) return std::nullopt;
        return dialog.GetResult();
    };
    // The dialog writes the kind code into the active document and posts the start itself.
    dialogs.k7_firmware_dialog = [](CSwdlDoc&) -> std::optional<std::string> {
        CFDialogK7 dialog;
        if (dialog.DoModal() != platform::IDOK) return std::nullopt;
        return dialog.GetFilePath();
    };
    SetViewDialogs(std::move(dialogs));
}

}  // namespace ulmar
