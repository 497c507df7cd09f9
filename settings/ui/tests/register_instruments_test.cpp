/*
 * Drives the instrument dialog through its real widgets, found by control id. Each test writes an
 * ini, queues a script with Soon and then enters DoModal, whose event loop runs the script; the
 * click on button 1 or 2 at the end of the script closes the dialog and lets DoModal return.
 * Entries move between the left list of known instruments and the right list of registered ones,
 * and the checks after DoModal look at the message texts and the ini.
 */
#include <QListWidget>
#include <QPushButton>

#include "platform/profile.h"
#include "platform/ui/snapshot.h"
#include "settings/ui/register_instruments.h"
#include "settings/ui/tests/ui_fixture.h"

using platform::ui::Control;

namespace {

QStringList Rows(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

class RegisterTest : public DialogTest {
protected:
    // Known: VK70, VK72 (class VK70) and LVQ; VK70 is on a port.
    void Install(const std::string& in_use) {
        // COM1=VK70 is what makes VK70 the mapped instrument; VK72 shares its class but is on no
        // port, so it can be moved freely.
        WriteIni(
            "[FileHeader]\nType=AF_INI\nVersion=1\n[INSTRUMENT_CLASSES]\nList=VK70\n"
            "[INSTRUMENTS_VK70]\nList=VK70,VK72,LVQ\n[INSTRUMENTS_IN_USE]\nList=" +
            in_use + "\n[COM]\nSelected=1\nCOM1=VK70\n");
    }
    QListWidget* Left(const QWidget* d) const { return Control<QListWidget>(d, 1061); }
    QListWidget* Right(const QWidget* d) const { return Control<QListWidget>(d, 57703); }
    QPushButton* Button(const QWidget* d, int id) const { return Control<QPushButton>(d, id); }
    std::string InUse() const {
        return platform::GetProfileString(IniPath(), "INSTRUMENTS_IN_USE", "List", "<missing>");
    }
};

TEST_F(RegisterTest, MappedInstrumentStaysRegisteredAndConfirmWritesTheList) {
    Install("LVQ,VK70,ZZ9");  // ZZ9 is registered but not known
    CRegisterInstruments dialog;
    Soon([&] {
        EXPECT_EQ(Rows(Left(&dialog)), (QStringList{"VK72"}));
        EXPECT_EQ(Rows(Right(&dialog)), (QStringList{"LVQ", "VK70", "ZZ9"}));
        EXPECT_FALSE(Button(&dialog, 1062)->isEnabled());  // >> needs two entries
        EXPECT_EQ(Button(&dialog, 1059)->toolTip(), "Support new instrument");
        platform::ui::SaveSnapshot(&dialog, "register_instruments");

        Button(&dialog, 1063)->click();  // << removes all others and stops at VK70
        EXPECT_EQ(Rows(Right(&dialog)), (QStringList{"VK70"}));
        // Removed entries are appended in their old order, so LVQ and ZZ9 follow VK72, and LVQ
        // sits in row 1 for the step below.
        EXPECT_EQ(Rows(Left(&dialog)), (QStringList{"VK72", "LVQ", "ZZ9"}));
        Right(&dialog)->setCurrentRow(0);
        Button(&dialog, 1060)->click();  // < on it again
        EXPECT_EQ(Rows(Right(&dialog)), (QStringList{"VK70"}));

        Left(&dialog)->setCurrentRow(1);
        Button(&dialog, 1059)->click();  // > LVQ
        EXPECT_EQ(Rows(Right(&dialog)), (QStringList{"VK70", "LVQ"}));
        Button(&dialog, 1)->click();
    });
    EXPECT_EQ(dialog.DoModal(), platform::IDOK);
    const std::string mapped =
        "You can not remove a currently mapped instrument. \n If you want to remove this "
        "instrument, please deselect it before in the \n COM settings dialog.";
    // One text comes from << reaching VK70 and one from < on VK70.
    EXPECT_EQ(Texts(), (std::vector<std::string>{mapped, mapped}));
    EXPECT_EQ(InUse(), "VK70,LVQ");
}

TEST_F(RegisterTest, RequireOneGatesConfirmAndCancelWritesNothing) {
    Install("");
    const std::string before = IniText();
    CRegisterInstruments dialog(1);
    Soon([&] {
        QPushButton* confirm = Button(&dialog, 1);
        EXPECT_FALSE(confirm->isEnabled());
        EXPECT_FALSE(Right(&dialog)->isEnabled());
        // Row 0 would be VK70, whose removal is refused, and the right list could not become empty
        // again.
        Left(&dialog)->setCurrentRow(1);  // VK72; VK70 is on a port
        Button(&dialog, 1059)->click();
        EXPECT_TRUE(confirm->isEnabled());
        Button(&dialog, 1060)->click();
        EXPECT_FALSE(confirm->isEnabled());
        Button(&dialog, 1062)->click();  // >> all
        EXPECT_EQ(Left(&dialog)->count(), 0);
        EXPECT_FALSE(Button(&dialog, 1059)->isEnabled());
        Button(&dialog, 2)->click();
    });
    EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
    // The >> click left all three instruments on the right, so an unchanged file shows that cancel
    // dropped them.
    EXPECT_EQ(IniText(), before);
}

}  // namespace
