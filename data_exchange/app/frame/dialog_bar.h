#pragma once
// A bar of the main frame made from an empty template: the frame or a subclass adds its
// controls. Aligned at the top of the frame, it draws a 3D border along its bottom edge.
#include <QWidget>

class CDialogBar : public QWidget {
public:
    // `template_id` becomes the bar's id (its object name).
    CDialogBar(int template_id, QWidget* parent = nullptr);
    ~CDialogBar() override;

    // The height of the bottom border, below the controls.
    static constexpr int kBorderHeight = 2;

protected:
    void paintEvent(QPaintEvent* event) override;
};
