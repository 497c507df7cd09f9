// Pictures of the screen under the X server: a drag in progress between the panes, and both
// context menus.
#include <cstdlib>

#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include "data_exchange/app/tree/image_drag.h"
#include "data_exchange/app/tree/tests/dnd_fixture.h"
#include "platform/ui/snapshot.h"

using namespace tree_test;

namespace {

// Qt reads the platform variable when the application object is made, so this has to run before a
// test builds its Panes.
bool UseX11() {
    if (!std::getenv("DISPLAY")) return false;
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}

// The screen as the X server shows it over the window's area.
QString SaveScreen(const QWidget& window, const QString& name) {
    // The extra 200 x 150 at the right and below keeps a menu that hangs over the window's edge in
    // the picture: a window of 610 x 400 gives 810 x 550.
    const QRect area(window.mapToGlobal(QPoint(0, 0)), window.size() + QSize(200, 150));
    QLabel picture;
    picture.setPixmap(QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(),
                                                                   area.width(), area.height()));
    // The label is never shown or laid out, so it gets the picture's size by hand.
    picture.resize(area.size());
    return platform::ui::SaveSnapshot(&picture, name);
}

struct Pc : FakePc {
    Pc() {
        for (const char* name : {"points.crd", "notes.txt", "site.cde"}) Write(home + "/" + name);
        Mkdir(home + "/Jobs");
        Mkdir(home + "/Exports");
    }
};

class DndRender : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so no window is made without a
        // display.
        if (!UseX11()) GTEST_SKIP() << "needs an X display";
    }
};

}  // namespace

TEST_F(DndRender, ADragInProgressFromTheLeftPaneOverTheRight) {
    Pc pc;
    Panes panes(pc, {0x2F, 0x2F});
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panes.window));
    CDriveViewEx& left = panes[0];
    CDriveViewEx& right = panes[1];
    for (CDriveViewEx* view : panes.views) Open(*view, view->topLevelItem(FakePc::kHome));
    Pump(50);
    QTreeWidgetItem* file = Child(left.topLevelItem(FakePc::kHome), "notes.txt");
    QTreeWidgetItem* jobs = Child(right.topLevelItem(FakePc::kHome), "Jobs");
    const QPoint from = At(left, file);
    Press(left.viewport(), from);
    MoveTo(left.viewport(), from + QPoint(0, 8));
    MoveTo(right.viewport(), At(right, jobs));
    MoveTo(right.viewport(), At(right, jobs) + QPoint(4, 2));
    // The press was in the left pane, but the pane under the mouse is the one that must report the
    // drag.
    ASSERT_TRUE(right.IsDragging());
    ASSERT_EQ(right.DragMode(), 2);
    Pump(200);
    EXPECT_FALSE(SaveScreen(panes.window, "travan_drag_in_progress").isEmpty());
    // The button is let go only after the picture is taken, since the release ends the drag.
    Release(right.viewport(), At(right, jobs));
}

TEST_F(DndRender, BothContextMenus) {
    Pc pc;
    Panes panes(pc, {0x70, 0x2F});
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panes.window));
    CDriveViewEx& files = panes[1];
    Open(files, files.topLevelItem(FakePc::kHome));
    Pump(50);
    const struct {
        CDriveViewEx* view;
        QPoint at;
        const char* name;
    } menus[] = {
        {&panes[0], QPoint(20, 20), "travan_context_menu_132"},
        {&files, At(files, Child(files.topLevelItem(FakePc::kHome), "notes.txt")),
         "travan_context_menu_133"},
    };
    for (const auto& m : menus) {
        QString saved;
        // Set before the click, so it also fires if the open menu holds the click in an event loop
        // of its own. It writes to locals of this pass, so the 400 ms pump below outlasts its 300
        // ms.
        QTimer::singleShot(300, [&] {
            QWidget* popup = QApplication::activePopupWidget();
            // Without a popup the name stays empty, and the check below fails with the menu's
            // name.
            if (!popup) return;
            saved = SaveScreen(panes.window, m.name);
            popup->close();
        });
        Press(m.view->viewport(), m.at, Qt::RightButton);
        Release(m.view->viewport(), m.at, Qt::RightButton);
        Pump(400);
        EXPECT_FALSE(saved.isEmpty()) << m.name;
    }
}
