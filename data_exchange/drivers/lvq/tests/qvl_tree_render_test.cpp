// A picture of the level's tree (internal memory and card) as the instrument pane shows it,
// listed from the simulated level over a pseudo-terminal into a real drive view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QTest>

#include "data_exchange/app/driver_link/qt_driver_link.h"
#include "data_exchange/app/tree/drive_view.h"
#include "data_exchange/drivers/lvq/qvl_new.h"
#include "data_exchange/drivers/serial/tests/serial_fixture.h"
#include "platform/message_box.h"
#include "platform/testing/qt_app.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/snapshot.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/serial/level_instrument.h"

namespace travan {
namespace {

QApplication& App() {
    return platform::testing::QtApp("travan_lvq_tree_render_tests");
}

TEST(QvlTreeRender, ListsIntoTheInstrumentPane) {
    App();
    const platform::testing::ScopedTempDir dir("lvq-render");
    const platform::testing::ScopedEnv windows("SUITE_WINDOWS_DIR", dir.path());
    testing::QuickPauses pauses;
    platform::ScriptedMessageBoxes boxes;
    instrument_sim::PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    dir.Write("ports.ini", "[Ports]\r\nCOM3=" + pty.SlavePath() + "\r\n");
    instrument_sim::LevelInstrument level(dir.File(""));
    level.SeedSample();
    instrument_sim::InstrumentRunner runner(pty, pauses.Watch(level));
    ASSERT_TRUE(runner.Start());

    CDriveViewEx view;
    view.clear();
    view.resize(340, 520);
    ui::QtDriverTree tree(&view);
    const TreeItem port = tree.InsertItem(nullptr, "COM3", 0, 0x400);
    auto driver = std::make_unique<CQVLnew>();
    ASSERT_TRUE(driver->OpenPort("COM3", testing::LineSettings()));
    ASSERT_TRUE(driver->FillTree(&tree, port));
    // The port's first expansion would ask the frame for a refresh; there is none here.
    view.ClearPortRefreshFlags();
    view.expandAll();
    view.show();
    QTest::qWait(50);
    const QString file = platform::ui::SaveSnapshot(&view, "travan_tree_lvq");
    ASSERT_FALSE(file.isEmpty());
    EXPECT_GT(QFileInfo(file).size(), 0);
    driver.reset();
    runner.Stop();
}

}  // namespace
}  // namespace travan
