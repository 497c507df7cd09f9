// Pictures of the three serial models' trees as the instrument pane shows them, each listed
// from the simulated instrument over a pseudo-terminal into a real drive view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QTest>
#include <chrono>
#include <thread>

#include "data_exchange/app/driver_link/qt_driver_link.h"
#include "data_exchange/app/tree/drive_view.h"
#include "data_exchange/drivers/serial/krv100new.h"
#include "data_exchange/drivers/serial/krv100old.h"
#include "data_exchange/drivers/serial/rqn700.h"
#include "data_exchange/drivers/serial/tests/serial_fixture.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/testing/qt_app.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/snapshot.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/serial/serial_instrument.h"

namespace travan {
namespace {

using instrument_sim::SerialModel;

QApplication& App() {
    return platform::testing::QtApp("travan_serial_tree_render_tests");
}

using testing::QuickPauses;

// One case of the test. The picture name also becomes the case's test name, so it must be unique
// and hold only letters, digits and underscores.
struct Model {
    SerialModel model;
    const char* picture;
    // Builds the driver inside the test body, once the application and the port mapping exist,
    // rather than when the cases are registered.
    std::function<std::unique_ptr<CKRV100>()> make;
};

class SerialTreeRender : public ::testing::TestWithParam<Model> {};

TEST_P(SerialTreeRender, ListsIntoTheInstrumentPane) {
    App();
    const platform::testing::ScopedTempDir dir("serial-render");
    // Has to be in force before the port is opened, since the ports.ini written below into this
    // folder is what ties COM3 to the pseudo-terminal.
    const platform::testing::ScopedEnv windows("SUITE_WINDOWS_DIR", dir.path());
    QuickPauses pauses;
    platform::ScriptedMessageBoxes boxes;
    instrument_sim::PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    dir.Write("ports.ini", "[Ports]\r\nCOM3=" + pty.SlavePath() + "\r\n");
    instrument_sim::SerialCommandInstrument sim(GetParam().model, dir.File(""));
    sim.SeedSample();
    // Declared after the line and the instrument, so an assertion that returns early destroys the
    // runner before the two it uses.
    instrument_sim::InstrumentRunner runner(pty, pauses.Watch(sim));
    ASSERT_TRUE(runner.Start());

    CDriveViewEx view;
    view.clear();
    view.resize(340, 420);
    ui::QtDriverTree tree(&view);
    const TreeItem port = tree.InsertItem(nullptr, "COM3", 0, 0x400);
    auto driver = GetParam().make();
    SETTINGS settings;
    settings.dataBits = "8";
    ASSERT_TRUE(driver->OpenPort("COM3", settings));
    ASSERT_TRUE(driver->FillTree(&tree, port));
    // Collapsed branches would be missing from the picture.
    view.expandAll();
    view.show();
    // Runs the event loop so that pending layout and paint events are handled before the snapshot.
    QTest::qWait(50);
    // Only a non-empty file is checked here; the picture's content is not compared with anything.
    const QString file = platform::ui::SaveSnapshot(&view, GetParam().picture);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_GT(QFileInfo(file).size(), 0);
    // The driver goes first, while the instrument still serves the other end of the line.
    driver.reset();
    runner.Stop();
}

INSTANTIATE_TEST_SUITE_P(
    Models, SerialTreeRender,
    ::testing::Values(Model{SerialModel::VKS600, "travan_tree_vks600",
                            [] { return std::unique_ptr<CKRV100>(new CKRV100new); }},
                      Model{SerialModel::KX600_800, "travan_tree_kx600",
                            [] { return std::unique_ptr<CKRV100>(new CKRV100old); }},
                      Model{SerialModel::RQN700, "travan_tree_rqn700",
                            [] { return std::unique_ptr<CKRV100>(new CRQN700); }}),
    [](const auto& info) { return std::string(info.param.picture); });

}  // namespace
}  // namespace travan
