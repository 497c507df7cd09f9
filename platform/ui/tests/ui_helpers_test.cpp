/*
 * Checks Qt helpers for byte text, numbered controls and message boxes, and above all the property
 * sheet that shows pages as tabs or as a wizard. A modal call returns only when its window closes,
 * so a test first queues its clicks and checks with Soon() and then enters the modal loop, which
 * runs them. The pages count the hooks the sheet calls and can refuse a step, which shows which
 * pages were activated, left or applied. The pages are locals declared before the sheet, which
 * only borrows them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <vector>

#include "platform/testing/qt_app.h"
#include "platform/ui/control_id.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/qt_message_box.h"
#include "platform/ui/qt_text.h"

namespace ui = platform::ui;

namespace {

QApplication& App() {
    return platform::testing::QtApp("platform_ui_tests");
}

// A page that records its hooks and refuses where told.
class ProbePage : public ui::PropertyPage {
public:
    using PropertyPage::PropertyPage;
    bool OnInitDialog() override {
        ++inits;
        return true;
    }
    bool OnSetActive() override {
        ++activations;
        return true;
    }
    // Counted before the answer is given, so a refused attempt to leave counts too.
    bool OnKillActive() override {
        ++leaves;
        return allow_leave;
    }
    // Refused attempts count here as well: one refusal followed by a success makes 2.
    bool OnApply() override {
        ++applies;
        return allow_apply;
    }
    int inits = 0, activations = 0, leaves = 0, applies = 0;
    bool allow_leave = true, allow_apply = true;
};

// Runs `action` once the modal loop that follows is running.
void Soon(std::function<void()> action) {
    // A zero timer fires only once an event loop runs, so this must be called before the modal
    // call. The action often captures locals by reference, and they must live until that loop has
    // ended.
    QTimer::singleShot(0, std::move(action));
}

}  // namespace

TEST(QtText, Cp1252RoundTripAndUnmappable) {
    App();
    // In code page 1252 byte 0x80 is the euro sign and 0xB0 the degree sign. The space also ends
    // the \x80 escape, which would otherwise take in the digit 5.
    EXPECT_EQ(ui::FromBytes("\x80 5\xB0"), QString::fromUtf8("€ 5°"));
    EXPECT_EQ(ui::ToBytes(QString::fromUtf8("€ 5°")), "\x80 5\xB0");
    // A character the code page lacks becomes a question mark, so the way to bytes can lose text.
    EXPECT_EQ(ui::ToBytes(QString::fromUtf8("空")), "?");
}

TEST(ControlIds, FoundByNumber) {
    App();
    QWidget dialog;
    // WithId hands back the widget it was given, so creating, numbering and keeping the pointer
    // fit in one expression.
    auto* combo = ui::WithId(new QComboBox(&dialog), 1039);
    EXPECT_EQ(ui::Control<QComboBox>(&dialog, 1039), combo);
    // A number that no control carries gives null, so callers have to check when the control may
    // be absent.
    EXPECT_EQ(ui::Control<QComboBox>(&dialog, 1036), nullptr);
    ui::EnableControl(&dialog, 1039, false);
    EXPECT_FALSE(combo->isEnabled());
}

TEST(PropertySheet, OkStaysOpenWhileAPageRefusesAndPagesOutliveTheSheet) {
    App();
    ProbePage first("First"), second("Second");
    first.allow_apply = false;
    int result = 0;
    {
        // The inner block destroys the sheet before the pages are checked. They are stack objects,
        // so a sheet that still had them as children would delete memory it must not.
        ui::PropertySheet sheet("Sheet");
        sheet.AddPage(&first);
        sheet.AddPage(&second);
        Soon([&] {
            sheet.Button(ui::PropertySheet::kOk)->click();  // refused: still open
            EXPECT_TRUE(sheet.isVisible());
            EXPECT_EQ(second.inits, 0);  // never shown, never applied
            first.allow_apply = true;
            sheet.Button(ui::PropertySheet::kOk)->click();
        });
        result = sheet.DoModal();
    }
    EXPECT_EQ(result, platform::IDOK);
    EXPECT_EQ(first.inits, 1);
    // One for each click on OK, the refused one included.
    EXPECT_EQ(first.applies, 2);
    EXPECT_EQ(second.applies, 0);
    EXPECT_EQ(first.parent(), nullptr);  // handed back, not deleted with the sheet
}

TEST(PropertySheet, PageThatRefusesToLeaveKeepsItsTab) {
    App();
    ProbePage first("First"), second("Second");
    ui::PropertySheet sheet("Sheet");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    first.allow_leave = false;
    Soon([&] {
        // The refusal is reported to the caller and the index stays at 0; once the page allows it,
        // the same call succeeds and initializes the second page for the first time.
        EXPECT_FALSE(sheet.SetActivePage(1));
        EXPECT_EQ(sheet.ActiveIndex(), 0);
        first.allow_leave = true;
        EXPECT_TRUE(sheet.SetActivePage(1));
        EXPECT_EQ(second.inits, 1);
        sheet.reject();
    });
    EXPECT_EQ(sheet.DoModal(), platform::IDCANCEL);
    EXPECT_EQ(first.applies + second.applies, 0);
}

TEST(PropertySheet, CancelAndTheSheetGoingAskNoPageAgain) {
    App();
    ProbePage first("First"), second("Second");
    {
        ui::PropertySheet sheet("Sheet");
        sheet.AddPage(&first);
        sheet.AddPage(&second);
        Soon([&] {
            ASSERT_TRUE(sheet.SetActivePage(1));
            second.allow_leave = false;  // as a page whose value is refused
            // OK asks the active page to leave before it applies anything. The refusal therefore
            // leaves both apply counts at 0, even though the first page had been shown.
            sheet.Button(ui::PropertySheet::kOk)->click();
            EXPECT_EQ(second.leaves, 1);
            // Cancel closes the sheet without asking, so the page that still refuses cannot hold
            // the user in it.
            sheet.Button(ui::PropertySheet::kCancel)->click();
        });
        EXPECT_EQ(sheet.DoModal(), platform::IDCANCEL);
    }
    // Taking the pages out of the closed sheet is no change of tabs: nobody is asked to leave.
    EXPECT_EQ(second.leaves, 1);
    EXPECT_EQ(first.leaves, 1);  // left once, for the second tab
    EXPECT_EQ(first.activations, 1);
    EXPECT_EQ(first.applies + second.applies, 0);
}

TEST(PropertySheet, WizardStepsThroughPagesAndFinishesOnTheLast) {
    App();
    class Step : public ProbePage {
    public:
        using ProbePage::ProbePage;
        // Returning false keeps the wizard on this page.
        bool OnWizardNext() override { return allow_next; }
        bool allow_next = true;
    };
    Step first("First"), second("Second");
    ui::PropertySheet sheet("Install", nullptr, ui::PropertySheet::Style::Wizard);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    Soon([&] {
        auto* back = sheet.Button(ui::PropertySheet::kBack);
        auto* next = sheet.Button(ui::PropertySheet::kNext);
        auto* finish = sheet.Button(ui::PropertySheet::kFinish);
        // With no buttons set by the page, the sheet chooses by position: Back is off on the first
        // page, and Finish takes the place of Next on the last.
        EXPECT_FALSE(back->isEnabled());
        EXPECT_FALSE(finish->isVisible());
        first.allow_next = false;
        next->click();  // the page holds the user back
        EXPECT_EQ(sheet.ActiveIndex(), 0);
        first.allow_next = true;
        next->click();
        EXPECT_EQ(sheet.ActiveIndex(), 1);
        EXPECT_TRUE(back->isEnabled());
        EXPECT_TRUE(finish->isVisible());
        EXPECT_FALSE(next->isVisible());
        finish->click();
    });
    EXPECT_EQ(sheet.DoModal(), platform::IDOK);
    EXPECT_EQ(second.applies, 1);  // finishing applies the last page
    // Next moved past the first page without applying it.
    EXPECT_EQ(first.applies, 0);
}

TEST(PropertySheet, WizardPagesSetTheirButtonsAndEndWithTheirOwnResult) {
    App();
    // A first page whose Back ends the wizard, and a last page that keeps Finish off.
    class Step : public ProbePage {
    public:
        using ProbePage::ProbePage;
        bool OnSetActive() override {
            // Set on each activation, so coming back to a page restores its own buttons.
            Sheet()->SetWizardButtons(buttons);
            return true;
        }
        bool OnWizardBack() override {
            // The wizard is already ending with 678 here, so false is returned to stop the sheet
            // from taking a step back as well.
            if (end_on_back) Sheet()->EndDialog(678);
            return !end_on_back;
        }
        unsigned buttons = 0;
        bool end_on_back = false;
    };
    Step first("First"), second("Second");
    first.buttons = ui::PropertySheet::kWizBack | ui::PropertySheet::kWizNext;
    first.end_on_back = true;
    second.buttons = ui::PropertySheet::kWizBack | ui::PropertySheet::kWizDisabledFinish;
    ui::PropertySheet sheet("Import", nullptr, ui::PropertySheet::Style::Wizard);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    Soon([&] {
        auto* back = sheet.Button(ui::PropertySheet::kBack);
        auto* finish = sheet.Button(ui::PropertySheet::kFinish);
        EXPECT_TRUE(back->isEnabled());  // the page's choice over the first page's default
        sheet.Button(ui::PropertySheet::kNext)->click();
        EXPECT_TRUE(finish->isVisible());
        EXPECT_FALSE(finish->isEnabled());
        EXPECT_FALSE(sheet.Button(ui::PropertySheet::kNext)->isVisible());
        // Buttons can also be changed while a page is shown, as when its input becomes complete;
        // this turns Finish on without a change of page.
        sheet.SetWizardButtons(ui::PropertySheet::kWizBack | ui::PropertySheet::kWizFinish);
        EXPECT_TRUE(finish->isEnabled());
        // The second page leaves end_on_back false, so this is an ordinary step from index 1 to 0.
        // The first page then turns its Back on again, which the next click needs.
        back->click();
        EXPECT_EQ(sheet.ActiveIndex(), 0);
        back->click();  // Back on the first page ends the wizard with the page's result
    });
    EXPECT_EQ(sheet.DoModal(), 678);
}

// Pages that choose their own way: a page shows the page it leads to and refuses the step,
// and sets the buttons it offers; the sheet then leaves the buttons to them.
TEST(PropertySheet, WizardPagesMoveThemselvesAndSetTheButtons) {
    App();
    class Route : public ProbePage {
    public:
        using ProbePage::ProbePage;
        bool OnSetActive() override {
            Sheet()->SetWizardButtons(buttons);
            return ProbePage::OnSetActive();
        }
        bool OnWizardNext() override {
            // The page has already moved the sheet, so it returns false; true would ask the sheet
            // for its own step on top of this one.
            Sheet()->SetActivePage(next);
            return false;
        }
        unsigned buttons = 0;
        // Not owned. It is set only for the first page, the only one whose Next is clicked.
        ui::PropertyPage* next = nullptr;
    };
    Route first("First"), skipped("Skipped"), last("Last");
    first.buttons = ui::PropertySheet::kWizNext;
    last.buttons = ui::PropertySheet::kWizBack | ui::PropertySheet::kWizFinish;
    first.next = &last;
    ui::PropertySheet sheet("", nullptr, ui::PropertySheet::Style::Wizard);
    sheet.AddPage(&first);
    sheet.AddPage(&skipped);
    sheet.AddPage(&last);
    // Indexes follow the order in which the pages were added; a null page gives -1.
    EXPECT_EQ(sheet.IndexOf(&last), 2);
    EXPECT_EQ(sheet.IndexOf(nullptr), -1);
    Soon([&] {
        auto* back = sheet.Button(ui::PropertySheet::kBack);
        auto* next = sheet.Button(ui::PropertySheet::kNext);
        auto* finish = sheet.Button(ui::PropertySheet::kFinish);
        EXPECT_EQ(sheet.windowTitle(), "First");  // no caption: the page's title
        EXPECT_FALSE(back->isEnabled());
        EXPECT_TRUE(next->isEnabled());
        // Goes from index 0 straight to 2; the page between is never activated.
        next->click();
        EXPECT_EQ(sheet.ActivePage(), &last);
        EXPECT_EQ(skipped.activations, 0);
        EXPECT_EQ(sheet.windowTitle(), "Last");
        EXPECT_TRUE(back->isEnabled());
        EXPECT_FALSE(next->isVisible());
        EXPECT_TRUE(finish->isVisible() && finish->isEnabled());
        sheet.SetWizardButtons(ui::PropertySheet::kWizBack | ui::PropertySheet::kWizDisabledFinish);
        EXPECT_TRUE(finish->isVisible());
        EXPECT_FALSE(finish->isEnabled());
        sheet.SetWizardButtons(ui::PropertySheet::kWizBack);  // neither Next nor Finish
        // With neither button asked for, Next stays in view but disabled, instead of leaving a
        // gap.
        EXPECT_TRUE(next->isVisible());
        EXPECT_FALSE(next->isEnabled());
        sheet.reject();
    });
    EXPECT_EQ(sheet.DoModal(), platform::IDCANCEL);
}

// As in any wizard, the page shown puts the user on its first control (labels and disabled
// controls are passed over), at the start and after Next and Back; a page that chose a control
// itself as it became active keeps it.
TEST(PropertySheet, TheWizardPageShownHasItsFirstControlFocused) {
    App();
    class Form : public ProbePage {
    public:
        explicit Form(const QString& title) : ProbePage(title) {
            auto* layout = new QVBoxLayout(this);
            layout->addWidget(new QLabel(QStringLiteral("Folder"), this));
            // The label and this disabled field come first on purpose: a search that simply took
            // the first child would stop at one of them.
            auto* off = new QLineEdit(this);
            off->setEnabled(false);
            layout->addWidget(off);
            layout->addWidget(first = new QLineEdit(this));
            layout->addWidget(last = new QLineEdit(this));
        }
        bool OnSetActive() override {
            // Runs during activation, before the sheet picks a control, so the sheet has to notice
            // this choice and leave it alone.
            if (choose_last) last->setFocus();
            return ProbePage::OnSetActive();
        }
        // Member initializers run before the constructor's body, so the pointers assigned there
        // are kept.
        QLineEdit* first = nullptr;
        QLineEdit* last = nullptr;
        bool choose_last = false;
    };
    Form one("One"), two("Two"), three("Three");
    three.choose_last = true;
    ui::PropertySheet sheet("Install", nullptr, ui::PropertySheet::Style::Wizard);
    for (Form* page : {&one, &two, &three}) sheet.AddPage(page);
    std::vector<QWidget*> focused;
    Soon([&] {
        auto* next = sheet.Button(ui::PropertySheet::kNext);
        focused.push_back(sheet.focusWidget());
        // click() from code does not move the focus as a real press would. With the focus on the
        // button, the check shows that the sheet moved it to the page.
        next->setFocus();  // the button pressed
        next->click();
        focused.push_back(sheet.focusWidget());
        sheet.Button(ui::PropertySheet::kBack)->click();
        focused.push_back(sheet.focusWidget());
        // Two steps from the first page: through the second to the third, the one that chooses its
        // last field.
        next->click();
        next->click();
        focused.push_back(sheet.focusWidget());
        sheet.reject();
    });
    EXPECT_EQ(sheet.DoModal(), platform::IDCANCEL);
    // In order: at the start, after Next, after Back, and on the third page, which kept its own
    // choice.
    EXPECT_EQ(focused, (std::vector<QWidget*>{one.first, two.first, one.first, three.last}));
}

TEST(QtMessageBoxes, AnswersWithTheClickedButton) {
    App();
    ui::QtMessageBoxes backend;
    // Runs inside the box's modal loop, where the box is the active modal widget; MessageBox
    // returns only after the click.
    Soon([] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Save changes?");
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        box->button(QMessageBox::No)->click();
    });
    // The type joins a button set and an icon in one value; the box must honour both, as the icon
    // check and the click on No show.
    EXPECT_EQ(platform::MessageBox("Save changes?", "Tool",
                                   platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION),
              platform::IDNO);
}

// A short text under a long caption: the box is wide enough to show the caption whole.
TEST(QtMessageBoxes, CaptionLongerThanTheTextIsShownWhole) {
    App();
    ui::QtMessageBoxes backend;
    const QString caption = "Changed codes won't be saved.";
    int width = 0, needed = 0;
    Soon([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), caption);
        // Measured while the box is open and kept in locals, since the box is out of reach once
        // MessageBox returns.
        width = box->width();
        // The caption's width in pixels in the box's own font, which stands in for the title bar's
        // font.
        needed = box->fontMetrics().horizontalAdvance(caption);
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(platform::MessageBox("Exit Code", caption.toStdString(),
                                   platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION),
              platform::IDOK);
    EXPECT_GT(width, needed + 100) << "room for the title bar's buttons";
}
