#pragma once
// The progress window of an extended operation as a Qt dialog. A program calls
// InstallEroProgressDialog() once; the owner window it gives the library (COM_UseWindow) is then
// taken as the dialog's parent QWidget.
#include <QDialog>

#include "instrument_rpc/garvik107.h"

class QLabel;
class QPushButton;

namespace garvik_ui {

class EroDialog : public QDialog, public EroWindow {
public:
    // `visible` selects ERODLG ("TEKVOR", shown) or ERODLGHIDE ("Tekvor ERO", created hidden).
    EroDialog(bool visible, QWidget* parent, void (*on_abort)());

    void SetStaticText(int control_id, const char* text) override;
    void DisableAbortButton() override;
    void PumpOne() override;

private:
    QLabel* label_;
    QPushButton* abort_;
    int label_id_;
};

void InstallEroProgressDialog();

}  // namespace garvik_ui
