#pragma once
// The one property sheet of the suite: pages shown as tabs or as a wizard, with the hooks the
// pages of every program implement (OnInitDialog once, OnSetActive, OnKillActive, OnApply).
// The caller owns the sheet and its pages, as the pages outlive a run of the sheet.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <vector>

#include "platform/ui/export.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace platform::ui {

class PropertySheet;

class PLATFORM_UI_API PropertyPage : public QWidget {
public:
    explicit PropertyPage(const QString& title, QWidget* parent = nullptr);
    ~PropertyPage() override;

    QString Title() const { return title_; }
    PropertySheet* Sheet() const { return sheet_; }
    bool Initialized() const { return initialized_; }

    // Once, when the sheet first shows the page. False leaves the page as it is.
    virtual bool OnInitDialog() { return true; }
    // The page becomes the current one; false refuses (the sheet stays where it was).
    virtual bool OnSetActive() { return true; }
    // The page stops being current (another tab, OK); false keeps it current.
    virtual bool OnKillActive() { return true; }
    // OK or Apply; false keeps the sheet open.
    virtual bool OnApply() { return true; }
    virtual void OnCancel() {}
    // Wizard steps; false stays on the page.
    virtual bool OnWizardNext() { return true; }
    virtual bool OnWizardBack() { return true; }
    virtual bool OnWizardFinish() { return OnApply(); }

private:
    friend class PropertySheet;
    QString title_;
    PropertySheet* sheet_ = nullptr;
    bool initialized_ = false;
};

class PLATFORM_UI_API PropertySheet : public QDialog {
public:
    enum class Style { Tabs, Wizard };
    // Button ids of the sheet, as object names.
    enum ButtonId {
        kOk = 1,
        kCancel = 2,
        kApply = 12321,
        kBack = 12323,
        kNext = 12324,
        kFinish = 12325,
        kHelp = 57670
    };
    // What a wizard page offers (SetWizardButtons): Back, Next, Finish in place of Next, or a
    // Finish that is shown but cannot be pressed.
    enum WizardButton : unsigned {
        kWizBack = 1,
        kWizNext = 2,
        kWizFinish = 4,
        kWizDisabledFinish = 8
    };

    explicit PropertySheet(const QString& caption, QWidget* parent = nullptr,
                           Style style = Style::Tabs);
    ~PropertySheet() override;

    void AddPage(PropertyPage* page);
    int PageCount() const { return int(pages_.size()); }
    PropertyPage* Page(int index) const;
    PropertyPage* ActivePage() const;
    int ActiveIndex() const { return active_; }
    bool SetActivePage(int index);
    // The page, when it is one of the sheet's: a wizard page that moves the user itself does
    // this and then refuses the step (its OnWizardNext or OnWizardBack returns false).
    bool SetActivePage(PropertyPage* page);
    int IndexOf(const PropertyPage* page) const;

    // Wizard style: the buttons of `flags` (WizardButton). Once a page has set them, the sheet
    // stops choosing them by the page's place. The wizard shows the active page's title above
    // it, and in the title bar when the sheet has no caption of its own.
    void SetWizardButtons(unsigned flags);

    // Runs the sheet modally; IDOK (1), IDCANCEL (2) or the value given to EndDialog. Runs
    // OnInitDialog before the first page is shown and OnDestroy after the window is gone.
    virtual int DoModal();
    virtual bool OnInitDialog();
    virtual void OnDestroy() {}
    // Cancel, Escape and the close box: every shown page cancels.
    void reject() override;

    void ShowApplyButton(bool show);
    void ShowHelpButton(bool show);
    QPushButton* Button(ButtonId id) const;

    // What the OK button does: the active page lets go, every shown page applies; false (a
    // page refused) keeps the sheet open.
    bool ApplyAll();
    // The page ends the sheet as with OK.
    void EndOk() { done(QDialog::Accepted); }
    // The page ends the sheet with its own result.
    void EndDialog(int result) { done(result); }

private:
    void OnOkClicked();
    void OnTabChanged(int index);
    void OnNext();
    void OnBack();
    void OnFinish();
    void UpdateWizardButtons();
    void DetachPages();

    Style style_;
    QString caption_;
    bool pages_set_buttons_ = false;
    QTabWidget* tabs_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QLabel* heading_ = nullptr;  // the wizard page's title
    std::vector<QPointer<PropertyPage>> pages_;
    int active_ = -1;
    bool switching_ = false;
};

}  // namespace platform::ui
