#pragma once
// The modal-loop hook and the destroy hook that every dialog of a hosted tool takes: "Active" is
// 0 from before the modal loop starts until the dialog's window goes, whichever button or key
// closed it, so the launcher swallows its input and waits meanwhile.
#include <QDialog>

namespace hosting::ui {

class HookedDialog : public QDialog {
public:
    explicit HookedDialog(QWidget* parent = nullptr);
    ~HookedDialog() override;

    // Writes "Active" 0, runs the modal loop and returns its result: IDOK for an accepted
    // dialog, IDCANCEL for a rejected one, else the value handed to done() (IDYES, IDNO, ...).
    virtual int DoModal();

protected:
    // The destroy hook: "Active" 1. Runs once per modal run, when the window goes. A dialog
    // destroyed while open runs only this base hook (its override is gone by then): an override
    // keeps its own cleanup in its destructor as well.
    virtual void OnDestroy();
    void hideEvent(QHideEvent* event) override;

private:
    void EndModalBracket();

    bool in_modal_ = false;
};

}  // namespace hosting::ui
