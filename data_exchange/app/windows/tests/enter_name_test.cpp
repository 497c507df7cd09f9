/*
 * Drives the name entry dialog with key events and checks that its edit field, its m_strName
 * member and its OK button agree. A test first sets the members that feed the dialog, such as a
 * proposed name or the taken names, because initialisation already judges them. It then either
 * calls OnInitDialog directly and types, or runs DoModal with a callback handed to Soon beforehand
 * that types and closes. DoModal returns only after closing, so everything done to the open dialog
 * has to sit in that callback.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "data_exchange/app/windows/enter_name.h"
#include "data_exchange/app/windows/tests/windows_fixture.h"
#include "platform/message_box.h"
#include "platform/ui/control_id.h"
#include "platform/ui/snapshot.h"

using platform::ui::Control;

namespace {

class EnterNameTest : public WindowTest {
protected:
    QLineEdit* Edit() const { return Control<QLineEdit>(&dialog_, CEnterName::IDC_NAME); }
    // Id 1 is the button that ends DoModal with IDOK, as the modal test below shows.
    QPushButton* Ok() const { return Control<QPushButton>(&dialog_, 1); }
    // Sends one key click per character, so the dialog corrects and judges the text after each of
    // them. An empty string sends no key at all.
    void Type(const QString& keys) const { QTest::keyClicks(Edit(), keys); }

    CEnterName dialog_;
};

TEST_F(EnterNameTest, TypedNamesEnableOkOnlyWhenAnInstrumentCanStoreThem) {
    const struct {
        const char* typed;
        const char* shown;
        bool ok;
    } cases[] = {
        {"a/b", "ab", true},                              // the slash goes, the two letters stay
        {"x\\y", "xy", true},                             // so does a backslash
        {"1234", "1234", false},                          // digits only
        {"123a", "123a", true},                           // one letter is enough
        {"ab-c", "ab-c", false},                          // a hyphen is no letter nor digit
        {"ab c", "ab c", false},                          // nor is a blank
        {"", "", false},                                  // empty
        {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOP", true},  // a seventeenth character is refused
    };
    dialog_.OnInitDialog();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // For the empty case no key follows, so m_strName can only lose the "ab c" of the round
        // before if the dialog also follows changes made by code, not just typing.
        Edit()->clear();
        Type(c.typed);
        EXPECT_EQ(Edit()->text(), c.shown);
        // The member follows the field even for a refused name such as "1234"; only OK and
        // IsNameValid tell that it cannot be used.
        EXPECT_EQ(dialog_.m_strName, c.shown);
        EXPECT_EQ(Ok()->isEnabled(), c.ok);
        EXPECT_EQ(dialog_.IsNameValid(), c.ok);
    }
}

TEST_F(EnterNameTest, CorrectionsKeepTheCaretWhereTheUserTypes) {
    dialog_.m_strName = "ab";
    dialog_.OnInitDialog();
    Edit()->setCursorPosition(1);
    Type("/");  // between the two letters
    EXPECT_EQ(Edit()->text(), "ab");
    EXPECT_EQ(Edit()->cursorPosition(), 1);
    // The slash was dropped and the caret stepped back from 2 to 1, so this letter lands between
    // the other two. A caret left at the end would give "abc".
    Type("c");
    EXPECT_EQ(Edit()->text(), "acb");

    Edit()->setText("ABCDEFGHIJKLMNOP");
    // setText leaves the caret at the end, so it has to be moved into the full name of sixteen
    // characters first.
    Edit()->setCursorPosition(5);
    Type("x");  // the previous name comes back, the caret stays after the typed place
    EXPECT_EQ(Edit()->text(), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(dialog_.m_strName, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(Edit()->cursorPosition(), 6);
    EXPECT_TRUE(Ok()->isEnabled());
}

TEST_F(EnterNameTest, ExistingNamesAreRefusedWhateverTheirCase) {
    const std::vector<std::string> existing{"JOB1", "JOB2"};
    dialog_.m_pExistingNames = &existing;
    dialog_.m_strName = "JOB1";
    dialog_.OnInitDialog();
    EXPECT_FALSE(Ok()->isEnabled());  // the initial check already runs
    // Whole names are compared without regard to case: "job" is only the start of both entries and
    // passes, while the empty name fails although it is not in the list.
    for (const auto& [typed, ok] :
         {std::pair{"job1", false}, {"Job2", false}, {"job3", true}, {"job", true}, {"", false}}) {
        SCOPED_TRACE(typed);
        Edit()->clear();
        Type(typed);
        EXPECT_EQ(Ok()->isEnabled(), ok);
    }
}

TEST_F(EnterNameTest, ActiveIsZeroWhileOpenWhicheverWayItCloses) {
    const struct {
        const char* how;
        std::function<void(CEnterName&)> close;
        int result;
    } ways[] = {
        {"OK", [](CEnterName& d) { Control<QPushButton>(&d, 1)->click(); }, platform::IDOK},
        {"Cancel", [](CEnterName& d) { Control<QPushButton>(&d, 2)->click(); }, platform::IDCANCEL},
        {"Escape", [](CEnterName& d) { QTest::keyClick(&d, Qt::Key_Escape); }, platform::IDCANCEL},
        {"Enter",
         [](CEnterName& d) { QTest::keyClick(Control<QLineEdit>(&d, 1025), Qt::Key_Return); },
         platform::IDOK},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        CEnterName dialog;
        dialog.m_strTitle = "Enter a new name";
        dialog.m_strPrompt = "Please enter a new job name!";
        dialog.m_strName = "JOB7";
        Soon(dialog, [&] {
            EXPECT_EQ(GetActiveFlag(), 0u);
            EXPECT_EQ(dialog.windowTitle(), "Enter a new name");
            EXPECT_EQ(Control<QWidget>(&dialog, CEnterName::IDC_PROMPT)->property("text"),
                      "Please enter a new job name!");
            // The result "JOB7A" needs the caret behind the proposal with nothing selected; a
            // selected proposal would be replaced by the A.
            QTest::keyClicks(Control<QLineEdit>(&dialog, CEnterName::IDC_NAME), "A");
            way.close(dialog);
        });
        EXPECT_EQ(dialog.DoModal(), way.result);
        EXPECT_EQ(GetActiveFlag(), 1u);
        // The typed text is in the member after Cancel and Escape too, so a caller must look at
        // the result of DoModal before using the name.
        EXPECT_EQ(dialog.m_strName, "JOB7A");
    }
}

TEST_F(EnterNameTest, AnInvalidNameCannotBeConfirmed) {
    dialog_.m_strName = "2024";
    dialog_.m_strPrompt = "Please enter a new job name!";
    Soon(dialog_, [&] {
        // No m_strTitle was set, so the dialog shows its own title, whose trailing blank belongs
        // to the text.
        EXPECT_EQ(dialog_.windowTitle(), "Please input a new name ");
        QTest::mouseClick(Ok(), Qt::LeftButton);
        QTest::keyClick(Edit(), Qt::Key_Return);
        EXPECT_TRUE(dialog_.isVisible());
        platform::ui::SaveSnapshot(&dialog_, "enter_name_refused");
        // One letter turns the refused "2024" into the valid "2024x", so the same Return key that
        // did nothing above now closes the dialog.
        Type("x");
        platform::ui::SaveSnapshot(&dialog_, "enter_name");
        QTest::keyClick(Edit(), Qt::Key_Return);
    });
    EXPECT_EQ(dialog_.DoModal(), platform::IDOK);
    EXPECT_EQ(dialog_.m_strName, "2024x");
}

TEST_F(EnterNameTest, AnOverlongProposalIsCutToWhatAnInstrumentKeeps) {
    // Twenty letters go in and the first sixteen stay. The cut happens during initialisation, in
    // the field and in the member alike, without a key being pressed.
    dialog_.m_strName = "ABCDEFGHIJKLMNOPQRST";
    dialog_.OnInitDialog();
    EXPECT_EQ(Edit()->text(), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(dialog_.m_strName, "ABCDEFGHIJKLMNOP");
    EXPECT_TRUE(Ok()->isEnabled());
}

}  // namespace
