#pragma once
// Dialog 106: the caption-less window a driver shows while it wakes and identifies an
// instrument, with the picture of the instrument registered on the selected port. "Active" is
// 0 while it is up, so the launcher leaves the tool alone meanwhile.
#include <QDialog>
#include <optional>
#include <string>

#include "hosting/active_bracket.h"

class QLabel;
class QPushButton;

class CInitComDlg : public QDialog {
public:
    enum ControlId { IDC_TEXT1 = 1015, IDC_TEXT2 = 1016, IDC_PICTURE = 1017 };
    static constexpr int kTemplateId = 106;

    // The window centres over `owner` when one is given, else on the screen.
    explicit CInitComDlg(QWidget* owner = nullptr);
    ~CInitComDlg() override;  // "Active" back to 1 when it was still up

    // The two text lines, bytes; a driver may change them and call UpdateTexts.
    std::string m_strText1;
    std::string m_strText2;

    // Clears and shows both texts and writes "Active" 0; the window itself stays hidden.
    bool Create();
    // Picks the picture, shows the window centred with the two texts. Returns 1.
    int SetTexts(const std::string& first, const std::string& second);
    int SetTextIds(unsigned first_id, unsigned second_id);
    // Hides the window and writes "Active" 1. Returns 1.
    int Hide();
    // Shows the two text members.
    void UpdateTexts();

private:
    void CenterWindow();

    QWidget* owner_ = nullptr;
    QLabel* text1_ = nullptr;
    QLabel* text2_ = nullptr;
    QLabel* picture_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::optional<ActiveBracket> active_;
};
