#pragma once
// Where a window of the suite shows: centred over its owner, as CenterWindow places a dialog.
#include <QObject>
#include <QPointer>

#include "platform/ui/export.h"

class QWidget;

namespace platform::ui {

// Sizes `window` to its contents and centres it over `owner`, or on the primary screen without
// one (or when the owner is the window itself).
PLATFORM_UI_API void CenterOver(QWidget* window, const QWidget* owner);

// While it lives, keeps `window` centred over the top-level window of `owner` whenever that one
// moves or changes size: a dialog opened while its frame is still being placed (a hosted tool's
// first dialog, shown before the launcher has put the frame into its tab) goes along with it.
class PLATFORM_UI_API KeepCentredOver : public QObject {
public:
    KeepCentredOver(QWidget* window, QWidget* owner);
    ~KeepCentredOver() override;
    KeepCentredOver(const KeepCentredOver&) = delete;
    KeepCentredOver& operator=(const KeepCentredOver&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> owner_;
};

}  // namespace platform::ui
