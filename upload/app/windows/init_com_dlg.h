#pragma once
// CInitComDlg, dialog 182: the caption-less window the instrument models show while they open a
// port and wake the instrument: two centred text lines (1015, 1016), the instrument bitmap 171
// and a Cancel button shown only when asked.
#include <QDialog>
#include <string>

#include "upload/engine/engine_host.h"

class QLabel;
class QPushButton;

class CInitComDlg : public QDialog, public ulmar::InitComWindow {
public:
    enum ControlId { IDC_LINE1 = 1015, IDC_LINE2 = 1016, IDB_INSTRUMENT = 171 };
    static constexpr int kTemplateId = 182;

    // `parent` is the window it centres on; none centres it on the screen.
    explicit CInitComDlg(QWidget* parent = nullptr);
    ~CInitComDlg() override;

    // Makes the window (hidden) and empties both lines; the creation result.
    bool Create();
    // ShowMessage: Cancel shown only when `with_cancel`; centred over the owner, shown and
    // redrawn at once, the two lines from the string table. Returns TRUE.
    void ShowMessage(unsigned first_id, unsigned second_id, bool with_cancel) override;
    // Hides the window; returns TRUE.
    void Hide() override;

    std::string m_strLine1;  // UTF-8, as the string table holds it
    std::string m_strLine2;

private:
    void UpdateData();

    QWidget* owner_;
    QLabel* line1_ = nullptr;
    QLabel* line2_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
