#pragma once
// CButtonST, the owner-draw flat push button: caption on the window colour, a raised frame
// under the pointer, a sunken one while pressed.
#include <QPushButton>

class CButtonST : public QPushButton {
public:
    explicit CButtonST(const QString& text, QWidget* parent = nullptr);

    // Whether the pointer is over the button (its raised look).
    bool IsHot() const { return hot_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hot_ = false;
};
