// The install wizard's road as a new user walks it: the launcher starts the program over an
// installation with one remote-call instrument registered on COM3, the simulated instrument with
// its loader on the far end of a pseudo-terminal, and a folder of upload files on the PC. Ctrl+T
// opens the wizard; its pages are driven with the pointer (the page layout below) and the keys;
// what arrives in the simulator's folder is compared with the chosen files byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "hosting/active_flags.h"
#include "launcher/tests/suite_installation.h"
#include "launcher/tests/x11_fixture.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/single_instance.h"
#include "platform/testing/scoped_env.h"
#include "platform/ui/snapshot.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/rpc/loader.h"
#include "tools/instrument_sim/rpc/model.h"
#include "tools/instrument_sim/rpc/programs.h"
#include "tools/instrument_sim/rpc/rpc_instrument.h"
#include "upload/app/tests/wizard_files.h"

// Last: only the key names of Xlib.
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using brevant::testing::Point;
using brevant::testing::WaitUntil;
using instrument_sim::rpc::ProgramModel;
using platform::desktop::Rect;
using platform::desktop::WindowId;
using ulmar::test::Family;

constexpr char kClassName[] = "ulmar Class";
constexpr char kBoxTitle[] = "onboard software update";

// Where the wizard's controls lie in its window (546 x 436 with the suite's fonts), from its
// top left corner.
namespace at {
// Next (and Finish in its place), from the window's bottom right corner: the reduced wizard
// is smaller.
constexpr Point kNextFromCorner{138, 23};
constexpr Point kSystemFirmware{143, 311};
constexpr Point kOtherSoftware{143, 337};
// The other-software page's boxes.
constexpr Point kSystemLanguage{143, 207};
constexpr Point kWideSweep{143, 285};
constexpr Point kSoftware{143, 311};
// A folder page: the folder box, and the list's first line with and without a language box
// above the list.
constexpr Point kFolder{310, 71};
constexpr Point kFirstLine{300, 115};
constexpr Point kFirstLineBelowLanguage{300, 163};
}  // namespace at

std::string OneInstrumentIni(const std::string& name) {
    return "[FileHeader]\r\nType=AF_INI\r\nVersion=1\r\n[INSTRUMENT_CLASSES]\r\nList=" + name +
           "\r\n[INSTRUMENTS_" + name + "]\r\nList=" + name +
           "\r\n[INSTRUMENTS_IN_USE]\r\nList=" + name +
           "\r\n[COM]\r\nSelected=3\r\nCOM1=\r\nPortname1=COM1\r\nCOM2=\r\nPortname2=COM2\r\n" +
           "COM3=" + name + "\r\nPortname3=COM3\r\n";
}

// The S-record lines of a firmware body, without their line ends.
std::vector<std::string> Lines(const std::string& body) {
    std::vector<std::string> lines;
    std::istringstream in(body);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

std::string Read(const fs::path& path) {
    return platform::ReadFile(path.string()).value_or("<none>");
}

ProgramModel::Program P(const std::string& name, int16_t release, int16_t version,
                        std::vector<int> languages) {
    ProgramModel::Program p;
    p.name = name;
    p.release = release;
    p.version = version;
    p.languages = std::move(languages);
    return p;
}

class WizardRoad : public brevant::testing::HostingFixture {
protected:
    // The installation with `name` on COM3 and the simulated instrument of that name.
    void Prepare(const std::string& name, bool series_1100) {
        ASSERT_NO_FATAL_FAILURE(SetUpTools(PerTest("ulmar-wizard-road-")));
        ASSERT_TRUE(brevant::testing::HasTestExtension(x11_)) << "the X server has no XTEST";
        ASSERT_TRUE(pty_.Ok()) << pty_.Error();
        install_ = tools_ + "/suite";
        sources_ = tools_ + "/sources";
        for (const char* file : {"Brevant.INI", "ULMAR.INI", "ulmar.INI", "HALVO_WB.INI"})
            fs::remove(platform::WindowsDir() + "/" + file);
        SetLauncherActiveFlag(1);
        SetBeClosedFlag(1);
        pictures_env_.emplace("SUITE_TEST_OUTPUT_DIR",
                              platform::ui::SnapshotFolder().toStdString());
        SETTINGS settings;
        settings.baudRate = "9600";
        ASSERT_TRUE(installation_.Install(install_, OneInstrumentIni(name), name, settings,
                                          pty_.SlavePath()));

        model_.emplace(tools_ + "/instrument");
        programs_.emplace(*model_);
        loader_.emplace(*model_, *programs_);
        model_->Install(sim_);
        programs_->Install(sim_);
        loader_->Install(sim_);
        model_->Set("name", name);
        if (series_1100) model_->Set("family", "1100");
        programs_->SetLanguage(0, {"ENGLISH", 0});
        programs_->SetCharSets({{0, "STANDARD"}});
        programs_->SetProgram(0, P("SURVEY", 2, 10, {0}));
        ASSERT_TRUE(runner_.Start());
    }
    void TearDown() override {
        run_.reset();  // the launcher and the program end first: they hold the port
        runner_.Stop();
        TearDownTools({});
        fs::remove(platform::WindowsDir() + "/Brevant.INI");
        installation_.Remove();
    }

    // `bytes` as `folder`/`name` under the sources; the folder's path.
    std::string Source(const std::string& folder, const std::string& name,
                       const std::string& bytes) {
        const std::string dir = sources_ + "/" + folder;
        platform::MakeDirs(dir);
        ulmar::test::WriteUploadFile(dir, name, bytes);
        return dir;
    }

    // The user starts the launcher; it starts the program, whose frame is shown.
    void StartUlmar() {
        platform::WriteProfileString("Brevant.INI", "LastUserData", "LastSequence", "1,");
        run_.emplace();
        ASSERT_TRUE(run_->brevant.Start(BREVANT, {}));
        std::optional<platform::RegisteredWindow>& ulmar = run_->tool;
        ASSERT_TRUE(WaitUntil([&] {
            ulmar = platform::FindWindowClass(kClassName);
            return ulmar && ulmar->window_id != 0 && x11_.IsShown(ulmar->window_id);
        })) << "the launcher did not start ulmar";
        pid_ = ulmar->pid;
        window_ = ulmar->window_id;
        // The launcher may still move its window (and the frame with it) once shown.
        Rect settled{};
        x11_.Geometry(window_, settled);
        for (int still = 0; still < 10;) {
            platform::Sleep(100);
            Rect now{};
            x11_.Geometry(window_, now);
            still = now == settled ? still + 1 : 0;
            settled = now;
        }
    }
    void Key(unsigned long keysym, unsigned long held = 0) {
        brevant::testing::TapKey(x11_, keysym, held);
        platform::Sleep(150);
    }
    // Ctrl+T on the frame: the wizard, with its start page.
    WindowId OpenWizard() {
        if (!WaitUntil([&] { return brevant::testing::GiveFocus(x11_, window_); })) return 0;
        Key(XK_t, XK_Control_L);
        WindowId wizard = 0;
        WaitUntil([&] {
            const auto shown = brevant::testing::OtherShown(x11_, pid_, window_);
            wizard = shown.empty() ? 0 : shown.back();
            return wizard != 0;
        });
        if (wizard) {
            WaitUntil([&] { return brevant::testing::GiveFocus(x11_, wizard); });
            platform::Sleep(500);  // laid out
        }
        wizard_ = wizard;
        return wizard;
    }
    // A click on the wizard at `p` in its window.
    void ClickAt(Point p) {
        Rect r{};
        ASSERT_TRUE(x11_.Geometry(wizard_, r));
        brevant::testing::Click(x11_, {r.x + p.x, r.y + p.y});
        platform::Sleep(300);
    }
    // Types `folder` into the page's folder box over what it holds.
    void TypeFolder(const std::string& folder) {
        ClickAt(at::kFolder);
        Key(XK_a, XK_Control_L);
        brevant::testing::TypeText(x11_, folder);
        platform::Sleep(500);  // scanned
    }
    // A picture of the wizard as it is now.
    void Look(const char* picture) {
        platform::Sleep(300);
        Rect r{};
        ASSERT_TRUE(x11_.Geometry(wizard_, r));
        EXPECT_TRUE(brevant::testing::SaveScreenPicture(r, picture));
    }
    void Next() {
        Rect r{};
        ASSERT_TRUE(x11_.Geometry(wizard_, r));
        ClickAt({r.width - at::kNextFromCorner.x, r.height - at::kNextFromCorner.y});
    }
    // Finish, and the wizard goes.
    void Finish() {
        Next();
        ASSERT_TRUE(WaitUntil([&] { return !x11_.IsShown(wizard_); })) << "Finish did nothing";
    }
    // The next box of the program, looked at and answered with Return; its text is not
    // readable through the X server, so its picture shows it.
    void AnswerBox(const char* picture, int ms = 90000) {
        WindowId box = 0;
        ASSERT_TRUE(WaitUntil(
            [&] {
                box = brevant::testing::WindowTitled(x11_, pid_, kBoxTitle);
                return box != 0 && x11_.IsShown(box);
            },
            ms))
            << "no box for " << picture;
        ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, box); }));
        platform::Sleep(500);
        Rect r{};
        ASSERT_TRUE(x11_.Geometry(box, r));
        EXPECT_TRUE(brevant::testing::SaveScreenPicture(r, picture));
        Key(XK_Return);
        ASSERT_TRUE(WaitUntil([&] { return !x11_.IsShown(box); })) << picture << " stayed";
    }
    // The Apply menu's item `index` among its enabled items (0 the first).
    void Choose(int index) {
        Rect frame{};
        ASSERT_TRUE(x11_.Geometry(window_, frame));
        ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, window_); }));
        brevant::testing::Click(x11_, {frame.x + 20, frame.y + 10});
        platform::Sleep(400);
        for (int i = 0; i <= index; ++i) Key(XK_Down);
        Key(XK_Return);
    }
    WindowId WaitForWindow(const std::string& title) {
        WindowId w = 0;
        WaitUntil([&] {
            w = brevant::testing::WindowTitled(x11_, pid_, title);
            return w != 0 && x11_.IsShown(w);
        });
        return w;
    }
    bool WaitForWindowGone(const std::string& title) {
        return WaitUntil([&] { return brevant::testing::WindowTitled(x11_, pid_, title) == 0; });
    }
    void LookAt(WindowId w, const char* picture) {
        ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, w); }));
        platform::Sleep(500);
        Rect r{};
        ASSERT_TRUE(x11_.Geometry(w, r));
        EXPECT_TRUE(brevant::testing::SaveScreenPicture(r, picture));
    }
    int Count(uint16_t number) const {
        int n = 0;
        for (const auto& request : sim_.Requests()) n += request.number == number;
        return n;
    }
    std::vector<std::string> ProgramNames() const {
        std::vector<std::string> names;
        for (const auto& [slot, program] : programs_->Programs()) names.push_back(program.name);
        return names;
    }
    // What the simulator's folder holds of the uploads: the loaded objects and the lines of
    // the firmware loaders, by file name.
    std::vector<std::string> Arrived() const {
        std::vector<std::string> names;
        for (const char* sub : {"loaded", "firmware"}) {
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(model_->Folder() / sub, ec))
                names.push_back(std::string(sub) + "/" + e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Arrived(const std::string& name) const { return Read(model_->Folder() / name); }

    std::string install_, sources_;
    std::optional<platform::testing::ScopedEnv> pictures_env_;
    brevant::testing::SuiteInstallation installation_;
    instrument_sim::PtyPair pty_;
    instrument_sim::rpc::RpcInstrument sim_;
    std::optional<instrument_sim::rpc::RpcModel> model_;
    std::optional<ProgramModel> programs_;
    std::optional<instrument_sim::rpc::LoaderModel> loader_;
    instrument_sim::InstrumentRunner runner_{pty_, sim_, 5};
    std::optional<brevant::testing::LauncherProgram> run_;
    long pid_ = 0;
    WindowId window_ = 0, wizard_ = 0;
};

// The firmware file's S-record lines as the system loader's record in the simulator's folder
// holds them: one per line, each ending in "\n".
std::string AsRecorded(const std::string& body) {
    std::string out;
    for (const std::string& line : Lines(body)) out += line + "\n";
    return out;
}

TEST_F(WizardRoad, AKrv1000GetsItsFirmwareThenALanguageAndAnApplicationAndLosesItAgain) {
    ASSERT_NO_FATAL_FAILURE(Prepare("KRV1000", false));
    const std::string firmware_body =
        ulmar::test::SRecordBody(ulmar::test::Data(1500, 'y'), 0x8000, "KRV 2.05");
    const std::string firmware = Source(
        "fw", "small.bin", ulmar::test::SystemFirmwareFile(6, 2, 5, "SYSTEM", firmware_body));
    const std::string text =
        ulmar::test::Text("ARABIC", "System 1", 2, 5, Family::Classic, 1001, 4);
    const std::string set = ulmar::test::CharacterSet("ARABIC", 4, 2, 5, Family::Classic);
    const std::string lang = Source("lang", "sys1_a.bin", text);
    Source("lang", "set4.bin", set);
    const std::string app = ulmar::test::CApplication("ROADS", 2, 5, Family::Classic);
    const std::string app_text = ulmar::test::Text("ENGLISH", "ROADS", 2, 5, Family::Classic);
    const std::string apps = Source("apps", "roads.bin", app);
    Source("apps", "roads.eng", app_text);
    ASSERT_NO_FATAL_FAILURE(StartUlmar());

    // The first run: the system firmware, the start page's first choice.
    ASSERT_NE(OpenWizard(), 0u) << "Ctrl+T opened no wizard";
    ASSERT_NO_FATAL_FAILURE(Look("ulmar_wizard_road_start"));
    ClickAt(at::kSystemFirmware);
    Next();
    ASSERT_NO_FATAL_FAILURE(TypeFolder(firmware));
    ClickAt(at::kFirstLine);
    ASSERT_NO_FATAL_FAILURE(Look("ulmar_wizard_road_system_firmware"));
    Next();
    ASSERT_NO_FATAL_FAILURE(Look("ulmar_wizard_road_firmware_summary"));
    ASSERT_NO_FATAL_FAILURE(Finish());
    ASSERT_NO_FATAL_FAILURE(AnswerBox("ulmar_wizard_road_power_notice"));
    ASSERT_NO_FATAL_FAILURE(AnswerBox("ulmar_wizard_road_firmware_done"));
    EXPECT_EQ(loader_->FirmwareLines("system"), Lines(firmware_body));
    EXPECT_EQ(Arrived("firmware/system.srec"), AsRecorded(firmware_body));
    EXPECT_EQ(model_->Get("version"), "2.05");
    EXPECT_TRUE(WaitUntil([&] { return !loader_->InSystemLoader(); }));

    // The second run: a system language and an application with its text.
    ASSERT_NE(OpenWizard(), 0u);
    ClickAt(at::kOtherSoftware);
    Next();
    ClickAt(at::kSystemLanguage);
    ClickAt(at::kSoftware);
    ASSERT_NO_FATAL_FAILURE(Look("ulmar_wizard_road_other_software"));
    Next();
    ASSERT_NO_FATAL_FAILURE(TypeFolder(lang));
    ClickAt(at::kFirstLineBelowLanguage);
    ASSERT_NO_FATAL_FAILURE(Look("ulmar_wizard_road_system_language"));
    Next();
    ASSERT_NO_FATAL_FAILURE(TypeFolder(apps));
    ClickAt(at::kFirstLineBelowLanguage);
    ASSERT_NO_FATAL_FAILURE(Look("ulmar_wizard_road_applications"));
    Next();
    ASSERT_NO_FATAL_FAILURE(Look("ulmar_wizard_road_summary"));
    ASSERT_NO_FATAL_FAILURE(Finish());
    ASSERT_NO_FATAL_FAILURE(AnswerBox("ulmar_wizard_road_all_uploaded"));
    EXPECT_EQ(ProgramNames(), (std::vector<std::string>{"SURVEY", "ROADS"}));
    // The character set, the language's text, the application and its text, each closed; the
    // texts and the set carry what their files hold after the header, byte for byte.
    const auto transfers = loader_->Transfers();
    ASSERT_EQ(transfers.size(), 4u);
    const struct {
        const char* name;
        int type;
        const std::string& file;  // empty: the application, whose records go as code
    } expected[] = {
        {"ARABIC", 1, set}, {"ARABIC", 0, text}, {"ROADS", 2, {}}, {"ENGLISH", 0, app_text}};
    for (size_t i = 0; i < transfers.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(transfers[i].name, expected[i].name);
        EXPECT_EQ(transfers[i].type, expected[i].type);
        EXPECT_EQ(transfers[i].end, instrument_sim::rpc::LoaderModel::End::Closed);
        ASSERT_FALSE(transfers[i].bytes.empty());
        if (!expected[i].file.empty()) {
            EXPECT_TRUE(expected[i].file.ends_with(transfers[i].bytes));
        }
    }
    EXPECT_EQ(transfers[1].application, "System 1");
    std::vector<std::string> languages;
    for (const auto& [slot, language] : programs_->Languages()) languages.push_back(language.name);
    EXPECT_NE(std::find(languages.begin(), languages.end(), "ARABIC"), languages.end());
    EXPECT_EQ(transfers[3].application, "ROADS");
    // The simulator's folder: the firmware's lines and the objects by name (the language's
    // text after its character set of the same name).
    EXPECT_EQ(Arrived(), (std::vector<std::string>{"firmware/system.srec", "loaded/ARABIC",
                                                   "loaded/ENGLISH", "loaded/ROADS"}));
    EXPECT_EQ(Arrived("loaded/ARABIC"), transfers[1].bytes);
    EXPECT_EQ(Arrived("loaded/ROADS"), transfers[2].bytes);
    EXPECT_EQ(Arrived("loaded/ENGLISH"), transfers[3].bytes);

    // What the instrument holds: the content sheet, closed with Return.
    ASSERT_NO_FATAL_FAILURE(Choose(1));
    const WindowId sheet = WaitForWindow("View application software and systems ");
    ASSERT_NE(sheet, 0u) << "no content sheet";
    ASSERT_NO_FATAL_FAILURE(LookAt(sheet, "ulmar_wizard_road_content"));
    // Its operating environment tab: the new system version and languages.
    Rect r{};
    ASSERT_TRUE(x11_.Geometry(sheet, r));
    brevant::testing::Click(x11_, {r.x + 160, r.y + 23});
    ASSERT_NO_FATAL_FAILURE(LookAt(sheet, "ulmar_wizard_road_content_system"));
    Key(XK_Return);
    ASSERT_TRUE(WaitForWindowGone("View application software and systems "));

    // The application deleted: the second entry of the list.
    ASSERT_NO_FATAL_FAILURE(Choose(2));
    const WindowId deletion = WaitForWindow("delete program");
    ASSERT_NE(deletion, 0u) << "no deletion dialog";
    ASSERT_NO_FATAL_FAILURE(LookAt(deletion, "ulmar_wizard_road_delete"));
    Key(XK_Home);
    Key(XK_Down);
    Key(XK_space);
    Key(XK_Return);
    ASSERT_TRUE(WaitForWindowGone("delete program"));
    EXPECT_TRUE(WaitUntil([&] { return ProgramNames().size() == 1; })) << "nothing deleted";
    EXPECT_EQ(ProgramNames(), std::vector<std::string>{"SURVEY"});
}

// A KRV1100 with the target-search hardware: its system firmware, then the full wizard's
// WideSweep page; after Finish the check finds the hardware and the firmware goes to its loader.
TEST_F(WizardRoad, AKrv1100GetsItsFirmwareThenWideSweepFirmwareAfterItsCheck) {
    ASSERT_NO_FATAL_FAILURE(Prepare("KRV1100", true));
    model_->Set("device_options", std::to_string(0x800 | 0x7));
    const std::string body =
        ulmar::test::SRecordBody(ulmar::test::Data(800, 'w'), 0x100, "FW 1.05");
    const std::string fw =
        Source("fw", "sweep.bin", ulmar::test::SensorFirmwareFile(111, 1, 5, "WideSweep", body));
    const std::string system_body =
        ulmar::test::SRecordBody(ulmar::test::Data(1500, 'k'), 0x8000, "KRV 3.00");
    const std::string system = Source(
        "system", "krv.bin", ulmar::test::SystemFirmwareFile(104, 3, 0, "SYSTEM", system_body));
    ASSERT_NO_FATAL_FAILURE(StartUlmar());

    // Its system firmware first, as on the KRV1000.
    ASSERT_NE(OpenWizard(), 0u) << "Ctrl+T opened no wizard";
    Next();
    ASSERT_NO_FATAL_FAILURE(TypeFolder(system));
    ClickAt(at::kFirstLine);
    Next();
    ASSERT_NO_FATAL_FAILURE(Finish());
    ASSERT_NO_FATAL_FAILURE(AnswerBox("ulmar_wizard_road_1100_power_notice"));
    ASSERT_NO_FATAL_FAILURE(AnswerBox("ulmar_wizard_road_1100_firmware_done"));
    EXPECT_EQ(loader_->FirmwareLines("system"), Lines(system_body));
    EXPECT_EQ(model_->Get("version"), "3.00");
    EXPECT_TRUE(WaitUntil([&] { return !loader_->InSystemLoader(); }));

    ASSERT_NE(OpenWizard(), 0u);
    ClickAt(at::kOtherSoftware);
    Next();
    ClickAt(at::kWideSweep);
    ASSERT_NO_FATAL_FAILURE(Look("ulmar_wizard_road_1100_other_software"));
    Next();
    ASSERT_NO_FATAL_FAILURE(TypeFolder(fw));
    ClickAt(at::kFirstLine);
    ASSERT_NO_FATAL_FAILURE(Look("ulmar_wizard_road_widesweep"));
    Next();
    ASSERT_NO_FATAL_FAILURE(Look("ulmar_wizard_road_widesweep_summary"));
    ASSERT_NO_FATAL_FAILURE(Finish());
    // The check asked for the hardware and its version; the lines went; "all files uploaded
    // successfully".
    ASSERT_NO_FATAL_FAILURE(AnswerBox("ulmar_wizard_road_widesweep_done"));
    EXPECT_GE(Count(5035), 1);
    EXPECT_GE(Count(16090), 1);
    EXPECT_EQ(loader_->FirmwareLines("ata_qy"), Lines(body));
    EXPECT_EQ(Arrived(),
              (std::vector<std::string>{"firmware/ata_qy.srec", "firmware/system.srec"}));
    EXPECT_EQ(Arrived("firmware/system.srec"), AsRecorded(system_body));
    EXPECT_EQ(Arrived("firmware/ata_qy.srec"), AsRecorded(body));
}

// A WMC1100: the reduced wizard opens on the system firmware page, whose line goes with Finish.
TEST_F(WizardRoad, AWmc1100GetsItsFirmwareThroughTheReducedWizard) {
    ASSERT_NO_FATAL_FAILURE(Prepare("WMC1100", true));
    const std::string body =
        ulmar::test::SRecordBody(ulmar::test::Data(1500, 'm'), 0x8000, "WMC 1.02");
    const std::string fw =
        Source("fw", "wmc.bin", ulmar::test::SystemFirmwareFile(108, 1, 2, "SYSTEM", body));
    ASSERT_NO_FATAL_FAILURE(StartUlmar());

    ASSERT_NE(OpenWizard(), 0u) << "Ctrl+T opened no wizard";
    ASSERT_NO_FATAL_FAILURE(TypeFolder(fw));
    ClickAt(at::kFirstLine);
    ASSERT_NO_FATAL_FAILURE(Look("ulmar_wizard_road_reduced"));
    Next();
    ASSERT_NO_FATAL_FAILURE(Look("ulmar_wizard_road_reduced_summary"));
    ASSERT_NO_FATAL_FAILURE(Finish());
    // The power notice answered Yes; the lines go; the instrument restarts with its new
    // version.
    ASSERT_NO_FATAL_FAILURE(AnswerBox("ulmar_wizard_road_reduced_power_notice"));
    ASSERT_NO_FATAL_FAILURE(AnswerBox("ulmar_wizard_road_reduced_done"));
    EXPECT_EQ(loader_->FirmwareLines("system"), Lines(body));
    EXPECT_EQ(Arrived(), std::vector<std::string>{"firmware/system.srec"});
    EXPECT_EQ(Arrived("firmware/system.srec"), AsRecorded(body));
    EXPECT_EQ(model_->Get("version"), "1.02");
}

}  // namespace
