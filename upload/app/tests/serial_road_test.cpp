// An LVQ's loader road as a user walks it under the launcher: "transfer files" checks the
// level on COM3 and opens the serial file dialog in the remembered folder; a click on the
// component and Enter send its loader file, the power question answered Yes, through the
// level's system loader, and the success box is closed with OK.
#include "platform/testing/temp_dir.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/rpc/loader.h"
#include "tools/instrument_sim/rpc/programs.h"
#include "tools/instrument_sim/serial/level_instrument.h"
#include "upload/app/tests/road_fixture.h"
#include "upload/engine/tests/upload_files.h"

namespace {

using ulmar::road::Rect;
using ulmar::road::WaitUntil;
using ulmar::road::WindowId;

class LoaderRoad : public ulmar::road::UlmarRoad {
protected:
    void SetUp() override {
        settings_.baudRate = "9600";
        settings_.parity = 1;
        settings_.dataBits = "8";
        settings_.stopBits = "1";
        settings_.endMark = "CRLF";
    }
    void TearDown() override {
        run_.reset();  // the launcher and the program end first: they hold the port
        runner_.Stop();
        EndRoad();
    }

    SETTINGS settings_;
    const platform::testing::ScopedTempDir level_folder_{"ulmar-level"};
    instrument_sim::LevelInstrument sim_{level_folder_.path()};
    instrument_sim::rpc::ProgramModel programs_{sim_.Model()};
    instrument_sim::rpc::LoaderModel loader_{sim_.Model(), programs_};
    instrument_sim::InstrumentRunner runner_{pty_, sim_, 5};
};

TEST_F(LoaderRoad, TheComponentChosenInTheFileDialogIsLoadedIntoTheLevel) {
    ASSERT_NO_FATAL_FAILURE(Install("LVQ", settings_));
    programs_.Install(sim_.RemoteCalls());
    loader_.Install(sim_.RemoteCalls());
    ASSERT_TRUE(runner_.Start());
    const std::string folder = tools_ + "/loader";
    ASSERT_TRUE(platform::MakeDirs(folder));
    const std::string body = ulmar::test::SRecordBody(std::string(3000, 'p'), 0x4000);
    ASSERT_TRUE(platform::WriteFileAtomically(
        folder + "/PROG.LDR", ulmar::test::SystemLoaderFile(211, 1, 4, "PROG", body)));
    ASSERT_TRUE(platform::WriteFileAtomically(
        folder + "/prog.ver",
        ulmar::test::LoaderVersionFile(1, 4, 0, "PROG", {"PROG.LDR"}, {"LVQ1"}, {"100815"})));
    ASSERT_TRUE(platform::WriteProfileString(platform::WindowsDir() + "/ULMAR.INI",
                                             "LAST_DIRECTORY", "Path", folder));
    ASSERT_NO_FATAL_FAILURE(StartUlmar());

    ASSERT_NO_FATAL_FAILURE(Choose(0));
    const WindowId dialog = WaitForWindow("upload files");
    ASSERT_NE(dialog, 0u) << "no serial file dialog";
    ASSERT_NO_FATAL_FAILURE(Look(dialog, "ulmar_road_serial_dialog"));
    EXPECT_EQ(GetActiveFlag(), 1u);  // the dialog leaves "Active" alone
    // The component's line, the first of the list on the dialog's right.
    Rect r{};
    ASSERT_TRUE(x11_.Geometry(dialog, r));
    brevant::testing::Click(x11_, {r.x + r.width * 3 / 4, r.y + 40});
    platform::Sleep(300);
    Key(XK_Return);  // Transfer
    ASSERT_TRUE(WaitUntil([&] { return !x11_.IsShown(dialog); }))
        << "Transfer did nothing; shown:" << ShownTitles();
    // The power question before the upload: Yes. The upload's progress window is up by then
    // too: the boxes are told by their caption.
    const WindowId notice = WaitForWindow(ulmar::road::kBoxTitle);
    ASSERT_NE(notice, 0u) << "no power question; shown:" << ShownTitles();
    ASSERT_NO_FATAL_FAILURE(Look(notice, "ulmar_road_serial_power_question"));
    Key(XK_Return);
    ASSERT_TRUE(WaitUntil([&] { return !x11_.IsShown(notice); }))
        << "the question stayed; shown:" << ShownTitles();
    const size_t lines = size_t(std::count(body.begin(), body.end(), '\n'));
    EXPECT_TRUE(WaitUntil([&] { return loader_.FirmwareLines("system").size() == lines; }, 90000))
        << loader_.FirmwareLines("system").size() << " of " << lines << " lines";
    // "all files uploaded successfully", answered with OK.
    const WindowId done = WaitForWindow(ulmar::road::kBoxTitle);
    ASSERT_NE(done, 0u) << "no success box; shown:" << ShownTitles();
    ASSERT_NO_FATAL_FAILURE(Look(done, "ulmar_road_serial_done"));
    Key(XK_Return);
    EXPECT_TRUE(WaitUntil([&] { return !x11_.IsShown(done); }));
    EXPECT_TRUE(WaitUntil([&] { return !loader_.InSystemLoader(); }));
    EXPECT_EQ(platform::GetProfileString(platform::WindowsDir() + "/ULMAR.INI", "LAST_DIRECTORY",
                                         "Path", ""),
              folder);
}

}  // namespace
