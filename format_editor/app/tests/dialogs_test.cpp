/*
 * Runs the assignment and properties dialogs in their real modal loops and checks what they show,
 * what Confirm writes and what Cancel leaves alone. DoModal blocks, so a test hands its clicks and
 * checks to a callback that is armed first and runs once the dialog is up. Most tests work on a
 * new format whose strings are put straight into the document, and afterwards compare the stored
 * ids, the tree images and the modified mark. The launcher's "Active" value is recorded meanwhile,
 * since it must be 0 during a dialog and 1 after it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <optional>

#include "format_editor/app/dialogs/dlg_appl_assign.h"
#include "format_editor/app/dialogs/dlg_format_properties.h"
#include "format_editor/app/frame/main_frame.h"
#include "format_editor/app/rosmet_doc.h"
#include "format_editor/app/tests/app_fixture.h"
#include "format_editor/model/doc_format.h"
#include "format_editor/model/format.h"
#include "format_editor/views/tree_ctrl.h"
#include "format_editor/views/view_tree.h"
#include "hosting/active_flags.h"
#include "platform/testing/qt_modal.h"
#include "platform/ui/control_id.h"
#include "platform/ui/snapshot.h"

namespace {

using platform::ui::Control;
using rosmet::WString;
using rosmet_test::Installation;
using rosmet_test::kLauncher;
using rosmet_test::kMeasure1;
using rosmet_test::kMeasure2;

// Runs `while_up` once the dialog is up in its modal loop; records "Active" meanwhile.
int RunModal(hosting::ui::HookedDialog& dialog, std::function<void()> while_up,
             std::optional<uint32_t>* active = nullptr) {
    // Armed before DoModal, which returns only when the dialog has ended. The QPointer turns null
    // if the timer is already gone, so the delete below is harmless in either case.
    const QPointer<QTimer> watch = platform::testing::OnNextModal([&, while_up](QWidget*) {
        // Read before while_up, which may close the dialog and so end the period being measured.
        if (active) *active = kLauncher.GetDword("Active");
        while_up();
    });
    const int result = dialog.DoModal();
    delete watch.data();  // a dialog that ends before it shows leaves it waiting
    return result;
}

// Button 1 confirms and button 2 cancels in these dialogs. A missing button ends only this helper,
// not the calling test, and the failure names the id.
void Click(QWidget* dialog, int id) {
    QPushButton* button = Control<QPushButton>(dialog, id);
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

QStringList Texts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
}

// A new format on the basic template, with its tree.
struct NewFormat : Installation {
    // Assertions that return early can't be used in a constructor, so a failed start is only
    // recorded here. Tests check the tree or document pointer before they use it.
    NewFormat() {
        WriteFiles();
        EXPECT_TRUE(Start());
        app->MainFrame()->Command(CROSMETApp::ID_FILE_NEW)->trigger();
        doc = app->FormatTemplate()->GetDocuments().empty()
                  ? nullptr
                  : static_cast<CROSMETDoc*>(app->FormatTemplate()->GetDocuments().front());
        tree = doc ? dynamic_cast<CROSMETViewTree*>(doc->GetTreeView()) : nullptr;
    }
    // Gives -1 when the tree has no item for the code, so a missing item can't pass for one with
    // image 3 or 4.
    int Image(long code) const {
        CUTreeItem* item = tree->GetTree()->FindByCode(static_cast<uint32_t>(code));
        return item ? item->GetImage() : -1;
    }
    WString Ids(long code) const {
        WString text, variables, ids;
        doc->GetDocFormat().GetFormatString(static_cast<uint32_t>(code), text, variables, ids);
        return ids;
    }
    // Writes past the views, so the tree image has to be set here as well: 4 for a string with
    // ids, 3 for one without. Any id counts, so "999" gives 4 although the template doesn't know
    // it.
    void Put(long code, const WString& text, const WString& ids) {
        doc->GetDocFormat().SetFormatString(static_cast<uint32_t>(code), text, u"", ids);
        tree->GetTree()->SetImageByCode(ids.empty() ? 3 : 4, code);
    }
    std::unique_ptr<CDlgApplAssign> Assign(long code) {
        CUTreeCtrl* items = tree->GetTree();
        // The dialog reports an item and its image, while the tree takes the image first, so the
        // callback swaps them. It keeps a bare pointer to the tree; the dialog must therefore be
        // destroyed before the NewFormat it came from.
        return std::make_unique<CDlgApplAssign>(
            &doc->GetDocFormat(), doc->GetTemplate(), code, 11000000,
            [items](long item, int image) { items->SetImageByCode(image, item); }, tree);
    }

    CROSMETDoc* doc = nullptr;
    CROSMETViewTree* tree = nullptr;
};

TEST(CDlgApplAssign, ListsOnlyFreeSoftwareAndImagesFollowMovesUntilCancel) {
    NewFormat f;
    ASSERT_NE(f.tree, nullptr);
    f.Put(kMeasure1, u"first", u"101");   // Survey
    f.Put(kMeasure2, u"second", u"999");  // software the template does not know
    std::optional<uint32_t> active;
    auto dialog = f.Assign(kMeasure2);
    const int result = RunModal(
        *dialog,
        [&] {
            EXPECT_EQ(Control<QLabel>(dialog.get(), 2030)->text(), "Measure");
            QComboBox* combo = dialog->FormatStrings();
            ASSERT_EQ(combo->count(), 2);
            EXPECT_EQ(combo->itemText(0), "Output format string 1");
            // The dialog was opened for the second string, so that one is preselected.
            EXPECT_EQ(combo->currentIndex(), 1);
            // Survey belongs to string 1: in neither list; the unknown 999 is not listed.
            EXPECT_EQ(Texts(dialog->Available()), QStringList{"Stakeout"});
            EXPECT_TRUE(Texts(dialog->Assigned()).isEmpty());
            platform::ui::SaveSnapshot(dialog.get(), QStringLiteral("rosmet_assign_dialog"));

            Click(dialog.get(), CDlgApplAssign::IDC_ADD_ALL);
            // The ids are rebuilt from the assigned list on a move: "999" was never in that list,
            // so "102" replaces it instead of being added to it.
            EXPECT_EQ(dialog->WorkingIds()[1], u"102");
            EXPECT_EQ(f.Image(kMeasure2), 4);

            // Seen from string 1, Survey is its own and appears as assigned. Stakeout has just
            // gone to string 2, so nothing is left to offer.
            combo->setCurrentIndex(0);
            EXPECT_EQ(Texts(dialog->Assigned()), QStringList{"Survey"});
            EXPECT_TRUE(Texts(dialog->Available()).isEmpty());
            Click(dialog.get(), CDlgApplAssign::IDC_REMOVE_ALL);
            EXPECT_TRUE(dialog->WorkingIds()[0].empty());
            EXPECT_EQ(f.Image(kMeasure1), 3);
            Click(dialog.get(), 2);
        },
        &active);
    // String 1 had lost its software and shown image 3 while the dialog was up, so the 4 expected
    // below proves that Cancel undoes the images too.
    EXPECT_EQ(result, platform::IDCANCEL);
    EXPECT_EQ(active, 0u);
    EXPECT_EQ(kLauncher.GetDword("Active"), 1u);
    // Nothing reached the format and the images show it again.
    EXPECT_EQ(f.Ids(kMeasure1), u"101");
    EXPECT_EQ(f.Ids(kMeasure2), u"999");
    EXPECT_EQ(f.Image(kMeasure1), 4);
    EXPECT_EQ(f.Image(kMeasure2), 4);
}

TEST(CDlgApplAssign, ConfirmWritesTheListOrderAndKeepsUntouchedStrings) {
    NewFormat f;
    ASSERT_NE(f.tree, nullptr);
    f.Put(kMeasure1, u"first", u"");
    f.Put(kMeasure2, u"second", u"999");
    auto dialog = f.Assign(kMeasure1);
    const int result = RunModal(*dialog, [&] {
        // Stakeout first, then Survey: the list sorts them, the ids follow the list.
        dialog->Available()->setCurrentRow(1);  // Stakeout (template order: Survey, Stakeout)
        ASSERT_EQ(dialog->Available()->currentItem()->text(), "Stakeout");
        Click(dialog.get(), CDlgApplAssign::IDC_ADD);
        // Stakeout has left the list, so Survey has moved up to row 0.
        dialog->Available()->setCurrentRow(0);
        Click(dialog.get(), CDlgApplAssign::IDC_ADD);
        EXPECT_EQ(Texts(dialog->Assigned()), (QStringList{"Stakeout", "Survey"}));
        // A move with nothing selected does nothing.
        dialog->Available()->clearSelection();
        Click(dialog.get(), CDlgApplAssign::IDC_ADD);
        Click(dialog.get(), 1);
    });
    EXPECT_EQ(result, platform::IDOK);
    // The ids are joined without a separator in list order: Stakeout's 102, then Survey's 101.
    EXPECT_EQ(f.Ids(kMeasure1), u"102101");
    EXPECT_EQ(f.Ids(kMeasure2), u"999");  // never moved: written back unchanged
    // The string is read once more in full to show that assigning software leaves its text alone.
    WString text, variables, ids;
    f.doc->GetDocFormat().GetFormatString(kMeasure1, text, variables, ids);
    EXPECT_EQ(text, u"first");
}

TEST(CDlgApplAssign, WithoutAStringWithTextItEndsAtOnce) {
    NewFormat f;
    ASSERT_NE(f.tree, nullptr);
    // Set by hand so that the check at the end has a known starting value. No string has been
    // given text, so DoModal is called directly, with no callback waiting for a dialog that
    // doesn't appear.
    kLauncher.SetDword("Active", 1);
    auto dialog = f.Assign(kMeasure1);
    EXPECT_EQ(dialog->DoModal(), platform::IDCANCEL);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(kLauncher.GetDword("Active"), 1u);
}

TEST(CDlgFormatProperties, ShowsTheHeaderAndAConfirmedChangeMarksTheDocument) {
    NewFormat f;
    ASSERT_NE(f.doc, nullptr);
    // A reference into the document, so what the dialog writes can be read here without fetching
    // the format again.
    rosmet::CFormatEx& format = f.doc->GetDocFormat().GetFormat();
    format.SetAuthor(u"A. Author");
    format.SetName(u"a-name-longer-than-15");  // shown only: no limit applies to it
    f.doc->SetModifiedFlag(false);

    CDlgFormatProperties dialog;
    // The name follows "Property" in the title with no blank between. An empty name gives "current
    // format" instead, as the second dialog below shows.
    dialog.SetFormat(&format, format.GetName(), f.doc);
    std::optional<uint32_t> active;
    const int result = RunModal(
        dialog,
        [&] {
            EXPECT_EQ(dialog.windowTitle(), "Propertya-name-longer-than-15");
            auto* name = Control<QLineEdit>(&dialog, CDlgFormatProperties::IDC_NAME);
            EXPECT_EQ(name->text(), "a-name-longer-than-15");
            EXPECT_FALSE(name->isEnabled());
            EXPECT_FALSE(
                Control<QLineEdit>(&dialog, CDlgFormatProperties::IDC_VERSION)->isEnabled());
            auto* author = Control<QLineEdit>(&dialog, CDlgFormatProperties::IDC_AUTHOR);
            EXPECT_EQ(author->text(), "A. Author");
            EXPECT_TRUE(author->isEnabled());
            EXPECT_LE(author->maxLength(), 200);
            author->setText("B. Author");
            auto* about = Control<QPlainTextEdit>(&dialog, CDlgFormatProperties::IDC_ABOUT);
            about->setPlainText(QString(300, QLatin1Char('x')));  // over the limit: cut
            EXPECT_LE(about->toPlainText().size(), 200);
            platform::ui::SaveSnapshot(&dialog, QStringLiteral("rosmet_properties_dialog"));
            Click(&dialog, 1);
        },
        &active);
    EXPECT_EQ(result, platform::IDOK);
    EXPECT_EQ(active, 0u);
    EXPECT_EQ(kLauncher.GetDword("Active"), 1u);
    EXPECT_EQ(format.GetAuthor(), u"B. Author");
    // Compared with the dialog's own field rather than a fixed number: whatever the limit left of
    // the 300 characters must be stored in full.
    EXPECT_EQ(format.GetAbout().size(), size_t(dialog.m_strAbout.size()));
    EXPECT_TRUE(f.doc->IsModified());

    // Cancel changes nothing.
    f.doc->SetModifiedFlag(false);
    CDlgFormatProperties again;
    again.SetFormat(&format, u"", f.doc);
    RunModal(again, [&] {
        EXPECT_EQ(again.windowTitle(), "Propertycurrent format");
        Control<QLineEdit>(&again, CDlgFormatProperties::IDC_COMPANY)->setText("Other");
        Click(&again, 2);
    });
    EXPECT_NE(format.GetCompany(), u"Other");
    EXPECT_FALSE(f.doc->IsModified());
}

TEST(CDlgFormatProperties, FormatTypeFollowsTheStringsPresent) {
    // No installation is built in this test, so the Qt application that widgets need has to be
    // created here.
    platform::testing::QtApp("rosmet_app_tests");
    struct Case {
        std::vector<uint8_t> directions;
        const char* type;
    };
    for (const Case& c :
         {Case{{}, "Unknown"}, Case{{1}, "Export format"}, Case{{2}, "Import format"},
          Case{{1, 2}, "input/output format  format"}}) {
        rosmet::CFormatEx format;
        // Only the direction differs between the records. Direction 1 alone gives export, 2 alone
        // import, both together the combined text, and no record at all "Unknown".
        for (uint8_t direction : c.directions) {
            rosmet::FormatStringRecord* record = nullptr;
            rosmet::FormatStringKey key;
            key.direction = direction;
            key.kind = 1;
            key.block_type = 10;
            format.NewFormatString(&record, key);
        }
        CDlgFormatProperties dialog;
        dialog.SetFormat(&format, u"x");
        // Even a cancelled dialog has worked out the type by then, so the field can be read after
        // it closes.
        RunModal(dialog, [&] { Click(&dialog, 2); });
        EXPECT_EQ(dialog.m_strFormatType, QString(c.type).toStdU16String()) << c.type;
    }
}

TEST(TreeCommands, AttributeAndAssignmentRunFromTheTree) {
    NewFormat f;
    ASSERT_NE(f.tree, nullptr);
    f.Put(kMeasure1, u"first", u"");
    f.doc->SetModifiedFlag(false);
    // The assignment dialog opened from the tree: Confirm marks the document modified.
    f.tree->GetTree()->SelectByCode(kMeasure1);
    // Waits for this dialog class, and must be in place before the command is routed, as the
    // command doesn't return until the dialog has closed.
    const QPointer<QTimer> watch =
        platform::testing::OnModal<CDlgApplAssign>([](CDlgApplAssign& d) {
            // Row 0 is Survey in template order, which is why the stored id below is 101.
            d.Available()->setCurrentRow(0);
            Click(&d, CDlgApplAssign::IDC_ADD);
            Click(&d, 1);
        });
    f.app->MainFrame()->RouteCommand(CROSMETViewTree::ID_ASSIGNED_SOFTWARE);
    delete watch.data();
    EXPECT_EQ(f.Ids(kMeasure1), u"101");
    EXPECT_TRUE(f.doc->IsModified());
}

}  // namespace
