#pragma once
// CAboutDlg, dialog 100: the program's icon, "Dorvek V3.2", the build date and "Ok", under
// the caption "About DORVEK".
#include <QDialog>

class CAboutDlg : public QDialog {
public:
    static constexpr int IDD = 100;
    explicit CAboutDlg(QWidget* parent = nullptr);
};
