// The VK70 tree against the simulated instrument: labels and item data, the lists' edge cases,
// deletion and the drags that transfer nothing.
#include "data_exchange/drivers/k7/tests/k7_tree_fixture.h"
#include "data_exchange/drivers/offered_formats.h"
#include "platform/c_locale.h"

namespace travan::k7_test {
namespace {

using instrument_sim::K7Instrument;

TEST_F(K7Tree, FillShowsCodeListsJobsWithTheirPartsAndTargetFormats) {
    ASSERT_TRUE(Open());
    EXPECT_EQ(tree_.ItemText(port_), "COM3: VK70");
    EXPECT_EQ(tree_.ItemData(port_), 0x440u);
    EXPECT_EQ(Labels(port_), (std::vector<std::string>{"Codelists", "Job group", "Format group"}));

    // Expected labels are read from the folder the simulator serves, so counts in the samples can
    // change without touching this test. Only the names and the number of jobs are fixed here.
    const instrument_sim::K7Memory memory(Memory());
    TreeItem codes = Find({"Codelists"});
    EXPECT_EQ(tree_.ItemData(codes), 0x449u);
    std::vector<std::string> code_labels;
    int position = 0;
    // Empty slots are listed too, numbered from 1 like the rest and ending in a space, as in "Code
    // 1: <empty>: 0 ".
    for (const auto& slot : memory.CodeSlots())
        code_labels.push_back(platform::CFormat("Code %d: %s: %d ", ++position,
                                                slot.name.empty() ? "<empty>" : slot.name.c_str(),
                                                slot.count));
    EXPECT_EQ(Labels(codes), code_labels);
    TreeItem first_code = tree_.FirstChild(codes);
    // The high 16 bits hold the entry's number and the low 16 its kind. Code list 1 gives 0x10443,
    // the same value as the fixed points of job 1 below, so the item data alone does not tell the
    // two apart.
    EXPECT_EQ(tree_.ItemData(first_code), (1u << 16) | 0x443u);
    EXPECT_EQ(tree_.N(first_code)->image, 5);

    // Named jobs in their order, then the empty slot for a new job, which has no parts.
    TreeItem jobs = Find({"Job group"});
    EXPECT_EQ(tree_.ItemData(jobs), 0x441u);
    const auto sample = memory.Jobs();
    ASSERT_EQ(sample.size(), 2u);
    EXPECT_EQ(Labels(jobs),
              (std::vector<std::string>{"Jobs 1: ROAD1", "Jobs 2: SITE", "Jobs 3: <empty>"}));
    TreeItem road = Find({"Job group", "Jobs 1"});
    // The group and its jobs share the low half 0x441; number 0 means the group, and job 1 becomes
    // 0x10441.
    EXPECT_EQ(tree_.ItemData(road), (1u << 16) | 0x441u);
    EXPECT_EQ(Labels(road),
              (std::vector<std::string>{
                  platform::CFormat("Fixed/known points: %d Block", sample[0].points),
                  platform::CFormat("Measurements data: %d Block", sample[0].measurements)}));
    EXPECT_EQ(tree_.ItemData(tree_.FirstChild(road)), (1u << 16) | 0x443u);
    EXPECT_EQ(tree_.ItemData(tree_.NextSibling(tree_.FirstChild(road))), (1u << 16) | 0x403u);
    EXPECT_TRUE(Labels(Find({"Job group", "Jobs 3"})).empty());

    EXPECT_EQ(Labels(Find({"Format group"})),
              (std::vector<std::string>{"Format files 1: TPC", "Format files 2: SOUTH",
                                        "Format files 3: TERVIK", "Format files 4: DXF_ENH",
                                        "Format files 5: TXT"}));
    EXPECT_EQ(tree_.ItemData(Find({"Format group"})), 0x408u);
    // For formats the high half is not the position in the list: TPC stands first and still
    // carries 3.
    EXPECT_EQ(tree_.ItemData(Find({"Format group", "Format files 1"})), (3u << 16) | 0x400u);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(K7Tree, LaunchOptionsAddXmlAndAscAndARefreshKeepsTheItems) {
    bXmlFormatOffered = bAscFormatOffered = true;
    const bool opened = Open();
    // The switches are globals, so they are put back before the ASSERT, which leaves the test at
    // once on failure and would otherwise pass them on to later tests.
    bXmlFormatOffered = bAscFormatOffered = false;
    ASSERT_TRUE(opened);
    EXPECT_EQ(Labels(Find({"Format group"})),
              (std::vector<std::string>{"Format files 1: XML", "Format files 2: TPC",
                                        "Format files 3: SOUTH", "Format files 4: TERVIK",
                                        "Format files 5: DXF_ENH", "Format files 6: TXT",
                                        "Format files 7: ASC"}));
    // Built again at every listing: without the options the list shrinks, items are reused.
    TreeItem codes = Find({"Codelists"});
    // Seven formats shrink to five in the existing tree. The handle taken before the refresh must
    // still be the one found afterwards, because callers may hold on to it.
    ASSERT_TRUE(driver_->RefreshTree(0, 1));
    EXPECT_EQ(Labels(Find({"Format group"})).size(), 5u);
    EXPECT_EQ(Find({"Codelists"}), codes);
    EXPECT_EQ(Labels(port_).size(), 3u);
}

// A list the instrument gets wrong ends the fill with a port item without children; the view
// keeps the driver (TRUE), and nothing hangs.
struct BrokenList {
    const char* command;
    K7Instrument::CommandFault fault;
    // Text for the Reply fault; the rows with other faults leave it empty.
    const char* reply;
};

// K7Tree is already a gtest Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class K7BrokenList : public K7Tree, public ::testing::WithParamInterface<BrokenList> {};

TEST_P(K7BrokenList, LeavesThePortItemEmpty) {
    // Must be set before Open, which already asks for the lists while filling the tree.
    sim_.FaultCommand(GetParam().command, GetParam().fault, GetParam().reply);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(Open());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    // Holds for a broken job list as well: code lists that arrived properly before it are not
    // shown, so the fill is all or nothing.
    EXPECT_TRUE(Labels(port_).empty());
}

// The replies cover a missing separator and numbers of 17 and 14 digits, which do not fit a 32-bit
// int. The other rows spoil the exchange itself.
INSTANTIATE_TEST_SUITE_P(
    Faults, K7BrokenList,
    ::testing::Values(
        BrokenList{"CODE/CONF/LIST", K7Instrument::CommandFault::Reply, "NOCOMMA"},
        BrokenList{"CODE/CONF/LIST", K7Instrument::CommandFault::Reply, "A,99999999999999999,1"},
        BrokenList{"JOB/CONF/LIST", K7Instrument::CommandFault::Reply, "J,1,99999999999999,0"},
        BrokenList{"CODE/CONF/LIST", K7Instrument::CommandFault::Cut, ""},
        BrokenList{"JOB/CONF/LIST", K7Instrument::CommandFault::Silence, ""},
        BrokenList{"JOB/CONF/LIST", K7Instrument::CommandFault::Echo, ""}));

TEST_F(K7Tree, ABusyInstrumentIsAskedAgainForItsLists) {
    // The code list is asked twice at most.
    sim_.SetListBusy(1);
    ASSERT_TRUE(Open());
    EXPECT_EQ(Labels(Find({"Codelists"})).size(), 4u);
    // The job list eleven times more; the twelfth repetition gives up whatever it brings.
    for (const int busy : {11, 12}) {
        // Called for its side effect: it moves the mark, so that the counts below cover this round
        // only.
        NewCommands();
        sim_.SetListBusy(busy);
        TreeItem part = Find({"Job group", "Jobs 1", "Measurements"});
        boxes_.Answer(platform::IDYES);
        driver_->Delete(tree_.ItemPath(part), part);
        const auto commands = NewCommands();
        // With 11 busy replies the list is asked for 12 times and the last answer is used. With 12
        // it is asked for 13 times, and the last answer is dropped although the instrument is no
        // longer busy; the missing "?" shows that the refresh stopped there.
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "JOB/CONF/LIST"), busy + 1) << busy;
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "?") > 0, busy == 11) << busy;
    }
}

// ---- deletion -----------------------------------------------------------------------------

TEST_F(K7Tree, DeletingAPartAJobOrACodeListSendsItsEraseAndRefreshes) {
    ASSERT_TRUE(Open());
    NewCommands();
    struct Case {
        std::initializer_list<std::string> item;
        const char* command;
    };
    // Later items first: erasing a job renumbers those after it.
    for (const Case& c : {Case{{"Job group", "Jobs 2", "Fixed"}, "JOB/ERASE/COORD/2"},
                          Case{{"Job group", "Jobs 1", "Measurements"}, "JOB/ERASE/OBSERV/1"},
                          Case{{"Codelists", "Code 1"}, "CODE/ERASE/1"},
                          Case{{"Job group", "Jobs 2"}, "JOB/ERASE/2"}}) {
        // Looked up anew each round, since the deletion before it refreshed the tree. Find
        // compares only the beginning of a label, so the changing block counts do not matter.
        TreeItem item = Find(c.item);
        ASSERT_NE(item, nullptr) << c.command;
        // The answer has to be waiting before Delete, which puts its question during the call.
        boxes_.Answer(platform::IDYES);
        EXPECT_TRUE(driver_->Delete(tree_.ItemPath(item), item));
        const auto commands = NewCommands();
        // Exactly one, because jobs move up after an erase: a repeated command would hit the next
        // job.
        EXPECT_EQ(std::count(commands.begin(), commands.end(), c.command), 1) << c.command;
        EXPECT_FALSE(driver_->IsLinkOpen());
    }
    // The tree shows what is left: one job and its empty slot.
    EXPECT_EQ(Labels(Find({"Job group"})),
              (std::vector<std::string>{"Jobs 1: ROAD1", "Jobs 2: <empty>"}));
    EXPECT_EQ(Labels(Find({"Job group", "Jobs 1"}))[1], "Measurements data: 0 Block");
    // An erased code list leaves its slot behind as empty, whereas an erased job disappears and
    // the later ones close up.
    EXPECT_EQ(Labels(Find({"Codelists"}))[0], "Code 1: <empty>: 0 ");
    EXPECT_EQ(Boxes()[0],
              "Delete fixed/known points SITE:\nData will be deteled - Do you want to proceed?");
}

TEST_F(K7Tree, DeletionsThatSendNothing) {
    ASSERT_TRUE(Open());
    // No to the question.
    TreeItem road = Find({"Job group", "Jobs 1"});
    boxes_.Answer(platform::IDNO);
    // Delete returns TRUE after a No as well, so its result does not tell whether anything was
    // erased.
    EXPECT_TRUE(driver_->Delete(tree_.ItemPath(road), road));
    // Target formats cannot be deleted.
    TreeItem format = Find({"Format group", "Format files 2"});
    EXPECT_TRUE(driver_->Delete(tree_.ItemPath(format), format));
    // Searches the whole log since the instrument started, not just the latest commands.
    for (const std::string& command : sim_.Snapshot().commands)
        EXPECT_EQ(command.find("ERASE"), std::string::npos) << command;
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1], "Format file cannot be deleted!");

    // With one job left, that job is the instrument's default.
    boxes_.Answer(platform::IDYES);
    TreeItem site = Find({"Job group", "Jobs 2"});
    ASSERT_TRUE(driver_->Delete(tree_.ItemPath(site), site));
    // Drops the question about SITE, so that the comparison below proves the default job is
    // refused without being asked about.
    boxes_.Clear();
    road = Find({"Job group", "Jobs 1"});
    EXPECT_TRUE(driver_->Delete(tree_.ItemPath(road), road));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Default job cannot be deleted!"}));
    EXPECT_EQ(Labels(Find({"Job group"})).size(), 2u);
}

TEST_F(K7Tree, DeletingAGroupErasesEveryEntryThatHoldsSomething) {
    ASSERT_TRUE(Open());
    NewCommands();
    TreeItem jobs = Find({"Job group"});
    boxes_.Answer(platform::IDYES);
    EXPECT_TRUE(driver_->Delete(tree_.ItemPath(jobs), jobs));
    auto commands = NewCommands();
    // The same number twice: once ROAD1 is gone, SITE has become job 1. A single Yes covers the
    // group, and the last job goes too, although deleting it by itself is refused.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "JOB/ERASE/1"), 2);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "JOB/CONF/LIST"), 2);  // two refreshes

    // Everything: the port item. Code lists by position, only those that hold something.
    boxes_.Answer(platform::IDYES);
    EXPECT_TRUE(driver_->Delete(tree_.ItemPath(port_), port_));
    commands = NewCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "CODE/ERASE/1"), 1);
    // Together with the count above, this shows that slot 1 was the only one erased; the empty
    // slots get no command.
    EXPECT_EQ(std::count_if(commands.begin(), commands.end(),
                            [](const std::string& c) { return c.rfind("CODE/ERASE/", 0) == 0; }),
              1);
    EXPECT_EQ(Boxes().back(),
              "Delete all data on instrument:\nData will be deteled - Do you want to proceed?");
}

// ---- drags that transfer nothing ----------------------------------------------------------

TEST_F(K7Tree, ATargetFormatOrThePortDraggedToThePcHoldsAndReleasesTheDrive) {
    ASSERT_TRUE(Open());
    for (TreeItem item : {Find({"Format group", "Format files 1"}), port_}) {
        // Posts pile up over the whole test, so each round compares only those added after this
        // point.
        const size_t before = Posted().size();
        EXPECT_FALSE(
            driver_->Transfer(tree_.ItemPath(item), tree_.ItemData(item), Pc(), 0x18, 0, 0));
        const std::vector<unsigned> posted = Posted();
        // The hold must be followed by its release even when Transfer returns FALSE, or the drive
        // would stay held with no worker to free it.
        EXPECT_EQ(std::vector<unsigned>(posted.begin() + long(before), posted.end()),
                  (std::vector<unsigned>{WM_DRIVE_HOLD, WM_DRIVE_RELEASE}));
    }
    EXPECT_TRUE(std::filesystem::is_empty(Pc()));
}

}  // namespace
}  // namespace travan::k7_test
