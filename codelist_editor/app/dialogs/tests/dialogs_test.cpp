// The code and layer dialogs and the two property sheets, driven as a user would, offscreen,
// over an object manager with a real template file. Boxes are answered by the scripted backend.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "codelist_editor/app/dialogs/dlg_code.h"
#include "codelist_editor/app/dialogs/dlg_layer.h"
#include "codelist_editor/app/dialogs/ps_attribute.h"
#include "codelist_editor/app/dialogs/ps_codelist.h"
#include "codelist_editor/app/dialogs/restricted_edit.h"
#include "codelist_editor/model/tests/manager_support.h"
#include "hosting/active_flags.h"
#include "platform/message_box.h"
#include "platform/testing/qt_app.h"
#include "platform/testing/qt_modal.h"
#include "platform/ui/control_id.h"
#include "platform/ui/edit_menu.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/snapshot.h"

namespace kelmo {
namespace {

using platform::ui::Control;

// Shared base of the dialog tests. MakeList supplies the data, Run drives a dialog inside its
// modal loop and records the active flag, and the static helpers act on controls by keys and
// clicks, so the dialogs' own event handling takes part.
class DialogTest : public testing::ManagerTest {
protected:
    // Qt needs its application object before the first widget is made, so it is set up once ahead
    // of the tests.
    static void SetUpTestSuite() { platform::testing::QtApp("kelmo_dialogs_tests"); }

    // List "L": layer "A" with "c1" (shortcut 5, description "first") and "c2", layer "B"
    // with "Other"; "c2" is current.
    std::unique_ptr<CCLObjectManager> MakeList(const std::string& body = {}) {
        auto m = Make(body);
        m->NewCodelist("L");
        m->SelectCodelist("L");
        m->NewLayer("A");
        m->NewLayer("B");
        m->SelectLayer("B");
        m->NewCode("Other");
        m->SelectLayer("A");
        m->NewCode("c1");
        m->NewCode("c2");
        m->SelectCode("c1");
        std::string five = "5";
        m->SetCurrentCodeShortcut(five);
        m->SetCurrentCodeDescription("first");
        // Selected last so that the dialogs edit "c2", while "c1" and "Other" serve as texts and a
        // shortcut already taken.
        m->SelectCode("c2");
        return m;
    }

    // Runs the dialog modally; `act` runs inside its loop and "Active" is read there.
    template <class D>
    int Run(D& dialog, std::function<void()> act) {
        // The flag starts at 1, so reading 0 inside the loop and 1 afterwards proves that DoModal
        // cleared it and set it back.
        SetLauncherActiveFlag(1);
        // Must be armed before DoModal, which does not return until the dialog has closed; the
        // callback then runs from within that loop.
        const QPointer<QTimer> watch = platform::testing::OnNextModal([&, act](QWidget*) {
            active_inside_ = GetActiveFlag();
            act();
            // Ends a dialog that the test's steps left open, since DoModal would otherwise never
            // return.
            if (dialog.isVisible()) dialog.reject();
        });
        const int result = dialog.DoModal();
        // The QPointer turns null if the timer is already gone, and deleting null does nothing.
        delete watch.data();  // a dialog that never showed leaves it
        active_after_ = GetActiveFlag();
        return result;
    }

    // Sends real key events, so the text passes through the control's typing rules, which setText
    // would bypass. Text already in the field is not cleared first.
    static void Type(QWidget* edit, const QString& text) {
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    static void Retype(QLineEdit* edit, const QString& text) {
        // The first accepted key replaces the selection. Empty text sends no key and would leave
        // the old content in place.
        edit->selectAll();
        Type(edit, text);
    }
    // A disabled button ignores click(), so a test that clicks Confirm depends on it being
    // enabled.
    static void Click(QWidget* dialog, int id) { Control<QPushButton>(dialog, id)->click(); }

    platform::ScriptedMessageBoxes boxes_;
    // 99 is neither flag value, so a dialog whose callback never ran fails the comparison with 0.
    uint32_t active_inside_ = 99;
    uint32_t active_after_ = 99;
};

// Confirm follows the fields while they are being typed, and OK then stores the four values in
// normalised form.
TEST_F(DialogTest, CodeDialogStoresTheCheckedFields) {
    auto m = MakeList();
    CDlgCode dlg(m.get(), nullptr);
    const int result = Run(dlg, [&] {
        EXPECT_EQ(dlg.windowTitle(), "Code Property");
        auto* code = Control<QLineEdit>(&dlg, 1029);
        auto* shortcut = Control<QLineEdit>(&dlg, 1076);
        auto* confirm = Control<QPushButton>(&dlg, 1);
        Retype(code, "C1");  // another code's text in other case
        EXPECT_FALSE(confirm->isEnabled());
        Retype(code, "OTHER");  // a code of another layer
        EXPECT_FALSE(confirm->isEnabled());
        Retype(code, "C2");  // its own in other case
        EXPECT_TRUE(confirm->isEnabled());
        // A free code text, so that the shortcut alone decides about Confirm in the next step.
        Retype(code, "c9");
        Type(shortcut, "5");
        EXPECT_FALSE(confirm->isEnabled()) << "the shortcut of c1";
        // The minus and the point are refused one by one, and the 7 takes the place of the
        // selected "5".
        Retype(shortcut, "-7.");  // digits only
        EXPECT_EQ(shortcut->text(), "7");
        // Stored as "7" below, just as the blanks around " about " are gone from the stored
        // description.
        Retype(shortcut, "07");
        Retype(Control<QLineEdit>(&dlg, 1030), " about ");
        Control<QComboBox>(&dlg, 1077)->setCurrentText("Polygon");
        platform::ui::SaveSnapshot(&dlg, "kelmo_dlg_code");
        Click(&dlg, 1);
    });
    EXPECT_EQ(result, platform::IDOK);
    EXPECT_EQ(active_inside_, 0u);
    EXPECT_EQ(active_after_, 1u);
    EXPECT_EQ(m->GetCurrentCode(), "c9");
    EXPECT_EQ(m->GetCurrentCodeShortcut(), "7");
    EXPECT_EQ(m->GetCurrentCodeDescription(), "about");
    EXPECT_EQ(m->GetCurrentCodeObjectType(), "Polygon");
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(DialogTest, CodeDialogRefusalChangesNothingAndStaysOpen) {
    auto m = MakeList();
    CDlgCode dlg(m.get(), nullptr);
    // Called directly, without a modal loop, so OnOK can be tried while Confirm is disabled.
    dlg.OnInitDialog();
    // Changed before the refused code is entered, so a dialog that stored field by field would be
    // caught by the description check below.
    Retype(Control<QLineEdit>(&dlg, 1030), "changed");
    Retype(Control<QLineEdit>(&dlg, 1029), "c1");  // taken: Confirm is off, Return still tries
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), 0) << "still open";
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_NE(boxes_.Shown()[0].text.find("c1"), std::string::npos);
    EXPECT_EQ(m->GetCurrentCode(), "c2");
    // MakeList gives "c2" no description, so an empty one here means that nothing was written.
    EXPECT_EQ(m->GetCurrentCodeDescription(), "") << "no field stored before the refusal";
    // An empty code does nothing, without a box.
    Retype(Control<QLineEdit>(&dlg, 1029), "  ");
    dlg.OnOK();
    // Boxes add up over the test, so a count still at 1 shows that the blank code raised none.
    EXPECT_EQ(boxes_.Shown().size(), 1u);
}

TEST_F(DialogTest, PastedTextObeysTheTypedRules) {
    auto m = MakeList("CodeIdLength=4\r\n");
    CDlgCode dlg(m.get(), nullptr);
    dlg.OnInitDialog();
    struct Case {
        int id;
        QString pasted;
        QString shown;
    };
    // The shortcut holds two characters, so "123" ends as "12". In the third row the accented
    // letter is refused without using up a place, so the limit of 4 is reached with "abcd". A line
    // break is dropped like any other refused character, and the text after it still goes in.
    const Case cases[] = {
        {1076, "-7x", "7"},  // the shortcut takes digits only, without a sign
        {1076, "123", "12"},
        {1029, QStringLiteral("ab\u00e9cdef"), "abcd"},  // above 143 refused, then the limit
        {1029, "a\nb", "ab"},
    };
    for (const Case& c : cases) {
        auto* edit = Control<QLineEdit>(&dlg, c.id);
        edit->clear();
        edit->setFocus();
        QApplication::clipboard()->setText(c.pasted);
        QTest::keySequence(edit, QKeySequence::Paste);
        EXPECT_EQ(edit->text(), c.shown) << c.pasted.toStdString();
    }
    // The edit menu's Paste takes the same way.
    auto* code = Control<QLineEdit>(&dlg, 1029);
    code->clear();
    QApplication::clipboard()->setText(QStringLiteral("x\u00e9y"));
    // The menu runs its own loop inside the sendEvent call below, so the steps that use it have to
    // be queued beforehand. Closing the menu lets that call return.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* paste = platform::ui::StandardPasteAction(menu);
        ASSERT_NE(paste, nullptr);
        paste->trigger();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(1, 1),
                            code->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(code, &event);
    EXPECT_EQ(code->text(), "xy");
}

TEST_F(DialogTest, NewCodeTitleAndSwitchedOffFields) {
    // Switches off the description and the object type and limits the code text to three
    // characters.
    auto m = MakeList("CodeDescriptionOn=0\r\nCodeIdLength=3\r\nCodeObjectTypeOn=0\r\n");
    CDlgCode dlg(m.get(), nullptr);
    dlg.OnInitDialog();
    EXPECT_FALSE(Control<QLineEdit>(&dlg, 1030)->isEnabled());
    EXPECT_FALSE(Control<QComboBox>(&dlg, 1077)->isEnabled());
    auto* code = Control<QLineEdit>(&dlg, 1029);
    Retype(code, "abcd");
    EXPECT_EQ(code->text(), "abc");
    // setText works on a disabled control, which keys would not reach, so the field holds a value
    // that OK can store.
    Control<QLineEdit>(&dlg, 1030)->setText("kept");
    dlg.OnOK();
    EXPECT_EQ(m->GetCurrentCodeDescription(), "kept") << "a disabled description is still stored";

    // Without an object manager the dialog must still initialise, and OK must not touch the null
    // pointer.
    CDlgCode none(nullptr, nullptr);
    EXPECT_TRUE(none.OnInitDialog());
    none.OnOK();  // nothing happens without an object manager
}

TEST_F(DialogTest, LayerDialog) {
    auto m = MakeList();
    {
        CDlgLayer dlg(m.get(), nullptr);
        // Three tries in one run: a blank name is ignored silently, the name of layer B is refused
        // with a box, and " Roads " is trimmed, stored and closes the dialog.
        const int result = Run(dlg, [&] {
            EXPECT_EQ(dlg.windowTitle(), "layer properties");
            auto* name = Control<QLineEdit>(&dlg, 1032);
            Retype(name, "   ");
            Click(&dlg, 1);
            EXPECT_TRUE(dlg.isVisible()) << "an empty name does nothing";
            Retype(name, "B");
            Click(&dlg, 1);
            EXPECT_TRUE(dlg.isVisible()) << "a refused name keeps the dialog";
            EXPECT_EQ(boxes_.Shown().size(), 1u);
            platform::ui::SaveSnapshot(&dlg, "kelmo_dlg_layer");
            Retype(name, " Roads ");
            Click(&dlg, 1);
        });
        EXPECT_EQ(result, platform::IDOK);
        EXPECT_EQ(active_inside_, 0u);
        EXPECT_EQ(active_after_, 1u);
        EXPECT_EQ(m->GetCurrentLayerName(), "Roads");
    }
    // Cancel is button 2. The layer still has the name given by the first dialog.
    CDlgLayer cancel(m.get(), nullptr);
    EXPECT_EQ(Run(cancel, [&] { Click(&cancel, 2); }), platform::IDCANCEL);
    EXPECT_EQ(m->GetCurrentLayerName(), "Roads");
}

TEST_F(DialogTest, CodelistSheetStoresTrimmedNameAndAuthor) {
    auto m = MakeList("CodelistNameLength=8\r\n");
    CPSCodelist sheet(m.get(), nullptr);
    const int result = Run(sheet, [&] {
        EXPECT_EQ(sheet.windowTitle(), "Code Properties");
        EXPECT_FALSE(sheet.Button(platform::ui::PropertySheet::kApply)->isVisible());
        auto* name = Control<QLineEdit>(&sheet, 1059);
        auto* author = Control<QLineEdit>(&sheet, 1061);
        EXPECT_EQ(name->text(), "L");
        // The leading blank counts towards the limit of 8, which leaves room for seven more
        // characters, "K123456". Trimming comes later, when OK stores the name.
        Retype(name, " K123456789");
        EXPECT_EQ(name->text(), " K123456") << "the ninth character is refused";
        Retype(name, " K1 ");
        // The author is cut at 30 characters, a limit that does not come from the template line
        // above.
        Retype(author, QString(40, 'a'));
        EXPECT_EQ(author->text().size(), 30);
        platform::ui::SaveSnapshot(&sheet, "kelmo_ps_codelist_general");
        sheet.SetActivePage(1);
        // The second page shows the modification text just as the object manager gives it.
        EXPECT_EQ(Control<QLabel>(&sheet, 1062)->text().toStdString(),
                  m->GetCurrentCodelistModified());
        platform::ui::SaveSnapshot(&sheet, "kelmo_ps_codelist_extended");
        Click(&sheet, 1);
    });
    EXPECT_EQ(result, platform::IDOK);
    EXPECT_EQ(active_inside_, 0u);
    EXPECT_EQ(active_after_, 1u);
    EXPECT_EQ(m->GetCurrentCodelistName(), "K1");
    EXPECT_EQ(m->GetCurrentCodelistAuthor(), std::string(30, 'a'));
}

TEST_F(DialogTest, CodelistSheetRefusalsStoreNothing) {
    auto m = MakeList();
    m->NewCodelist("M");
    m->SelectCodelist("L");
    // A known author makes a store that happens before the name check visible.
    m->SetCurrentCodelistAuthor("me");
    CPSCodelist sheet(m.get(), nullptr);
    Run(sheet, [&] {
        auto* name = Control<QLineEdit>(&sheet, 1059);
        // Typed ahead of the bad names and left in place, so every refusal below also has an
        // author waiting to be stored.
        Retype(Control<QLineEdit>(&sheet, 1061), "other");
        Retype(name, "M");  // another list's name
        Click(&sheet, 1);
        EXPECT_TRUE(sheet.isVisible()) << "a refused name keeps the sheet open";
        EXPECT_EQ(boxes_.Shown().size(), 1u);
        EXPECT_EQ(m->GetCurrentCodelistAuthor(), "me") << "nothing stored before the refusal";
        Retype(name, "a;b");  // a character a file name cannot hold
        Click(&sheet, 1);
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(boxes_.Shown().size(), 2u);
        Retype(name, "   ");
        // Run rejects the sheet if it is still open after this, so the test holds whether or not a
        // blank name closes it.
        Click(&sheet, 1);  // a blank name stores nothing, not even the author
    });
    EXPECT_EQ(m->GetCurrentCodelistName(), "L");
    EXPECT_EQ(m->GetCurrentCodelistAuthor(), "me");
}

TEST_F(DialogTest, NewListShowsTheLoginNameAsAuthor) {
    auto m = Make();
    // An empty name marks the list as new: the sheet shows the "New Code" title and the login name
    // as author.
    m->NewCodelist("");  // a new list gets its name in the sheet
    m->SelectCodelist("");
    CPSCodelist sheet(m.get(), nullptr);
    Run(sheet, [&] {
        EXPECT_EQ(sheet.windowTitle(), "New Code");
        EXPECT_EQ(Control<QLineEdit>(&sheet, 1061)->text().toStdString(), LoginUserName());
        Type(Control<QLineEdit>(&sheet, 1059), "K1");
        Click(&sheet, 1);
    });
    // Guards the author check below, which two empty strings would also pass.
    EXPECT_FALSE(LoginUserName().empty());
    EXPECT_EQ(m->GetCurrentCodelistName(), "K1");
    EXPECT_EQ(m->GetCurrentCodelistAuthor(), LoginUserName());

    // An author already stored takes precedence over the login name when the sheet opens again.
    m->SetCurrentCodelistAuthor("kept");
    CPSCodelist again(m.get(), nullptr);
    Run(again, [&] { EXPECT_EQ(Control<QLineEdit>(&again, 1061)->text(), "kept"); });
}

// An attribute "d" of code "c2" with its fields set through the object manager.
void MakeAttribute(CCLObjectManager& m, const std::string& valueType, const std::string& region,
                   const std::string& values, const std::string& def) {
    // The setters work on the current attribute, so it must be selected first. It belongs to
    // whichever code is current, which is "c2" after MakeList.
    m.NewAttribute("d");
    m.SelectAttribute("d");
    m.SetCurrentAttributeValueType(valueType);
    m.SetCurrentAttributeValueRegion(region);
    m.SetCurrentAttributeValues(values);
    m.SetCurrentAttributeDefault(def);
}

TEST_F(DialogTest, AttributeSheetStoresTheDefaultByItsRules) {
    struct Case {
        const char* valueType;
        const char* region;
        const char* values;
        const char* def;
        const char* typed;  // nullptr: OK without changes
        const char* stored;
        const char* storedValues;
    };
    // In the first rows 5 lies within 1 to 10 and is kept, 12 lies outside, and three values are
    // no valid range, so both of the latter store "None". The untouched real stays "5", without
    // the six decimals of the display form. Typed integers are stored up to 99999999; a negative
    // one gives "None". The double blank in "a  b" survives the round trip, but the trailing one
    // in "a " does not.
    const Case cases[] = {
        {"Integer", "Range", "1 10", "5", nullptr, "5", "1 10"},
        {"Integer", "Range", "1 10", "12", nullptr, "None", "1 10"},
        {"Integer", "Range", "1 5 10", "5", nullptr, "None", "1 5 10"},
        {"Real", "None", "", "5", nullptr, "5", ""},
        {"Integer", "None", "", "None", nullptr, "None", ""},
        {"Integer", "None", "", "1", "-3", "None", ""},
        {"Integer", "None", "", "1", "100000000", "None", ""},
        {"Integer", "None", "", "1", "99999999", "99999999", ""},
        {"string", "Choice List", "a  b", "a", nullptr, "a", "a  b"},
        {"string", "Choice List", "a ", "a", nullptr, "a", "a"},
    };
    for (const Case& c : cases) {
        auto m = MakeList();
        MakeAttribute(*m, c.valueType, c.region, c.values, c.def);
        CPSAttribute sheet(m.get(), 0, nullptr);
        const int result = Run(sheet, [&] {
            // Rows without typed text press OK on the sheet as it opened, which shows what the
            // rules do to a stored default by themselves.
            if (c.typed) {
                auto* field = Control<QLineEdit>(&sheet, 1022);
                // Typing inserts into the existing text, so the old default has to go first.
                field->clear();
                Type(field, c.typed);
            }
            Click(&sheet, 1);
        });
        EXPECT_EQ(result, platform::IDOK) << c.def;
        EXPECT_EQ(m->GetCurrentAttributeDefault(), c.stored) << c.values << " / " << c.def;
        EXPECT_EQ(m->GetCurrentAttributeValues(), c.storedValues) << c.values;
        EXPECT_EQ(active_after_, 1u);
    }
}

TEST_F(DialogTest, ReadOnlyDefaultTakesNoKeys) {
    auto m = MakeList();
    // A range attribute without a default opens with the placeholder read-only.
    MakeAttribute(*m, "Integer", "Range", "1 10", "None");
    CPSAttribute sheet(m.get(), 0, nullptr);
    Run(sheet, [&] {
        auto* field = Control<QLineEdit>(&sheet, 1022);
        // The later checks would prove nothing about a read-only field if this one were editable,
        // so the steps stop here in that case.
        ASSERT_TRUE(field->isReadOnly());
        // A character key, Backspace and Paste are each tried, as the control handles keys and
        // pasted text itself and has to respect the read-only state in all three.
        Type(field, "7");
        EXPECT_EQ(field->text(), "None");
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), "None");
        QApplication::clipboard()->setText("8");
        QTest::keySequence(field, QKeySequence::Paste);
        EXPECT_EQ(field->text(), "None");
        // OK must store the placeholder unchanged, not a value left over from the refused input.
        Click(&sheet, 1);
    });
    EXPECT_EQ(m->GetCurrentAttributeDefault(), "None");
}

TEST_F(DialogTest, AttributeValueTypeChangeAsksFirst) {
    auto m = MakeList();
    MakeAttribute(*m, "string", "None", "", "abc");
    CPSAttribute sheet(m.get(), 0, nullptr);
    Run(sheet, [&] {
        EXPECT_EQ(sheet.windowTitle(), "Attribute");
        auto* type = Control<QComboBox>(&sheet, 1009);
        auto* field = Control<QLineEdit>(&sheet, 1022);
        auto* spin = Control<QSpinBox>(&sheet, 1004);
        EXPECT_EQ(field->text(), "abc");
        platform::ui::SaveSnapshot(&sheet, "kelmo_ps_attribute");
        // The answer is set up before the type changes, because the box opens and is answered
        // inside setCurrentText.
        boxes_.Answer(platform::IDCANCEL);
        type->setCurrentText("Integer");
        ASSERT_EQ(boxes_.Shown().size(), 1u);
        EXPECT_EQ(boxes_.Shown()[0].text, "Default values will be deleted");
        EXPECT_EQ(boxes_.Shown()[0].caption, "Change items");
        // Cancel has to undo the choice the combo box has already made as well as keep the
        // default.
        EXPECT_EQ(type->currentText(), "string");
        EXPECT_EQ(field->text(), "abc");
        boxes_.Answer(platform::IDOK);
        type->setCurrentText("Integer");
        // After OK the old text default is gone, and the spin control for whole numbers appears.
        EXPECT_EQ(field->text(), "");
        EXPECT_FALSE(spin->isHidden());
        platform::ui::SaveSnapshot(&sheet, "kelmo_ps_attribute_integer");
        // The switch to Integer also changes the typing rules of the field, so the point is
        // refused.
        Type(field, "41.");
        EXPECT_EQ(field->text(), "41") << "whole-number entry";
        spin->stepUp();  // the arrows step from the field's number and write into it
        EXPECT_EQ(field->text(), "42");
        // Another kind keeps the chosen value type in the list, as OK stores it.
        Control<QComboBox>(&sheet, 1008)->setCurrentText("necessary");
        EXPECT_EQ(type->currentText(), "Integer");
        // An empty field is stored as "None" for a number, where a text attribute would store it
        // empty.
        field->clear();
        Click(&sheet, 1);
    });
    EXPECT_EQ(m->GetCurrentAttributeValueTypeName(), "Integer");
    EXPECT_EQ(m->GetCurrentAttributeDefault(), "None");
}

TEST_F(DialogTest, AttributeNameChecksAndSwitches) {
    auto m = MakeList("AttrNameLength=5\r\nAttrDefValueOn=0\r\n");
    // The name that the clash below needs. It is made first so that the attribute under test is
    // the current one afterwards.
    m->NewAttribute("Other");
    MakeAttribute(*m, "string", "None", "", "");
    m->RenameCurrentAttribute("Depth");
    CPSAttribute sheet(m.get(), 0, nullptr);
    Run(sheet, [&] {
        auto* name = Control<QLineEdit>(&sheet, 1013);
        auto* ok = sheet.Button(platform::ui::PropertySheet::kOk);
        auto* field = Control<QLineEdit>(&sheet, 1022);
        EXPECT_FALSE(field->isEnabled());
        EXPECT_TRUE(field->isReadOnly());
        // The attribute's own name in other case is no clash, while "other" below matches the
        // second attribute regardless of case.
        Retype(name, "DEPTH");
        EXPECT_TRUE(ok->isEnabled());
        Retype(name, "other");
        EXPECT_FALSE(ok->isEnabled());
        Retype(name, "abcdef");
        EXPECT_EQ(name->text(), "abcde");
        EXPECT_TRUE(ok->isEnabled());
        // The field holds the valid name "abcde" at this point, so the check after the run shows
        // that Cancel dropped it.
        Click(&sheet, 2);
    });
    EXPECT_EQ(m->GetCurrentAttributeName(), "Depth") << "Cancel writes nothing";

    // Needs a manager of its own, because the name switch comes from the template.
    auto off = MakeList("AttrNameEditOn=0\r\n");
    MakeAttribute(*off, "string", "None", "", "");
    CPSAttribute locked(off.get(), 0, nullptr);
    Run(locked, [&] { EXPECT_FALSE(Control<QLineEdit>(&locked, 1013)->isEnabled()); });
}

TEST_F(DialogTest, NewAttributeTitle) {
    auto m = MakeList();
    {
        // The sheet is built but not run here: without a current attribute it still has a title,
        // yet Page() is null.
        CPSAttribute sheet(m.get(), 0, nullptr);  // no current attribute: no row, no page
        EXPECT_EQ(sheet.windowTitle(), "New Property...");
        EXPECT_EQ(sheet.Page(), nullptr);
    }
    // As with a new codelist, the empty name marks the attribute as new, and it can be selected by
    // that name.
    m->NewAttribute("");  // a new attribute gets its name in the sheet
    m->SelectAttribute("");
    CPSAttribute sheet(m.get(), 0, nullptr);
    // The fields used below sit on this page, so the test ends here if there is none.
    ASSERT_NE(sheet.Page(), nullptr);
    Run(sheet, [&] {
        EXPECT_EQ(sheet.windowTitle(), "New Property...");
        auto* ok = sheet.Button(platform::ui::PropertySheet::kOk);
        EXPECT_FALSE(ok->isEnabled()) << "no name yet";
        // The blanks around the name do not keep OK disabled, and they are trimmed when it is
        // stored.
        Type(Control<QLineEdit>(&sheet, 1013), " Depth ");
        EXPECT_TRUE(ok->isEnabled());
        Click(&sheet, 1);
    });
    EXPECT_EQ(m->GetCurrentAttributeName(), "Depth");
}

}  // namespace
}  // namespace kelmo
