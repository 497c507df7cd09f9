// The install wizard's road as a new user walks it: the launcher starts the program over an
// installation with one remote-call instrument registered on COM3, the simulated instrument with
// its loader on the far end of a pseudo-terminal, and a folder of upload files on the PC. Ctrl+T
// opens the wizard; its pages are driven with the pointer (the page layout below) and the keys;
// what arrives in the simulator's folder is compared with the chosen files byte for byte.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tools/instrument_sim/rpc/loader.h"
#include "upload/app/tests/road_fixture.h"
#include "upload/app/tests/wizard_files.h"

namespace {

namespace fs = std::filesystem;
using brevant::testing::Point;
using ulmar::road::kBoxTitle;
using ulmar::road::kContentSheetTitle;
using ulmar::road::Program;
using ulmar::road::Rect;
using ulmar::road::WaitUntil;
using ulmar::road::WindowId;
using ulmar::test::Family;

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

class WizardRoad : public ulmar::road::RemoteCallRoad {
protected:
    // The installation with `name` on COM3 and the simulated instrument of that name with its
    // loader.
    void Prepare(const std::string& name, bool series_1100) {
        ASSERT_NO_FATAL_FAILURE(InstallRemoteCall(name));
        sources_ = tools_ + "/sources";
        loader_.emplace(*model_, *programs_);
        loader_->Install(sim_);
        model_->Set("name", name);
        if (series_1100) model_->Set("family", "1100");
        programs_->SetLanguage(0, {"ENGLISH", 0});
        programs_->SetCharSets({{0, "STANDARD"}});
        programs_->SetProgram(0, Program("SURVEY", 2, 10, {0}));
        ASSERT_TRUE(runner_.Start());
    }

    // `bytes` as `folder`/`name` under the sources; the folder's path.
    std::string Source(const std::string& folder, const std::string& name,
                       const std::string& bytes) {
        const std::string dir = sources_ + "/" + folder;
        platform::MakeDirs(dir);
        ulmar::test::WriteUploadFile(dir, name, bytes);
        return dir;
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
            EXPECT_TRUE(brevant::testing::ComesAboveTheTool(x11_, wizard, window_));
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
    using UlmarRoad::Look;
    // A picture of the wizard as it is now, the focus left where the road put it.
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
        const WindowId box = WaitForWindow(kBoxTitle, ms);
        ASSERT_NE(box, 0u) << "no box for " << picture;
        ASSERT_NO_FATAL_FAILURE(Look(box, picture));
        Key(XK_Return);
        ASSERT_TRUE(WaitUntil([&] { return !x11_.IsShown(box); })) << picture << " stayed";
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

    std::string sources_;
    std::optional<instrument_sim::rpc::LoaderModel> loader_;
    WindowId wizard_ = 0;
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
    // The folder chooser behind "..." (next in the tab order) comes above the wizard and the
    // frame; Escape leaves the folder as it was.
    Key(XK_Tab);
    Key(XK_space);
    const WindowId chooser = WaitForWindow("Select Directory");
    ASSERT_NE(chooser, 0u) << "no folder chooser";
    EXPECT_TRUE(brevant::testing::ComesAboveTheTool(x11_, chooser, wizard_));
    ASSERT_NO_FATAL_FAILURE(Look(chooser, "ulmar_wizard_road_select_directory"));
    Key(XK_Escape);
    ASSERT_TRUE(WaitForWindowGone("Select Directory"));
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
    const WindowId sheet = WaitForWindow(kContentSheetTitle);
    ASSERT_NE(sheet, 0u) << "no content sheet";
    ASSERT_NO_FATAL_FAILURE(Look(sheet, "ulmar_wizard_road_content"));
    // Its operating environment tab: the new system version and languages.
    Rect r{};
    ASSERT_TRUE(x11_.Geometry(sheet, r));
    brevant::testing::Click(x11_, {r.x + 160, r.y + 23});
    ASSERT_NO_FATAL_FAILURE(Look(sheet, "ulmar_wizard_road_content_system"));
    Key(XK_Return);
    ASSERT_TRUE(WaitForWindowGone(kContentSheetTitle));

    // The application deleted: the second entry of the list.
    ASSERT_NO_FATAL_FAILURE(DeleteSecondProgram("ulmar_wizard_road_delete"));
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
