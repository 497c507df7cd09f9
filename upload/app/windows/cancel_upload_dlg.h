#pragma once
// CCancelUploadDlg, dialog 174 "upload software": the modeless window shown while the instrument
// deletes a partly uploaded object: icon 139 and two texts in a frame, no buttons. It goes with
// its handle.
#include <QDialog>

#include "upload/engine/engine_host.h"

class CCancelUploadDlg : public QDialog, public ulmar::CancelWindow {
public:
    enum ControlId { IDI_DELETE = 139 };
    static constexpr int kTemplateId = 174;

    // Shown at once, centred on the screen, drawn before the instrument is asked.
    explicit CCancelUploadDlg(QWidget* parent);
};
