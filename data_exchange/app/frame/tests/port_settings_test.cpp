// The port settings command: the settings library's sheet over a temporary installation, run
// modally and closed through its own buttons.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "data_exchange/app/frame/tests/frame_fixture.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/testing/qt_modal.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "platform/unique_fd.h"
#include "settings/af_ini.h"
#include "settings/tests/store_fixture.h"
#include "settings/ui/com_settings_page.h"

namespace {

using Call = RecordingPane::Call;
using platform::ui::PropertySheet;

// One instrument class, its instrument LVQ registered on the first slot, port COM1.
const char kInstalledIni[] =
    "[FileHeader]\nType=AF_INI\nVersion=1\n"
    "[INSTRUMENT_CLASSES]\nList=LVQ\n"
    "[INSTRUMENTS_LVQ]\nList=LVQ\n"
    "[INSTRUMENTS_IN_USE]\nList=LVQ\n"
    "[COM]\nSelected=1\nCOM1=LVQ\nPortname1=COM1\n"
    "[SETTINGS_LVQ]\nBaudrate=9600\nParity=1\nDatabits=8\nEndmark=CRLF\nStopbits=1\n"
    "[CURRENTSETTINGS_LVQ]\nBaudrate=9600\nParity=1\nDatabits=8\nEndmark=CRLF\nStopbits=1\n"
    "[COM_PARITY_LVQ]\nList=1,3\n[COM_BAUDRATE_LVQ]\nList=9600,4800\n"
    "[COM_STOPBITS_LVQ]\nList=1,2\n[COM_DATABITS_LVQ]\nList=7,8\n"
    "[COM_ENDMARK_LVQ]\nList=CRLF,CR\n";

class PortSettingsTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        ASSERT_TRUE(platform::MakeDirs(install_ + "/Global"));
        ASSERT_TRUE(platform::MakeDirs(root_ + "/windows"));
        const platform::RegistryKey shared(platform::RegRoot::LocalMachine,
                                           platform::keys::kShared);
        const platform::RegistryKey app(platform::RegRoot::LocalMachine, platform::keys::kSondrix);
        shared.SetString(platform::keys::kSharedPath, install_);
        app.SetString(platform::keys::kApplicationPath, install_);
        ResetStore();
    }
    void TearDown() override {
        FrameTest::TearDown();
        ResetStore();
    }
    // A free port COM1 on a pseudo-terminal, and the installation's settings file.
    void Install(const std::string& ini) {
        ASSERT_TRUE(master_) << "no pseudo-terminal";
        char name[128];
        ASSERT_EQ(::grantpt(master_.get()), 0);
        ASSERT_EQ(::unlockpt(master_.get()), 0);
        ASSERT_EQ(::ptsname_r(master_.get(), name, sizeof name), 0);
        ASSERT_TRUE(platform::WriteFileAtomically(root_ + "/windows/ports.ini",
                                                  std::string("[Ports]\nCOM1=") + name + "\n"));
        ASSERT_TRUE(platform::WriteFileAtomically(install_ + "/Global/af.ini", ini));
    }
    // Chooses port settings from the menu; `during` runs with the sheet up and closes it (a
    // sheet it left open is closed, and the test fails). False when the sheet did not come up.
    bool RunPortSettings(const std::function<void(CMySheet&)>& during) {
        bool seen = false;
        const QPointer<QTimer> watch = platform::testing::OnModal<CMySheet>([&](CMySheet& sheet) {
            seen = true;
            during(sheet);
            if (sheet.isVisible()) {
                ADD_FAILURE() << "the sheet was left open";
                sheet.close();
            }
        });
        frame_->Command(32788)->trigger();
        delete watch;
        return seen;
    }
    static void Click(CMySheet& sheet, PropertySheet::ButtonId id) {
        QPushButton* button = sheet.Button(id);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    const platform::testing::ScopedTempDir install_dir_{"travan-port-settings"};
    const std::string root_ = install_dir_.path();
    const std::string install_ = root_ + "/suite";
    const platform::testing::ScopedEnv windows_{"SUITE_WINDOWS_DIR", root_ + "/windows"};
    const platform::UniqueFd master_{::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)};
};

TEST_F(PortSettingsTest, CancelRefreshesNothingAndLeavesActiveAtOne) {
    Install(kInstalledIni);
    MakeFrame();
    Left().calls.clear();
    uint32_t active_during = 99;
    ASSERT_TRUE(RunPortSettings([&](CMySheet& sheet) {
        active_during = GetActiveFlag();
        EXPECT_EQ(sheet.windowTitle(), "Communication Settings");
        EXPECT_EQ(sheet.PageCount(), 1);
        EXPECT_NE(dynamic_cast<CComSettingsPage*>(sheet.Page(0)), nullptr);
        for (auto id : {PropertySheet::kApply, PropertySheet::kHelp}) {
            QPushButton* button = sheet.Button(id);
            EXPECT_TRUE(!button || button->isHidden()) << id;
        }
        Click(sheet, PropertySheet::kCancel);
    }));
    EXPECT_EQ(active_during, 0u);  // the launcher leaves the program alone meanwhile
    EXPECT_TRUE(Left().calls.empty());
    EXPECT_EQ(GetActiveFlag(), 1u);
}

TEST_F(PortSettingsTest, OkWithAnInstrumentOnTheSelectedPortReopensThatPort) {
    Install(kInstalledIni);
    MakeFrame();
    Left().calls.clear();
    Right().calls.clear();
    ASSERT_TRUE(RunPortSettings([&](CMySheet& sheet) { Click(sheet, PropertySheet::kOk); }));
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(Left().calls, (std::vector<Call>{{2, 1, 1, "*"}}));
    EXPECT_TRUE(Right().calls.empty());
    // No port asks for its refresh again when it is first opened.
    for (int port : {1, 2, CDriveViewEx::kUsbPortNumber})
        EXPECT_FALSE(Left().PortNeedsRefresh(port));
    EXPECT_EQ(GetActiveFlag(), 1u);
}

TEST_F(PortSettingsTest, OkWithNoInstrumentRegisteredRefreshesNothing) {
    // A fresh installation: no settings file, so no port carries an instrument.
    MakeFrame();
    Left().calls.clear();
    ASSERT_TRUE(RunPortSettings([&](CMySheet& sheet) { Click(sheet, PropertySheet::kOk); }));
    unsigned port = 0;
    std::string instrument;
    EXPECT_EQ(CAfIni::GetSelectedPortInstrument(port, instrument), 0);
    EXPECT_TRUE(Left().calls.empty());
    EXPECT_TRUE(Left().PortNeedsRefresh(1));
    EXPECT_EQ(GetActiveFlag(), 1u);
}

}  // namespace
