#pragma once
// CDLGGasGauge, dialog 107 "uploading…": the modeless gauge the remote-call engine shows while it
// connects, deletes, loads and re-initialises. A text line, a progress bar with its percent
// text, three icons in one place (delete 139, program 2, connect 127) and Cancel, which tells
// the owner view (WM_CANCEL_TRANSFER, wParam 2); the engine closes the gauge itself. Controls
// are named by id; the icons by their icon id after "icon" ("icon139"), since the program
// icon's id is Cancel's too.
#include <QDialog>
#include <string>

#include "upload/engine/engine_host.h"

class CSwdlView;
class QLabel;
class QProgressBar;
class QPushButton;

class CDLGGasGauge : public QDialog, public ulmar::GaugeWindow {
public:
    enum ControlId {
        IDC_TEXT = 1011,
        IDC_PROGRESS = 1135,
        IDC_PERCENT = 1159,
        IDI_DELETE = 139,
        IDI_PROGRAM = 2,
        IDI_CONNECT = 127,
    };
    // The object name of the icon `id`.
    static QString IconName(int id) { return QStringLiteral("icon%1").arg(id); }
    static constexpr int kTemplateId = 107;

    explicit CDLGGasGauge(CSwdlView* owner);
    ~CDLGGasGauge() override;

    // The modeless window over the main window, centred on the owner view; its bar and percent
    // text hidden.
    bool Create();

    // GaugeWindow (texts are the program's bytes)
    void EnableProgress() override { m_bProgress = true; }
    void Start(unsigned total, const std::string& name) override;
    void SetProgress(unsigned done) override;
    void SetText(const std::string& text) override;
    void ShowConnectIcon(bool show) override;
    void ShowDeleteIcon(bool show) override;
    void ShowProgressBar(bool show) override;
    void ShowProgramIcon(bool show) override;
    void EnableCancel(bool enable) override;
    void SetCaption(const std::string& caption) override;
    void Redraw() override;

    // Cancel and the close box: the owner view is told; the gauge stays.
    void OnCancel();

    int Total() const { return m_nTotal; }
    bool ProgressMode() const { return m_bProgress; }

protected:
    void reject() override { OnCancel(); }
    void closeEvent(QCloseEvent* event) override;

private:
    CSwdlView* m_pOwner;
    QProgressBar* m_pProgress = nullptr;
    int m_nTotal = 1;
    bool m_bProgress = false;
    std::string m_strFileName;

    QLabel* text_ = nullptr;
    QLabel* percent_ = nullptr;
    QLabel* delete_icon_ = nullptr;
    QLabel* program_icon_ = nullptr;
    QLabel* connect_icon_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
