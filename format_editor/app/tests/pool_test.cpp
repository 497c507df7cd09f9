// The string pool's dialogs (164 in both modes, 165) and the tree's pool commands, driven as a
// user would, boxes answered by the scripted backend.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <optional>

#include "format_editor/app/pool/dlg_pool_mgr.h"
#include "format_editor/app/pool/dlg_pool_mgr_prop.h"
#include "format_editor/app/rosmet_doc.h"
#include "format_editor/app/tests/app_fixture.h"
#include "format_editor/model/doc_format.h"
#include "format_editor/model/string_pool.h"
#include "format_editor/model/utility.h"
#include "platform/ui/snapshot.h"

namespace {

using platform::testing::OnModal;
using platform::ui::Control;
using rosmet::WString;
using rosmet_test::BoxIds;
using rosmet_test::Choose;
using rosmet_test::Editor;
using rosmet_test::kLauncher;
using rosmet_test::kMeasure1;
using rosmet_test::kMeasure2;

// The key of an output string of type Measure. In the fixture, \"coord\" differs from it only in
// the third number, 11, which is the block type, and \"input\" only in the first, 2.
const rosmet::FormatStringKey kMeasureKey{1, 1, 10, 0};

// One row of test data, from which Record builds a pool entry.
struct Pooled {
    const char16_t* name;
    const char16_t* template_name;
    rosmet::FormatStringKey key;
    const char16_t* text;
    std::vector<rosmet::FormatVariable> variables;
};

// The five info texts go by position: name, about, author, creation date, template name. The date
// is left empty here, and no applications are added. The caller owns the record until it hands it
// to the pool.
std::unique_ptr<rosmet::PoolStringRecord> Record(const Pooled& p) {
    auto r = std::make_unique<rosmet::PoolStringRecord>();
    r->SetInfo({{p.name, u"about", u"author", u"", p.template_name}});
    r->SetKey(p.key);
    r->SetText(p.text);
    for (const auto& v : p.variables) r->AddVariable(v);
    return r;
}

// The variable belonging to the conversion in \"%-10.0s\"; once loaded, the editor shows the pair
// as the PointId field.
const rosmet::FormatVariable kPointId{11, 0, 11, 0, 1};

// Keeps the order on the screen, so that comparisons also check the sorting.
QStringList Texts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
}

// Reads every entry of the combo box, not only the one chosen.
QStringList Texts(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
    return texts;
}

QPushButton* Button(QWidget* w, int id) {
    return Control<QPushButton>(w, id);
}

// A started program with a new format and a pool of strings of several templates and types.
struct PoolFixture : Editor {
    // A gtest ASSERT cannot be used in a constructor, so a failed start just leaves pool null;
    // each test checks it before going on.
    PoolFixture() {
        pool = app ? app->m_pStringPool.get() : nullptr;
        if (!pool) return;
        // Each row serves one filter: \"plus\" differs in template, \"coord\" in block type,
        // \"input\" in the key's first number. \"b-measure\" goes in before \"A-measure\", so the
        // sorted list differs from the order of adding.
        for (const Pooled& p : std::vector<Pooled>{
                 {u"b-measure", u"KRV700_Basic", kMeasureKey, u"ABC", {}},
                 {u"A-measure", u"KRV700_Basic", kMeasureKey, u"%-10.0s", {kPointId}},
                 {u"coord", u"KRV700_Basic", {1, 1, 11, 0}, u"xy", {}},
                 {u"plus", u"KRV700_Plus", kMeasureKey, u"pp", {}},
                 {u"input", u"KRV700_Basic", {2, 1, 10, 0}, u"in", {}},
             })
            pool->Add(Record(p));
    }
    // Not owned: the application holds the pool, and the pointer is dead once the application is
    // reset.
    rosmet::CFormatStringPool* pool = nullptr;
};

TEST(CDlgPoolMgr, LoadModeListsTheStringsOfTheTemplateAndTypeAndFollowsTheSelection) {
    PoolFixture f;
    ASSERT_NE(f.pool, nullptr);
    CDlgPoolMgr dialog(f.pool, u"KRV700_Basic", kMeasureKey, CDlgPoolMgr::kLoad);
    std::optional<uint32_t> active;
    const int result = [&] {
        // The answers must be registered before DoModal, which does not return until the dialog
        // closes; they run while it is up.
        OnModal<CDlgPoolMgr>([&](CDlgPoolMgr& d) {
            active = kLauncher.GetDword("Active");
            EXPECT_EQ(d.windowTitle(), "Format string pool Output format string");
            EXPECT_EQ(Texts(d.Templates()), (QStringList{"KRV700_Basic", "KRV700_Plus"}));
            // Each type name once, sorted; the input string's type shows under its output name.
            EXPECT_EQ(Texts(d.BlockTypes()), (QStringList{"Coord", "Measure"}));
            EXPECT_EQ(d.BlockTypes()->currentText(), "Measure");
            EXPECT_EQ(Texts(d.List()), (QStringList{"A-measure", "b-measure"}));
            // Load mode selects the first row by itself, which is why the fields below are already
            // filled.
            EXPECT_EQ(d.List()->currentRow(), 0);
            auto* name = Control<QLineEdit>(&d, CDlgPoolMgr::IDC_NAME);
            EXPECT_EQ(name->text(), "A-measure");
            EXPECT_FALSE(name->isEnabled());
            // The text \"%-10.0s\" has 7 characters; it is the pooled text that is counted, not
            // what the conversion would print.
            EXPECT_EQ(Control<QLabel>(&d, CDlgPoolMgr::IDC_LENGTH)->text(), "7");
            EXPECT_EQ(Control<QLabel>(&d, CDlgPoolMgr::IDC_VARIABLES)->text(), "1");
            // Output strings of every template and type.
            EXPECT_EQ(Control<QLabel>(&d, CDlgPoolMgr::IDC_POOL_COUNT)->text(), "4");
            QPushButton* action = Button(&d, CDlgPoolMgr::IDC_ACTION);
            EXPECT_EQ(action->text(), "Load");
            EXPECT_TRUE(action->isEnabled());
            EXPECT_TRUE(action->isDefault());
            EXPECT_TRUE(Button(&d, CDlgPoolMgr::IDC_DELETE)->isEnabled());
            EXPECT_EQ(action->toolTip(), "load format string to edit.");
            EXPECT_EQ(d.List()->toolTip(), "all strings that fulfil the conditions");
            platform::ui::SaveSnapshot(&d, QStringLiteral("rosmet_pool_load"));

            d.List()->setCurrentRow(1);
            EXPECT_EQ(name->text(), "b-measure");
            EXPECT_EQ(Control<QLabel>(&d, CDlgPoolMgr::IDC_LENGTH)->text(), "3");
            // A change of template refills the list and selects its first string, so the name
            // follows without a click in the list.
            Choose(d.Templates(), "KRV700_Plus");
            EXPECT_EQ(Texts(d.List()), QStringList{"plus"});
            EXPECT_EQ(name->text(), "plus");
            // Back to the first template before the type is changed, because \"coord\" exists only
            // there.
            Choose(d.Templates(), "KRV700_Basic");
            Choose(d.BlockTypes(), "Coord");
            EXPECT_EQ(Texts(d.List()), QStringList{"coord"});
            EXPECT_EQ(d.Key().block_type, 11);
            // Another type than the selected string's: asked first; No stays.
            f.boxes.Answer(platform::IDNO);
            action->click();
            // Exactly one question so far, and after No the dialog is still open. The second click
            // below gets Yes and ends it with IDOK.
            EXPECT_EQ(BoxIds(f.boxes), std::vector<unsigned>{19});
            EXPECT_TRUE(d.isVisible());
            f.boxes.Answer(platform::IDYES);
            action->click();
        });
        return dialog.DoModal();
    }();
    // Active was 0 while the dialog was up and is 1 again after it. The reading would still be
    // empty, and unequal to 0u, had the callback not run.
    EXPECT_EQ(active, 0u);
    EXPECT_EQ(result, platform::IDOK);
    EXPECT_EQ(*dialog.GetName(), u"coord");
    EXPECT_EQ(kLauncher.GetDword("Active"), 1u);
}

TEST(CDlgPoolMgr, DeletingTheLastStringOfATypeDropsTheTypeAndKeepsTheList) {
    PoolFixture f;
    ASSERT_NE(f.pool, nullptr);
    CDlgPoolMgr dialog(f.pool, u"KRV700_Basic", kMeasureKey, CDlgPoolMgr::kLoad);
    OnModal<CDlgPoolMgr>([&](CDlgPoolMgr& d) {
        Choose(d.BlockTypes(), "Coord");
        // No keeps it.
        f.boxes.Answer(platform::IDNO);
        Button(&d, CDlgPoolMgr::IDC_DELETE)->click();
        // Passing nullptr asks only whether the name exists, without fetching the record.
        EXPECT_EQ(f.pool->Find(u"coord", nullptr), rosmet::kOk);
        f.boxes.Answer(platform::IDYES);
        Button(&d, CDlgPoolMgr::IDC_DELETE)->click();
        EXPECT_EQ(f.boxes.Shown().back().text, "Really remove the string coord ?");
        EXPECT_EQ(f.pool->Find(u"coord", nullptr), rosmet::kNotFound);
        // \"coord\" was the only string of its type, so Coord leaves the box with it and Measure,
        // now the one entry, becomes current.
        EXPECT_EQ(Texts(d.BlockTypes()), QStringList{"Measure"});
        EXPECT_EQ(d.BlockTypes()->currentIndex(), 0);
        EXPECT_TRUE(d.BlockTypes()->isEnabled());
        // The list is not refilled for the type now shown.
        EXPECT_EQ(d.List()->count(), 0);
        EXPECT_FALSE(Button(&d, CDlgPoolMgr::IDC_ACTION)->isEnabled());
        // One less than the four output strings the fixture starts with.
        EXPECT_EQ(Control<QLabel>(&d, CDlgPoolMgr::IDC_POOL_COUNT)->text(), "3");
        Button(&d, CDlgPoolMgr::IDC_CLOSE)->click();
    });
    // Closing gives IDCANCEL although a string was removed: the result only tells whether a string
    // was chosen, and the removal is not taken back.
    EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
    EXPECT_TRUE(f.pool->IsModified());  // the removal stays
}

TEST(CDlgPoolMgr, InfosShowsTheTextsAndStoresAuthorAboutAndTodayAsCreationDate) {
    PoolFixture f;
    ASSERT_NE(f.pool, nullptr);
    CDlgPoolMgr dialog(f.pool, u"KRV700_Basic", kMeasureKey, CDlgPoolMgr::kLoad);
    const QString today = QString::fromStdU16String(rosmet::CUtility::TodayText());
    OnModal<CDlgPoolMgr>([&](CDlgPoolMgr& d) {
        // The inner dialog's answers are registered before the click on Infos, since that click
        // does not return until the inner dialog closes.
        OnModal<CDlgPoolMgrProp>(
            [&](CDlgPoolMgrProp& p) {
                EXPECT_EQ(Control<QLineEdit>(&p, CDlgPoolMgrProp::IDC_NAME)->text(), "A-measure");
                EXPECT_FALSE(Control<QLineEdit>(&p, CDlgPoolMgrProp::IDC_NAME)->isEnabled());
                EXPECT_EQ(Control<QLineEdit>(&p, CDlgPoolMgrProp::IDC_TEMPLATE)->text(),
                          "KRV700_Basic");
                EXPECT_EQ(Control<QLineEdit>(&p, CDlgPoolMgrProp::IDC_BLOCK_TYPE)->text(),
                          "Measure");
                EXPECT_EQ(Control<QLineEdit>(&p, CDlgPoolMgrProp::IDC_LENGTH)->text(), "7");
                // The record was built with an empty date, yet the dialog shows today's.
                EXPECT_EQ(Control<QLineEdit>(&p, CDlgPoolMgrProp::IDC_DATE_CREATED)->text(), today);
                auto* author = Control<QLineEdit>(&p, CDlgPoolMgrProp::IDC_AUTHOR);
                author->selectAll();
                QTest::keyClicks(author, "New author");
                // Longer than the about text may be: of these 200 characters 127 are stored, as
                // the end of the test shows.
                Control<QPlainTextEdit>(&p, CDlgPoolMgrProp::IDC_ABOUT)
                    ->setPlainText(QString(200, QLatin1Char('a')));
                platform::ui::SaveSnapshot(&p, QStringLiteral("rosmet_pool_properties"));
                Button(&p, 1)->click();
            },
            &d);
        Button(&d, CDlgPoolMgr::IDC_INFOS)->click();
        Button(&d, CDlgPoolMgr::IDC_CLOSE)->click();
    });
    f.pool->Save();  // clears the mark the Infos left
    // The registered answers run inside this call, so the stored texts can be read only after it.
    dialog.DoModal();
    rosmet::PoolStringRecord* r = nullptr;
    ASSERT_EQ(f.pool->Find(u"A-measure", &r), rosmet::kOk);
    rosmet::PoolStringInfo info;
    r->GetInfo(info);
    // Positions as in Record: 2 is the author, 1 the about text, 3 the creation date and 0 the
    // name.
    EXPECT_EQ(info.texts[2], u"New author");
    EXPECT_EQ(info.texts[1], WString(127, u'a'));
    EXPECT_EQ(QString::fromStdU16String(info.texts[3]), today);
    EXPECT_EQ(info.texts[0], u"A-measure");  // the name is not the dialog's to change
}

// Starts from a plain Editor, whose pool exists but holds no strings, so both boxes, the list and
// the three buttons have nothing to work on.
TEST(CDlgPoolMgr, LoadModeWithoutStringsOfTheKeyHasNothingToChoose) {
    Editor e;
    ASSERT_NE(e.app->m_pStringPool, nullptr);
    CDlgPoolMgr dialog(e.app->m_pStringPool.get(), u"KRV700_Basic", kMeasureKey,
                       CDlgPoolMgr::kLoad);
    OnModal<CDlgPoolMgr>([&](CDlgPoolMgr& d) {
        EXPECT_FALSE(d.Templates()->isEnabled());
        EXPECT_FALSE(d.BlockTypes()->isEnabled());
        EXPECT_EQ(d.List()->count(), 0);
        for (int id : {CDlgPoolMgr::IDC_ACTION, CDlgPoolMgr::IDC_DELETE, CDlgPoolMgr::IDC_INFOS})
            EXPECT_FALSE(Button(&d, id)->isEnabled()) << id;
        EXPECT_TRUE(Control<QLineEdit>(&d, CDlgPoolMgr::IDC_NAME)->text().isEmpty());
        // Enter asks to load a name the list does not hold.
        QTest::keyClick(&d, Qt::Key_Return);
        EXPECT_EQ(BoxIds(e.boxes), std::vector<unsigned>{6});
        EXPECT_EQ(e.boxes.Shown().back().type, platform::MB_OK | platform::MB_ICONSTOP);
        EXPECT_TRUE(d.isVisible());
        // The refused load left the dialog open, so Escape is needed to end it, with IDCANCEL.
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
}

TEST(CDlgPoolMgr, SaveModeAsksBeforeOverwritingAndNeedsAName) {
    PoolFixture f;
    ASSERT_NE(f.pool, nullptr);
    CDlgPoolMgr dialog(f.pool, u"KRV700_Basic", kMeasureKey, CDlgPoolMgr::kSave);
    OnModal<CDlgPoolMgr>([&](CDlgPoolMgr& d) {
        // Saving is tied to the template and type passed to the constructor. Both boxes hold just
        // that one entry and are locked, while the list still shows the strings already pooled
        // under it.
        EXPECT_EQ(Texts(d.Templates()), QStringList{"KRV700_Basic"});
        EXPECT_FALSE(d.Templates()->isEnabled());
        EXPECT_EQ(Texts(d.BlockTypes()), QStringList{"Measure"});
        EXPECT_FALSE(d.BlockTypes()->isEnabled());
        EXPECT_EQ(Texts(d.List()), (QStringList{"A-measure", "b-measure"}));
        QPushButton* action = Button(&d, CDlgPoolMgr::IDC_ACTION);
        QPushButton* close = Button(&d, CDlgPoolMgr::IDC_CLOSE);
        auto* name = Control<QLineEdit>(&d, CDlgPoolMgr::IDC_NAME);
        EXPECT_EQ(action->text(), "(S)Save");
        EXPECT_EQ(action->toolTip(), "save format string.");
        EXPECT_TRUE(name->isEnabled());
        // No name: nothing to pool under; Close is the default.
        EXPECT_FALSE(action->isEnabled());
        EXPECT_TRUE(close->isDefault());
        // A list entry enables Delete and Infos but leaves the name to the user.
        d.List()->setCurrentRow(1);
        EXPECT_TRUE(Button(&d, CDlgPoolMgr::IDC_INFOS)->isEnabled());
        EXPECT_TRUE(name->text().isEmpty());
        // The typed name turns the action button on and makes it the default in place of Close.
        // The name is already in the pool, so the click below asks before overwriting.
        QTest::keyClicks(name, "A-measure");
        EXPECT_TRUE(action->isEnabled());
        EXPECT_TRUE(action->isDefault());
        EXPECT_FALSE(close->isDefault());
        platform::ui::SaveSnapshot(&d, QStringLiteral("rosmet_pool_save"));
        f.boxes.Answer(platform::IDNO);
        action->click();
        EXPECT_EQ(BoxIds(f.boxes), std::vector<unsigned>{3});
        EXPECT_TRUE(d.isVisible());
        // Emptied again: the action is off and Enter closes.
        name->clear();
        EXPECT_FALSE(action->isEnabled());
        EXPECT_TRUE(close->isDefault());
        // With the name empty Close is the default button, so Enter ends the dialog with IDCANCEL.
        QTest::keyClick(name, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);

    // A fresh dialog for the Yes case. Here Enter is pressed on the dialog itself and reaches the
    // action button, which the typed name has made the default.
    CDlgPoolMgr again(f.pool, u"KRV700_Basic", kMeasureKey, CDlgPoolMgr::kSave);
    OnModal<CDlgPoolMgr>([&](CDlgPoolMgr& d) {
        QTest::keyClicks(Control<QLineEdit>(&d, CDlgPoolMgr::IDC_NAME), "b-measure");
        f.boxes.Answer(platform::IDYES);
        QTest::keyClick(&d, Qt::Key_Return);
    });
    EXPECT_EQ(again.DoModal(), platform::IDOK);
    EXPECT_EQ(*again.GetName(), u"b-measure");
}

// --- The commands ---------------------------------------------------------------------------

// Answers the pool dialog once it is up: `name` typed (save mode) or chosen (load mode), then
// the action button.
void PoolDialogAnswers(const QString& name) {
    // Has to be called before the command that opens the dialog, and once for each dialog. The
    // name is captured by value because the callback runs after this function has returned.
    OnModal<CDlgPoolMgr>([name](CDlgPoolMgr& d) {
        auto* edit = Control<QLineEdit>(&d, CDlgPoolMgr::IDC_NAME);
        // The name field can be edited only in save mode, so its state tells which mode the dialog
        // is in.
        if (edit->isEnabled()) {
            edit->clear();
            QTest::keyClicks(edit, name);
        } else {
            const auto found = d.List()->findItems(name, Qt::MatchExactly);
            // A failed ASSERT leaves only this callback: the button is then not clicked and the
            // dialog stays open.
            ASSERT_EQ(found.size(), 1) << name.toStdString();
            d.List()->setCurrentItem(found.front());
        }
        Button(&d, CDlgPoolMgr::IDC_ACTION)->click();
    });
}

TEST(PoolCommands, SaveWritesThePoolAtOnceWithTheStringsKeyAndNoApplications) {
    Editor e;
    ASSERT_NE(e.tree, nullptr);
    rosmet::CFormatStringPool* pool = e.app->m_pStringPool.get();
    ASSERT_NE(pool, nullptr);
    e.Select(kMeasure1);
    QTest::keyClicks(e.edit, "P=");
    e.InsertVariable(0);  // PointId
    // Gives the slot applications, so that the count of 0 further down shows they are left out of
    // the pooled string and not just missing.
    e.AssignAll(kMeasure1, kMeasure2);
    PoolDialogAnswers("point");
    e.app->MainFrame()->RouteCommand(CROSMETViewTree::ID_POOL_SAVE);
    rosmet::PoolStringRecord* r = nullptr;
    ASSERT_EQ(pool->Find(u"point", &r), rosmet::kOk);
    // The editor's field for PointId is pooled as its conversion, \"%-10.0s\", behind the typed
    // \"P=\".
    EXPECT_EQ(r->GetText(), u"P=%-10.0s");
    EXPECT_EQ(r->GetKey(), kMeasureKey);
    EXPECT_EQ(r->GetApplicationCount(), 0);
    EXPECT_EQ(r->GetVariableCount(), 1);
    rosmet::PoolStringInfo info;
    r->GetInfo(info);
    // The command fills in the about text, author, date and template name itself; only the name
    // came from the dialog.
    EXPECT_EQ(info.texts[1], u"Rosmet English version 1.0");
    EXPECT_EQ(info.texts[2], u"Rosmet");
    EXPECT_EQ(info.texts[3], rosmet::CUtility::TodayText());
    EXPECT_EQ(info.texts[4], u"KRV700_Basic");
    // The flag is already clear and the file equals the pool in memory, so the command wrote it
    // without waiting for the program's end.
    EXPECT_FALSE(pool->IsModified());
    EXPECT_EQ(platform::ReadFile(e.PoolPath()), pool->Serialize());
    EXPECT_TRUE(e.boxes.Shown().empty());

    // An empty string is not pooled: a warning and no dialog.
    e.Select(kMeasure2);
    // Waits for a dialog that must not come. Should one open, the callback records the failure and
    // rejects it, so the test does not hang.
    const QPointer<QTimer> watch = OnModal<CDlgPoolMgr>([](CDlgPoolMgr& d) {
        ADD_FAILURE() << "no dialog for an empty string";
        d.reject();
    });
    e.app->MainFrame()->RouteCommand(CROSMETViewTree::ID_POOL_SAVE);
    EXPECT_EQ(BoxIds(e.boxes), std::vector<unsigned>{1110});
    EXPECT_EQ(e.boxes.Shown()[0].type, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    // The watch never fired and would otherwise answer a later dialog. QPointer turns null if the
    // timer is already gone, and deleting null does nothing.
    delete watch.data();
}

TEST(PoolCommands, APoolThatCannotBeWrittenIsReportedAndKeptInMemory) {
    Editor e;
    ASSERT_NE(e.tree, nullptr);
    // A folder where the file should be: no write can replace it.
    std::filesystem::create_directory(e.PoolPath());
    rosmet::CFormatStringPool* pool = e.app->m_pStringPool.get();
    ASSERT_NE(pool, nullptr);
    e.Select(kMeasure1);
    QTest::keyClicks(e.edit, "text");
    PoolDialogAnswers("kept");
    e.app->MainFrame()->RouteCommand(CROSMETViewTree::ID_POOL_SAVE);
    ASSERT_EQ(BoxIds(e.boxes), std::vector<unsigned>{1139});
    EXPECT_EQ(e.boxes.Shown()[0].text, "cannot save format file");
    // The failed write does not undo the adding: the string stays in the pool, and the modified
    // flag keeps it due for a later write.
    EXPECT_EQ(pool->Find(u"kept", nullptr), rosmet::kOk);
    EXPECT_TRUE(pool->IsModified());
    // Once the place is free, the program's end writes it.
    std::filesystem::remove(e.PoolPath());
    // Destroying the application writes the modified pool. The local pool pointer is dead from
    // here on, so the check reads the file through a pool of its own.
    e.app.reset();
    rosmet::CFormatStringPool reread(e.PoolPath());
    ASSERT_EQ(reread.Load(), rosmet::kOk);
    EXPECT_EQ(reread.Find(u"kept", nullptr), rosmet::kOk);
}

TEST(PoolCommands, LoadAsksBeforeReplacingAndKeepsTheStringsApplications) {
    PoolFixture f;
    ASSERT_NE(f.pool, nullptr);
    f.Select(kMeasure1);
    QTest::keyClicks(f.edit, "old");
    f.AssignAll(kMeasure1, kMeasure2);
    // Notes the slot's applications before any load, for comparison with what is stored at the
    // end.
    const WString ids = [&] {
        WString text, variables, ids;
        f.doc->GetDocFormat().GetFormatString(kMeasure1, text, variables, ids);
        return ids;
    }();
    ASSERT_EQ(ids, u"102101");  // the list's order: Stakeout, Survey
    // Cleared so that the flag shown later comes from the load alone: still false after No, true
    // after Yes.
    f.doc->SetModifiedFlag(false);

    // No keeps what the editor holds.
    f.boxes.Answer(platform::IDNO);
    PoolDialogAnswers("A-measure");
    f.app->MainFrame()->RouteCommand(CROSMETViewTree::ID_POOL_LOAD);
    EXPECT_EQ(BoxIds(f.boxes), std::vector<unsigned>{1150});
    EXPECT_EQ(f.boxes.Shown()[0].type, platform::MB_YESNO | platform::MB_ICONSTOP);
    EXPECT_EQ(f.edit->toPlainText(), "old");
    EXPECT_FALSE(f.doc->IsModified());

    f.boxes.Answer(platform::IDYES);
    // Registered again, since the earlier answers were used up by the first dialog.
    PoolDialogAnswers("A-measure");
    f.app->MainFrame()->RouteCommand(CROSMETViewTree::ID_POOL_LOAD);
    EXPECT_EQ(f.edit->toPlainText(), QString::fromUtf8("\u00abPointId\u00bb"));
    EXPECT_TRUE(f.doc->IsModified());
    f.Select(kMeasure2);  // hands it to the document
    WString text, variables, stored_ids;
    f.doc->GetDocFormat().GetFormatString(kMeasure1, text, variables, stored_ids);
    EXPECT_EQ(text, u"%-10.0s");
    // The pooled string carries no applications, so an unchanged list here means that loading
    // replaced the text and left the slot's own assignment alone.
    EXPECT_EQ(stored_ids, ids);
}

TEST(PoolCommands, StringsOfOtherTemplatesLoadWhenTheVariablePoolKnowsTheirVariables) {
    PoolFixture f;
    ASSERT_NE(f.pool, nullptr);
    // Northing is in the variable pool but not among the Measure slot's variables.
    f.pool->Add(
        Record({u"northing", u"KRV500_Basic", kMeasureKey, u"N%12.3f", {{22, 2, 8, 0, 1}}}));
    // The same shape as \"northing\", but with variable id 999, which the variable pool does not
    // know; this alone makes the load fail.
    f.pool->Add(
        Record({u"unknown", u"KRV500_Basic", kMeasureKey, u"U%12.3f", {{999, 2, 8, 0, 1}}}));
    // A string of the document's own template whose conversion the editor cannot take.
    f.pool->Add(Record({u"broken", u"KRV700_Basic", kMeasureKey, u"no conversion", {kPointId}}));
    f.Select(kMeasure1);
    QTest::keyClicks(f.edit, "mine");
    // Queues Yes for the replace question and then the choice in the dialog, before routing the
    // command that needs both. The inner callback copies the names because it runs later, inside
    // that command.
    auto load = [&](const QString& template_name, const QString& name) {
        f.boxes.Answer(platform::IDYES);  // replace the edited text
        OnModal<CDlgPoolMgr>([=](CDlgPoolMgr& d) {
            Choose(d.Templates(), template_name);
            d.List()->setCurrentItem(d.List()->findItems(name, Qt::MatchExactly).front());
            Button(&d, CDlgPoolMgr::IDC_ACTION)->click();
        });
        f.app->MainFrame()->RouteCommand(CROSMETViewTree::ID_POOL_LOAD);
    };
    load("KRV500_Basic", "unknown");
    // The replace question, 1150, comes before the string is checked. Even after Yes, the failed
    // check, 1149, leaves the edited text as it was.
    EXPECT_EQ(BoxIds(f.boxes), (std::vector<unsigned>{1150, 1149}));
    EXPECT_EQ(f.boxes.Shown()[1].type, platform::MB_OK | platform::MB_ICONSTOP);
    EXPECT_EQ(f.edit->toPlainText(), "mine");  // nothing lost
    // The boxes shown add up over the test, so they are cleared to let the next comparison see one
    // load only.
    f.boxes.Clear();
    load("KRV700_Basic", "broken");
    // The template matches and the variable is known, but the text has no conversion to put it in.
    // This is refused with another box, 1117, than an unknown variable.
    EXPECT_EQ(BoxIds(f.boxes), (std::vector<unsigned>{1150, 1117}));
    EXPECT_EQ(f.edit->toPlainText(), "mine");
    EXPECT_TRUE(f.edit->isEnabled());
    f.boxes.Clear();
    load("KRV500_Basic", "northing");
    EXPECT_EQ(BoxIds(f.boxes), std::vector<unsigned>{1150});
    // The text \"N%12.3f\" shows as N and the field's name; the width and decimals are not visible
    // in the editor.
    EXPECT_EQ(f.edit->toPlainText(), QString::fromUtf8("N\u00abNorthing\u00bb"));
}

TEST(RosmetEndToEnd, APooledStringReachesAnotherFormatAfterARestart) {
    Editor e;
    ASSERT_NE(e.tree, nullptr);
    e.Select(kMeasure1);
    QTest::keyClicks(e.edit, "P=");
    e.InsertVariable(QStringLiteral("PointId"));
    PoolDialogAnswers("point");
    e.app->MainFrame()->RouteCommand(CROSMETViewTree::ID_POOL_SAVE);
    // The file's bytes as the first run left them, kept to show at the end that the second run did
    // not alter them.
    const auto pooled = platform::ReadFile(e.PoolPath());
    ASSERT_TRUE(pooled);

    // The program ends without saving the format and starts again.
    e.doc->SetModifiedFlag(false);
    // Destroys the application and its document, so that the pool can reach the second run only
    // through its file. The clear flag above keeps the end from asking about saving.
    e.app.reset();
    ASSERT_TRUE(e.Start());
    // Gives the fixture a new document and views; those of the first run are gone, so tree is
    // checked again before use.
    e.NewDocument();
    ASSERT_NE(e.tree, nullptr);
    e.Select(kMeasure2);
    PoolDialogAnswers("point");
    e.app->MainFrame()->RouteCommand(CROSMETViewTree::ID_POOL_LOAD);
    // The slot was empty, so there was nothing to replace and no question was asked, unlike a load
    // over edited text.
    EXPECT_TRUE(e.boxes.Shown().empty());
    EXPECT_EQ(e.edit->toPlainText(), QString::fromUtf8("P=\u00abPointId\u00bb"));
    e.AssignAll(kMeasure2, kMeasure1);
    const std::string file = e.FormatFolder() + "/pooled.frt";
    // Queued before the command, because Save As asks for the file while it runs.
    e.dialogs.Answer(file);
    e.app->MainFrame()->RouteCommand(CROSMETDoc::kIdFileSaveAs);
    EXPECT_TRUE(e.boxes.Shown().empty());
    ASSERT_FALSE(e.doc->IsModified());
    // Text, variables and applications of the slot as stored. The applications come from AssignAll
    // above, since the pooled string brought none.
    EXPECT_EQ(e.Stored(kMeasure2), (std::array<WString, 3>{u"P=%-10.0s", u"100011011", u"102101"}));

    // The files hold exactly what the model writes; loading changed nothing in the pool.
    std::filesystem::create_directories(e.dir.path() + "/copy");
    const std::string copy = e.dir.path() + "/copy/pooled.frt";
    // Writes the same format a second time straight from the model, giving a reference for the
    // file that went through Save As.
    ASSERT_TRUE(e.doc->GetDocFormat().SaveFormat(copy));
    EXPECT_EQ(platform::ReadFile(file), platform::ReadFile(copy));
    EXPECT_EQ(platform::ReadFile(e.PoolPath()), pooled);
    // The dereference is covered by the ASSERT_TRUE after the first read; the pool loaded by the
    // second run turns back into the very same bytes.
    EXPECT_EQ(*pooled, e.app->m_pStringPool->Serialize());
}

}  // namespace
