#pragma once
// What the end-to-end tests of the main road share: the real launcher program starts the real
// program over an installation with one instrument registered on COM3, a pseudo-terminal with
// the simulated instrument on its far end, and the test works the program's panes and dialogs
// from outside with the X server's pointer and keys, as a user would. Items are found by the
// selection highlight the keyboard moves through a pane: the program has no hooks for tests.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hosting/active_flags.h"
#include "launcher/tests/suite_installation.h"
#include "launcher/tests/x11_fixture.h"
#include "platform/clock.h"
#include "platform/deadline.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/testing/scoped_env.h"
#include "platform/ui/snapshot.h"
#include "settings/af_ini.h"

// Last: only the key names of Xlib.
#include <X11/keysym.h>

namespace road_test {

namespace fs = std::filesystem;
using brevant::testing::Band;
using brevant::testing::Point;
using platform::desktop::Rect;
using platform::desktop::WindowId;

inline constexpr char kClassName[] = "Travan Class";
enum Side { kInstruments = 0, kPc = 1 };

class MainRoad : public brevant::testing::HostingFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpTools(PerTest("road-")));
        ASSERT_TRUE(brevant::testing::HasTestExtension(x11_)) << "the X server has no XTEST";
        home_ = tools_ + "/home";
        temp_ = tools_ + "/tmp";
        memory_ = tools_ + "/memory";
        install_ = tools_ + "/suite";
        fs::remove(platform::WindowsDir() + "/Brevant.INI");
        SetLauncherActiveFlag(1);
        SetBeClosedFlag(1);
        platform::MakeDirs(home_ + "/Jobs");
        platform::MakeDirs(temp_);
        platform::MakeDirs(memory_);
        // The pictures stay where the run keeps them, apart from the private temporary folder.
        pictures_env_.emplace("SUITE_TEST_OUTPUT_DIR",
                              platform::ui::SnapshotFolder().toStdString());
        home_env_.emplace("HOME", home_);
        temp_env_.emplace("TMPDIR", temp_);
        colours_ = brevant::testing::SelectionColours();
    }
    void TearDown() override {
        run_.reset();  // the launcher and the program end first: they hold the port
        TearDownTools({});
        fs::remove(platform::WindowsDir() + "/Brevant.INI");
        installation_.Remove();
    }

    // The installation knows `instrument` from `af_ini` with its line `settings`, `port`
    // (COM3 or USB) is `device`.
    void Install(const std::string& af_ini, const std::string& instrument, const SETTINGS& settings,
                 const std::string& device, const std::string& port = "COM3") {
        ASSERT_TRUE(installation_.Install(install_, af_ini, instrument, settings, device, port));
    }
    // The shared settings of `instrument` registered on `port`: COM3's slot, which names the
    // USB connection for "USB".
    static std::string OneInstrumentIni(const std::string& instrument, const std::string& port) {
        std::string ini = brevant::testing::OneInstrumentIni(instrument);
        if (port != "COM3") {
            const std::string com3 = "Portname3=COM3";
            ini.replace(ini.find(com3), com3.size(), "Portname3=" + port);
        }
        return ini;
    }

    // The user starts the launcher; it starts the program, whose frame is shown and drawn.
    void StartTravan() {
        run_.emplace();
        ASSERT_TRUE(run_->brevant.Start(BREVANT, {}));
        std::optional<platform::RegisteredWindow>& travan = run_->tool;
        ASSERT_TRUE(WaitUntil([&] {
            travan = platform::FindWindowClass(kClassName);
            return travan && travan->window_id != 0 && x11_.IsShown(travan->window_id);
        })) << "the launcher did not start travan";
        // Laid over the launcher's tab area: the place the test's pointer works in.
        Rect client;
        ASSERT_TRUE(WaitUntil([&] {
            for (WindowId w : x11_.FindByProcess(run_->brevant.Pid()))
                if (x11_.Title(w) == "Brevant" && x11_.Geometry(w, client) &&
                    x11_.Geometry(travan->window_id, frame_) &&
                    frame_ == brevant::testing::BelowTabStrip(client))
                    return true;
            return false;
        })) << "travan's frame "
            << brevant::testing::Describe(frame_);
        pid_ = travan->pid;
        window_ = travan->window_id;
        // The launcher may still move its window (and the frame with it) once shown.
        Rect settled = frame_;
        for (int still = 0; still < 10;) {
            platform::Sleep(100);
            x11_.Geometry(window_, frame_);
            still = frame_ == settled ? still + 1 : 0;
            settled = frame_;
        }
    }

    static bool WaitUntil(const std::function<bool()>& done, int ms = 20000) {
        return brevant::testing::WaitUntil(done, ms);
    }
    // Whether the instrument has been sent nothing new for a second (`commands` counts what it
    // got so far): the connection has ended, and the program has filled the port's item anew,
    // closed, which an item opened before then does not survive.
    static bool Quiet(const std::function<size_t()>& commands) {
        size_t count = commands();
        int still = 0;
        return WaitUntil([&] {
            platform::Sleep(100);
            const size_t now = commands();
            still = now == count ? still + 1 : 0;
            count = now;
            return still >= 10;
        });
    }

    // A pane's half of the frame, in the frame's coordinates.
    Rect Pane(Side side) const {
        const int half = frame_.width / 2;
        return side == kInstruments ? Rect{0, 0, half, frame_.height}
                                    : Rect{half, 0, frame_.width - half, frame_.height};
    }
    std::optional<Band> Selection(Side side) const {
        return brevant::testing::FindBand(x11_, window_, Pane(side), colours_);
    }
    // The selection once the program has drawn it after the last key.
    std::optional<Band> SettledSelection(Side side) const {
        std::optional<Band> last = Selection(side);
        for (int i = 0; i < 50; ++i) {
            platform::Sleep(60);
            const std::optional<Band> now = Selection(side);
            if (now == last) return now;
            last = now;
        }
        return last;
    }
    // Where the frame is on the screen now.
    Rect Frame() const {
        Rect now = frame_;
        x11_.Geometry(window_, now);
        return now;
    }
    Point OnScreen(const Band& band) const {
        const Rect frame = Frame();
        return {frame.x + band.left + 8, frame.y + band.Middle()};
    }

    // The keyboard focus in the frame and in pane `side`: a click on the pane away from its
    // selection (a click on the selected item would start renaming it).
    void FocusPane(Side side) {
        brevant::testing::GiveFocus(x11_, window_);
        const Rect pane = Pane(side);
        int y = pane.height / 2;
        if (const auto band = Selection(side); band && y >= band->top - 4 && y <= band->bottom + 4)
            y = band->bottom + 3 * (band->bottom - band->top + 1);
        const Rect frame = Frame();
        brevant::testing::Click(x11_, {frame.x + pane.x + pane.width * 3 / 4, frame.y + y});
    }
    void Key(unsigned long keysym, unsigned long held = 0) {
        brevant::testing::TapKey(x11_, keysym, held);
    }

    // Selects the row of pane `side` whose label starts with `prefix` by typing it after Home
    // (the type-ahead looks from the row after the current one); waits while the tree fills.
    std::optional<Band> Select(Side side, const std::string& prefix, int ms = 20000) {
        FocusPane(side);
        const platform::Deadline deadline{uint64_t(ms)};
        while (!deadline.Expired()) {
            brevant::testing::GiveFocus(x11_, window_);
            FirstRow();
            const std::optional<Band> first = SettledSelection(side);
            platform::Sleep(500);  // a new search, not the last one's continuation
            brevant::testing::TypeText(x11_, prefix);
            const std::optional<Band> found = SettledSelection(side);
            if (first && found && !(*found == *first)) return found;
            platform::Sleep(300);
        }
        return std::nullopt;
    }
    // The first row of the focused pane selected: the click away from the items may have
    // cleared the selection and left the first row current, which Home alone would not select.
    void FirstRow() {
        Key(XK_End);
        Key(XK_Home);
    }
    // Whether the selected row, a closed one, lies right below `parent` in pane `side`: Left
    // moves to a closed row's parent. The row that is selected then stays so.
    bool UnderParent(Side side, const Band& parent) {
        Key(XK_Left);
        const std::optional<Band> now = SettledSelection(side);
        return now && now->top == parent.top;
    }
    // The first row of pane `side` selected and opened.
    // Again while the program is still filling its panes after the start.
    std::optional<Band> OpenFirst(Side side) {
        std::optional<Band> band;
        WaitUntil([&] {
            FocusPane(side);
            FirstRow();
            band = SettledSelection(side);
            return band.has_value();
        });
        Key(XK_KP_Add);
        return band ? SettledSelection(side) : band;
    }
    // The selected row opened (never closed: the keypad's plus).
    void OpenSelected() { Key(XK_KP_Add); }
    // In a download dialog whose name field has the focus: entry `index` (from 0) of the format
    // list before it, chosen in the list's opened pop-up, which hands the focus back to the name.
    void ChooseFormat(int index) {
        Key(XK_Tab, XK_Shift_L);
        Key(XK_Down, XK_Alt_L);
        platform::Sleep(300);
        Key(XK_Home);
        for (int i = 0; i < index; ++i) Key(XK_Down);
        Key(XK_Return);
        platform::Sleep(300);
    }

    // `source` dragged onto the PC folder `folder` and the download dialog filled: the name
    // typed over the proposed one, then format `format` of the list (none: the proposed one).
    void DownloadInto(const Band& source, const Band& folder, const std::string& name,
                      std::optional<int> format = std::nullopt) {
        Drag(source, folder);
        const WindowId download = WaitForWindow("Data download");
        ASSERT_NE(download, 0u) << "no download dialog" << ShownWindows();
        ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, download); }));
        Key(XK_a, XK_Control_L);
        brevant::testing::TypeText(x11_, name);
        if (format) ChooseFormat(*format);
        Key(XK_Return);
        ASSERT_TRUE(WaitForWindowGone("Data download"));
    }

    // The port opened and listed (`listed`, once `heard` has grown), opened again once the
    // instrument has gone quiet: the connection's end refills the port's item closed.
    template <typename Instrument>
    void OpenPort(Instrument& instrument) {
        const size_t before = instrument.Heard();
        ASSERT_TRUE(OpenFirst(kInstruments)) << "no selection in the instrument pane";
        ASSERT_TRUE(
            WaitUntil([&] { return instrument.Heard() > before && instrument.Listed(); }, 60000))
            << "the driver did not list";
        ASSERT_TRUE(Quiet([&] { return instrument.Heard(); }));
        ASSERT_TRUE(OpenFirst(kInstruments));
    }
    // The rows `path` names below the opened port, type-ahead prefixes ("" the row right below
    // the one before): each but the last opened; the last one selected.
    void OpenPath(const std::vector<std::string>& path) {
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            ASSERT_TRUE(Select(kInstruments, path[i])) << path[i] << ShownWindows();
            OpenSelected();
        }
    }
    std::optional<Band> PathRow(const std::vector<std::string>& path) {
        if (!path.back().empty()) return Select(kInstruments, path.back());
        if (path.size() < 2 || !Select(kInstruments, path[path.size() - 2])) return std::nullopt;
        Key(XK_Down);
        return SettledSelection(kInstruments);
    }

    // The first shown window of the program titled `title`, 0 when none comes.
    WindowId WaitForWindow(const std::string& title, int ms = 20000) {
        WindowId w = 0;
        WaitUntil([&] { return (w = brevant::testing::WindowTitled(x11_, pid_, title)) != 0; }, ms);
        return w;
    }
    bool WaitForWindowGone(const std::string& title, int ms = 20000) {
        return WaitUntil([&] { return brevant::testing::WindowTitled(x11_, pid_, title) == 0; },
                         ms);
    }

    // Whether the program's private temporary folder is empty, once its last transfer has
    // tidied up (the files go just after the transfer's end); what is left otherwise.
    std::string TemporaryFilesLeft() {
        std::string left;
        WaitUntil(
            [&] {
                left.clear();
                for (const auto& entry : fs::recursive_directory_iterator(temp_))
                    if (!entry.is_directory()) left += " " + entry.path().string();
                return left.empty();
            },
            5000);
        return left;
    }

    // For failure messages: the program's windows by title, and a picture of its frame.
    std::string ShownWindows() const {
        std::string out;
        for (WindowId w : x11_.FindByProcess(pid_)) out += " [" + x11_.Title(w) + "]";
        brevant::testing::SaveScreenPicture(Frame(), "road_failure");
        return out;
    }

    // Drags from the selection `from` to the selection `to`, as the user's hand does it.
    void Drag(const Band& from, const Band& to) {
        brevant::testing::DragPointer(x11_, OnScreen(from), OnScreen(to));
    }

    // A card file's road both ways, from the opened port item `port` on: the port's "Memory
    // card" and its folder `folder` opened, the card file `name` dragged onto the PC folder
    // Jobs, where it arrives as `bytes`; that PC file changed to `changed`, read anew and
    // dragged onto the card's folder `back`, where `on_card` (a path below the card) finds it so,
    // while the card file in `folder` stays `bytes`. `picture` is the tree before the drag.
    void CardFileThereAndBack(const Band& port, const std::string& folder, const std::string& name,
                              const std::string& bytes, const std::string& changed,
                              const std::string& back,
                              const std::function<std::string(const std::string&)>& on_card,
                              const std::string& picture) {
        const auto lower = [](std::string text) {
            for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
            return text;
        };
        ASSERT_TRUE(Select(kInstruments, "memory card"));
        EXPECT_TRUE(UnderParent(kInstruments, port));
        const auto card = Select(kInstruments, "memory card");
        ASSERT_TRUE(card);
        OpenSelected();
        ASSERT_TRUE(Select(kInstruments, lower(folder)));
        EXPECT_TRUE(UnderParent(kInstruments, *card));
        const auto from = Select(kInstruments, lower(folder));
        ASSERT_TRUE(from);
        OpenSelected();
        ASSERT_TRUE(Select(kInstruments, lower(name)));
        EXPECT_TRUE(UnderParent(kInstruments, *from)) << "not in the card's folder";

        // The PC folder first, then the card file; the drag from one to the other.
        const auto home = OpenFirst(kPc);
        ASSERT_TRUE(home);
        const auto pc_jobs = Select(kPc, "jobs");
        ASSERT_TRUE(pc_jobs);
        const auto file = Select(kInstruments, lower(name));
        ASSERT_TRUE(file);
        ASSERT_TRUE(brevant::testing::SaveScreenPicture(Frame(), QString::fromStdString(picture)));
        Drag(*file, *pc_jobs);

        const std::string arrived = home_ + "/Jobs/" + name;
        ASSERT_TRUE(WaitUntil(
            [&] {
                return platform::ReadFile(arrived).value_or("") == bytes && GetActiveFlag() == 1;
            },
            60000))
            << "no " << arrived << ShownWindows();
        ASSERT_TRUE(WaitUntil([&] { return WaitForWindowGone("Progress", 100); }));

        // Back onto the card folder `back`, a changed copy of it.
        ASSERT_TRUE(platform::WriteFileAtomically(arrived, changed));
        ASSERT_EQ(Select(kPc, "jobs"), pc_jobs);
        Key(XK_KP_Subtract);  // closed and opened again: read anew
        OpenSelected();
        ASSERT_TRUE(Select(kPc, lower(name)));
        EXPECT_TRUE(UnderParent(kPc, *pc_jobs));
        const auto pc_file = Select(kPc, lower(name));
        ASSERT_TRUE(pc_file);
        ASSERT_TRUE(Select(kInstruments, lower(back)));
        EXPECT_TRUE(UnderParent(kInstruments, *card));
        const auto target = Select(kInstruments, lower(back));
        ASSERT_TRUE(target);
        Drag(*pc_file, *target);

        const std::string landed = back + "/" + name;
        ASSERT_TRUE(
            WaitUntil([&] { return on_card(landed) == changed && GetActiveFlag() == 1; }, 60000))
            << "on the card: " << on_card(landed) << ShownWindows();
        EXPECT_EQ(on_card(folder + "/" + name), bytes);
        EXPECT_EQ(TemporaryFilesLeft(), "");
    }

    std::string home_, temp_, memory_, install_;  // in the test's folder

    std::optional<platform::testing::ScopedEnv> pictures_env_, home_env_, temp_env_;
    std::optional<brevant::testing::LauncherProgram> run_;
    long pid_ = 0;
    WindowId window_ = 0;
    Rect frame_;
    std::vector<unsigned> colours_;

    brevant::testing::SuiteInstallation installation_;
};

}  // namespace road_test
