// The code list's road under the launcher, as a user walks it against each simulated
// instrument that holds code lists: Travan downloads the instrument's first list into a PC
// folder as a database; the launcher started on Kelmo's tab opens it (File Open), a code's row
// is changed (a shortcut typed, or for a list that travels as a QXF code block, which carries
// no shortcuts, the code itself) and the list saved; Travan sends it back onto the instrument's
// list, which then carries the change. Every window is worked with the X server's pointer and
// keys.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data_exchange/app/tests/road_fixture.h"
#include "data_exchange/app/tests/road_instruments.h"
#include "data_exchange/formats/codelist/codelist_ovix.h"

namespace {

using namespace road_test;

constexpr char kKelmoClass[] = "Kelmo Class";

// One instrument's road.
struct ListRoad {
    const char* name;
    const char* model;  // as the installation registers it
    const char* baud;
    MakeInstrument make;
    // Type-ahead prefixes from the opened port down to the list's row, each row but the last
    // opened; "" is the row right below the one before.
    std::vector<std::string> path;
    // From the code grid's first cell (the first code's row) to the cell typed into.
    std::vector<unsigned long> to_cell;
    const char* typed;
    const char* saved;                   // what the saved database's exchange file then holds
    const char* held;                    // what the instrument's list holds once sent back
    const char* upload;                  // the command that sends it
    std::vector<std::string> questions;  // the titles of the upload's windows, in turn
};

void PrintTo(const ListRoad& road, std::ostream* out) {
    *out << road.name;
}

const ListRoad kRoads[] = {
    {"Vk70",
     "VK70",
     "115200",
     [](instrument_sim::PtyPair& pty, const std::string& memory) {
         return std::make_unique<K7Side>(pty, memory);
     },
     {"codelists", "code 1: roads"},
     {XK_Right, XK_Right},
     "5",
     "shortcut=5",
     "shortcut=5",
     "CODE/SND/1",
     {"Select the target code"}},
};

class CodelistRoad : public MainRoad, public ::testing::WithParamInterface<ListRoad> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MainRoad::SetUp());
        ASSERT_TRUE(pty_.Ok());
        SETTINGS settings;
        settings.baudRate = GetParam().baud;
        settings.dataBits = "8";
        ASSERT_NO_FATAL_FAILURE(Install(brevant::testing::OneInstrumentIni(GetParam().model),
                                        GetParam().model, settings, pty_.SlavePath()));
        // The code-list template as install-data lays it out below the shared folder.
        const std::string tpl = "/Templates/Codelist/KELMO.tpl";
        const auto text = platform::ReadFile(platform::DirName(BREVANT) + "/defaults" + tpl);
        ASSERT_TRUE(text);
        ASSERT_TRUE(platform::MakeDirs(install_ + "/Templates/Codelist"));
        ASSERT_TRUE(platform::WriteFileAtomically(install_ + tpl, *text));
        instrument_ = GetParam().make(pty_, memory_);
    }
    void TearDown() override {
        MainRoad::TearDown();
        instrument_.reset();
    }
    // The launcher started anew with the tab sequence `sequence` ("0," Travan first, "4,"
    // Kelmo first); what ran before ends first.
    void Sequence(const char* sequence) {
        run_.reset();
        platform::WriteProfileString("Brevant.INI", "LastUserData", "LastSequence", sequence);
    }
    // Travan shows the instrument's tree down to its list and the PC folder Jobs, opened
    // when `open_jobs`; the list's row and the folder's.
    void ShowBothSides(bool open_jobs, std::optional<Band>& list, std::optional<Band>& jobs) {
        ASSERT_NO_FATAL_FAILURE(StartTravan());
        ASSERT_NO_FATAL_FAILURE(OpenPort(*instrument_));
        ASSERT_NO_FATAL_FAILURE(OpenPath(GetParam().path));
        ASSERT_TRUE(OpenFirst(kPc));
        jobs = Select(kPc, "jobs");
        ASSERT_TRUE(jobs);
        if (open_jobs) OpenSelected();
        list = ListRow();
        ASSERT_TRUE(list) << "no list row" << ShownWindows();
    }
    std::optional<Band> ListRow() { return PathRow(GetParam().path); }
    // The launcher hosts Kelmo; its first sheet (a new list's name) is dismissed.
    void StartKelmo() {
        run_.emplace();
        ASSERT_TRUE(run_->brevant.Start(BREVANT, {}));
        std::optional<platform::RegisteredWindow>& kelmo = run_->tool;
        ASSERT_TRUE(WaitUntil([&] {
            kelmo = platform::FindWindowClass(kKelmoClass);
            return kelmo && kelmo->window_id != 0 && x11_.IsShown(kelmo->window_id);
        })) << "the launcher did not start Kelmo";
        pid_ = kelmo->pid;
        window_ = kelmo->window_id;
        WindowId sheet = 0;
        ASSERT_TRUE(WaitUntil([&] {
            const auto others = brevant::testing::OtherShown(x11_, pid_, window_);
            sheet = others.empty() ? 0 : others.front();
            return sheet != 0;
        })) << "no first sheet";
        ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, sheet); }));
        Key(XK_Escape);
        ASSERT_TRUE(WaitUntil([&] {
            return brevant::testing::OtherShown(x11_, pid_, window_).empty() &&
                   GetActiveFlag() == 1;
        }));
    }
    // The one window Kelmo shows besides its frame, once it is up.
    WindowId KelmoDialog() {
        WindowId w = 0;
        WaitUntil([&] {
            const auto others = brevant::testing::OtherShown(x11_, pid_, window_);
            w = others.empty() ? 0 : others.front();
            return w != 0;
        });
        return w;
    }
    // The database the download made in Jobs from the name `name` typed (short: the list takes
    // the file's name, and a template may allow no more than 8 characters), "" while none.
    std::string Downloaded(const std::string& name) const {
        std::string found;
        for (const auto& entry : fs::directory_iterator(home_ + "/Jobs")) {
            const std::string file = entry.path().filename().string();
            if (entry.is_regular_file() && file.starts_with(name) && !file.ends_with(".tmp") &&
                (found.empty() || file.ends_with(".crf")))
                found = entry.path().string();
        }
        return found;
    }

    instrument_sim::PtyPair pty_;
    std::unique_ptr<RoadInstrument> instrument_;
};

TEST_P(CodelistRoad, AListFromTheInstrumentIsEditedInKelmoAndSentBack) {
    const ListRoad& road = GetParam();
    // 1. Travan: the instrument's list dragged onto the PC folder Jobs, a name typed.
    Sequence("0,4,");
    std::optional<Band> list, jobs;
    ASSERT_NO_FATAL_FAILURE(ShowBothSides(false, list, jobs));
    Drag(*list, *jobs);
    const WindowId download = WaitForWindow("Data download");
    ASSERT_NE(download, 0u) << "no download dialog" << ShownWindows();
    ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, download); }));
    Key(XK_a, XK_Control_L);
    brevant::testing::TypeText(x11_, "fcodes");
    Key(XK_Return);
    ASSERT_TRUE(WaitForWindowGone("Data download"));
    std::string database;
    ASSERT_TRUE(WaitUntil(
        [&] {
            database = Downloaded("fcodes");
            return !database.empty() && GetActiveFlag() == 1 && WaitForWindowGone("Progress", 100);
        },
        60000))
        << "no list in " << home_ << "/Jobs" << ShownWindows();
    ASSERT_TRUE(Quiet([&] { return instrument_->Heard(); }));

    // 2. Kelmo: File Open (Ctrl+O, the path typed), the list's first layer chosen in the tree,
    // its first code's cell typed, Save (Ctrl+S).
    Sequence("4,0,");
    ASSERT_NO_FATAL_FAILURE(StartKelmo());
    ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, window_); }));
    Key(XK_o, XK_Control_L);
    const WindowId open = KelmoDialog();
    ASSERT_NE(open, 0u) << "no open dialog";
    ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, open); }));
    brevant::testing::TypeText(x11_, database);
    Key(XK_Return);
    ASSERT_TRUE(WaitUntil([&] {
        return brevant::testing::OtherShown(x11_, pid_, window_).empty() && GetActiveFlag() == 1;
    })) << "the open dialog stayed";
    platform::Sleep(1500);  // the list opens half a second after the dialog has gone
    ASSERT_TRUE(brevant::testing::OtherShown(x11_, pid_, window_).empty())
        << "a message instead of the list" << ShownWindows();
    // The frame takes the keys again, as a click into it or a window manager hands it them back.
    ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, window_); }));
    std::vector<unsigned long> keys = {XK_Home, XK_Right, XK_Down, XK_Tab};
    keys.insert(keys.end(), road.to_cell.begin(), road.to_cell.end());
    for (unsigned long key : keys) {
        Key(key);
        platform::Sleep(150);
    }
    brevant::testing::TypeText(x11_, road.typed);
    platform::Sleep(300);
    Rect frame;
    x11_.Geometry(window_, frame);
    const std::string picture = std::string("codelist_road_kelmo_") + road.name;
    ASSERT_TRUE(brevant::testing::SaveScreenPicture(frame, QString::fromStdString(picture)));
    Key(XK_Return);
    platform::Sleep(300);
    Key(XK_s, XK_Control_L);
    const std::string ovx = tools_ + "/saved.ovx";
    ASSERT_TRUE(WaitUntil([&] {
        return CodelistDbToOVIX(database.c_str(), ovx.c_str(), nullptr, 2) == 0 &&
               platform::ReadFile(ovx).value_or("").find(road.saved) != std::string::npos;
    })) << "the change was not saved: "
        << platform::ReadFile(ovx).value_or("") << ShownWindows();

    // 3. Travan again: the saved file dragged back onto the instrument's list, each window of
    // the upload but the progress answered with its default.
    Sequence("0,4,");
    ASSERT_NO_FATAL_FAILURE(ShowBothSides(true, list, jobs));
    const auto file = Select(kPc, "fcodes");
    ASSERT_TRUE(file);
    list = ListRow();
    ASSERT_TRUE(list);
    Drag(*file, *list);
    std::vector<std::string> answered;
    std::set<WindowId> seen;
    const auto arrived = [&] {
        return instrument_->Sent(road.upload) && GetActiveFlag() == 1 &&
               instrument_->FirstList().find(road.held) != std::string::npos;
    };
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (arrived()) return true;
            for (WindowId w : brevant::testing::OtherShown(x11_, pid_, window_)) {
                const std::string title = x11_.Title(w);
                if (seen.count(w) || title == "Progress" || title == "Code" ||
                    title == "Sending...")
                    continue;
                seen.insert(w);
                answered.push_back(title);
                platform::Sleep(300);  // laid out and listening
                brevant::testing::GiveFocus(x11_, w);
                Key(XK_Return);
                break;
            }
            return false;
        },
        60000))
        << "the list did not arrive with the change: " << instrument_->FirstList() << " (answered "
        << ::testing::PrintToString(answered) << ")" << ShownWindows();
    EXPECT_EQ(answered, road.questions);
    EXPECT_EQ(TemporaryFilesLeft(), "");
}

INSTANTIATE_TEST_SUITE_P(Instruments, CodelistRoad, ::testing::ValuesIn(kRoads),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
