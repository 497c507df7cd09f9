/*
 * Checks the file attribute window by filling its string members, running DoModal and reading the
 * labels back by control id while it is open. One run takes a long location and ends with OK, the
 * other takes a short one with its own caption and ends with Escape. After each run the active
 * flag must be 1 again.
 */
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "data_exchange/app/windows/file_info_dlg.h"
#include "data_exchange/app/windows/tests/windows_fixture.h"
#include "data_exchange/drivers/files/file_utils.h"
#include "platform/message_box.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/snapshot.h"

using platform::ui::Control;

namespace {

class FileInfoTest : public WindowTest {
protected:
    QString Value(int id) const { return Control<QLabel>(&dialog_, id)->text(); }
    void Fill(const std::string& location) {
        dialog_.m_strFileName = "Measurements.txt";
        dialog_.m_strLocation = location;
        dialog_.m_strType = "Text files";
        dialog_.m_strFormat = "OVIX";
        dialog_.m_strSize = "1,234 Bytes";
        dialog_.m_strCreated = "12.03.2014 10:15";
    }

    CFileInfoDlg dialog_;
};

TEST_F(FileInfoTest, ShowsTheRowsInOrderWithTheLocationShortened) {
    const std::string location = "/home/surveyor/Data/Projects/2014/Survey/Jobs/Site42/";
    // The path has 53 characters. A short one would come back unchanged and leave the shortening
    // untested.
    ASSERT_GT(location.size(), 45u);
    Fill(location);
    Soon(dialog_, [&] {
        EXPECT_EQ(GetActiveFlag(), 0u);
        EXPECT_EQ(dialog_.windowTitle(), "Attribute");  // an empty caption member keeps it
        // The expected text comes from the same helper the display is compared with, so this test
        // does not fix how a path is shortened, only that the window shows that form.
        const std::string shown = travan::ShortenPath(location);
        EXPECT_LT(shown.size(), location.size());
        EXPECT_EQ(Value(1031), platform::ui::FromBytes(shown));
        EXPECT_EQ(dialog_.m_strLocation, shown);  // the member keeps the display form
        EXPECT_EQ(Value(1022), "Measurements.txt");
        EXPECT_EQ(Value(1024), "Text files");
        EXPECT_EQ(Value(1032), "OVIX");
        EXPECT_EQ(Value(1027), "1,234 Bytes");
        EXPECT_EQ(Value(1029), "12.03.2014 10:15");
        // File name, location, type, format, size, created: top to bottom, 12 units apart.
        int last = -1;
        // The ids are listed in reading order, which is not their numeric order. Each label must
        // lie lower than the one before; starting from -1 lets the first row sit at 0.
        for (int id : {1022, 1031, 1024, 1032, 1027, 1029}) {
            const int y = Control<QLabel>(&dialog_, id)->y();
            EXPECT_GT(y, last) << id;
            last = y;
        }
        platform::ui::SaveSnapshot(&dialog_, "file_info");
        Control<QPushButton>(&dialog_, 1)->click();
    });
    EXPECT_EQ(dialog_.DoModal(), platform::IDOK);
    EXPECT_EQ(GetActiveFlag(), 1u);
    // The full path does not return on closing, so a caller that still needs it must keep its own
    // copy.
    EXPECT_EQ(dialog_.m_strLocation, travan::ShortenPath(location));
}

TEST_F(FileInfoTest, ACaptionAndAShortLocationShowAsGiven) {
    Fill("/home/surveyor/Data/");
    dialog_.m_strCaption = "Measurements.txt";
    Soon(dialog_, [&] {
        EXPECT_EQ(dialog_.windowTitle(), "Measurements.txt");
        // These 20 characters pass through unchanged, in the label and in the member.
        EXPECT_EQ(Value(1031), "/home/surveyor/Data/");
        QTest::keyClick(&dialog_, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog_.DoModal(), platform::IDCANCEL);
    EXPECT_EQ(GetActiveFlag(), 1u);
    EXPECT_EQ(dialog_.m_strLocation, "/home/surveyor/Data/");
}

}  // namespace
