#pragma once
// CDLGWork, dialog 180 "search file": the small tool window the file dialogs and the install
// wizard show while they look through folders for upload files. Its callers set the text line
// 1156 to the item being searched and drive the bar 1158 themselves (range 0 to the number of
// items, one step per item). It never takes the keyboard focus.
#include <QDialog>

class QLabel;
class QProgressBar;

class CDLGWork : public QDialog {
public:
    enum ControlId { IDC_TEXT = 1156, IDC_PROGRESS = 1158 };
    static constexpr int kTemplateId = 180;

    CDLGWork();
    ~CDLGWork() override;

    // The modeless window in `parent`, or in the main window when that is none; false when no
    // window could be made.
    bool Create(QWidget* parent);

    void SetText(const QString& text);
    QProgressBar* m_Progress = nullptr;

private:
    QLabel* text_ = nullptr;
};
