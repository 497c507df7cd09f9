#pragma once
// Dialog 120: the modeless window of a PC copy or move, with the operation as its title and
// the source and destination. The copy thread's view creates it and drops it at the end.
#include <QDialog>
#include <string>

class QLabel;

class CCopyDialog : public QDialog {
public:
    enum ControlId { IDC_EXTRA = 32779 };
    static constexpr int kTemplateId = 120;

    CCopyDialog();
    ~CCopyDialog() override;

    // `title` is "Copy" or "Move"; the texts are the shortened paths (bytes).
    void ShowCopyProgress(const std::string& title, const std::string& source,
                          const std::string& destination);

private:
    QLabel* AddText(const QString& text, int left, int top, int right, int bottom);
};
