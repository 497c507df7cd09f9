#pragma once
// CSwdlView, the one view of the upload program: no content of its own, it is the command
// target. It decides the instrument kind from the instrument registered on the selected port,
// runs the port settings sheet and the transfer commands, starts a transfer on
// WM_START_TRANSFER and cancels one on WM_CANCEL_TRANSFER (posted events).
#include <QWidget>
#include <memory>
#include <string>

#include "platform/ui/document.h"
#include "upload/app/core/install_groups.h"

class CSwdlDoc;
class CloseDuringTransfer;
class CMainFrame;
class CDLGGasGauge;
class CCTranDlg;
class CKRVDownload;
class QTimer;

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

    // The maintenance commands; each does nothing while a transfer runs.
    void OnViewApplication();
    void OnDeleteApplication();
    void OnDeleteSystemLanguage();
    void OnMemoryManagement();
    void OnOfflineMode();
    void OnSaveConfiguration();
    // The update handler of each command of the view: its enabling rule from the kind and the
    // busy flag (core/command_states.h).
    void OnUpdateTransferFiles(platform::ui::CmdUI& ui);
    void OnUpdateViewApplication(platform::ui::CmdUI& ui);
    void OnUpdateDeleteApplication(platform::ui::CmdUI& ui);
    void OnUpdateDeleteSystemLanguage(platform::ui::CmdUI& ui);
    void OnUpdateMemoryManagement(platform::ui::CmdUI& ui);
    void OnUpdateOfflineMode(platform::ui::CmdUI& ui);
    void OnUpdateSaveConfiguration(platform::ui::CmdUI& ui);
    void OnUpdatePortSettings(platform::ui::CmdUI& ui);
    // The view's commands through the frame's route: each id to its handler and its update
    // handler (above), by the view's table.
    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(platform::ui::CmdUI& ui) override;
    // The frame's update pass over every command (menus, tool bar and accelerators follow it);
    // the view runs it whenever the kind or the busy flag changes.
    void UpdateCommandUI();

    // The busy flag for the life of a command: 1 from construction, the previous value after,
    // with the commands' enabling updated both times. Meanwhile closing the main frame asks
    // first (CloseDuringTransfer).
    class TransferRunning {
    public:
        explicit TransferRunning(CSwdlView& view);
        ~TransferRunning();
        TransferRunning(const TransferRunning&) = delete;
        TransferRunning& operator=(const TransferRunning&) = delete;

        // The user chose to cancel and close: the command goes no further.
        bool CloseRequested() const;

    private:
        CSwdlView& view_;
        int previous_;
        std::unique_ptr<CloseDuringTransfer> close_;
    };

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
    // The rule of command `id` into `ui`.
    void UpdateByRule(platform::ui::CmdUI& ui, int id) const;
    // Sets the kind in the view and the document, and the enabling that follows it.
    void SetInstrumentKind(int kind);
    // The application's instrument texts and the status bar's two program panes for `name`.
    void ShowInstrument(const std::string& name);
    // Keeps the busy flag while the document's K7 worker runs, so that no second transfer can
    // start and free its engine; clears it once the worker has ended.
    void HoldBusyWhileK7Runs();
    void StartTransferOfKind(CSwdlDoc& doc);
    // A remote-call engine initialised for the document's instrument and connected; null when
    // there is none or connecting failed (the connect step has reported it).
    std::unique_ptr<CKRVDownload> ConnectEngine();

    QTimer* k7_watch_ = nullptr;
    CMainFrame* m_pFrame;
};
