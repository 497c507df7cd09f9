#pragma once
// The modeless progress windows of a driver's transfers: 105 for the serial drivers (a line or
// block counter), 104 for the card drivers and 182 for the level's card (bytes of the current
// file). A driver makes one at its first transfer and keeps it, hidden between transfers; its
// worker reports through posted messages (TransferWindowLink) and Cancel stops the worker.
// "Active" is 0 from BeginTransfer until the transfer ends, cancelled or not.
#include <QDialog>
#include <optional>
#include <string>

#include "data_exchange/drivers/transfer_windows.h"
#include "hosting/active_bracket.h"

class QLabel;
class QProgressBar;

class CProgressDlg : public QDialog {
public:
    // `owner` is the window the dialog centres on (the main frame); it is no parent.
    explicit CProgressDlg(int template_id, QWidget* owner = nullptr);
    ~CProgressDlg() override;  // as WM_DESTROY: stops a running worker first

    // Writes "Active" 0. The argument is not used.
    virtual bool BeginTransfer(int counter);
    // Writes "Active" 1.
    virtual bool EndTransfer();
    // Sets the title to string `id`; false (title unchanged) when the table lacks it.
    bool SetTitle(unsigned id);
    void CenterOnOwner();

    // Empties the driver's job queue, stops its worker (waiting for its done event), ends the
    // transfer's "Active" 0 and closes the window with IDCANCEL.
    void reject() override;

protected:
    void StopWorker();
    bool event(QEvent* event) override;
    // A posted WM_USER+n; true when handled.
    virtual bool OnPostedMessage(unsigned message, uintptr_t wparam, intptr_t lparam,
                                 const QEvent* event);

    travan::WorkerControl* driver_ = nullptr;
    QWidget* owner_ = nullptr;
    QProgressBar* bar_ = nullptr;
    bool created_ = false;

private:
    std::optional<ActiveBracket> active_;
};

class CProgressKRV100 : public CProgressDlg {
public:
    enum ControlId {
        IDC_FILE_TYPE = 1008,
        IDC_SOURCE = 1009,
        IDC_TARGET = 1010,
        IDC_COUNTER = 1011,
        IDC_BAR = 1012,
    };
    static constexpr int kTemplateId = 105;

    explicit CProgressKRV100(QWidget* owner = nullptr);

    std::string m_strCounter;  // bytes
    std::string m_strFileType;
    std::string m_strTarget;
    std::string m_strSource;

    // Makes the window ready for `driver`; the source text keeps its value.
    bool Open(travan::WorkerControl* driver);
    // Centres and shows the window with the counter, redraws it at once, then BeginTransfer.
    void ShowCounter(unsigned counter);
    bool SetSourceLabel(const std::string& path);
    bool SetTargetLabel(const std::string& path);
    bool EndTransfer() override;
    void UpdateControls();

protected:
    bool OnPostedMessage(unsigned message, uintptr_t wparam, intptr_t lparam,
                         const QEvent* event) override;

private:
    QLabel* counter_ = nullptr;
    QLabel* file_type_ = nullptr;
    QLabel* target_ = nullptr;
    QLabel* source_ = nullptr;
};

// The card transfers' window; CProgressQVL is the same with its own template and bar id.
class CProgressKRV1000 : public CProgressDlg {
public:
    enum ControlId {
        IDC_FILE_TYPE = 1008,
        IDC_SOURCE = 1009,
        IDC_TARGET = 1010,
        IDC_BYTES = 1019,
        IDC_BAR = 1020,
    };
    static constexpr int kTemplateId = 104;

    explicit CProgressKRV1000(QWidget* owner = nullptr);

    std::string m_strFileType;  // bytes
    std::string m_strBytes;
    std::string m_strSource;
    std::string m_strTarget;

    // Makes the window ready for `driver` with all texts empty.
    bool Open(travan::WorkerControl* driver);
    bool EndTransfer() override;
    void SetBar(int percent);
    void UpdateControls();

protected:
    CProgressKRV1000(int template_id, int bar_id, QWidget* owner);
    bool OnPostedMessage(unsigned message, uintptr_t wparam, intptr_t lparam,
                         const QEvent* event) override;

private:
    QLabel* file_type_ = nullptr;
    QLabel* bytes_ = nullptr;
    QLabel* source_ = nullptr;
    QLabel* target_ = nullptr;
};

class CProgressQVL : public CProgressKRV1000 {
public:
    enum { IDC_BAR = 1004 };
    static constexpr int kTemplateId = 182;
    explicit CProgressQVL(QWidget* owner = nullptr);
};

namespace travan::ui {

// The Qt side of TransferWindowLink: posts each report to `window` as an event that carries
// its data, so a report may outlive the worker's own blocks. The window outlives the worker:
// its driver joins the worker before the window goes.
class PostingWindowLink : public TransferWindowLink {
public:
    explicit PostingWindowLink(QObject* window) : window_(window) {}
    void PostCounter(unsigned message, uint64_t done, uint64_t size) override;
    void PostFileStart(uint64_t size, const ProgressFile& file) override;
    void PostDeleted(const std::string& name) override;

private:
    QObject* window_;
};

// The events behind WM_USER+8 and WM_USER+9.
ProgressFile FileStartOf(const QEvent* event);
std::string DeletedNameOf(const QEvent* event);

}  // namespace travan::ui
