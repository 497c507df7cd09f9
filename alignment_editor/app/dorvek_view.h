#pragma once
// CDorvekView, form 101, the communication form: opens and closes the USB link, chooses the
// data type and the direction, lists what the instrument sent and what is loaded for sending,
// and shows the link's log. The lists and the link are the document's. The link thread's news
// arrive as posted messages; the form changes the document and its widgets only on its own
// thread.
#include <QWidget>
#include <mutex>
#include <string>
#include <vector>

#include "alignment_editor/link/stakeout_link.h"
#include "platform/ui/document.h"

class CButtonST;
class CDorvekDoc;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;

class CDorvekView : public QWidget, public platform::ui::View, public dorvek::LinkListener {
public:
    static constexpr int IDD = 101;
    enum : int {
        IDC_RECEIVED_LIST = 1003,
        IDC_OPEN_PORT = 1005,
        IDC_SEND_LIST = 1008,
        IDC_SEND_DATA = 1010,
        IDC_CLEAR_DATA = 1011,
        IDC_SEND = 1012,
        IDC_RECEIVE = 1013,
        IDC_DATA_TYPE = 1014,
        IDC_SAVE = 1017,
        IDC_FILE_PATH = 1018,
        IDC_BROWSE = 1019,
        IDC_LOG = 1042,
    };
    // WM_USER+1: the link thread left records or log text in the form's mailbox.
    static constexpr unsigned kMsgLinkNews = 1;

    // The form over `document`, which outlives it; it takes the link thread's reports while it
    // lives.
    explicit CDorvekView(CDorvekDoc& document, QWidget* parent = nullptr);
    // Closes the link (connected flag 0, the thread joined, the connection deleted).
    ~CDorvekView() override;

    void OnInitialUpdate() override;
    // Print (Ctrl+P) while the form is shown: the form view's standard printing.
    bool OnCmdMsg(int id) override;

    void ToggleLink();
    void SelectReceive();
    void SelectSend();
    void SelectDataType();
    void StartSending();
    void OnClearData();
    void OnBrowse();
    void OnSave();
    void OnFilePrint();
    // The closed state after the link was closed (Close Port, or a form switch).
    void ShowClosedState();

    // dorvek::LinkListener, on the link thread: into the mailbox, then a posted message.
    void OnRecordReceived(const std::string& entry) override;
    void OnLogAppend(const std::string& text) override;

protected:
    bool event(QEvent* event) override;

private:
    struct News {
        bool record;
        std::string text;
    };
    void Post(News news);
    void TakeNews();
    void AppendLog(const std::string& text);
    void FillDataTypes(bool all);
    std::string SelectedType() const;
    void EnableIds(std::initializer_list<int> ids, bool enable);

    CDorvekDoc& m_doc;
    dorvek::StakeoutLink& m_link;  // the document's

    std::mutex news_mutex_;
    std::vector<News> news_;

    CButtonST* m_openPort = nullptr;
    QComboBox* m_dataType = nullptr;
    QRadioButton* m_receive = nullptr;
    QRadioButton* m_send = nullptr;
    QLineEdit* m_filePath = nullptr;
    QListWidget* m_receivedList = nullptr;
    QListWidget* m_sendList = nullptr;
    QPlainTextEdit* m_log = nullptr;
};
