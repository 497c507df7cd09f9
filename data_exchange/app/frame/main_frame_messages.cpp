// The frame as the workers' mailbox (posted WM_USER messages) and its port settings command.
#include <QApplication>
#include <string>

#include "data_exchange/app/frame/main_frame.h"
#include "data_exchange/app/travan_strings.h"
#include "data_exchange/app/tree/drive_view.h"
#include "hosting/active_flags.h"
#include "platform/message_box.h"
#include "platform/ui/posted_message.h"
#include "settings/af_ini.h"
#include "settings/ui/com_settings_page.h"

using platform::ui::PostedMessage;
using platform::ui::WM_USER;

bool CMainFrame::event(QEvent* event) {
    if (event->type() < QEvent::User) return DocumentFrame::event(event);
    const auto* message = dynamic_cast<const PostedMessage*>(event);
    if (!message) return DocumentFrame::event(event);
    const int wparam = int(message->wparam());
    switch (message->message()) {
        case WM_USER + kMsgActivate:
        case WM_USER + kMsgActivateSend:
        case WM_USER + kMsgActivateDelete:
            OnActivateRequest();
            return true;
        case WM_USER + kMsgTimeout:
            OnTimeoutMessage();
            return true;
        case WM_USER + kMsgSuspendDrive:
            OnSuspendDriveRefresh(wparam);
            return true;
        case WM_USER + kMsgResumeDrive:
            OnResumeDriveRefresh(wparam);
            return true;
        case WM_USER + kMsgForwardRight:
            OnForwardToRightView(wparam);
            return true;
        default:
            return DocumentFrame::event(event);
    }
}

void CMainFrame::OnActivateRequest() {
    raise();  // activation alone does not bring the window to the top on every window system
    activateWindow();
}

void CMainFrame::OnTimeoutMessage() {
    // No "Active" bracket: the launcher keeps treating the program as idle meanwhile.
    platform::MessageBox(travan::Strings(), travan::IDS_COMM_TIMEOUT,
                         travan::Strings().Load(travan::IDS_ERROR),
                         platform::MB_ICONSTOP | platform::MB_OK);
}

void CMainFrame::OnSuspendDriveRefresh(int drive_index) {
    BeginDriveOperation(m_pRightView, drive_index);
}

void CMainFrame::OnResumeDriveRefresh(int drive_index) {
    EndDriveOperation(m_pRightView, drive_index);
}

void CMainFrame::OnForwardToRightView(int drive_index) {
    m_pRightView->OnDriveChanged(drive_index);
}

void CMainFrame::OnPortSettings() {
    const std::string caption = travan::Strings().Load(travan::IDS_COMM_SETTINGS);
    CComSettingsPage page;
    page.SetMode(0);  // the serial-line settings are the user's to change here
    CMySheet sheet(caption.c_str(), this);
    sheet.AddPage(&page);
    sheet.RemoveApplyButton(1);  // no Apply and no Help
    if (sheet.DoModal() == platform::IDOK) {
        SetLauncherActiveFlag(1);
        unsigned port = 0;
        std::string instrument;
        if (CAfIni::GetSelectedPortInstrument(port, instrument) && !instrument.empty()) {
            m_pLeftView->Refresh(2, 1, int(port));
            m_pLeftView->ClearPortRefreshFlags();  // no port asks again at its first expansion
        }
    }
    SetLauncherActiveFlag(1);
}
