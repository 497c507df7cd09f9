#pragma once
// Dialog 108: a Yes/No warning about an unexpected destination, four texts filled by the
// caller. It writes no "Active" of its own.
#include <QDialog>
#include <string>

class QLabel;

class CLocationWarning : public QDialog {
public:
    static constexpr int kTemplateId = 108;
    static constexpr int kTextIds[4] = {1014, 1010, 1018, 1017};

    explicit CLocationWarning(QWidget* parent = nullptr);
    ~CLocationWarning() override;

    // The four texts in the order of kTextIds, bytes as every text of the program.
    std::string m_strTexts[4];

    // IDYES or IDNO; closing the window or Escape answers No.
    int DoModal();
    bool OnInitDialog();

private:
    QLabel* labels_[4] = {};
};
