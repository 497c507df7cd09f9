/*
 * Exercises the entry widgets and the notification of clients: checked edit fields alone and on
 * the pages of a property sheet, a folder-and-name dialog, a combo list with a number behind each
 * entry, and updates sent among clients registered under one class. The modal tests queue a
 * callback with OnNextModal before they call DoModal, because DoModal does not return until the
 * window closes. The callback runs inside that call, drives the fields, keeps what it sees in
 * locals of the test and closes the window. The expectations read those locals once DoModal is
 * back.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "outside/class_extensions/browse_dialog.h"
#include "outside/class_extensions/combo_box_ex.h"
#include "outside/class_extensions/pic_edit.h"
#include "outside/class_extensions/property_sheet_ex.h"
#include "outside/class_extensions/tests/support/ui_driver.h"
#include "outside/class_extensions/uav_client.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "platform/testing/qt_app.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/control_id.h"
#include "platform/ui/snapshot.h"

namespace ce = class_extensions::testing;
using platform::ui::Control;
using platform::ui::WithId;

namespace {

class FieldsTest : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget is constructed. The test bodies
    // build their widgets as locals, so asking for it here is early enough.
    void SetUp() override { platform::testing::QtApp("class_extensions_ui_tests"); }
};

TEST_F(FieldsTest, CheckedFieldsAcceptWhatTheirKindAllows) {
    // Neighbouring rows differ in one point, to pin down the rule between them: 11.5 lies inside
    // -12 to 12 and 12.5 does not. Among the folders, "." and ".." are refused as whole parts of a
    // path, while "..x" is an ordinary name that starts with dots.
    struct Case {
        PicEditSpec spec;
        // Decides the case of an empty text: the first two rows differ in this flag alone and
        // expect opposite answers.
        bool allow_empty;
        std::string text;
        bool valid;
    } cases[] = {
        {PicEditSpec::Text(4), false, "", false},
        {PicEditSpec::Text(4), true, "", true},
        {PicEditSpec::Text(4), false, "abcd", true},
        {PicEditSpec::Number(PicEditSpec::kDecimal, -12, 12), false, "11.5", true},
        {PicEditSpec::Number(PicEditSpec::kDecimal, -12, 12), false, "12.5", false},
        {PicEditSpec::Number(PicEditSpec::kDecimal, -12, 12), false, "1,5", false},
        {PicEditSpec::Number(PicEditSpec::kDecimal, -12, 12), false, "nan", false},
        {PicEditSpec::Number(PicEditSpec::kDecimal, 0, 0), false, "1e300", true},  // no range
        {PicEditSpec::Number(PicEditSpec::kDecimal, 0, 0), false, "inf", false},
        {PicEditSpec::Whole(0, 59, PicEditSpec::kSpin), false, "59", true},
        {PicEditSpec::Whole(0, 59, PicEditSpec::kSpin), false, "30.5", false},
        {PicEditSpec::OfKind(PicEditSpec::kFolder), false, "/data/projects", true},
        {PicEditSpec::OfKind(PicEditSpec::kFolder), false, "data/projects", false},
        {PicEditSpec::OfKind(PicEditSpec::kFolder), false, "/data/../etc", false},
        {PicEditSpec::OfKind(PicEditSpec::kFolder), false, "/data/./x", false},
        {PicEditSpec::OfKind(PicEditSpec::kFolder), false, "/da\tta", false},
        {PicEditSpec::OfKind(PicEditSpec::kFolder), false, "/data/..x/", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new field for each row keeps the kind and text of one row from reaching the next.
        CPicEdit edit;
        edit.SetSpec(c.spec);
        edit.AllowEmpty(c.allow_empty);
        // The text goes in after the kind and the empty rule, so it meets the limits of its own
        // row.
        edit.SetBytes(c.text);
        EXPECT_EQ(edit.IsValidEntry(), c.valid);
    }
    CPicEdit limited;
    limited.SetSpec(PicEditSpec::Text(4));
    // Six bytes go into a field of length 4, and the first four stay. The text is cut, not refused
    // as a whole.
    limited.SetBytes("abcdef");
    EXPECT_EQ(limited.Bytes(), "abcd") << "the field holds its length at most";
}

TEST_F(FieldsTest, SpinStepsStayInTheRangeAndCountAsTyped) {
    CPicEdit edit;
    edit.SetSpec(PicEditSpec::Whole(0, 10, PicEditSpec::kSpin));
    // One press of an arrow key now moves the number by 4.
    edit.SpinCtrlInterval(4);
    edit.SetNumber(5);
    EXPECT_FALSE(edit.LastChangeTyped());
    // 5 + 4 gives 9, still inside 0 to 10.
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.Bytes(), "9");
    EXPECT_TRUE(edit.LastChangeTyped());
    // 9 + 4 would be 13, so the step stops at the upper end, 10.
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.Bytes(), "10");
    // The steps go 10, 6, 2 and then 0 instead of -2; the fourth press finds the number at the
    // lower end and leaves it there.
    for (int i = 0; i < 4; ++i) QTest::keyClick(&edit, Qt::Key_Down);
    EXPECT_EQ(edit.Bytes(), "0");
    edit.SetNumber(3);
    EXPECT_FALSE(edit.LastChangeTyped()) << "a change by the program is no typed one";
    // The key adds its digit behind the 3 already there. The field shows 31, and Number() answers
    // with no value rather than with the nearest end of the range.
    QTest::keyClicks(&edit, "1");
    EXPECT_TRUE(edit.LastChangeTyped());
    EXPECT_EQ(edit.Number(), std::nullopt) << "31 is outside the range";

    // Without the spin flag the arrow keys leave the number alone.
    CPicEdit plain;
    plain.SetSpec(PicEditSpec::Whole(0, 10, 0));
    plain.SetNumber(5);
    QTest::keyClick(&plain, Qt::Key_Up);
    EXPECT_EQ(plain.Bytes(), "5");
}

// A page of two checked fields; the second is the page's only when `with_second`.
class TwoFieldPage : public CPropertyPageEx {
public:
    // The fields get their ids before AddPicEdit is called, because AddPicEdit finds its field on
    // the page by that id.
    explicit TwoFieldPage(const QString& title) : CPropertyPageEx(title) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(WithId(new CPicEdit, 10));
        layout->addWidget(WithId(new CPicEdit, 11));
        AddPicEdit(10, PicEditSpec::Text(8));
        AddPicEdit(11, PicEditSpec::Number(PicEditSpec::kDecimal, 0, 100));
        // No control has the id 99, so there is no field to return. EXPECT is used because the
        // ASSERT macros contain a return statement that a constructor cannot take.
        EXPECT_EQ(AddPicEdit(99, PicEditSpec::Text(1)), nullptr);
    }
};

TEST_F(FieldsTest, SheetOkFollowsEveryShownPage) {
    TwoFieldPage first("First"), second("Second");
    // The last argument is the index of the page shown first, here the second page; start_page
    // confirms it below.
    CPropertySheetEx sheet("Sheet", nullptr, 1);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    bool ok_at_start = true;
    int start_page = -1;
    // ok_at_start, ok_with_bad_first and ok_with_disabled_bad start as the opposite of what is
    // expected, so a callback that does not run fails the test.
    bool ok_with_bad_first = true, ok_with_disabled_bad = false, ok_after_mend = false;
    ce::OnNextModal([&](QWidget*) {
        QPushButton* ok = sheet.Button(platform::ui::PropertySheet::kOk);
        start_page = sheet.ActiveIndex();
        ok_at_start = ok->isEnabled();  // the second page's fields are empty
        ce::TypeInto(&second, 10, "name");
        ce::TypeInto(&second, 11, "50");
        sheet.SetActivePage(0);  // the first page is shown now and counts
        ok_with_bad_first = ok->isEnabled();
        ce::TypeInto(&first, 10, "x");
        first.PicEdit(11)->setEnabled(false);  // the disabled field counts no longer
        // Disabling a field changes no text, so the page is asked to work out the state of OK
        // again.
        first.EnableOkButton();
        ok_with_disabled_bad = ok->isEnabled();
        // 500 is above the limit of 100. The first page is the active one at this moment, yet the
        // field of the second page still counts.
        ce::TypeInto(&second, 11, "500");
        ok_after_mend = ok->isEnabled();
        platform::ui::SaveSnapshot(&sheet, "class_extensions_sheet");
        // Ends the modal loop; DoModal below then returns IDCANCEL.
        sheet.reject();
    });
    EXPECT_EQ(sheet.DoModal(), platform::IDCANCEL);
    EXPECT_EQ(start_page, 1);
    EXPECT_FALSE(ok_at_start);
    EXPECT_FALSE(ok_with_bad_first);
    EXPECT_TRUE(ok_with_disabled_bad);
    EXPECT_FALSE(ok_after_mend) << "a bad field on the other page keeps OK disabled";
    // The sheet may have no Help button or a hidden one; the first half keeps a null pointer from
    // being asked for its visibility.
    EXPECT_FALSE(sheet.Button(platform::ui::PropertySheet::kHelp) &&
                 sheet.Button(platform::ui::PropertySheet::kHelp)->isVisible());
}

// Refuses the name "taken".
class NamingDialog : public CBrowseDialog {
public:
    using CBrowseDialog::CBrowseDialog;

protected:
    // Both sides have to agree. The base class is asked first, so a name that it refuses stays
    // refused whatever this class thinks of it.
    bool OnNameChanged(const std::string& name) override {
        return CBrowseDialog::OnNameChanged(name) && name != "taken";
    }
};

TEST_F(FieldsTest, BrowseDialogEnablesOkForAcceptedFolderAndName) {
    platform::testing::ScopedTempDir dir("browse");
    NamingDialog dialog(dir.path(), "", CBrowseDialog::kFolderEdit | CBrowseDialog::kNameField,
                        "Choose");
    struct Case {
        std::string folder, name;
        bool ok;
    } cases[] = {
        {dir.path(), "fresh", true},
        {dir.path(), "taken", false},  // the derived dialog says no
        {dir.path(), "", false},
        {dir.path(), "..", false},
        {dir.path(), "a/b", false},
        {dir.path() + "/missing", "fresh", false},  // new folders are not allowed
        {"relative", "fresh", false},
    };
    // Takes one answer per case, in the order of the cases, so that the comparison can wait until
    // the dialog has closed.
    std::vector<bool> shown;
    ce::OnNextModal([&](QWidget* modal) {
        for (const Case& c : cases) {
            ce::TypeInto(modal, CBrowseDialog::kFolderId, c.folder);
            ce::TypeInto(modal, CBrowseDialog::kNameId, c.name);
            // OK is read after both fields are filled; the mixture of an old name and a new folder
            // in between is not judged.
            shown.push_back(ce::IsEnabled(modal, platform::IDOK));
        }
        // The last case leaves a relative folder behind and with it a disabled OK. A click on a
        // disabled button does nothing, so the fields get acceptable values before the press.
        ce::TypeInto(modal, CBrowseDialog::kNameId, "fresh");
        ce::TypeInto(modal, CBrowseDialog::kFolderId, dir.path());
        platform::ui::SaveSnapshot(modal, "class_extensions_browse_dialog");
        ce::Press(modal, platform::IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), platform::IDOK);
    // The loop below indexes both lists with one counter, so a difference in length has to stop
    // the test here.
    ASSERT_EQ(shown.size(), std::size(cases));
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], cases[i].ok) << cases[i].folder << " " << cases[i].name;
    EXPECT_EQ(dialog.GetPath(), dir.path());
    EXPECT_EQ(dialog.GetName(), "fresh");

    // With new folders allowed, a folder that does not exist yet may be named.
    CBrowseDialog creating(
        dir.path() + "/new", "n",
        CBrowseDialog::kFolderEdit | CBrowseDialog::kNameField | CBrowseDialog::kNewFolders,
        "Choose");
    bool ok = false;
    ce::OnNextModal([&](QWidget* modal) {
        // Nothing is typed before this, so the answer is about the folder and name given to the
        // constructor.
        ok = ce::IsEnabled(modal, platform::IDOK);
        ce::Press(modal, platform::IDCANCEL);
    });
    EXPECT_EQ(creating.DoModal(), platform::IDCANCEL);
    EXPECT_TRUE(ok);
}

TEST_F(FieldsTest, ComboListKeepsEachEntrysData) {
    const platform::StringTable table{{1, "First"}, {2, "Second"}};
    CComboBoxEx combo;
    // With no entry selected the argument comes back, so a caller picks a value that no entry
    // uses.
    EXPECT_EQ(combo.GetSelectedData(-7), -7);
    // The text is looked up in the table under id 1; 40 is the number kept with the entry.
    combo.AddString(table, 1, 40);
    combo.AddString(table, 2, 41);
    EXPECT_EQ(combo.itemText(1).toStdString(), "Second");
    EXPECT_TRUE(combo.SelectItemData(41));
    EXPECT_EQ(combo.GetSelectedData(-7), 41);
    // A failed search also drops the earlier selection: the next line gets the fallback -7 and not
    // 41.
    EXPECT_FALSE(combo.SelectItemData(99));
    EXPECT_EQ(combo.GetSelectedData(-7), -7);
}

// Two separate classes to register under, so that the test can tell a client of the sender's class
// from a stranger.
const CRuntimeClass kListA{"CListA", 0, 0xFFFF, nullptr, nullptr};
const CRuntimeClass kListB{"CListB", 0, 0xFFFF, nullptr, nullptr};

// Records the notifications it receives.
class Client : public CUavClient {
public:
    explicit Client(const CRuntimeClass* registered) { RegisterUavClient(registered); }
    bool OnUpdateView(CUavClient* sender, intptr_t hint, void*) override {
        // Recorded before the hook runs, so the entry is there whatever the hook does to other
        // clients.
        received.push_back({sender, hint});
        if (on_update) on_update();
        return true;
    }
    std::vector<std::pair<CUavClient*, intptr_t>> received;
    // Optional; calling an empty std::function throws, hence the check before the call.
    std::function<void()> on_update;
};

TEST_F(FieldsTest, UpdatesReachEveryOtherClientOfTheClassOnly) {
    Client a(&kListA), b(&kListA), other(&kListB);
    // Held by pointer so that the hook of b can destroy this client in the middle of the round.
    auto c = std::make_unique<Client>(&kListA);
    // A client that goes while the others are told is not told any more.
    b.on_update = [&] { c.reset(); };
    // The sender a hears nothing, b gets the hint 5, and other belongs to kListB. The round has to
    // go on correctly although b removes c from the clients while it runs.
    a.UpdateAllViews(&kListA, 5, nullptr);
    EXPECT_TRUE(a.received.empty());
    ASSERT_EQ(b.received.size(), 1u);
    EXPECT_EQ(b.received[0].first, &a);
    EXPECT_EQ(b.received[0].second, 5);
    EXPECT_TRUE(other.received.empty());
    // Shows that the hook did run and that c went during the round.
    EXPECT_EQ(c, nullptr);
}

}  // namespace
