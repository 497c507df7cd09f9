/*
 * Checks the window shown while a connection is set up: two text lines and a picture of the
 * instrument registered on the selected port. Register writes the settings file, the next
 * SetTextIds call updates the picture from it, and the tests read the labels back. The window is
 * not modal, so its life is a sequence of calls: Create turns the active flag to 0, setting texts
 * shows the window, and Hide or destruction turns the flag back to 1. A last test looks at the
 * pictures without the window.
 */
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "data_exchange/app/travan_strings.h"
#include "data_exchange/app/windows/init_com_dlg.h"
#include "data_exchange/app/windows/instrument_pictures.h"
#include "data_exchange/app/windows/tests/windows_fixture.h"
#include "platform/ui/control_id.h"
#include "platform/ui/snapshot.h"
#include "settings/tests/store_fixture.h"

using platform::ui::Control;
using namespace travan::ui;

namespace {

// Base classes are constructed before members, so whatever WithApp sets up is in place when
// dialog_ is built. Qt needs its application object before the first widget.
class InitComTest : public StoreTest, protected WithApp {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Starts from 1 so that the change to 0 made by Create can be seen.
        SetLauncherActiveFlag(1);
    }
    // The shared settings file with `instrument` registered on the selected port COM1; none
    // leaves the slot empty, nullptr leaves the file out.
    void Register(const char* instrument) {
        ResetStore();
        if (!instrument) {
            std::remove(IniPath().c_str());
            return;
        }
        // The instrument follows the last "COM1=", so "VKS600" ends the file with COM1=VKS600 and
        // an empty string leaves the key without a value.
        WriteIni(std::string("[FileHeader]\nType=AF_INI\nVersion=1\n"
                             "[INSTRUMENT_CLASSES]\nList=VK70,LVQ\n"
                             "[INSTRUMENTS_VK70]\nList=VK70,VKS600,RQN700\n"
                             "[INSTRUMENTS_LVQ]\nList=LVQ\n"
                             "[INSTRUMENTS_IN_USE]\nList=VK70,VKS600,RQN700,LVQ\n"
                             "[COM]\nSelected=1\nPortname1=COM1\nCOM1=") +
                 instrument + "\n");
    }
    QImage Picture() const {
        // The pixmap is turned into a QImage because QImage compares by content, which the tests
        // rely on.
        return Control<QLabel>(&dialog_, CInitComDlg::IDC_PICTURE)->pixmap().toImage();
    }
    QString Text(int id) const { return Control<QLabel>(&dialog_, id)->text(); }

    CInitComDlg dialog_;
};

TEST_F(InitComTest, PicturesTheInstrumentOnTheSelectedPort) {
    const QImage vk70 = InstrumentPicture(IDB_VK70).toImage();
    const QImage vks600 = InstrumentPicture(IDB_VKS600).toImage();
    const QImage rqn700 = InstrumentPicture(IDB_RQN700).toImage();
    EXPECT_EQ(Picture(), vk70);  // before any text is set
    ASSERT_TRUE(dialog_.Create());
    // The order of the cases matters. LVQ expects the RQN700 picture only because that one was
    // shown just before; after VK70 it would have to be the VK70 picture. The empty slot and the
    // missing file each follow a different picture, so the return to VK70 is visible.
    const struct {
        const char* instrument;
        const QImage& picture;
    } cases[] = {
        {"VKS600", vks600}, {"VK70", vk70},
        {"RQN700", rqn700}, {"LVQ", rqn700},  // another instrument keeps the picture shown
        {"", vk70},                           // nothing registered on the port
        {"VKS600", vks600}, {nullptr, vk70},  // no settings file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.instrument ? c.instrument : "<no file>");
        Register(c.instrument);
        EXPECT_EQ(dialog_.SetTextIds(travan::IDS_INIT_COMMUNICATION, travan::IDS_PLEASE_WAIT), 1);
        EXPECT_EQ(Picture(), c.picture);
    }
    EXPECT_EQ(Text(1015), "Initiate communication");
    EXPECT_EQ(Text(1016), "Please wait...");
    dialog_.Hide();
}

TEST_F(InitComTest, ActiveIsZeroFromCreateToHide) {
    Register("VKS600");
    ASSERT_TRUE(dialog_.Create());
    EXPECT_EQ(GetActiveFlag(), 0u);
    // Create alone already changes the flag, while the window stays hidden until it is given a
    // text.
    EXPECT_FALSE(dialog_.isVisible());
    EXPECT_EQ(Text(1015), "");
    EXPECT_EQ(dialog_.SetTexts("Read memory card ...", ""), 1);
    EXPECT_TRUE(dialog_.isVisible());
    EXPECT_TRUE(Control<QPushButton>(&dialog_, 2)->isVisible());
    // The mask keeps just the title bit, and an empty flag set means that the window has no title
    // bar.
    EXPECT_EQ(dialog_.windowFlags() & Qt::WindowTitleHint, Qt::WindowFlags());
    EXPECT_EQ(Text(1015), "Read memory card ...");
    // A driver writes its status word into the second line.
    dialog_.m_strText2 = "Read data";
    // Assigning the member does not change the label; this call carries it over.
    dialog_.UpdateTexts();
    EXPECT_EQ(Text(1016), "Read data");
    platform::ui::SaveSnapshot(&dialog_, "init_com");

    EXPECT_EQ(dialog_.Hide(), 1);
    EXPECT_FALSE(dialog_.isVisible());
    EXPECT_EQ(GetActiveFlag(), 1u);
    // Shown again for the next connection, it holds the launcher off again.
    dialog_.SetTextIds(travan::IDS_INIT_COMMUNICATION, travan::IDS_PLEASE_WAIT);
    EXPECT_EQ(GetActiveFlag(), 0u);
    dialog_.Hide();
    EXPECT_EQ(GetActiveFlag(), 1u);
    dialog_.Hide();  // the error paths hide once more
    // Hide sets the flag to a fixed value. If it flipped it, the second call would have turned it
    // back to 0.
    EXPECT_EQ(GetActiveFlag(), 1u);
}

TEST_F(InitComTest, ADriverThatGoesWhileTheWindowIsUpGivesTheLauncherBack) {
    {
        // The inner scope destroys the dialog before the last check. Cancel has left the flag at 0
        // and nobody calls Hide, so only the destructor can bring it back to 1.
        CInitComDlg dialog;
        dialog.Create();
        dialog.SetTextIds(travan::IDS_READ_MEMORY_CARD, travan::IDS_PLEASE_WAIT);
        QTest::mouseClick(Control<QPushButton>(&dialog, 2), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());  // Cancel hides it; the driver is still at work
        EXPECT_EQ(GetActiveFlag(), 0u);
    }
    EXPECT_EQ(GetActiveFlag(), 1u);
}

TEST(InstrumentPictures, EachInstrumentHasItsOwnPicture) {
    // This test has no fixture, and a QPixmap needs the application object to exist first.
    App();
    const QImage vk70 = InstrumentPicture(IDB_VK70).toImage();
    const QImage vks600 = InstrumentPicture(IDB_VKS600).toImage();
    const QImage rqn700 = InstrumentPicture(IDB_RQN700).toImage();
    for (const QImage* image : {&vk70, &vks600, &rqn700}) EXPECT_FALSE(image->isNull());
    // The picture test above can tell the instruments apart only if all three pairs differ.
    EXPECT_NE(vk70, vks600);
    EXPECT_NE(vk70, rqn700);
    EXPECT_NE(vks600, rqn700);
    // An id without a picture yields a null pixmap, not one of the others as a fallback.
    EXPECT_TRUE(InstrumentPicture(141).isNull());
    for (int id : {IDB_VK70, IDB_VKS600, IDB_RQN700}) {
        QLabel label;
        label.setPixmap(InstrumentPicture(id));
        label.setStyleSheet("background: white");
        EXPECT_FALSE(platform::ui::SaveSnapshot(&label, QString("picture_%1").arg(id)).isEmpty());
    }
}

}  // namespace
