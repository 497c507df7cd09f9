// The install wizard as the main view runs it, driven through its buttons: the pages of the
// full and the reduced wizard, every route, what Finish hands on and what Cancel leaves.
#include <QCheckBox>

#include "platform/ui/snapshot.h"
#include "upload/app/wizard/tests/wizard_fixture.h"

namespace ulmar::test {
namespace {

using platform::ui::PropertySheet;
using Pages = std::vector<int>;

// Each test starts with a KRV1000; one that needs another instrument calls StartFor again, as the
// first test does for every case. The helpers give pages as template ids, read back from the
// object name that the CInstWizardPage constructor sets.
class InstallWizardTest : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        StartFor("KRV1000");
    }
    // The dialog templates of the sheet's pages in the order they were added.
    static Pages Added(const CInstWizardPropertySheet& sheet) {
        Pages ids;
        for (int i = 0; i < sheet.PageCount(); ++i)
            ids.push_back(sheet.Page(i)->objectName().toInt());
        return ids;
    }
    // This is the route as it was last built, not the order in which pages were added: the start
    // page 183 is not in it, and the routes expected below end with the summary page 191.
    static Pages Route(const CInstWizardPropertySheet& sheet) {
        Pages ids;
        for (const auto* page : sheet.m_arrRoute) ids.push_back(page->objectName().toInt());
        return ids;
    }
};

TEST_F(InstallWizardTest, FullAndReducedWizardsOpenOnTheirFirstPage) {
    struct Case {
        const char* instrument;
        Pages pages;
        int first;
        int focused;  // the first control of the first page
    };
    // The KRV1100 differs from the KRV1000 by page 192 after 188 alone. The WMC1100 has two pages,
    // so it opens on 184 with the focus in the folder box 1180.
    const Case cases[] = {
        {"KRV1000", {183, 188, 190, 187, 189, 185, 184, 186, 191}, 183, 1178},
        {"KRV1100", {183, 188, 192, 190, 187, 189, 185, 184, 186, 191}, 183, 1178},
        {"WMC1100", {184, 191}, 184, 1180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instrument);
        StartFor(c.instrument);
        // None of these start values passes the checks below, so the test fails if the lambda does
        // not get as far as setting them.
        int first = 0, focused = 0;
        bool next = false, back = true;
        EXPECT_EQ(Run([&](WizardDriver& w) {
                      first = w.PageId();
                      focused = w.FocusedId();
                      next = w.Offers(PropertySheet::kNext);
                      back = w.Offers(PropertySheet::kBack);
                      w.Cancel();
                  }),
                  platform::IDCANCEL);
        EXPECT_EQ(Added(*sheet_), c.pages);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(focused, c.focused);
        // The reduced wizard's firmware page offers Next before a line is chosen; the start page
        // has no Back.
        EXPECT_TRUE(next);
        EXPECT_FALSE(back);
    }
}

TEST_F(InstallWizardTest, SystemFirmwareRouteAndBackToTheStart) {
    const std::string fw = Folder("fw");
    // The last two numbers are the version, the second padded to two digits: 2 and 5 give V2.05.
    // The two files made with 5 still lead to different lines, CALS1234.BIN to the KRV class line
    // and large.bin to the one for large boards.
    WriteUploadFile(fw, "small.bin", SystemFirmware(6, 2, 5));
    WriteUploadFile(fw, "CALS1234.BIN", SystemFirmware(5, 3, 1));
    WriteUploadFile(fw, "large.bin", SystemFirmware(5, 3, 2));
    std::vector<std::string> lines;
    Pages route;
    std::string summary;
    const int result = Run([&](WizardDriver& w) {
        w.Next();
        // A failing ASSERT in here returns from the lambda, not from the test, so the later steps
        // are skipped but the checks after Run are not.
        ASSERT_EQ(w.PageId(), 184);
        EXPECT_TRUE(w.Offers(PropertySheet::kBack));
        EXPECT_FALSE(w.Offers(PropertySheet::kNext));  // no line chosen yet
        EXPECT_EQ(w.FocusedId(), 1180);                // the folder box takes what is typed
        w.PasteFolder(fw);
        lines = w.Lines();
        w.Back();  // to the start page and on again: folder and list are kept
        EXPECT_EQ(w.PageId(), 183);
        w.Next();
        EXPECT_EQ(w.Lines(), lines);
        ASSERT_TRUE(w.ChooseLine("System Software for large Boards (V3.02)"));
        EXPECT_TRUE(w.Offers(PropertySheet::kNext));
        w.Next();
        EXPECT_EQ(w.PageId(), 191);
        EXPECT_TRUE(w.Offers(PropertySheet::kFinish));
        EXPECT_FALSE(w.Offers(PropertySheet::kNext));
        route = Route(*w.Sheet());
        summary = w.Summary();
        w.Finish();
    });
    EXPECT_EQ(result, ID_WIZFINISH);
    // Sorted as the list box sorts.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"System Software for KRV class 2003, 5005 or 5100 (V3.01)",
                                        "System Software for large Boards (V3.02)",
                                        "System Software for small Boards (V2.05)"}));
    EXPECT_EQ(route, (Pages{184, 191}));
    EXPECT_EQ(summary, "System Software for large Boards (V3.02)\n");
    const InstallSelection s = sheet_->Selection();
    EXPECT_TRUE(s.m_bGroupSelected[IG_SYSTEM_FIRMWARE]);
    // Folder and file are handed on apart: the folder as it was pasted, the file as a bare name.
    EXPECT_EQ(s.m_strGroupFolder[IG_SYSTEM_FIRMWARE], fw);
    EXPECT_EQ(s.m_strGroupFiles[IG_SYSTEM_FIRMWARE], "large.bin");
}

TEST_F(InstallWizardTest, TheOtherSoftwareRouteFollowsTheTicksInItsOwnOrder) {
    const std::string fw = Folder("sensors");
    WriteUploadFile(fw, "edm.bin", SensorFirmware(4, "Firmware_EDM", 2, 31));
    // The QLK page is expected to list this file as "Firmware_QLK (V2.20)", though it is made with
    // another name and with 1 and 9; the choice of the line and the selection checked at the end
    // both rest on that.
    WriteUploadFile(fw, "ata.bin", SensorFirmware(4, "Firmware_ATA", 1, 9));
    Pages first_route, second_route;
    bool wide_sweep_enabled = true, system_firmware_flag = true;
    std::string summary;
    const int result = Run([&](WizardDriver& w) {
        w.Next();  // the system firmware page flags its group ...
        w.Back();
        w.Click(CInstWizardPageMain::IDC_OTHER_SOFTWARE);
        w.Next();
        ASSERT_EQ(w.PageId(), 185);
        system_firmware_flag = w.Sheet()->m_bGroupSelected[IG_SYSTEM_FIRMWARE];  // ... no more
        wide_sweep_enabled =
            w.Control<QCheckBox>(CInstWizardPageOtherSensorSoftware::IDC_WIDESWEEP)->isEnabled();
        w.Next();  // nothing ticked: stays
        EXPECT_EQ(w.PageId(), 185);
        // The clicks go configuration, QLK, applications, EDM, while the route must come out as
        // 187, 188, 189, 190, which is EDM, QLK, applications, configuration: the order of the
        // clicks has no say.
        for (const int box : {CInstWizardPageOtherSensorSoftware::IDC_CONFIG,
                              CInstWizardPageOtherSensorSoftware::IDC_QLK,
                              CInstWizardPageOtherSensorSoftware::IDC_SOFTWARE,
                              CInstWizardPageOtherSensorSoftware::IDC_EDM})
            w.Click(box);
        w.Next();
        first_route = Route(*w.Sheet());
        EXPECT_EQ(w.PageId(), 187);  // EDM first
        w.Back();                    // back to the choice; untick all but EDM and QLK
        EXPECT_EQ(w.PageId(), 185);
        // A second click clears a tick. Next then builds the route afresh from what is left, so
        // 189 and 190 drop out and 185, 187, 188, 191 remain.
        w.Click(CInstWizardPageOtherSensorSoftware::IDC_CONFIG);
        w.Click(CInstWizardPageOtherSensorSoftware::IDC_SOFTWARE);
        w.Next();
        second_route = Route(*w.Sheet());
        w.PasteFolder(fw);
        w.Next();  // no line: stays with Back only
        EXPECT_EQ(w.PageId(), 187);
        EXPECT_FALSE(w.Offers(PropertySheet::kNext));
        ASSERT_TRUE(w.ChooseLine("Firmware_EDM (V2.31)"));
        w.Next();
        ASSERT_EQ(w.PageId(), 188);
        // Each folder page holds its own m_strFolder, so the folder is pasted again although both
        // files lie in the same one.
        w.PasteFolder(fw);
        ASSERT_TRUE(w.ChooseLine("Firmware_QLK (V2.20)"));
        w.Next();
        ASSERT_EQ(w.PageId(), 191);
        w.Back();  // and on again
        EXPECT_EQ(w.PageId(), 188);
        w.Next();
        // Read on the second visit to 191: the two lines expected below would not match if the
        // summary grew with each visit.
        summary = w.Summary();
        w.Finish();
    });
    EXPECT_EQ(result, ID_WIZFINISH);
    EXPECT_FALSE(system_firmware_flag);
    EXPECT_FALSE(wide_sweep_enabled);  // no WideSweep page for a KRV1000
    EXPECT_EQ(first_route, (Pages{185, 187, 188, 189, 190, 191}));
    EXPECT_EQ(second_route, (Pages{185, 187, 188, 191}));
    EXPECT_EQ(summary, "Firmware_EDM (V2.31)\nFirmware_QLK (V2.20)\n");
    const InstallSelection s = sheet_->Selection();
    EXPECT_FALSE(s.m_bGroupSelected[IG_SYSTEM_FIRMWARE]);
    EXPECT_FALSE(s.m_bGroupSelected[IG_CONFIGURATION]);
    EXPECT_EQ(s.m_strGroupFiles[IG_EDM_FIRMWARE], "edm.bin");
    EXPECT_EQ(s.m_strGroupFiles[IG_QLK_FIRMWARE], "ata.bin");
    EXPECT_EQ(s.m_strGroupFolder[IG_QLK_FIRMWARE], fw);
}

// The three passes cancel on the start page, on the firmware page with a line chosen, and on the
// summary page. The last two use the same folder and instrument, so together they leave a single
// new entry.
TEST_F(InstallWizardTest, CancelOnAnyPageLoadsNothingAndKeepsOnlyTheRememberedFolder) {
    const std::string fw = Folder("fw");
    WriteUploadFile(fw, "small.bin", SystemFirmware(6, 2, 5));
    // Taken after SetUp, so anything the fixture wrote counts as already there; a file that cannot
    // be read counts as empty.
    const std::string before = platform::ReadFile(Doc()->m_strSettingsFile).value_or("");
    for (const int pages_on : {0, 1, 2}) {
        SCOPED_TRACE(pages_on);
        EXPECT_EQ(Run([&](WizardDriver& w) {
                      if (pages_on > 0) {
                          w.Next();
                          w.PasteFolder(fw);
                          w.ChooseLine("System Software for small Boards (V2.05)");
                      }
                      if (pages_on > 1) w.Next();
                      w.Cancel();
                  }),
                  platform::IDCANCEL);
    }
    // The settings file gained that entry and nothing else.
    const std::string expected = sources_.path() + "/expected.ini";
    // The expected file is the old contents plus the one entry, so comparing whole files also
    // catches an entry changed or lost elsewhere.
    ASSERT_TRUE(platform::WriteFileAtomically(expected, before));
    // The section is the firmware page's prefix with the instrument name directly behind it.
    platform::WriteProfileString(expected, "LAST_DIRECTORY_SYS_FIRMWAREKRV1000", "Path", fw);
    EXPECT_EQ(platform::ReadFile(Doc()->m_strSettingsFile), platform::ReadFile(expected));
}

}  // namespace
}  // namespace ulmar::test
