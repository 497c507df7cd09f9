#pragma once
// The settings dialogs under the offscreen platform: a temporary installation (from the store's
// test fixture), two free ports on pseudo-terminals, scripted message boxes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <functional>

#include "hosting/active_flags.h"
#include "platform/message_box.h"
#include "platform/testing/qt_app.h"
#include "platform/ui/control_id.h"
#include "platform/unique_fd.h"
#include "settings/tests/store_fixture.h"

inline QApplication& App() {
    return platform::testing::QtApp("settings_ui_tests");
}

// Runs `action` once the modal loop that follows is running.
inline void Soon(std::function<void()> action) {
    QTimer::singleShot(0, std::move(action));
}

inline QStringList Items(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

// A pseudo-terminal whose far end stands for a free serial port.
class FreePort {
public:
    FreePort() {
        char name[128];
        if (master_ && ::grantpt(master_.get()) == 0 && ::unlockpt(master_.get()) == 0 &&
            ::ptsname_r(master_.get(), name, sizeof name) == 0)
            path_ = name;
    }
    FreePort(const FreePort&) = delete;
    FreePort& operator=(const FreePort&) = delete;
    const std::string& path() const { return path_; }

private:
    const platform::UniqueFd master_{::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)};
    std::string path_;
};

class DialogTest : public StoreTest {
protected:
    DialogTest() { App(); }  // before the widgets of derived fixtures
    void SetUp() override {
        App();
        StoreTest::SetUp();
        ASSERT_TRUE(platform::MakeDirs(root_ + "/windows"));
        ASSERT_TRUE(platform::WriteFileAtomically(
            root_ + "/windows/ports.ini",
            "[Ports]\nCOM1=" + com1_.path() + "\nCOM3=" + com3_.path() + "\n"));
        SetLauncherActiveFlag(1);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& box : boxes_.Shown()) out.push_back(box.text);
        return out;
    }

    FreePort com1_, com3_;
    platform::ScriptedMessageBoxes boxes_;
};

// Two instrument classes with every value list; LVQ on COM1, nothing on the COM3 slot.
inline const char kDialogIni[] =
    "[FileHeader]\nType=AF_INI\nVersion=1\n"
    "[INSTRUMENT_CLASSES]\nList=VK70,LVQ\n"
    "[INSTRUMENTS_VK70]\nList=VK70\n"
    "[INSTRUMENTS_LVQ]\nList=LVQ\n"
    "[INSTRUMENTS_IN_USE]\nList=VK70,LVQ\n"
    "[COM]\nSelected=1\nCOM1=LVQ\nPortname1=COM1\nCOM2=\nPortname2=COM3\n"
    "[SETTINGS_VK70]\nBaudrate=115200\nParity=1\nDatabits=8\nEndmark=CRLF\nStopbits=1\n"
    "[CURRENTSETTINGS_VK70]\nBaudrate=38400\nParity=2\nDatabits=7\nEndmark=CR\nStopbits=1.5\n"
    "[SETTINGS_LVQ]\nBaudrate=9600\nParity=1\nDatabits=8\nEndmark=CRLF\nStopbits=1\n"
    "[CURRENTSETTINGS_LVQ]\nBaudrate=4800\nParity=3\nDatabits=7\nEndmark=CRLF\nStopbits=2\n"
    "[COM_PARITY_VK70]\nList=1,2,3\n[COM_BAUDRATE_VK70]\nList=115200,38400,9600\n"
    "[COM_STOPBITS_VK70]\nList=1.5,1,2\n[COM_DATABITS_VK70]\nList=7,8\n"
    "[COM_ENDMARK_VK70]\nList=CRLF,CR\n"
    "[COM_PARITY_LVQ]\nList=1,3\n[COM_BAUDRATE_LVQ]\nList=9600,4800\n"
    "[COM_STOPBITS_LVQ]\nList=1,2\n[COM_DATABITS_LVQ]\nList=7,8\n"
    "[COM_ENDMARK_LVQ]\nList=CRLF,CR\n";
