// Formats that the output format editor writes, on their roads under the launcher to the
// instruments that take formats: dragged onto a VKS600's or an LVQ's format slot, where the
// instrument then holds every line of the file (no serial instrument hands a format back: the
// slots only take them), refused by the KX600/800, which takes only the letter form the editor
// never writes; and as a card file on the LVQ's memory card, there and back byte for byte.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data_exchange/app/tests/road_fixture.h"
#include "data_exchange/app/tests/road_instruments.h"
#include "format_editor/model/profile.h"
#include "format_editor/model/rosmet_context.h"
#include "format_editor/model/rosmet_doc.h"
#include "format_editor/model/template_manager.h"

namespace {

using namespace road_test;

// A new format of template `name` as the output format editor's document saves it to `path`,
// under the installed profile and templates (copied into `folder`: the editor writes its
// profile back); "" when it could not.
std::string EditorFormat(const std::string& folder, const char16_t* name, const std::string& path) {
    const std::string defaults = platform::DirName(BREVANT) + "/defaults";
    rosmet::RosmetContext context;
    context.profile_path = folder + "/ROSMET.ini";
    context.template_path = folder + "/ROSMET.tpl";
    const std::pair<std::string, std::string> copies[] = {
        {defaults + "/Global/ROSMET.ini", context.profile_path},
        {defaults + "/Templates/Rosmet/ROSMET.tpl", context.template_path}};
    for (const auto& [from, to] : copies) {
        const auto text = platform::ReadFile(from);
        if (!text || !platform::WriteFileAtomically(to, *text)) return "";
    }
    context.m_pProfile = std::make_unique<rosmet::CROSMETProfile>();
    context.m_pTemplateManager = std::make_unique<rosmet::CFormatTemplateManager>();
    if (!context.m_pProfile->Load() || !context.m_pTemplateManager->Load()) return "";
    context.m_pActiveTemplate = context.m_pTemplateManager->FindTemplate(name);
    if (!context.m_pActiveTemplate) return "";
    rosmet::CROSMETDoc doc;
    if (!doc.OnNewDocument() || !doc.OnSaveDocument(path)) return "";
    return platform::ReadFile(path).value_or("");
}

// The lines of `text` each ended by a line feed, as the serial instruments keep what arrived.
std::string AsStored(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out;
}

// One instrument's format slot road.
struct SlotRoad {
    const char* name;
    const char* model;  // as the installation registers it
    MakeInstrument make;
    std::vector<std::string> path;     // from the opened port to the slot's row (OpenPath)
    bool takes;                        // else it refuses the editor's file
    std::vector<std::string> windows;  // the titles of the upload's windows, in turn
};

void PrintTo(const SlotRoad& road, std::ostream* out) {
    *out << road.name;
}

const SlotRoad kSlotRoads[] = {
    {"Vks600",
     "VKS600",
     [](instrument_sim::PtyPair& pty, const std::string& memory) {
         return std::make_unique<SerialSide>(pty, memory, instrument_sim::SerialModel::VKS600,
                                             "FORM/CONF/LIST");
     },
     {"format group", "format files 1"},
     true,
     {"Select a replacement format"}},
    {"Kx600_800",
     "KX600/800",
     [](instrument_sim::PtyPair& pty, const std::string& memory) {
         return std::make_unique<SerialSide>(pty, memory, instrument_sim::SerialModel::KX600_800,
                                             "CONF/FORM/3");
     },
     {"format group", "format files 1"},
     false,
     {"Select a replacement format", "Communication error"}},
    {"Lvq",
     "LVQ",
     [](instrument_sim::PtyPair& pty, const std::string& memory) {
         return std::make_unique<LevelSide>(pty, memory);
     },
     {"com3: lvq1", "format group", ""},
     true,
     {"Select a replacement format"}},
};

class FormatRoad : public MainRoad {
protected:
    void Start(const char* model, const MakeInstrument& make) {
        ASSERT_NO_FATAL_FAILURE(MainRoad::SetUp());
        ASSERT_TRUE(pty_.Ok());
        SETTINGS settings;  // the instruments' line: 9600 baud, no parity, one stop bit
        settings.dataBits = "8";
        ASSERT_NO_FATAL_FAILURE(
            Install(brevant::testing::OneInstrumentIni(model), model, settings, pty_.SlavePath()));
        instrument_ = make(pty_, memory_);
    }
    void TearDown() override {
        MainRoad::TearDown();
        instrument_.reset();
    }
    // What the instrument's format slots hold, slot by slot.
    std::vector<std::string> Slots() const {
        const instrument_sim::SerialMemory memory(memory_);
        std::vector<std::string> held;
        for (int slot : memory.Numbers(Area::Formats))
            held.push_back(memory.Read(Area::Formats, slot, "data"));
        return held;
    }

    instrument_sim::PtyPair pty_;
    std::unique_ptr<RoadInstrument> instrument_;
};

class FormatSlotRoad : public FormatRoad, public ::testing::WithParamInterface<SlotRoad> {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Start(GetParam().model, GetParam().make)); }
};

TEST_P(FormatSlotRoad, AFormatOfTheEditorDraggedOntoAFormatSlot) {
    const SlotRoad& road = GetParam();
    const std::string format = EditorFormat(tools_, u"KRV700_Basic", home_ + "/Jobs/road.frt");
    ASSERT_NE(format.find("@t:FRT"), std::string::npos) << format;
    const std::vector<std::string> before = Slots();
    ASSERT_NO_FATAL_FAILURE(StartTravan());
    ASSERT_NO_FATAL_FAILURE(OpenPort(*instrument_));
    ASSERT_NO_FATAL_FAILURE(OpenPath(road.path));
    ASSERT_TRUE(OpenFirst(kPc));
    ASSERT_TRUE(Select(kPc, "jobs"));
    OpenSelected();
    const auto file = Select(kPc, "road.frt");
    ASSERT_TRUE(file) << ShownWindows();
    const auto slot = PathRow(road.path);
    ASSERT_TRUE(slot) << "no format slot" << ShownWindows();
    ASSERT_TRUE(brevant::testing::SaveScreenPicture(
        Frame(), QString::fromStdString(std::string("format_road_") + road.name)));
    Drag(*file, *slot);

    // Each window of the upload but the progress answered with its default, until the slot
    // holds the file, or the refusal has been read.
    const std::string stored = AsStored(format);
    std::vector<std::string> answered;
    std::set<WindowId> seen;
    const auto ended = [&] {
        if (GetActiveFlag() != 1) return false;
        if (!road.takes) return answered.size() == road.windows.size();
        const auto held = Slots();
        return std::find(held.begin(), held.end(), stored) != held.end();
    };
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (ended()) return true;
            for (WindowId w : brevant::testing::OtherShown(x11_, pid_, window_)) {
                const std::string title = x11_.Title(w);
                if (seen.count(w) || title == "Progress" || title == "Format files") continue;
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
        << "answered " << ::testing::PrintToString(answered) << ShownWindows();
    EXPECT_EQ(answered, road.windows);
    if (!road.takes) {
        ASSERT_TRUE(
            WaitUntil([&] { return brevant::testing::OtherShown(x11_, pid_, window_).empty(); }));
        EXPECT_EQ(Slots(), before) << "a refused format changed a slot";
        EXPECT_FALSE(instrument_->Sent("SND/FORM/1") || instrument_->Sent("SND/FORM/0"));
    }
    EXPECT_EQ(TemporaryFilesLeft(), "");
}

INSTANTIATE_TEST_SUITE_P(Instruments, FormatSlotRoad, ::testing::ValuesIn(kSlotRoads),
                         [](const auto& info) { return std::string(info.param.name); });

class FormatCardRoad : public FormatRoad {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(
            Start("LVQ", [](instrument_sim::PtyPair& pty, const std::string& memory) {
                return std::make_unique<LevelSide>(pty, memory);
            }));
    }
    std::string OnCard(const std::string& relative) {
        auto& level = static_cast<LevelSide&>(*instrument_).Level();
        return platform::ReadFile((level.Card().Root('A') / relative).string())
            .value_or("<missing>");
    }
};

// The card holds a format the editor wrote; it arrives in a PC folder byte for byte, and
// another one the editor writes there goes onto the card byte for byte.
TEST_F(FormatCardRoad, FormatsOfTheEditorTravelToTheLevelsCardAndBackByteForByte) {
    auto& level = static_cast<LevelSide&>(*instrument_).Level();
    const std::string card_file = (level.Card().Root('A') / "JOBS" / "ROAD.FRT").string();
    const std::string on_card = EditorFormat(tools_, u"KRV700_Basic", card_file);
    ASSERT_FALSE(on_card.empty());
    ASSERT_NO_FATAL_FAILURE(StartTravan());
    ASSERT_NO_FATAL_FAILURE(OpenPort(*instrument_));
    const auto port = SettledSelection(kInstruments);
    ASSERT_TRUE(port);
    ASSERT_TRUE(Select(kInstruments, "com3: lvq1"));
    EXPECT_TRUE(UnderParent(kInstruments, *port));
    const std::string changed = EditorFormat(tools_, u"KRV500_Basic", tools_ + "/second.frt");
    ASSERT_FALSE(changed.empty());
    ASSERT_NE(changed, on_card);
    ASSERT_NO_FATAL_FAILURE(CardFileThereAndBack(
        *port, "JOBS", "ROAD.FRT", on_card, changed, "CODE",
        [&](const std::string& path) { return OnCard(path); }, "format_card_road_tree"));
}

}  // namespace
