/*
 * Checks two small controls: a combo box whose SetItemAt puts an entry at a wanted index, and a
 * warning with four text lines that is answered Yes or No. The combo box is used directly, without
 * being shown. The warning runs through DoModal, with a callback handed to Soon that compares the
 * lines and then gives the answer.
 */
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "data_exchange/app/windows/halvo_combo_box.h"
#include "data_exchange/app/windows/location_warning.h"
#include "data_exchange/app/windows/tests/windows_fixture.h"
#include "platform/message_box.h"
#include "platform/ui/control_id.h"
#include "platform/ui/snapshot.h"

using platform::ui::Control;

namespace {

QStringList Items(const QComboBox& combo) {
    QStringList out;
    for (int i = 0; i < combo.count(); ++i) out << combo.itemText(i);
    return out;
}

TEST_F(WindowTest, SetItemAtFillsTheGapInsertsAndAppends) {
    CHalvoComboBox combo;
    EXPECT_EQ(combo.SetItemAt(3, "JOB4"), 3);  // three empty entries before it
    EXPECT_EQ(Items(combo), (QStringList{"", "", "", "JOB4"}));
    // Index 1 lies inside the four entries, so the text is inserted and does not replace the blank
    // there. JOB4 moves from 3 to 4.
    EXPECT_EQ(combo.SetItemAt(1, "JOB2"), 1);  // the later entries move down
    EXPECT_EQ(Items(combo), (QStringList{"", "JOB2", "", "", "JOB4"}));
    EXPECT_EQ(combo.SetItemAt(5, "JOB6"), 5);  // at the count: appended
    // -1 appends, and the call returns the index really used: with six entries present that is 6.
    EXPECT_EQ(combo.SetItemAt(-1, "LAST"), 6);
    EXPECT_EQ(Items(combo), (QStringList{"", "JOB2", "", "", "JOB4", "JOB6", "LAST"}));
}

TEST_F(WindowTest, LocationWarningAnswersYesOrNoWithoutTouchingActive) {
    // Return answers Yes and Escape answers No, not IDCANCEL, so the keys lead to the same two
    // results as the buttons.
    const struct {
        const char* how;
        std::function<void(CLocationWarning&)> answer;
        int result;
    } ways[] = {
        {"Yes", [](CLocationWarning& d) { Control<QPushButton>(&d, 6)->click(); }, platform::IDYES},
        {"No", [](CLocationWarning& d) { Control<QPushButton>(&d, 7)->click(); }, platform::IDNO},
        {"Enter", [](CLocationWarning& d) { QTest::keyClick(&d, Qt::Key_Return); },
         platform::IDYES},
        {"Escape", [](CLocationWarning& d) { QTest::keyClick(&d, Qt::Key_Escape); },
         platform::IDNO},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        CLocationWarning dialog;
        dialog.m_strTexts[0] = "Source: /home/surveyor/Data/Site42.crd";
        dialog.m_strTexts[1] = "Destination: /media/surveyor/CARD/";
        dialog.m_strTexts[2] = "The destination is not the usual one.";
        dialog.m_strTexts[3] = "Copy anyway?";
        Soon(dialog, [&] {
            EXPECT_EQ(GetActiveFlag(), 1u);
            int id_index = 0;
            // The ids stand in the order of m_strTexts, not in numeric order: 1014 shows element 0
            // and 1010 element 1, the destination.
            for (int id : {1014, 1010, 1018, 1017})
                EXPECT_EQ(Control<QLabel>(&dialog, id)->text().toStdString(),
                          dialog.m_strTexts[id_index++]);
            platform::ui::SaveSnapshot(&dialog, "location_warning");
            way.answer(dialog);
        });
        EXPECT_EQ(dialog.DoModal(), way.result);
    }
}

}  // namespace
