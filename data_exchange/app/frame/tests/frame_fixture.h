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

#include "data_exchange/app/document/travan_doc.h"
#include "data_exchange/app/frame/main_frame.h"
#include "data_exchange/app/tree/drive_view.h"
#include "hosting/active_flags.h"
#include "platform/app_profile.h"
#include "platform/deadline.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/registry_keys.h"
#include "platform/testing/qt_app.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/control_id.h"

// The test program's one application, the test kit's.
inline QApplication& App() {
    return platform::testing::QtApp("travan_frame_tests");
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

// A home folder with a file of each of three kinds.
inline std::string MakeHome(const platform::testing::ScopedTempDir& dir) {
    const std::string home = dir.File("home");
    platform::MakeDirs(home + "/jobs");
    platform::MakeDirs(dir.File("block"));
    for (const char* name : {"points.cde", "notes.txt", "survey.crd"})
        platform::WriteFileAtomically(home + "/" + name, "x");
    return home;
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
    // The frame as the application makes it: the panes set up through the factory. The PC's drives
    // are the test's home folder and "/"; the document's ports are COM1 and USB.
    CMainFrame& MakeFrame(int width = 800, int height = 500) {
        const platform::DriveSources sources{mounts_, dir_.File("block"), home_};
        document_.Instruments().SetPorts({"COM1", "USB"});
        frame_ =
            std::make_unique<CMainFrame>(&document_, "Travan Class", [sources](QWidget* parent) {
                auto* pane = new RecordingPane(parent);
                pane->SetDriveSources(sources);
                return pane;
            });
        frame_->resize(width, height);
        return *frame_;
    }
    // Shows the frame and waits until it is the active window, so focus moves as for a user.
    void ShowActive() {
        frame_->show();
        frame_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    }
    // The names below the right pane's home folder, read as the user opens it.
    std::vector<std::string> HomeListing() const {
        QTreeWidgetItem* home = frame_->RightView()->DriveRootItem(0);
        if (!home) return {"<no home item>"};
        home->setExpanded(true);
        std::vector<std::string> names;
        for (int i = 0; i < home->childCount(); ++i)
            names.push_back(CDriveViewEx::ItemName(home->child(i)));
        return names;
    }
    RecordingPane& Left() const { return *static_cast<RecordingPane*>(frame_->LeftView()); }
    RecordingPane& Right() const { return *static_cast<RecordingPane*>(frame_->RightView()); }

    const platform::testing::ScopedTempDir dir_{"travan-frame"};
    const std::string home_ = MakeHome(dir_);
    const std::string mounts_ = dir_.Write("mounts", "rootfs / rootfs rw 0 0\n");
    const platform::AppProfile profile_{platform::keys::kWizardProfile, "Travan"};
    platform::ScriptedMessageBoxes boxes_;
    CTravanDoc document_;
    std::unique_ptr<CMainFrame> frame_;
};
