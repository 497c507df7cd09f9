#pragma once
// The upload program started in the test's own process as the launcher starts it, over a
// settings installation of the test's own (two free ports on pseudo-terminals), with engines
// that record what they are asked and the view's dialogs scripted.
#include <QAction>
#include <memory>
#include <string>
#include <vector>

#include "hosting/launch_argument.h"
#include "platform/testing/qt_app.h"
#include "settings/ui/tests/ui_fixture.h"
#include "upload/app/core/engines.h"
#include "upload/app/frame/main_frame.h"
#include "upload/app/swdl_app.h"
#include "upload/app/swdl_doc.h"
#include "upload/app/view/swdl_view.h"
#include "upload/app/view/view_dialogs.h"
#include "upload/engine/vocabulary.h"

namespace ulmar::test {

// What the engines were asked, one line per call.
using Calls = std::vector<std::string>;

class RecordingEngine : public CKRVDownload {
public:
    RecordingEngine(Calls& calls, short connect_result, std::function<void()> during_download)
        : calls_(calls), connect_(connect_result), during_download_(std::move(during_download)) {}
    ~RecordingEngine() override { calls_.push_back("delete"); }
    short Download(int report_success) override {
        if (during_download_) during_download_();
        calls_.push_back("Download " + std::to_string(report_success) + " " + Settings());
        return 0;
    }
    int Connect() override {
        calls_.push_back("Connect " + Settings());
        connected = connect_ == 0;
        return connect_;
    }
    int Disconnect() override {
        calls_.push_back("Disconnect");
        connected = false;
        return kClosedOnRequest;
    }
    int GetDeviceType(uint32_t* device_type) override {
        *device_type = 0;
        return 0;
    }
    int GetWideSweepVersion() override { return 0; }
    void SetLocalMode() override { calls_.push_back("SetLocalMode"); }
    // Port, baud rate, kind and selection as Init stored them.
    std::string Settings() const {
        return std::to_string(m_nPort) + "/" + std::to_string(m_nBaudRate) + "/" +
               std::to_string(m_nInstrumentKind) + "/" + m_strFileList;
    }
    bool connected = false;

private:
    Calls& calls_;
    short connect_;
    std::function<void()> during_download_;
};

class RecordingK7Engine : public CK7Download {
public:
    RecordingK7Engine(Calls& calls, int code) : calls_(calls), code_(code) {}
    short Download(int report_success) override {
        calls_.push_back("K7 " + std::to_string(code_) + " Download " +
                         std::to_string(report_success) + " " + std::to_string(m_nPort) + "/" +
                         std::to_string(m_nInstrumentKind) + "/" + m_strFileList);
        return 0;
    }

private:
    Calls& calls_;
    int code_;
};

class ViewTest : public StoreTest {
protected:
    ViewTest() { platform::testing::QtApp("ulmar_view_tests"); }  // before any widget
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_TRUE(platform::MakeDirs(root_ + "/windows"));
        ASSERT_NO_FATAL_FAILURE(MapCom3(com3_.path()));
        SetLauncherActiveFlag(1);
        previous_engines_ =
            SetEngineFactory({[this] {
                                  calls_.push_back("new engine");
                                  return std::make_unique<RecordingEngine>(calls_, connect_result_,
                                                                           during_download_);
                              },
                              [this](int code) -> std::unique_ptr<CK7Download> {
                                  return std::make_unique<RecordingK7Engine>(calls_, code);
                              }});
        previous_dialogs_ = SetViewDialogs({});
    }
    void TearDown() override {
        app_.reset();
        SetViewDialogs(std::move(previous_dialogs_));
        SetEngineFactory(std::move(previous_engines_));
        StoreTest::TearDown();
    }

    // The ports that open: COM1 the test's own line, COM3 `com3` (a simulator's line where a
    // test has one).
    void MapCom3(const std::string& com3) {
        ASSERT_TRUE(platform::WriteFileAtomically(
            root_ + "/windows/ports.ini",
            "[Ports]\nCOM1=" + com1_.path() + "\nCOM3=" + com3 + "\n"));
    }

    // Registers `name` on the selected slot (port `port_name`) with the current baud rate
    // `baud`; an empty baud rate stores no settings for it.
    void Register(const std::string& name, const std::string& port_name = "COM3",
                  const std::string& baud = "38400") {
        // Two instrument classes with their value lists, so that the settings page can show
        // the instruments of the store.
        std::string ini =
            "[FileHeader]\nType=AF_INI\nVersion=1\n"
            "[INSTRUMENT_CLASSES]\nList=VK70,LVQ\n[INSTRUMENTS_VK70]\nList=VK70\n"
            "[INSTRUMENTS_LVQ]\nList=LVQ\n[INSTRUMENTS_IN_USE]\nList=VK70,LVQ\n"
            "[SETTINGS_VK70]\nBaudrate=115200\nParity=1\nDatabits=8\nEndmark=CRLF\nStopbits=1\n"
            "[SETTINGS_LVQ]\nBaudrate=9600\nParity=1\nDatabits=8\nEndmark=CRLF\nStopbits=1\n"
            "[COM_PARITY_VK70]\nList=1,2,3\n[COM_BAUDRATE_VK70]\nList=115200,38400,9600\n"
            "[COM_STOPBITS_VK70]\nList=1,2\n[COM_DATABITS_VK70]\nList=7,8\n"
            "[COM_ENDMARK_VK70]\nList=CRLF,CR\n"
            "[COM_PARITY_LVQ]\nList=1,3\n[COM_BAUDRATE_LVQ]\nList=38400,9600,4800\n"
            "[COM_STOPBITS_LVQ]\nList=1,2\n[COM_DATABITS_LVQ]\nList=7,8\n"
            "[COM_ENDMARK_LVQ]\nList=CRLF,CR\n"
            "[COM]\nSelected=1\nCOM1=" +
            name + "\nPortname1=" + port_name + "\n";
        if (!baud.empty())
            ini += "[CURRENTSETTINGS_" + name + "]\nBaudrate=" + baud +
                   "\nParity=1\nDatabits=8\nEndmark=CRLF\nStopbits=1\n";
        WriteIni(ini);
    }
    // Starts the program as the launcher does; false when start-up refused.
    bool Start() {
        app_ = std::make_unique<CSwdlApp>();
        args_ = {"ulmar", std::string(kLaunchArgument)};
        argv_ = {args_[0].data(), args_[1].data(), nullptr};
        argc_ = 2;
        return app_->InitInstance(argc_, argv_.data());
    }
    CSwdlView* View() const { return app_->View(); }
    CMainFrame* Frame() const { return app_->MainFrame(); }
    CSwdlDoc* Doc() const { return app_->Document(); }
    QAction* Command(int id) const { return Frame()->Command(id); }

    // Installs dialogs_ as the view's windows.
    void UseDialogs() { SetViewDialogs(dialogs_); }

    FreePort com1_, com3_;  // two free serial ports for the settings page
    platform::ScriptedMessageBoxes boxes_;
    Calls calls_;
    short connect_result_ = 0;
    std::function<void()> during_download_;  // runs inside each remote-call Download
    ViewDialogs dialogs_;
    std::unique_ptr<CSwdlApp> app_;

private:
    EngineFactory previous_engines_;
    ViewDialogs previous_dialogs_;
    std::vector<std::string> args_;
    std::vector<char*> argv_;
    int argc_ = 0;
};

}  // namespace ulmar::test
