// The wizard's folder pages over folders of upload files made in the test run: the remembered
// folder of each page and instrument, typed and browsed folders, the lines and language boxes,
// the applications' order, the summaries; every page rendered.
#include <unistd.h>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

#include "platform/testing/qt_modal.h"
#include "platform/ui/snapshot.h"
#include "upload/app/wizard/choose_dir_dlg.h"
#include "upload/app/wizard/tests/wizard_fixture.h"

namespace ulmar::test {
namespace {

using platform::ui::PropertySheet;
using Lines = std::vector<std::string>;
constexpr Family kClassic = Family::Classic;
constexpr Family k1100 = Family::Series1100;

// Starts the program for KRV1000 before each test. A test for another instrument calls StartFor
// again, which replaces the running program and its store.
class WizardPagesTest : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        StartFor("KRV1000");
    }
    // Through the start page and the other-software choice to the page of `box`.
    static void OnTo(WizardDriver& w, int box) {
        // The start page comes up with system firmware chosen, so the other choice has to be
        // clicked before Next. A box is then ticked on the second page, whose Next leads to the
        // page of that box, as it is the first of the route.
        w.Click(CInstWizardPageMain::IDC_OTHER_SOFTWARE);
        w.Next();
        w.Click(box);
        w.Next();
    }
    void Snap(WizardDriver& w, const QString& name) {
        // Pending events are handled first, so the picture shows the page as it stands after the
        // last step. An empty result from SaveSnapshot means that no picture was written and fails
        // the test.
        QCoreApplication::processEvents();
        EXPECT_FALSE(platform::ui::SaveSnapshot(w.Sheet(), "ulmar_wizard_" + name).isEmpty());
    }
};

TEST_F(WizardPagesTest, EachPageRemembersItsFolderPerInstrument) {
    const std::string fw = Folder("fw"), other = Folder("other");
    WriteUploadFile(fw, "small.bin", SystemFirmware(104, 3, 0));
    StartFor("KRV1100");
    Lines typed_lines;
    Run([&](WizardDriver& w) {
        // No choice is needed on the start page: system firmware is preselected, so Next leads to
        // its page.
        w.Next();
        EXPECT_TRUE(w.FolderBox()->text().isEmpty());  // nothing remembered yet
        EXPECT_TRUE(w.Lines().empty());
        w.TypeFolder(fw);  // every text on the way that names a folder is scanned
        typed_lines = w.Lines();
        w.Cancel();
    });
    EXPECT_EQ(typed_lines, Lines{"System Software (V3.00)"});
    // The section name is the page's key with the instrument's name added, here
    // LAST_DIRECTORY_SYS_FIRMWARE and KRV1100. The folder is remembered although the wizard was
    // cancelled.
    EXPECT_EQ(Remembered("LAST_DIRECTORY_SYS_FIRMWAREKRV1100"), fw);
    // "None" is the default that Remembered passes along, so it stands for a section without a
    // path.
    EXPECT_EQ(Remembered("LAST_DIRECTORY_SYS_FIRMWAREKRV1000"), "None");

    // The next run opens there, scanned; another instrument keeps its own folder.
    platform::WriteProfileString(Doc()->m_strSettingsFile, "LAST_DIRECTORY_SYS_FIRMWAREKRV1000",
                                 "Path", other);
    std::string shown;
    Lines lines;
    Run([&](WizardDriver& w) {
        w.Next();
        shown = platform::ui::ToPath(w.FolderBox()->text());
        lines = w.Lines();
        w.Cancel();
    });
    // Nothing was typed in this run: the folder and its lines come from the settings alone, and
    // the path stored for KRV1000 has no effect on them.
    EXPECT_EQ(shown, fw);
    EXPECT_EQ(lines, typed_lines);
    EXPECT_EQ(Remembered("LAST_DIRECTORY_SYS_FIRMWAREKRV1000"), other);

    // A remembered folder that has gone leaves the box and the list empty, without a message.
    platform::WriteProfileString(Doc()->m_strSettingsFile, "LAST_DIRECTORY_SYS_FIRMWAREKRV1100",
                                 "Path", fw + "/gone");
    // The folder "gone" was never made. The box must come up empty and not with the missing path,
    // and the check after the run makes sure that no message appeared in any of the three runs.
    Run([&](WizardDriver& w) {
        w.Next();
        EXPECT_TRUE(w.FolderBox()->text().isEmpty());
        EXPECT_TRUE(w.Lines().empty());
        w.Cancel();
    });
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(WizardPagesTest, NoPageChangesTheWorkingFolder) {
    const std::string fw = Folder("fw");
    WriteUploadFile(fw, "edm.bin", SensorFirmware(4, "Firmware_EDM", 2, 31));
    char before[4096];
    // The working folder belongs to the whole process, so a page that changed it while scanning
    // would also affect code outside the wizard. It is read before and after a run that scans a
    // folder.
    ASSERT_TRUE(::getcwd(before, sizeof before));
    Run([&](WizardDriver& w) {
        OnTo(w, CInstWizardPageOtherSensorSoftware::IDC_EDM);
        w.PasteFolder(fw);
        EXPECT_EQ(w.Lines(), Lines{"Firmware_EDM (V2.31)"});
        w.Cancel();
    });
    char after[4096];
    ASSERT_TRUE(::getcwd(after, sizeof after));
    EXPECT_STREQ(after, before);
    EXPECT_EQ(Remembered("LAST_DIRECTORY_EDM_FIRMWAREKRV1000"), fw);
}

TEST_F(WizardPagesTest, ArabicOffersTwoEntriesThatLeadToTheSameFiles) {
    const std::string lang = Folder("lang");
    WriteUploadFile(lang, "sys1_a.bin", Text("ARABIC", "System 1", 1, 5, kClassic, 0, 4));
    WriteUploadFile(lang, "set4.bin", CharacterSet("ARABIC", 4, 1, 0, kClassic));
    // Each pass runs a wizard of its own from the start, so the second entry cannot profit from a
    // choice made with the first.
    for (const char* entry : {"ARABIC (arabic numbers)", "ARABIC (indian numbers)"}) {
        SCOPED_TRACE(entry);
        Lines entries, lines;
        Run([&](WizardDriver& w) {
            OnTo(w, CInstWizardPageOtherSensorSoftware::IDC_SYSTEM_LANGUAGE);
            ASSERT_EQ(w.PageId(), 186);
            w.PasteFolder(lang);
            entries = w.LanguageEntries();
            EXPECT_TRUE(w.ChooseLanguage(entry));
            lines = w.Lines();
            // The minor version is shown with two digits: the text made with 1 and 5 is listed as
            // 1.05.
            ASSERT_TRUE(w.ChooseLine("System Language (ARABIC Version 1.05)"));
            Snap(w, "system_language");
            w.Next();
            EXPECT_EQ(w.PageId(), 191);
            w.Finish();
        });
        EXPECT_EQ(entries, (Lines{"ARABIC (arabic numbers)", "ARABIC (indian numbers)"}));
        EXPECT_EQ(lines, Lines{"System Language (ARABIC Version 1.05)"});
        // Run leaves the sheet in the fixture after the modal loop, so the stored group can still
        // be read. One listed line brings two files, the text first and the character set after
        // it.
        EXPECT_EQ(sheet_->m_strGroupFiles[IG_SYSTEM_LANGUAGE], "sys1_a.bin>set4.bin");
        EXPECT_EQ(sheet_->m_strGroupFolder[IG_SYSTEM_LANGUAGE], lang);
    }
}

TEST_F(WizardPagesTest, OnA1100SeriesInstrumentOnlyASystemLanguageGivesALine) {
    const std::string lang = Folder("lang");
    WriteUploadFile(lang, "sys8_e.bin", Text("ENGLISH", "System", 2, 20, k1100, 4000));
    StartFor("KRV1100");
    Lines only_extra, with_language;
    Run([&](WizardDriver& w) {
        OnTo(w, CInstWizardPageOtherSensorSoftware::IDC_SYSTEM_LANGUAGE);
        w.PasteFolder(lang);
        // The only file so far is a text of the language that does not count as a system language,
        // so the 1100 series gets no line. The second file adds one, and the line appears.
        only_extra = w.Lines();
        WriteUploadFile(lang, "sys_e.bin", Text("ENGLISH", "SYSTEM", 2, 20, k1100, 2000));
        // Setting the same text again would be no change for the line edit, and the file written a
        // moment ago would go unseen. The slash at the end makes the text differ while it names
        // the same folder.
        w.PasteFolder(lang + "/");  // another text of the same folder: scanned again
        with_language = w.Lines();
        w.Cancel();
    });
    EXPECT_TRUE(only_extra.empty());
    EXPECT_EQ(with_language, Lines{"System Language (ENGLISH Version 2.20)"});
}

TEST_F(WizardPagesTest, TheApplicationsOrderIsTheUploadOrder) {
    const std::string apps = Folder("apps");
    WriteUploadFile(apps, "level.bin", BasicApplication("LEVEL", 2, 5, k1100));
    WriteUploadFile(apps, "level.eng", Text("ENGLISH", "LEVEL", 2, 5, k1100));
    WriteUploadFile(apps, "roads.bin", CApplication("ROADS", 3, 0, k1100));
    WriteUploadFile(apps, "roads.eng", Text("ENGLISH", "ROADS", 3, 0, k1100));
    WriteUploadFile(apps, "interp.bin", CApplication("BasicInterpreter", 2, 10, k1100));
    StartFor("KRV1100");
    Lines before, after;
    std::string summary;
    Run([&](WizardDriver& w) {
        OnTo(w, CInstWizardPageOtherSensorSoftware::IDC_SOFTWARE);
        ASSERT_EQ(w.PageId(), 189);
        w.PasteFolder(apps);
        before = w.Lines();
        // The last line moved to the top with the up arrow, one step at a time.
        ASSERT_TRUE(w.ChooseLine(before.back()));
        auto* up = w.Page()->findChild<QToolButton*>("up");
        // Three lines need two steps to bring the last one to the top. The third click finds it
        // there already and must change nothing.
        for (size_t i = 0; i < before.size(); ++i) QTest::mouseClick(up, Qt::LeftButton);
        after = w.Lines();
        // The first line is clicked plainly, which drops the earlier choice; the others are added
        // with Ctrl, so in the end all three are chosen.
        for (size_t i = 0; i < after.size(); ++i) ASSERT_TRUE(w.ChooseLine(after[i], i > 0));
        Snap(w, "applications");
        w.Next();
        summary = w.Summary();
        Snap(w, "summary");
        w.Finish();
    });
    // An assertion and not an expectation, because the code below reads the entries 0 to 2 and
    // takes an iterator before the end.
    ASSERT_EQ(before.size(), 3u);
    // Listed in the folder's order; the interpreter without a language test.
    EXPECT_NE(std::find(before.begin(), before.end(), "KRV-Application LEVEL (level.bin) V2.05"),
              before.end());
    EXPECT_NE(std::find(before.begin(), before.end(), "BasicInterpreter (V2.10)"), before.end());
    Lines moved = before;
    // Moves the last entry to the front and keeps the order of the rest: a, b, c becomes c, a, b.
    std::rotate(moved.begin(), moved.end() - 1, moved.end());
    EXPECT_EQ(after, moved);
    // The files go in the list's order, each application with its text and interpreter (the
    // interpreter's own line brings it once more).
    std::string files;
    // The expected files are built from the lines as they stand after the move, so the test does
    // not depend on the order in which the folder was read. Each piece starts with ">", which is
    // why the stored list gets one in front for the comparison.
    for (const std::string& line : after) {
        if (line.find("LEVEL") != std::string::npos) files += ">level.bin>level.eng>interp.bin";
        if (line.find("ROADS") != std::string::npos) files += ">roads.bin>roads.eng";
        if (line.find("Interpreter") != std::string::npos) files += ">interp.bin";
    }
    EXPECT_EQ(">" + sheet_->m_strGroupFiles[IG_APPLICATIONS], files);
    // The applications' lines end without a line end of their own.
    EXPECT_EQ(sheet_->m_strGroupText[IG_APPLICATIONS],
              after[0] + "\r\n" + after[1] + "\r\n" + after[2]);
    EXPECT_EQ(summary, after[0] + "\n" + after[1] + "\n" + after[2] + "\n");
}

TEST_F(WizardPagesTest, AConfigurationIsListedInALanguageOfItsTexts) {
    const std::string conf = Folder("conf");
    // The configuration has version 2.20. The English text has the same version, the German one is
    // 1.00, so the configuration can be listed in English alone.
    WriteUploadFile(conf, "conf.bin", Configuration("Config", 2, 20));
    WriteUploadFile(conf, "conf_e.bin", Text("ENGLISH", "Definition", 2, 20, k1100));
    WriteUploadFile(conf, "conf_d.bin", Text("DEUTSCH", "Definition", 1, 0, k1100));
    WriteUploadFile(conf, "PARAM1.PAR", ParameterIni("Params", "2.20.3"));
    StartFor("KRV1100");
    Lines deutsch, english;
    Run([&](WizardDriver& w) {
        OnTo(w, CInstWizardPageOtherSensorSoftware::IDC_CONFIG);
        ASSERT_EQ(w.PageId(), 190);
        w.PasteFolder(conf);
        EXPECT_EQ(w.LanguageEntries(), (Lines{"DEUTSCH", "ENGLISH"}));
        // The parameter file is listed under both languages, as it does not depend on a text. Its
        // version 2.20.3 is shown with the first two parts.
        deutsch = w.Lines();  // the first entry: no text of the configuration's version
        ASSERT_TRUE(w.ChooseLanguage("ENGLISH"));
        english = w.Lines();
        ASSERT_TRUE(w.ChooseLine("Configuration: Config (V2.20)"));
        ASSERT_TRUE(w.ChooseLine("Parameter file: PARAM1.PAR (V2.20)", true));
        Snap(w, "configuration");
        w.Next();
        w.Finish();
    });
    EXPECT_EQ(deutsch, Lines{"Parameter file: PARAM1.PAR (V2.20)"});
    EXPECT_EQ(english,
              (Lines{"Configuration: Config (V2.20)", "Parameter file: PARAM1.PAR (V2.20)"}));
    // The chosen configuration brings its English text along, right after its own file. The German
    // text stays out, although it lies in the same folder.
    EXPECT_EQ(sheet_->m_strGroupFiles[IG_CONFIGURATION], "conf.bin>conf_e.bin>PARAM1.PAR");
    // Each line of the configuration summary ends with its line end.
    EXPECT_EQ(sheet_->m_strGroupText[IG_CONFIGURATION],
              "Configuration: Config (V2.20)\r\nParameter file: PARAM1.PAR (V2.20)\r\n");
}

TEST_F(WizardPagesTest, BrowsingScansTheChosenFolderEvenWhenItIsShown) {
    const std::string fw = Folder("fw");
    WriteUploadFile(fw, "small.bin", SystemFirmware(6, 2, 5));
    std::string chooser_start;
    Lines lines;
    Run([&](WizardDriver& w) {
        w.Next();
        w.PasteFolder(fw);
        // Written after the page has scanned the folder, so the list still has one line when the
        // chooser opens.
        WriteUploadFile(fw, "large.bin", SystemFirmware(5, 3, 2));  // not seen until a scan
        // The watcher has to be in place before the button is clicked: the click opens the chooser
        // modally and returns only after it has closed. The watcher finds the open chooser, notes
        // its start folder and confirms it unchanged.
        const QPointer<QTimer> watch =
            platform::testing::OnModal<CChooseDirDlgCG>([&](CChooseDirDlgCG& chooser) {
                chooser_start = platform::ui::ToPath(chooser.m_editPath->text());
                QTest::mouseClick(platform::ui::Control<QPushButton>(&chooser, 1), Qt::LeftButton);
            });
        QTest::mouseClick(w.Control<QPushButton>(CInstWizardFolderPage::IDC_BROWSE),
                          Qt::LeftButton);
        // The QPointer turns null when the timer has already gone, and deleting null does nothing,
        // so this works in both cases.
        delete watch.data();
        lines = w.Lines();
        w.Cancel();
    });
    EXPECT_EQ(chooser_start, fw);  // the chooser opens in the remembered folder
    // Two lines prove that the folder was scanned again, although the confirmed path equals the
    // one already in the box.
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(WizardPagesTest, EveryPageRendered) {
    const std::string fw = Folder("fw");
    WriteUploadFile(fw, "small.bin", SystemFirmware(104, 3, 0));
    WriteUploadFile(fw, "edm.bin", SensorFirmware(105, "EDM", 2, 30));
    WriteUploadFile(fw, "qlk.bin", SensorFirmware(106, "QLK", 1, 40));
    WriteUploadFile(fw, "pws.bin", SensorFirmware(111, "PowerSearch", 1, 5));
    // The search firmware box is enabled for this instrument alone, and the test needs to tick it.
    StartFor("KRV1100");
    Run([&](WizardDriver& w) {
        Snap(w, "start");
        w.Next();
        w.PasteFolder(fw);
        w.ChooseLine("System Software (V3.00)");
        Snap(w, "system_firmware");
        // Back returns to the start page, which again preselects system firmware, so the other
        // choice has to be clicked anew.
        w.Back();
        w.Click(CInstWizardPageMain::IDC_OTHER_SOFTWARE);
        w.Next();
        for (const int box : {CInstWizardPageOtherSensorSoftware::IDC_EDM,
                              CInstWizardPageOtherSensorSoftware::IDC_QLK,
                              CInstWizardPageOtherSensorSoftware::IDC_WIDESWEEP})
            w.Click(box);
        Snap(w, "other_software");
        w.Next();
        // The names follow the order of the route: EDM, QLK, search firmware. The same folder is
        // pasted on all three pages, and each must list one line, its own kind of file out of the
        // four there. The third Next reaches the summary.
        for (const char* name : {"edm_firmware", "qlk_firmware", "widesweep_firmware"}) {
            w.PasteFolder(fw);
            ASSERT_EQ(w.Lines().size(), 1u) << name;
            w.ChooseLine(w.Lines().front());
            Snap(w, name);
            w.Next();
        }
        EXPECT_EQ(w.PageId(), 191);
        Snap(w, "summary_sensors");
        // The system firmware page was visited and a line chosen there, yet the summary has just
        // the three sensor lines: the other-software page has cleared the firmware group.
        EXPECT_EQ(w.Summary(), "EDM (V2.30)\nQLK (V1.40)\nPowerSearch (V1.05)\n");
        w.Cancel();
    });
    StartFor("WMC1100");
    WriteUploadFile(fw, "wmc.bin", SystemFirmware(108, 1, 2));
    // For WMC1100 the fixture's Run builds the reduced wizard. It opens on the system firmware
    // page, so the script pastes the folder without a Next before it.
    Run([&](WizardDriver& w) {
        w.PasteFolder(fw);
        Snap(w, "reduced_system_firmware");
        // The reduced wizard offers Next even without a chosen line, so the click does reach the
        // page, and the page itself has to refuse.
        w.Next();  // no line: nothing happens
        EXPECT_EQ(w.PageId(), 184);
        w.ChooseLine("System Software (V1.02)");
        w.Next();
        Snap(w, "reduced_summary");
        w.Cancel();
    });
}

}  // namespace
}  // namespace ulmar::test
