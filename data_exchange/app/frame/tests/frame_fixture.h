#pragma once
// The main frame under the offscreen platform: the program's profile, scripted message boxes,
// and panes that record what the frame asks of them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "data_exchange/app/frame/main_frame.h"
#include "data_exchange/app/tree/drive_view.h"
#include "hosting/active_flags.h"
#include "platform/app_profile.h"
#include "platform/deadline.h"
#include "platform/message_box.h"
#include "platform/registry_keys.h"
#include "platform/ui/control_id.h"

// Kept until the process ends: destroyed among the exit handlers, the application would delete
// its input devices after Qt's own device list has gone.
inline QApplication& App() {
    static int argc = 1;
    static char name[] = "travan_frame_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* const app = new QApplication(argc, argv);
    return *app;
}

// A real pane that notes each Refresh the frame asks for.
class RecordingPane : public CDriveViewEx {
public:
    struct Call {
        int mode, reopen, port;
        std::string filter;  // the pane's filter when it was asked
        bool operator==(const Call&) const = default;
        friend void PrintTo(const Call& c, std::ostream* os) {
            *os << "Refresh(" << c.mode << ", " << c.reopen << ", " << c.port << ") filter \""
                << c.filter << "\"";
        }
    };
    using CDriveViewEx::CDriveViewEx;
    int Refresh(int mode, int reopen, int port) override {
        calls.push_back({mode, reopen, port, Filter()});
        return CDriveViewEx::Refresh(mode, reopen, port);
    }
    QLabel* AddressField() const { return m_pAddressBar; }

    std::vector<Call> calls;
};

inline bool WaitUntil(const std::function<bool()>& done, uint64_t ms = 5000) {
    const platform::Deadline deadline{ms};
    while (!done()) {
        if (deadline.Expired()) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class FrameTest : public ::testing::Test {
protected:
    FrameTest() { App(); }
    void SetUp() override {
        platform::AppProfile::SetCurrent(profile_);
        profile_.WriteString("Settings", "FileFilter", std::nullopt);
        SetLauncherActiveFlag(1);
    }
    void TearDown() override {
        frame_.reset();
        platform::AppProfile::SetCurrent(platform::AppProfile());
    }
    void SetStoredFilter(const std::string& text) {
        ASSERT_TRUE(profile_.WriteString("Settings", "FileFilter", text));
    }
    std::string StoredFilter() const {
        return profile_.GetString("Settings", "FileFilter", "<missing>");
    }
    CMainFrame& MakeFrame(int width = 800, int height = 500) {
        frame_ = std::make_unique<CMainFrame>(
            &document_, "Travan Class", [](QWidget* parent) { return new RecordingPane(parent); });
        frame_->resize(width, height);
        return *frame_;
    }
    // Shows the frame and waits until it is the active window, so focus moves as for a user.
    void ShowActive() {
        frame_->show();
        frame_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    }
    RecordingPane& Left() const { return *static_cast<RecordingPane*>(frame_->LeftView()); }
    RecordingPane& Right() const { return *static_cast<RecordingPane*>(frame_->RightView()); }

    const platform::AppProfile profile_{platform::keys::kWizardProfile, "Travan"};
    platform::ScriptedMessageBoxes boxes_;
    platform::ui::Document document_;
    std::unique_ptr<CMainFrame> frame_;
};
