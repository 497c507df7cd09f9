#pragma once
// The program's modal dialogs (deletion, memory, the file dialogs): DoModal runs OnInitDialog
// before the window shows, and an initialisation that ends the dialog (EndDialog) returns its
// result without showing it; PostNcDestroy runs once the window has gone, still inside DoModal.
// Several keep the standard OK and Cancel hidden and show buttons of their own; Enter still
// goes to the standard OK, and only while it is enabled. None of them writes the launcher's
// "Active" value.
#include <QDialog>
#include <optional>

class QPushButton;

namespace ulmar::ui {

class InstrumentDialog : public QDialog {
public:
    InstrumentDialog(int template_id, const QString& caption);

    // OnInitDialog, then the modal run: IDOK, IDCANCEL or the value given to EndDialog (-1 when
    // the initialisation ended the dialog).
    int DoModal();
    // Ends the dialog with `result`: at once when it runs, else before it shows.
    void EndDialog(int result);
    bool Ended() const { return ended_.has_value(); }

    virtual bool OnInitDialog() { return true; }
    virtual void OnOK() { EndDialog(1); }
    virtual void OnCancel() { EndDialog(2); }
    virtual void PostNcDestroy() {}

    // The standard OK (id 1) and Cancel (id 2).
    QPushButton* StandardOk() const { return ok_; }
    QPushButton* StandardCancel() const { return cancel_; }

protected:
    // Adds the standard buttons, hidden ("Delete"/"Close" and "Cancel" as the template says).
    void AddHiddenStandardButtons(const QString& ok_text, const QString& cancel_text);
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override { OnCancel(); }

private:
    std::optional<int> ended_;
    bool running_ = false;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace ulmar::ui
