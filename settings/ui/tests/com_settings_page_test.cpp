/*
 * Runs the communication page inside a real modal sheet, against a settings file that each test
 * writes first. A queued function acts as the user while DoModal blocks: it picks entries, reads
 * the controls and closes the sheet. After the sheet returns, the tests look at its result, the
 * message boxes shown and the stored file.
 */
#include <QPushButton>

#include "platform/profile.h"
#include "platform/ui/snapshot.h"
#include "settings/ui/com_settings_page.h"
#include "settings/ui/dialog_strings.h"
#include "settings/ui/tests/ui_fixture.h"

using platform::ui::Control;

namespace {

// page_ is a member and lives through the whole test, while each sheet is local to RunSheet.
// Settings such as SetMode or SetFilter must therefore be made on page_ before RunSheet.
class ComSettingsTest : public DialogTest {
protected:
    QComboBox* Combo(int id) const { return Control<QComboBox>(&page_, id); }
    QPushButton* Default() const { return Control<QPushButton>(&page_, 1028); }
    // The assertion leaves only this helper. When the text is missing, the test is marked as
    // failed but its remaining steps still run.
    void Pick(int id, const QString& text) {
        QComboBox* c = Combo(id);
        const int index = c->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        c->setCurrentIndex(index);  // as the user's choice: the handler runs
    }
    // The displayed values: baud rate, parity, data bits, end mark, stop bits.
    QStringList Values() const {
        QStringList out;
        for (int id : {1029, 1030, 1000, 1031, 1032}) out << Combo(id)->currentText();
        return out;
    }
    // True as soon as one of the six controls is enabled. A false result thus proves that all are
    // disabled, while a true one proves only that at least one is not.
    bool ValuesEnabled() const {
        bool any = Default()->isEnabled();
        for (int id : {1029, 1030, 1000, 1031, 1032}) any = any || Combo(id)->isEnabled();
        return any;
    }
    std::string Value(const std::string& section, const std::string& key) const {
        // The fallback text tells a missing key from one that is present but empty.
        return platform::GetProfileString(IniPath(), section, key, "<missing>");
    }
    // Runs the sheet with `during` inside its modal loop; returns its result.
    int RunSheet(std::function<void()> during) {
        // The function is queued before DoModal because nothing after that call runs until the
        // sheet closes.
        CMySheet sheet("Communication");
        sheet.AddPage(&page_);
        Soon([&sheet, during = std::move(during)] {
            during();
            // A function that clicked OK has usually closed the sheet already. Otherwise it is
            // cancelled here, or DoModal would never return; a refused OK therefore ends as
            // IDCANCEL.
            if (sheet.isVisible()) sheet.reject();
        });
        sheet_ = &sheet;
        const int result = sheet.DoModal();
        // The sheet is destroyed on return, so the pointer must not outlast it.
        sheet_ = nullptr;
        return result;
    }
    // Valid only inside the function given to RunSheet, as sheet_ is null at other times.
    void ClickOk() { sheet_->Button(platform::ui::PropertySheet::kOk)->click(); }

    CComSettingsPage page_;
    CMySheet* sheet_ = nullptr;
};

// Walks the page from the stored LVQ on COM1 to VK70 on COM3. Mode 0 makes the line settings
// editable.
TEST_F(ComSettingsTest, UserMapsAnInstrumentToAPortAndStoresItsDefaults) {
    WriteIni(kDialogIni);
    page_.SetMode(0);
    int result = RunSheet([&] {
        EXPECT_EQ(GetActiveFlag(), 0u);  // the launcher leaves the program alone
        EXPECT_EQ(CAfIni::m_bFirst, 0);
        // COM2 and COM4 have no device; they are offered all the same.
        EXPECT_EQ(Items(Combo(1039)), (QStringList{"COM1", "COM2", "COM3", "COM4", "USB"}));
        EXPECT_EQ(Items(Combo(1036)), (QStringList{"VK70/Pell10", "LVQ", "-None-"}));
        EXPECT_EQ(Combo(1039)->currentText(), "COM1");
        EXPECT_EQ(Combo(1036)->currentText(), "LVQ");
        EXPECT_EQ(Values(), (QStringList{"4800", "Odd", "7", "CRLF", "2"}));
        EXPECT_TRUE(Combo(1029)->isEnabled());
        platform::ui::SaveSnapshot(sheet_, "com_settings_sheet");

        Pick(1039, "COM3");  // a slot without an instrument
        EXPECT_EQ(Combo(1036)->currentText(), "-None-");
        EXPECT_FALSE(ValuesEnabled());
        Pick(1039, "USB");  // always the K7 instrument, without line settings
        EXPECT_EQ(Combo(1036)->currentText(), "VK70/Pell10");
        EXPECT_FALSE(ValuesEnabled());

        Pick(1039, "COM3");
        Pick(1036, "VK70/Pell10");  // its current settings; "CR" is not taken for "CRLF"
        EXPECT_EQ(Values(), (QStringList{"38400", "Even", "7", "CR", "1.5"}));
        EXPECT_TRUE(Default()->isEnabled());
        Default()->click();  // "1" selects 1, not 1.5 above it
        EXPECT_EQ(Values(), (QStringList{"115200", "None", "8", "CRLF", "1"}));
        ClickOk();
    });
    EXPECT_EQ(result, platform::IDOK);
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(GetActiveFlag(), 1u);
    EXPECT_EQ(Value("COM", "Selected"), "3");
    EXPECT_EQ(Value("COM", "COM1"), "LVQ");
    // The combo shows "VK70/Pell10", but the file holds the plain type name.
    EXPECT_EQ(Value("COM", "COM3"), "VK70");
    // The number in the key is the slot's place in the list, not a port number: slot 5 is the USB
    // entry, as Portname5 shows.
    EXPECT_EQ(Value("COM", "COM5"), "VK70");
    EXPECT_EQ(Value("COM", "Portname2"), "COM2");
    EXPECT_EQ(Value("COM", "Portname3"), "COM3");
    EXPECT_EQ(Value("COM", "Portname5"), "USB");
    EXPECT_EQ(Value("CURRENTSETTINGS_VK70", "Baudrate"), "115200");
    // Parity is stored as a number: the "None" shown after Default is read back as 1.
    EXPECT_EQ(Value("CURRENTSETTINGS_VK70", "Parity"), "1");
    EXPECT_EQ(Value("CURRENTSETTINGS_VK70", "Stopbits"), "1");
    // The LVQ settings keep their value, since only the VK70 ones were edited.
    EXPECT_EQ(Value("CURRENTSETTINGS_LVQ", "Baudrate"), "4800");
}

// An instrument registered on COM4, which has no device yet, with its line settings edited;
// the next sheet shows it there as it was left.
TEST_F(ComSettingsTest, AnInstrumentIsRegisteredOnAPortWithoutADeviceAndKeptThere) {
    WriteIni(kDialogIni);
    page_.SetMode(0);
    ASSERT_EQ(RunSheet([&] {
                  Pick(1039, "COM4");
                  Pick(1036, "VK70/Pell10");
                  EXPECT_TRUE(ValuesEnabled()) << "the settings of an absent port are editable";
                  Pick(1029, "9600");
                  ClickOk();
              }),
              platform::IDOK);
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(Value("COM", "Selected"), "4");
    EXPECT_EQ(Value("COM", "COM4"), "VK70");
    EXPECT_EQ(Value("COM", "Portname4"), "COM4");
    EXPECT_EQ(Value("CURRENTSETTINGS_VK70", "Baudrate"), "9600");

    // The second sheet starts from a reset store and a new page, so the choices must come back
    // from the file and not from the first page's controls.
    ResetStore();
    CComSettingsPage again;
    again.SetMode(0);
    CMySheet sheet("Communication");
    sheet.AddPage(&again);
    Soon([&] {
        EXPECT_EQ(Control<QComboBox>(&again, 1039)->currentText(), "COM4");
        EXPECT_EQ(Control<QComboBox>(&again, 1036)->currentText(), "VK70/Pell10");
        EXPECT_EQ(Control<QComboBox>(&again, 1029)->currentText(), "9600");
        EXPECT_TRUE(Control<QComboBox>(&again, 1029)->isEnabled());
        sheet.reject();
    });
    sheet.DoModal();
    EXPECT_TRUE(boxes_.Shown().empty());
}

// A registration stays with its port when the list moves: COM7, which the port map no longer
// names, is still offered with its instrument, and a port mapped since (COM5) takes its old
// place in the list without taking its instrument.
TEST_F(ComSettingsTest, ARegistrationStaysWithItsPortWhenTheListMoves) {
    std::string ini = kDialogIni;
    // Slot 5 is selected, and the text below names it COM7. In the new list COM7 is sixth, so the
    // selection has to follow the port name and not the number.
    ini.replace(ini.find("Selected=1"), 10, "Selected=5");
    const std::string slot2 = "COM2=\nPortname2=COM3\n";
    ini.replace(ini.find(slot2), slot2.size(),
                "COM2=\nPortname2=COM2\nCOM3=\nPortname3=COM3\nCOM4=\nPortname4=COM4\n"
                "COM5=VK70\nPortname5=COM7\nCOM6=VK70\nPortname6=USB\n");
    WriteIni(ini);
    // Declared in the test body so that the port exists until the sheet has closed.
    const FreePort com5;
    // The new port map names COM1, COM3 and COM5 but not COM7.
    ASSERT_TRUE(platform::WriteFileAtomically(
        root_ + "/windows/ports.ini", "[Ports]\nCOM1=" + com1_.path() + "\nCOM3=" + com3_.path() +
                                          "\nCOM5=" + com5.path() + "\n"));
    page_.SetMode(0);
    RunSheet([&] {
        EXPECT_EQ(Items(Combo(1039)),
                  (QStringList{"COM1", "COM2", "COM3", "COM4", "COM5", "COM7", "USB"}));
        EXPECT_EQ(Combo(1039)->currentText(), "COM7");
        EXPECT_EQ(Combo(1036)->currentText(), "VK70/Pell10");
        // COM5 now stands fifth, where the file has VK70 for COM7. Matching by position would
        // wrongly show that instrument here.
        Pick(1039, "COM5");
        EXPECT_EQ(Combo(1036)->currentText(), "-None-");
        Pick(1039, "COM1");
        EXPECT_EQ(Combo(1036)->currentText(), "LVQ");
    });
    EXPECT_TRUE(boxes_.Shown().empty()) << ::testing::PrintToString(Texts());
}

// SetMode is not called, so the page keeps its initial mode 1: the stored values are shown, but
// none can be changed.
TEST_F(ComSettingsTest, ReadOnlyModeKeepsTheValuesDisabledOnAFreePort) {
    WriteIni(kDialogIni);
    RunSheet([&] {
        EXPECT_EQ(Combo(1039)->currentText(), "COM1");
        EXPECT_EQ(Values(), (QStringList{"4800", "Odd", "7", "CRLF", "2"}));
        EXPECT_FALSE(ValuesEnabled());
    });
    EXPECT_EQ(GetActiveFlag(), 1u);
}

TEST_F(ComSettingsTest, OkWithoutAnInstrumentOnTheSelectedSlotKeepsTheSheetOpen) {
    std::string ini = kDialogIni;
    // Slot 2 has no instrument, so the page opens on a selection that OK must refuse.
    ini.replace(ini.find("Selected=1"), 10, "Selected=2");
    WriteIni(ini);
    page_.SetMode(0);
    const int result = RunSheet([&] {
        EXPECT_EQ(Combo(1036)->currentText(), "-None-");
        ClickOk();
        EXPECT_TRUE(sheet_->isVisible());
    });
    // The refused OK leaves the sheet visible, and RunSheet then cancels it.
    EXPECT_EQ(result, platform::IDCANCEL);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"please select an instrument type"}));
    EXPECT_EQ(IniText(), ini);  // nothing written, neither by the refused OK nor by Cancel
}

TEST_F(ComSettingsTest, FilterShowsOnlyTypesOfOneClass) {
    WriteIni(kDialogIni);
    // The filter is set before the sheet opens, because the instrument combo is filled during its
    // start. "-None-" stays in the list under a filter.
    page_.SetFilter("LVQ");
    RunSheet([&] { EXPECT_EQ(Items(Combo(1036)), (QStringList{"LVQ", "-None-"})); });
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_FALSE(page_.Invalid());

    // A filter that names no type filters nothing.
    CComSettingsPage unfiltered;
    unfiltered.SetFilter("K9");
    CMySheet sheet("Communication");
    sheet.AddPage(&unfiltered);
    Soon([&] {
        EXPECT_EQ(Items(Control<QComboBox>(&unfiltered, 1036)),
                  (QStringList{"VK70/Pell10", "LVQ", "-None-"}));
        sheet.reject();
    });
    sheet.DoModal();
}

TEST_F(ComSettingsTest, FilteredTypeWithoutClassMakesThePageInvalid) {
    std::string ini = kDialogIni;
    // Adds a type XX to the front of the registered list. The count 14 covers the whole old line
    // with its line break.
    ini.replace(ini.find("List=VK70,LVQ\n"), 14, "List=XX,VK70,LVQ\n");
    WriteIni(ini);
    page_.SetFilter("VK70");
    // The empty function is enough, since the message and the invalid state arise while the page
    // opens.
    RunSheet([] {});
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "Instrument without valid instrument class was found, please\n\ncheck "
                           "your installation !"}));
    EXPECT_TRUE(page_.Invalid());
}

// Each case damages one entry of the same file and expects exactly one message. The first two fall
// back to COM1 and leave the page usable; the third, a type that is not registered, makes it
// invalid.
TEST_F(ComSettingsTest, DamagedSelectionsAreReportedAtStart) {
    const std::string unregistered =
        "An instrument was found mapped to a COM port, that was not registered before. \nThis "
        "can be caused by corrupted initialization data. Please register your instruments "
        "before you continue. \n\nWrong instrument: XYZ";
    const struct {
        const char* from;
        const char* to;
        std::string message;
        const char* port;  // selected afterwards
        bool invalid;
    } cases[] = {
        {"Selected=1", "Selected=7",
         "Selected port（空端口）invalid。\n\n it will be reset toCOM1，you can change the port "
         "number in the settings。",
         "COM1", false},
        {"Selected=1\n", "",
         "There is currently no instrument-port mapping, the first mapped instrument\nis now "
         "selected by default.",
         "COM1", false},
        {"COM1=LVQ", "COM1=XYZ", unregistered, "COM1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        std::string ini = kDialogIni;
        ini.replace(ini.find(c.from), std::strlen(c.from), c.to);
        WriteIni(ini);
        // The store and the recorded boxes are reset for each case, so that neither settings nor
        // messages carry over from the one before.
        ResetStore();
        boxes_.Clear();
        CComSettingsPage page;
        page.SetMode(0);
        CMySheet sheet("Communication");
        sheet.AddPage(&page);
        Soon([&] {
            EXPECT_EQ(Control<QComboBox>(&page, 1039)->currentText(), c.port);
            sheet.Button(platform::ui::PropertySheet::kOk)->click();
        });
        // OK ends with IDOK even for the invalid page; the unchanged file below is what shows that
        // nothing was stored.
        EXPECT_EQ(sheet.DoModal(), platform::IDOK);
        EXPECT_EQ(Texts(), (std::vector<std::string>{c.message}));
        EXPECT_EQ(page.Invalid(), c.invalid);
        if (c.invalid) {
            EXPECT_EQ(IniText(), ini);  // OK only closes the sheet
        }
    }
}

}  // namespace
