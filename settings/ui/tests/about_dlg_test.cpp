/*
 * Checks how the about dialog fills a caller's version block and shows it in its labels. GetDlg
 * returns one dialog shared by both tests, so a block set in one must not stay behind for the
 * next.
 */
#include <QLabel>

#include "platform/paths.h"
#include "platform/ui/snapshot.h"
#include "settings/ui/about_dlg.h"
#include "settings/ui/tests/ui_fixture.h"

using platform::ui::Control;
using selvane::ui::GetDlg;
using selvane::ui::Show;

namespace {

QString Line(int id) {
    return Control<QLabel>(GetDlg(), id)->text();
}

TEST(AboutBox, FilledFromTheCallersVersionBlock) {
    App();
    CHalvoAboutDlg::TFileVersion other, mine;
    std::strcpy(other.fileName, NO_BLOCK_FILE);
    std::strcpy(mine.fileName, platform::ProgramPath().c_str());

    // Two callers in one process share the dialog; the last block set wins.
    GetDlg()->SetFileVersion(&other);
    // The second block is set through a second GetDlg call, as another caller would do; the later
    // checks read only this block.
    CHalvoAboutDlg* dialog = GetDlg();
    dialog->SetFileVersion(&mine);
    dialog->GetFileVersion();
    EXPECT_EQ(std::string(mine.versionText), TEST_PROJECT_VERSION ".0");
    EXPECT_EQ(std::string(mine.fileDescription), "Settings dialog tests");
    EXPECT_EQ(std::string(mine.companyName), "Tervik");
    EXPECT_EQ(std::string(mine.specialBuild), "");

    // Queued before Show, which blocks in the modal loop; accept at the end lets Show return.
    Soon([] {
        EXPECT_EQ(GetDlg()->windowTitle(), "About Settings dialog tests");
        EXPECT_EQ(Line(1014), "Version: " TEST_PROJECT_VERSION ".0");
        EXPECT_EQ(Line(1015), "Build: ");
        EXPECT_EQ(Line(1012), "Tervik");
        EXPECT_EQ(Line(1013), "Tervik Survey Office");
        platform::ui::SaveSnapshot(GetDlg(), "about_box");
        GetDlg()->accept();
    });
    Show();
    EXPECT_EQ(GetDlg()->FileVersion(), nullptr);  // let go, so a freed block is never used

    // Without a block the box shows only the two prefixes.
    Soon([] {
        EXPECT_EQ(Line(1014), "Version: ");
        EXPECT_EQ(Line(1010), "");
        GetDlg()->accept();
    });
    Show();
}

TEST(AboutBox, FileWithoutVersionBlockGivesEmptyTexts) {
    App();
    CHalvoAboutDlg::TFileVersion block;
    std::strcpy(block.fileName, NO_BLOCK_FILE);
    // Preset values show that a file without version information leaves these fields as they were.
    std::strcpy(block.versionText, "kept");
    block.version1 = 7;
    GetDlg()->SetFileVersion(&block);
    GetDlg()->GetFileVersion();
    EXPECT_EQ(std::string(block.versionText), "kept");
    EXPECT_EQ(block.version1, 7);
    EXPECT_EQ(std::string(block.companyName), "");
    EXPECT_FALSE(GetDlg()->GetModuleVersion("ProductName").has_value());
    // The block is a local variable and the dialog outlives it, so the pointer is taken back
    // before the test ends.
    GetDlg()->SetFileVersion(nullptr);
}

}  // namespace
