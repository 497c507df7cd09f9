// File archives as a user meets them: the sheet that creates and edits one, the list with its
// in-place edits, menus and deletion, the tree beside it and the management window, over a real
// database.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

#include "outside/class_extensions/pic_edit.h"
#include "outside/class_extensions/time_ex.h"
#include "platform/message_box.h"
#include "platform/testing/packed.h"
#include "platform/ui/control_id.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/snapshot.h"
#include "project_db/views/archive_management.h"
#include "project_db/views/archive_prop_sheet.h"
#include "project_db/views/archive_tree.h"
#include "project_db/views/archive_view.h"
#include "project_db/views/core/archive_cells.h"
#include "project_db/views/core/view_ids.h"
#include "project_db/views/tests/support/views_fixture.h"

namespace merrow_views::testing {
namespace {

using platform::testing::Field;

using Names = std::vector<std::string>;
using platform::ui::Control;
using platform::ui::PropertySheet;

// Also false when the modal window is no property sheet, so a wrong window fails an EXPECT_TRUE
// instead of crashing here.
bool OkEnabled(QWidget* modal) {
    auto* sheet = dynamic_cast<PropertySheet*>(modal);
    return sheet && sheet->Button(PropertySheet::kOk)->isEnabled();
}

// Looks for an edit first and a label second. The "(none)" result keeps a missing control apart
// from one whose text is empty.
std::string Text(QWidget* page, int id) {
    if (auto* edit = Control<CPicEdit>(page, id)) return edit->Bytes();
    if (auto* label = Control<QLabel>(page, id)) return label->text().toStdString();
    return "(none)";
}

// Reads the zero-terminated text that starts at `offset` in a stored blob. An offset at or past
// the end gives an empty text, and the string's own terminator stops a text that fills the blob to
// its last byte.
std::string TextAt(const std::string& bytes, size_t offset) {
    return offset < bytes.size() ? std::string(bytes.c_str() + offset) : std::string();
}

// Counts the notifications that reach the archive lists.
class ArchiveListProbe : public CUavClient {
public:
    // Registers under the class of the archive list, so updates addressed to that class are
    // delivered here too. It has to exist before the change whose announcement a test wants to
    // count.
    ArchiveListProbe() { RegisterUavClient(&RuntimeClass_CFileArchiveView); }
    bool OnUpdateView(CUavClient*, intptr_t, void*) override {
        ++updates;
        return true;
    }
    int updates = 0;
};

// The management window with its two panes. It converts to true only when the window opened and
// both panes have the expected classes, so one ASSERT_TRUE covers all three pointers.
struct ArchiveWindow {
    CExplorerView* view = nullptr;
    CFileArchiveTree* tree = nullptr;
    CFileArchiveView* list = nullptr;
    explicit operator bool() const { return view && tree && list; }
};

// Drives the archive window through its context menus. The menu choice and the modal handler are
// queued first and the right click comes last, because the click is what sets both off.
class ArchiveTest : public ViewsTest {
protected:
    // If the window does not open, all three pointers stay null; a pane of another class leaves
    // just its own pointer null.
    ArchiveWindow OpenArchives() {
        ArchiveWindow window;
        window.view = OpenWindow({&RuntimeClass_CFileArchiveManagmentDoc,
                                  &RuntimeClass_CFileArchiveManagmentChildFrame,
                                  &RuntimeClass_CFileArchiveManagmentView});
        if (!window.view) return window;
        window.tree = dynamic_cast<CFileArchiveTree*>(window.view->GetLeftPane());
        window.list = dynamic_cast<CFileArchiveView*>(window.view->GetRightView(0, 0));
        return window;
    }
    // Returns the names in the order of the lines, so comparing the result checks the sorting as
    // well as the content.
    static Names Lines(CFileArchiveView* list) {
        Names names;
        for (int line = 0; line < list->GetItemCount(); ++line)
            names.push_back(list->ItemAtLine(line)->GetText(kArchiveColName));
        return names;
    }
    // Gives -1 for a name the list does not show.
    static int LineOf(CFileArchiveView* list, const std::string& name) {
        const Names names = Lines(list);
        const auto it = std::find(names.begin(), names.end(), name);
        return it == names.end() ? -1 : int(it - names.begin());
    }
    // Takes the direct children of the root in tree order and leaves out the root's own caption; a
    // tree without a root gives no names.
    static Names TreeNames(CFileArchiveTree* tree) {
        Names names;
        HTREEITEM root = tree->GetRootItem();
        for (int i = 0; root && i < root->childCount(); ++i)
            names.push_back(root->child(i)->text(0).toStdString());
        return names;
    }
    // Runs `fill` on the sheet that "New" opens. The click uses line -1, which stands for the area
    // outside the lines, since creating needs no line.
    void NewArchive(CFileArchiveView* list, std::function<void(QWidget*)> fill) {
        OnNextModal(std::move(fill));
        ChooseFromNextMenu(ID_ARCHIVE_NEW);
        RightClickLine(list, -1);
        Pump(0);
    }
    void EditCell(CFileArchiveView* list, int line, int column, const std::string& text) {
        ChooseFromNextMenu(ID_ARCHIVE_MODIFY);
        // The click must land inside the wanted column, because the menu's edit command works on
        // the cell under the mouse.
        RightClickLine(list, line, list->PositionOfColumn(column));
        // A failed ASSERT leaves only this helper; the calling test goes on with its next
        // statement.
        ASSERT_TRUE(WaitFor([&] { return InPlaceEditOf(list) != nullptr; }));
        FinishInPlaceEdit(list, text);
        Pump(0);
    }
    void SelectLines(CFileArchiveView* list, const std::vector<int>& lines) {
        auto* selection = list->ListCtrl()->selectionModel();
        // Selections add up below, so the lines of an earlier call have to be dropped first.
        selection->clear();
        for (int line : lines)
            selection->select(list->ListCtrl()->model()->index(line, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

// Creates archives through the sheet and follows each into the database, the list, the tree and
// the blob of recent values. The second sheet must start with the folder and note of the first,
// and a cancelled one must change nothing.
TEST_F(ArchiveTest, NewArchivesAreStoredAndSeedTheFolderAndNoteOfTheNext) {
    Start();
    ArchiveListProbe probe;
    ArchiveWindow window = OpenArchives();
    ASSERT_TRUE(window);
    EXPECT_EQ(Host().FrameOf(window.view)->windowTitle().toStdString().find("Archive Management"),
              0u);
    // Without this check, the empty defaults seen in the first sheet could not be put down to a
    // missing blob.
    EXPECT_FALSE(db_.HasBlob("", kArchiveRecentValuesBlob, kRecentValuesBlobType));

    const std::string north = db_.Path("survey/jobs/North");
    NewArchive(window.list, [&](QWidget* modal) {
        auto* sheet = dynamic_cast<PropertySheet*>(modal);
        QWidget* page = sheet->Page(0);
        EXPECT_EQ(modal->windowTitle().toStdString(), "New Archive");
        EXPECT_EQ(Text(page, IDC_ARCHIVE_LOCATION), "") << "no defaults yet";
        EXPECT_EQ(Text(page, IDC_ARCHIVE_NOTE), "");
        EXPECT_FALSE(Control<QWidget>(page, IDC_ARCHIVE_CREATED)->isVisible());
        EXPECT_FALSE(sheet->Button(PropertySheet::kApply)->isVisible());
        EXPECT_FALSE(OkEnabled(modal)) << "no name";
        TypeInto(page, IDC_ARCHIVE_NAME, "North");
        EXPECT_FALSE(OkEnabled(modal)) << "no location";
        TypeInto(page, IDC_ARCHIVE_LOCATION, north);
        EXPECT_TRUE(OkEnabled(modal)) << "the note may stay empty";
        TypeInto(page, IDC_ARCHIVE_NOTE, "Tapes of the north");
        platform::ui::SaveSnapshot(modal, "archive_sheet_new");
        Press(modal, platform::IDOK);
    });
    _FILEARCHIVE record{};
    ASSERT_TRUE(db_.Archive("North", &record));
    EXPECT_EQ(std::string(record.SZFILEARCHIVEPATH), north);
    EXPECT_EQ(std::string(record.SZFILEARCHIVENOTE), "Tapes of the north");
    EXPECT_GT(Field(record.DCREATED), 50000.0);
    const std::string recent = db_.Blob("", kArchiveRecentValuesBlob, kRecentValuesBlobType);
    // The blob holds two texts at fixed places: the folder at 0 and the note at 256.
    ASSERT_EQ(recent.size(), 512u);
    // Only the folder is remembered: "survey/jobs/North" loses its last part and keeps the slash,
    // so the next location can be completed by typing a name.
    EXPECT_EQ(TextAt(recent, 0), db_.Path("survey/jobs/"));
    EXPECT_EQ(TextAt(recent, 256), "Tapes of the north");
    EXPECT_EQ(Lines(window.list), Names{"North"});
    EXPECT_EQ(window.list->SelectedLines(), std::vector<int>{0});
    EXPECT_EQ(TreeNames(window.tree), Names{"North"});
    // Storing one archive announces one change.
    EXPECT_EQ(probe.updates, 1);

    // The next one starts with them; a top folder is remembered whole. A taken name is refused.
    NewArchive(window.list, [&](QWidget* modal) {
        QWidget* page = dynamic_cast<PropertySheet*>(modal)->Page(0);
        EXPECT_EQ(Text(page, IDC_ARCHIVE_LOCATION), db_.Path("survey/jobs/"));
        EXPECT_EQ(Text(page, IDC_ARCHIVE_NOTE), "Tapes of the north");
        TypeInto(page, IDC_ARCHIVE_NAME, "North");
        EXPECT_FALSE(OkEnabled(modal)) << "taken";
        TypeInto(page, IDC_ARCHIVE_NAME, "north");
        EXPECT_TRUE(OkEnabled(modal)) << "names keep their case";
        TypeInto(page, IDC_ARCHIVE_LOCATION, "/Top");
        Press(modal, platform::IDOK);
    });
    EXPECT_EQ(TextAt(db_.Blob("", kArchiveRecentValuesBlob, kRecentValuesBlobType), 0), "/Top");
    EXPECT_EQ(db_.ArchiveNames(), (Names{"North", "north"}));

    // Cancel writes nothing.
    NewArchive(window.list, [&](QWidget* modal) {
        QWidget* page = dynamic_cast<PropertySheet*>(modal)->Page(0);
        TypeInto(page, IDC_ARCHIVE_NAME, "Gone");
        Press(modal, platform::IDCANCEL);
    });
    EXPECT_EQ(db_.ArchiveNames(), (Names{"North", "north"}));
    EXPECT_EQ(TextAt(db_.Blob("", kArchiveRecentValuesBlob, kRecentValuesBlobType), 0), "/Top");
    // Two archives were stored, so the count is 2; the cancelled sheet announced nothing.
    EXPECT_EQ(probe.updates, 2);
}

// Types each name into the sheet of "Alpha" and records whether OK is enabled and what the edit
// kept. Every case ends with Cancel, so the next one finds the same two archives.
TEST_F(ArchiveTest, TheNameTakesFortyCharactersAndNoOtherArchivesName) {
    db_.AddArchive("Alpha", "/store/a");
    db_.AddArchive("Beta", "/store/b");
    Start();
    const std::string forty(40, 'n');
    struct {
        const char* what;
        std::string name;
        bool ok;
        std::string shown;  // what the edit holds afterwards
    } cases[] = {
        {"empty", "", false, ""},
        {"another archive's", "Beta", false, "Beta"},
        {"its own", "Alpha", true, "Alpha"},
        {"its own in capitals", "ALPHA", true, "ALPHA"},
        {"forty characters", forty, true, forty},
        {"a forty-first character is not taken", forty + "x", true, forty},
    };
    for (const auto& c : cases) {
        CFileArchivePropSheet sheet(IDS_ARCHIVE_PROPERTIES);
        IProjDb* db = GetIProjDb();
        // Each case opens the database for itself, because the sheet edits an archive from a
        // collection that the caller holds. The collection is released before the database is
        // closed.
        ASSERT_TRUE(db->OpenDB(nullptr, nullptr));
        IFileArchives* all = db->GetFileArchives();
        IFileArchive* alpha = all->FindFileArchive("Alpha");
        bool ok = false;
        std::string shown;
        // The handler runs inside EditFileArchive, so it must be queued before that call; its
        // results are compared once the sheet is gone.
        OnNextModal([&](QWidget* modal) {
            QWidget* page = sheet.GeneralPage().Sheet()->Page(0);
            EXPECT_FALSE(Control<QWidget>(page, IDC_ARCHIVE_LOCATION)->isEnabled());
            TypeInto(page, IDC_ARCHIVE_NAME, c.name);
            ok = OkEnabled(modal);
            shown = Text(page, IDC_ARCHIVE_NAME);
            Press(modal, platform::IDCANCEL);
        });
        EXPECT_FALSE(sheet.EditFileArchive(alpha)) << "cancelled";
        EXPECT_EQ(ok, c.ok) << c.what;
        EXPECT_EQ(shown, c.shown) << c.what;
        all->Release();
        db->CloseDB();
        db->Release();
    }
    // The name check also answers without a sheet on the screen.
    EXPECT_FALSE(CFileArchivePropSheet(IDS_NEW_ARCHIVE).ValidFileArchiveName(""));
    EXPECT_EQ(db_.ArchiveNames(), (Names{"Alpha", "Beta"}));
}

// Renames an archive and empties its note through the properties sheet, then checks the record,
// both panes and the single announcement.
TEST_F(ArchiveTest, PropertiesShowTheCreationTimeAndStoreTheChanges) {
    db_.AddArchive("Alpha", "/store/a", "first");
    Start();
    ArchiveListProbe probe;
    ArchiveWindow window = OpenArchives();
    ASSERT_TRUE(window);
    _FILEARCHIVE stored{};
    // Read before the rename, while the record can still be found as "Alpha"; its creation time is
    // the expected value for the sheet.
    ASSERT_TRUE(db_.Archive("Alpha", &stored));
    std::string created;
    OnNextModal([&](QWidget* modal) {
        QWidget* page = dynamic_cast<PropertySheet*>(modal)->Page(0);
        EXPECT_EQ(modal->windowTitle().toStdString(), "Archive Properties");
        created = Text(page, IDC_ARCHIVE_CREATED);
        EXPECT_TRUE(Control<QWidget>(page, IDC_ARCHIVE_CREATED)->isVisible());
        EXPECT_FALSE(Control<QWidget>(page, IDC_ARCHIVE_LOCATION)->isEnabled());
        TypeInto(page, IDC_ARCHIVE_NAME, "Alpha 2");
        TypeInto(page, IDC_ARCHIVE_NOTE, "");
        platform::ui::SaveSnapshot(modal, "archive_sheet_properties");
        Press(modal, platform::IDOK);
    });
    ChooseFromNextMenu(ID_ARCHIVE_PROPERTIES);
    RightClickLine(window.list, 0);
    Pump(0);
    EXPECT_EQ(created, CTimeEx(stored.DCREATED).Format("%m/%d/%Y %H:%M:%S", 0));
    _FILEARCHIVE record{};
    ASSERT_TRUE(db_.Archive("Alpha 2", &record));
    // An emptied note is stored as empty and does not fall back to "first", while the location,
    // disabled in the sheet, stays as it was.
    EXPECT_EQ(std::string(record.SZFILEARCHIVENOTE), "");
    EXPECT_EQ(std::string(record.SZFILEARCHIVEPATH), "/store/a");
    EXPECT_EQ(Lines(window.list), Names{"Alpha 2"});
    EXPECT_EQ(TreeNames(window.tree), Names{"Alpha 2"});
    EXPECT_EQ(probe.updates, 1);
}

// A write the database refuses is reported, tells nobody and leaves the record as stored.
TEST_F(ArchiveTest, RefusedWritesAreReportedAndTheStoredRecordIsShown) {
    db_.AddArchive("Alpha", "/store/a");
    Start();
    ArchiveListProbe probe;
    ArchiveWindow window = OpenArchives();
    ASSERT_TRUE(window);
    // Another program stores "Taken" while the list and the sheet hold their collections.
    db_.AddArchive("Taken", "/store/t");
    platform::ScriptedMessageBoxes boxes;
    // One answer for each of the two failures expected below.
    boxes.Answer(platform::IDOK);
    boxes.Answer(platform::IDOK);

    EditCell(window.list, 0, kArchiveColName, "Taken");
    EXPECT_EQ(boxes.Shown().size(), 1u);
    // The line shows the stored name again, not the text that was typed.
    EXPECT_EQ(Lines(window.list), Names{"Alpha"});
    EXPECT_EQ(probe.updates, 0);

    // The sheet reads the archives afresh and refuses "Taken" at entry; "Later" is stored by
    // the other program after it was checked.
    OnNextModal([&](QWidget* modal) {
        QWidget* page = dynamic_cast<PropertySheet*>(modal)->Page(0);
        TypeInto(page, IDC_ARCHIVE_NAME, "Taken");
        EXPECT_FALSE(OkEnabled(modal));
        TypeInto(page, IDC_ARCHIVE_NAME, "Later");
        EXPECT_TRUE(OkEnabled(modal));
        // Stored between the check at entry and the press of OK, so the sheet accepts the name and
        // the write itself is refused.
        db_.AddArchive("Later", "/store/l");
        Press(modal, platform::IDOK);
    });
    ChooseFromNextMenu(ID_ARCHIVE_PROPERTIES);
    RightClickLine(window.list, 0);
    Pump(0);
    EXPECT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(Lines(window.list), Names{"Alpha"});
    EXPECT_EQ(probe.updates, 0);
    EXPECT_EQ(db_.ArchiveNames(), (Names{"Alpha", "Later", "Taken"}));
}

// Edits cells in one of two windows on the same database. The edited list updates its line where
// it stands, while the other reloads and sorts afresh.
TEST_F(ArchiveTest, InPlaceEditsStoreNameAndNoteAndOtherListsFollow) {
    db_.AddArchive("Alpha", "/store/a");
    db_.AddArchive("Beta", "/store/b");
    Start();
    ArchiveWindow first = OpenArchives();
    ArchiveWindow second = OpenArchives();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(Lines(first.list), (Names{"Alpha", "Beta"}));
    EXPECT_EQ(first.list->ColumnTitle(kArchiveColCreated), "Date Created");

    EditCell(first.list, 0, kArchiveColName, "Gamma");
    EXPECT_EQ(db_.ArchiveNames(), (Names{"Beta", "Gamma"}));
    EXPECT_EQ(Lines(first.list), (Names{"Gamma", "Beta"})) << "the line keeps its place";
    EXPECT_EQ(TreeNames(first.tree), (Names{"Gamma", "Beta"})) << "the tree is drawn again";
    // The second list was reloaded, so "Gamma" comes after "Beta" here, although the first list
    // still shows it on top.
    EXPECT_EQ(Lines(second.list), (Names{"Beta", "Gamma"}));
    EXPECT_EQ(TreeNames(second.tree), (Names{"Beta", "Gamma"}));

    // A taken name, the line's own name and an empty one are refused at entry.
    for (const char* name : {"Beta", "Gamma", ""}) {
        // Looked up anew for each name, so the test does not depend on where the line stands after
        // the previous attempt.
        const int line = LineOf(first.list, "Gamma");
        EditCell(first.list, line, kArchiveColName, name);
        EXPECT_EQ(db_.ArchiveNames(), (Names{"Beta", "Gamma"})) << name;
    }
    const std::string note(255, 'x');
    // 257 characters are typed and the first 255 are stored; the "yz" at the end is what gets
    // lost.
    EditCell(first.list, LineOf(first.list, "Beta"), kArchiveColNote, note + "yz");
    _FILEARCHIVE beta{};
    ASSERT_TRUE(db_.Archive("Beta", &beta));
    EXPECT_EQ(std::string(beta.SZFILEARCHIVENOTE), note) << "cut to 255";
    // The location and the date are not edited in place.
    std::map<unsigned, bool> enabled;
    // Command 0 chooses nothing; the menu is opened only to record which commands are enabled.
    ChooseFromNextMenu(0, &enabled);
    RightClickLine(first.list, 0, first.list->PositionOfColumn(kArchiveColLocation));
    Pump(0);
    EXPECT_FALSE(enabled[ID_ARCHIVE_MODIFY]);
    platform::ui::SaveSnapshot(Host().FrameOf(first.view), "archive_management_window");
}

// Compares the menu over an empty list with the menu over two selected lines. Only "New" works
// without a line, while saving and deleting accept several lines and the commands for a single
// archive do not.
TEST_F(ArchiveTest, MenuStatesFollowTheLinesAndTheSelection) {
    Start();
    ArchiveWindow window = OpenArchives();
    ASSERT_TRUE(window);
    std::map<unsigned, bool> empty;
    ChooseFromNextMenu(0, &empty);
    RightClickLine(window.list, -1);
    Pump(0);
    EXPECT_TRUE(empty[ID_ARCHIVE_NEW]);
    EXPECT_FALSE(empty[ID_ARCHIVE_OPEN]);
    EXPECT_FALSE(empty[ID_ARCHIVE_SAVE_AS]);
    EXPECT_FALSE(empty[ID_ARCHIVE_DELETE]);
    EXPECT_FALSE(empty[ID_ARCHIVE_PROPERTIES]);

    db_.AddArchive("Alpha", "/store/a");
    db_.AddArchive("Beta", "/store/b");
    window.list->FillFileArchiveList(true);
    SelectLines(window.list, {0, 1});
    std::map<unsigned, bool> two;
    ChooseFromNextMenu(0, &two);
    // The click lands on one of the selected lines, so the menu answers for both.
    RightClickLine(window.list, 1);
    Pump(0);
    EXPECT_TRUE(two[ID_ARCHIVE_SAVE_AS]);
    EXPECT_TRUE(two[ID_ARCHIVE_DELETE]);
    EXPECT_FALSE(two[ID_ARCHIVE_PROPERTIES]);
    EXPECT_FALSE(two[ID_ARCHIVE_MODIFY]);
    EXPECT_FALSE(two[ID_ARCHIVE_OPEN]);
}

// Deletes three of four archives at once, then repeats it with one archive that has already gone
// from the database, which must leave the others in place.
TEST_F(ArchiveTest, DeletingSeveralArchivesAsksOnceAndRunsInOneTransaction) {
    for (const char* name : {"Alpha", "Beta", "Delta", "Gamma"})
        db_.AddArchive(name, std::string("/store/") + name);
    Start();
    ArchiveListProbe probe;
    ArchiveWindow window = OpenArchives();
    ASSERT_TRUE(window);
    {
        platform::ScriptedMessageBoxes boxes;
        boxes.Answer(platform::IDYES);
        SelectLines(window.list, {0, 1, 3});
        ChooseFromNextMenu(ID_ARCHIVE_DELETE);
        RightClickLine(window.list, 0);
        Pump(0);
        EXPECT_EQ(boxes.Shown().size(), 1u);
    }
    EXPECT_EQ(db_.ArchiveNames(), Names{"Delta"});
    EXPECT_EQ(Lines(window.list), Names{"Delta"});
    EXPECT_EQ(TreeNames(window.tree), Names{"Delta"});
    // Three deletions are announced as one change.
    EXPECT_EQ(probe.updates, 1);

    // One erase that fails takes the whole deletion back: "Epsilon" went meanwhile.
    db_.AddArchive("Epsilon", "/store/e");
    db_.AddArchive("Zeta", "/store/z");
    // The list has to load "Epsilon" before it is erased below; otherwise there would be no line
    // whose deletion can fail.
    window.list->FillFileArchiveList(true);
    db_.EraseArchive("Epsilon");
    {
        platform::ScriptedMessageBoxes boxes;
        boxes.Answer(platform::IDYES);
        boxes.Answer(platform::IDOK);
        // Now the lines are "Delta", "Epsilon" and "Zeta", with the failing one in the middle, so
        // a valid deletion stands on either side of it.
        SelectLines(window.list, {0, 1, 2});
        ChooseFromNextMenu(ID_ARCHIVE_DELETE);
        RightClickLine(window.list, 0);
        Pump(0);
        EXPECT_EQ(boxes.Shown().size(), 2u) << "the question and the failure";
    }
    // "Delta" and "Zeta" were selected too and are still stored; "Epsilon" is missing only because
    // the test erased it.
    EXPECT_EQ(db_.ArchiveNames(), (Names{"Delta", "Zeta"}));
    EXPECT_EQ(Lines(window.list), (Names{"Delta", "Zeta"}));
}

// Selecting in the tree fills the property view of the list, and selecting the root empties it
// again. Deleting from the tree goes through the list and is checked against the database.
TEST_F(ArchiveTest, TheTreeChoosesLinesShowsTheirPropertiesAndDeletesThroughTheList) {
    db_.AddArchive("Alpha", "/store/a", "first");
    db_.AddArchive("Beta", "/store/b");
    Start();
    ArchiveWindow window = OpenArchives();
    ASSERT_TRUE(window);
    EXPECT_EQ(window.tree->headerItem()->text(0).toStdString(), "Contents");
    EXPECT_EQ(window.tree->GetRootItem()->text(0).toStdString(), "Archives");
    window.tree->SelectItem(window.tree->GetRootItem()->child(0));
    QTreeWidget* properties = window.list->PropertyView();
    ASSERT_NE(properties, nullptr);
    // One row for each archive property; row 2 is the creation date and row 3 the note.
    ASSERT_EQ(properties->topLevelItemCount(), 4);
    EXPECT_EQ(properties->topLevelItem(2)->text(0).toStdString(), "Date Created");
    EXPECT_EQ(properties->topLevelItem(3)->text(1).toStdString(), "first");
    window.tree->SelectItem(window.tree->GetRootItem());
    EXPECT_EQ(window.list->PropertyViewItem(), nullptr);

    // The Delete key takes the line out of the list, not the archive out of the database.
    window.tree->SelectItem(window.tree->GetRootItem()->child(1));
    // Sent directly to the tree, so the test does not depend on which widget has the keyboard
    // focus.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(window.tree, &del);
    EXPECT_EQ(Lines(window.list), Names{"Alpha"});
    EXPECT_EQ(TreeNames(window.tree), Names{"Alpha"});
    // "Beta" has left both panes but is still stored, so a reload could show it again.
    EXPECT_EQ(db_.ArchiveNames(), (Names{"Alpha", "Beta"}));
}

}  // namespace
}  // namespace merrow_views::testing
