// The progress dialog of an extended operation, driven as the library drives it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "instrument_rpc/ui/ero_dialog.h"
#include "platform/testing/qt_app.h"

namespace {

// The dialog takes a plain function pointer, which cannot carry state, so the clicks are counted
// in a global.
int g_aborts = 0;
void OnAbort() {
    ++g_aborts;
}

// Sends the abort text to id -1 on both forms: the shown one, whose label is 1002, keeps
// "Transmitting Data...", while the hidden one takes the new text. The click comes before
// DisableAbortButton, since a disabled button ignores click() and the count would stay 0.
TEST(EroDialog, ShownFormKeepsItsTextWhenAbortIsRequested) {
    platform::testing::QtApp("ero_dialog_test");
    garvik_ui::EroDialog shown(true, nullptr, OnAbort);
    EXPECT_TRUE(shown.isVisible());
    EXPECT_EQ(shown.windowTitle(), "TEKVOR");
    shown.SetStaticText(1002, "Transmitting Data...");
    shown.SetStaticText(-1, "Abort Requested.\nPlease Wait...");
    auto* label = shown.findChild<QLabel*>("1002");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Transmitting Data...");
    auto* button = shown.findChild<QPushButton*>("1005");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Abort");
    button->click();
    EXPECT_EQ(g_aborts, 1);
    shown.DisableAbortButton();
    EXPECT_FALSE(button->isEnabled());

    garvik_ui::EroDialog hidden(false, nullptr, OnAbort);
    EXPECT_FALSE(hidden.isVisible());
    EXPECT_EQ(hidden.windowTitle(), "Tekvor ERO");
    hidden.SetStaticText(-1, "Abort Requested.\nPlease Wait...");
    EXPECT_EQ(hidden.findChild<QLabel*>("-1")->text(), "Abort Requested.\nPlease Wait...");
}

}  // namespace
