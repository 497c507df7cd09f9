// Left clicks in a pane also reach the launcher's window (its title in any case), under Xvfb.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include "data_exchange/app/browser/travan_view.h"
#include "data_exchange/app/document/travan_doc.h"
#include "platform/message_box.h"
#include "platform/testing/qt_app.h"

namespace {

// The test program's one application, the test kit's.
QApplication& App() {
    return platform::testing::QtApp("travan_browser_x11_tests");
}

// The launcher's window as far as the click goes: it counts the presses it gets.
class Launcher : public QWidget {
public:
    int presses = 0;
    QPoint last;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        last = event->position().toPoint();
    }
};

bool WaitFor(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) QTest::qWait(20);
    return done();
}

TEST(LauncherClick, LeftClicksReachTheLauncherWindowAndStillSelect) {
    App();
    platform::ScriptedMessageBoxes boxes;
    CTravanDoc document;
    document.Instruments().SetPorts({});
    CTravanView view;
    view.SetViewFlags(0x70);
    view.AttachDocument(&document);
    view.OnInitialUpdate();
    auto* item = new QTreeWidgetItem(QStringList{"COM1"});
    view.addTopLevelItem(item);
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QPoint at = view.visualItemRect(item).center();

    // No launcher: the click only selects.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(view.currentItem(), item);

    Launcher launcher;
    launcher.setWindowTitle("Brevant");
    launcher.resize(400, 300);
    launcher.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&launcher));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(WaitFor([&] { return launcher.presses == 1; })) << launcher.presses;
    EXPECT_EQ(launcher.last, at);
    // A right click is not forwarded.
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, at);
    QTest::qWait(200);
    EXPECT_EQ(launcher.presses, 1);
}

}  // namespace
