/*
 * Runs HookedDialog's modal loop and closes, minimises or destroys the dialog from a timer,
 * checking "Active" and the result along the way. ProbeDialog notes the flag when its window first
 * shows and counts the destroy hooks. The timers are set before DoModal because that call returns
 * only when the dialog has ended.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <optional>

#include "hosting/active_flags.h"
#include "hosting/ui/hooked_dialog.h"
#include "platform/message_box.h"
#include "platform/testing/qt_app.h"

namespace {

QApplication& App() {
    return platform::testing::QtApp("hosting_ui_tests");
}

// Records "Active" as the window appears.
class ProbeDialog : public hosting::ui::HookedDialog {
public:
    // Compared with 0 later, so a window that never showed fails the test too.
    std::optional<uint32_t> active_at_show;
    int destroy_hooks = 0;

protected:
    void showEvent(QShowEvent* event) override {
        HookedDialog::showEvent(event);
        if (!active_at_show) active_at_show = GetActiveFlag();
    }
    void OnDestroy() override {
        ++destroy_hooks;
        // The base hook is what writes "Active" 1, so an override that left this call out would
        // keep the flag at 0.
        HookedDialog::OnDestroy();
    }
};

struct CloseCase {
    const char* name;
    std::function<void(ProbeDialog&)> close;
    int result;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class HookedDialogCloses : public ::testing::TestWithParam<CloseCase> {};

TEST_P(HookedDialogCloses, ActiveIsZeroWhileTheWindowIsUpAndOneAfterwards) {
    App();
    SetLauncherActiveFlag(1);
    ProbeDialog dialog;
    auto* ok = new QPushButton("OK", &dialog);
    // The name by which the "ok" case finds the button.
    ok->setObjectName("1");
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    EXPECT_EQ(GetActiveFlag(), 1u) << "nothing changes before the modal loop";
    // With the dialog as its context, the timer is dropped if the dialog is gone before it fires.
    QTimer::singleShot(50, &dialog, [&] { GetParam().close(dialog); });
    EXPECT_EQ(dialog.DoModal(), GetParam().result);
    EXPECT_EQ(dialog.active_at_show, 0u);
    EXPECT_EQ(GetActiveFlag(), 1u);
    // Closing reaches EndModalBracket from the hide event and again when DoModal returns. The
    // first call clears in_modal_, so the second does nothing and the count stays 1.
    EXPECT_EQ(dialog.destroy_hooks, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, HookedDialogCloses,
    ::testing::Values(
        CloseCase{"ok", [](ProbeDialog& d) { d.findChild<QPushButton*>("1")->click(); },
                  platform::IDOK},
        CloseCase{"cancel", [](ProbeDialog& d) { d.reject(); }, platform::IDCANCEL},
        CloseCase{"escape",
                  [](ProbeDialog& d) {
                      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                      // sendEvent delivers at once and takes no ownership, so the event can live
                      // on the stack.
                      QApplication::sendEvent(&d, &press);
                  },
                  platform::IDCANCEL},
        CloseCase{"close", [](ProbeDialog& d) { d.close(); }, platform::IDCANCEL},
        CloseCase{"yes", [](ProbeDialog& d) { d.done(platform::IDYES); }, platform::IDYES}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HookedDialog, DestroyedWhileOpenEndsTheBracket) {
    App();
    SetLauncherActiveFlag(1);
    auto* dialog = new ProbeDialog;
    // The delete ends the modal loop from inside, and DoModal must then touch no member. The
    // destructor has already written "Active" 1 through the base hook, and the loop's result is
    // that of a rejected dialog. The test reads nothing from the dialog afterwards either.
    QTimer::singleShot(50, &App(), [dialog] { delete dialog; });
    EXPECT_EQ(dialog->DoModal(), platform::IDCANCEL);
    EXPECT_EQ(GetActiveFlag(), 1u);
}

TEST(HookedDialog, AMinimisedDialogKeepsTheLauncherWaiting) {
    App();
    SetLauncherActiveFlag(1);
    ProbeDialog dialog;
    std::optional<uint32_t> while_minimised;
    QTimer::singleShot(50, &dialog, [&] {
        dialog.showMinimized();  // the window system hides it; the modal loop runs on
        QTimer::singleShot(50, &dialog, [&] {
            while_minimised = GetActiveFlag();
            dialog.showNormal();
            dialog.accept();
        });
    });
    EXPECT_EQ(dialog.DoModal(), platform::IDOK);
    EXPECT_EQ(while_minimised, 0u);
    EXPECT_EQ(GetActiveFlag(), 1u);
    // One hook for the whole run shows that minimising did not end the bracket, although the
    // window was hidden and shown again.
    EXPECT_EQ(dialog.destroy_hooks, 1);
}

// DoModal sets in_modal_ anew on each run, so the hook count equals the run number: 1, then 2.
TEST(HookedDialog, TwoRunsGiveTwoBrackets) {
    App();
    ProbeDialog dialog;
    for (int run = 1; run <= 2; ++run) {
        QTimer::singleShot(20, &dialog, [&] {
            EXPECT_EQ(GetActiveFlag(), 0u);
            dialog.accept();
        });
        EXPECT_EQ(dialog.DoModal(), platform::IDOK);
        EXPECT_EQ(GetActiveFlag(), 1u);
        EXPECT_EQ(dialog.destroy_hooks, run);
    }
}

}  // namespace
