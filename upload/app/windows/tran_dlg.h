#pragma once
// CCTranDlg, dialog 195: the modeless progress dialog of a K7 transfer. Its worker reports
// status codes with their texts (0x7E8) and percentages (0x7E9); OK and Cancel, in one place,
// signal the cancel event of the K7 transfers' event block and hide the dialog. DoModal runs no
// modal loop: it waits (on the worker's thread) until OK or Cancel was pressed.
//
// The reports may come from any thread: they reach the dialog as queued calls carrying their
// text by value, so a worker never waits for the user-interface thread.
#include <QDialog>
#include <atomic>
#include <functional>
#include <string>

#include "platform/ui/posted_message.h"

class QLabel;
class QProgressBar;
class QPushButton;

// 0x7E8 as a K7 worker posts it: wParam the status code, lParam a string-table id (0 when the
// message carries a text of its own, UTF-8).
class TransferStatusMessage : public platform::ui::PostedMessage {
public:
    TransferStatusMessage(int code, unsigned string_id, std::string text)
        : PostedMessage(0x7E8, uintptr_t(code), intptr_t(string_id)), text_(std::move(text)) {}
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

class CCTranDlg : public QDialog {
public:
    enum ControlId { IDC_PROGRESS = 1220, IDC_STATUS = 1221 };
    enum : unsigned { WM_TRANSFER_STATUS = 0x7E8, WM_TRANSFER_PROGRESS = 0x7E9 };
    static constexpr int kTemplateId = 195;

    explicit CCTranDlg(QWidget* parent = nullptr);
    ~CCTranDlg() override;

    // The modeless window, centred on its parent, captioned "system software uploading".
    bool Create();
    // Shows Cancel, then the buttons and the bar the status code asks for, then the text (UTF-8).
    // From any thread.
    void ShowStatus(int code, const std::string& text);
    // 0x7E8 and 0x7E9 as the worker sends them; from any thread.
    void OnStatus(int code, const std::string& text) { ShowStatus(code, text); }
    void OnProgress(int percent);
    // OK and Cancel; from any thread (the window changes on its own).
    void OnBnClickedOk();
    void OnBnClickedCancel();
    // Where OK (true) and Cancel (false) go: the K7 engine's transfer, which tells an
    // acknowledgement from a cancel. Without one they signal the K7 event block's cancel event.
    void SetPressHandler(std::function<void(bool ok)> handler) { press_ = std::move(handler); }
    // Without the K7 event block at once; else until OK or Cancel signalled its cancel event,
    // in waits of 100 ms with 100 ms of sleep after each. IDOK when OK was pressed, else IDCANCEL.
    int DoModal();

    std::atomic<int> m_bOK{0};
    std::atomic<int> m_bCancel{0};

protected:
    void reject() override { OnBnClickedCancel(); }
    // The posted 0x7E8 (TransferStatusMessage) and 0x7E9 (wParam the percentage).
    bool event(QEvent* event) override;

private:
    void ApplyStatus(int code, const QString& text);
    void ApplyProgress(int percent);
    void Pressed(bool ok);

    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::function<void(bool)> press_;
};
