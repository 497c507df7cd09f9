// The remote-call instrument's maintenance road as a new user walks it: the launcher starts the
// program over an installation with a KRV1000 registered on COM3, the simulated instrument on
// the far end of a pseudo-terminal; the user opens the Apply menu with the pointer and its
// commands with the keys: what the instrument holds, a program deleted and looked at again,
// the memory figures, and the instrument handed back to its keyboard.
#include "upload/app/tests/road_fixture.h"

namespace {

using ulmar::road::kContentSheetTitle;
using ulmar::road::Program;
using ulmar::road::WaitUntil;
using ulmar::road::WindowId;

class MaintenanceRoad : public ulmar::road::RemoteCallRoad {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(InstallRemoteCall("KRV1000"));
        programs_->SetLanguage(0, {"ENGLISH", 0});
        programs_->SetLanguage(1, {"DEUTSCH", 2});
        programs_->SetProgram(0, Program("SURVEY", 2, 10, {0, 1}));
        programs_->SetProgram(1, Program("STAKE OUT", 1, 5, {0}));
        programs_->SetProgram(2, Program("COGO", 3, 1, {1}));
        ASSERT_TRUE(runner_.Start());
    }
};

TEST_F(MaintenanceRoad, SeeDeleteLookAgainTidyAndHandBack) {
    ASSERT_NO_FATAL_FAILURE(StartUlmar());

    // What the instrument holds: the sheet opens on the software page; Return closes it.
    ASSERT_NO_FATAL_FAILURE(Choose(1));
    const WindowId sheet = WaitForWindow(kContentSheetTitle);
    ASSERT_NE(sheet, 0u) << "no content sheet";
    EXPECT_EQ(GetActiveFlag(), 1u);  // the sheet leaves "Active" alone
    ASSERT_NO_FATAL_FAILURE(Look(sheet, "ulmar_road_content"));
    EXPECT_GE(Count(13018), 16);  // every slot of the family listed
    Key(XK_Return);
    ASSERT_TRUE(WaitForWindowGone(kContentSheetTitle));

    // A program deleted: the second entry of the list chosen with the keys.
    ASSERT_NO_FATAL_FAILURE(DeleteSecondProgram("ulmar_road_delete"));
    ASSERT_TRUE(WaitUntil([&] { return ProgramNames().size() == 2; })) << "nothing deleted";
    EXPECT_EQ(ProgramNames(), (std::vector<std::string>{"SURVEY", "COGO"}));

    // A second look lists what the instrument holds now.
    sim_.ClearLog();
    ASSERT_NO_FATAL_FAILURE(Choose(2));
    const WindowId again = WaitForWindow("delete program");
    ASSERT_NE(again, 0u);
    ASSERT_NO_FATAL_FAILURE(Look(again, "ulmar_road_delete_again"));
    EXPECT_EQ(Count(13018), 16);
    Key(XK_Escape);
    ASSERT_TRUE(WaitForWindowGone("delete program"));
    EXPECT_EQ(ProgramNames().size(), 2u);

    // The memory figures.
    sim_.ClearLog();
    ASSERT_NO_FATAL_FAILURE(Choose(4));
    const WindowId memory = WaitForWindow("memory management ");
    ASSERT_NE(memory, 0u) << "no memory dialog";
    ASSERT_NO_FATAL_FAILURE(Look(memory, "ulmar_road_memory"));
    EXPECT_EQ(Count(15001), 1);
    Key(XK_Escape);
    ASSERT_TRUE(WaitForWindowGone("memory management "));

    // Offline mode: the question answered Yes hands the instrument back.
    ASSERT_NO_FATAL_FAILURE(Choose(5));
    const WindowId question = WaitForNewWindow({});
    ASSERT_NE(question, 0u) << "no offline question";
    ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, question); }));
    Key(XK_y);
    ASSERT_TRUE(WaitUntil([&] { return sim_.Local(); })) << "the instrument stayed remote";
    EXPECT_EQ(GetActiveFlag(), 1u);
}

}  // namespace
