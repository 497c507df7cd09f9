#pragma once
// CSwdlView, the one view of the upload program: no content of its own, it is the command
// target. It decides the instrument kind from the instrument registered on the selected port,
// runs the port settings sheet and the transfer commands, starts a transfer on
// WM_START_TRANSFER and cancels one on WM_CANCEL_TRANSFER (posted events).
#include <QWidget>
#include <string>

#include "platform/ui/document.h"
#include "upload/app/core/install_groups.h"

class CSwdlDoc;
class CMainFrame;
class CDLGGasGauge;
class CCTranDlg;
class CKRVDownload;

class CSwdlView : public QWidget, public platform::ui::View {
public:
    enum : unsigned {
        WM_START_TRANSFER = 0x560,   // both parameters 0
        WM_CANCEL_TRANSFER = 0x561,  // wParam 2, lParam 0
    };

    explicit CSwdlView(CMainFrame* frame);
    ~CSwdlView() override;

    CSwdlDoc* GetDocument() const;
    CMainFrame* Frame() const { return m_pFrame; }

    void OnInitialUpdate() override;
    void OnPortSettings();
    void OnTransferFiles();
    // WM_START_TRANSFER and WM_CANCEL_TRANSFER; both return 0.
    long OnStartTransfer();
    long OnTransferCancelled();

    // The uploads after the install wizard's Finish, group by group.
    void RunUploadSequence(const ulmar::InstallSelection& selection);
    // "no" when the instrument has no WideSweep hardware (or the query fails); needs an open
    // remote-call connection of `engine`.
    std::string GetWideSweepState(CKRVDownload& engine);

    int m_nInstrumentKind = 100;
    int m_bTransferRunning = 0;
    CDLGGasGauge* m_pGauge = nullptr;
    CCTranDlg* m_pTransferDialog = nullptr;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The WideSweep check of the upload sequence: false ends the command.
    bool CheckWideSweep();

    CMainFrame* m_pFrame;
};
