// The project list: what it shows, which commands it offers, in-place edits, deletion, copy
// and move, the other lists that follow a change, saving, the background check and a
// database that cannot be opened.
#include <QMdiSubWindow>
#include <QTreeView>

#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/testing/scoped_env.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/snapshot.h"
#include "project_db/views/core/db_steps.h"
#include "project_db/views/core/project_cells.h"
#include "project_db/views/core/view_ids.h"
#include "project_db/views/core/view_records.h"
#include "project_db/views/project_browse_dialog.h"
#include "project_db/views/project_management.h"
#include "project_db/views/project_tree.h"
#include "project_db/views/project_view.h"
#include "project_db/views/tests/support/views_fixture.h"

namespace merrow_views::testing {
namespace {

using Names = std::vector<std::string>;

// The tests drive a project list over the fixture's database and fake tasks, then compare the
// list, the tree and the stored records or blobs. Open fills the database first, then starts the
// suite and opens the window, so the list finds its projects when it is built. Commands go through
// the line's menu: ChooseFromNextMenu names the command, RightClickLine brings the menu up, and
// Pump(0) lets queued work run before the checks. Tests that need other projects or tasks call
// Start themselves and leave window_ and list_ unset.
class ProjectListTest : public ViewsTest {
protected:
    // Three projects that need no tasks, and a window on them.
    void Open(TaskSet set = {}) {
        // The fourth argument is the moment of last use. airfield's 59100.25 is later than
        // Bridge's 59000.5 and Canal gives none, so airfield counts as the project used last. The
        // mixed case of the names is needed too, because it tells strcmp order from a sort that
        // ignores case.
        db_.AddProject("Bridge", db_.Path("jobs/Bridge"), 1, 59000.5);
        db_.AddProject("airfield", db_.Path("jobs/airfield"), 1, 59100.25);
        db_.AddProject("Canal", db_.Path("jobs/Canal"), 1);
        Start(set);
        window_ = OpenManagement();
        ASSERT_TRUE(window_);
        list_ = window_.list;
    }
    void SelectLines(const std::vector<int>& lines) {
        auto* selection = list_->ListCtrl()->selectionModel();
        // The old selection goes first, so exactly the given lines end up selected and an empty
        // vector leaves none. Only column 0 is indexed; the Rows flag widens it to the whole line.
        selection->clear();
        for (int line : lines)
            selection->select(list_->ListCtrl()->model()->index(line, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Edits a cell in place through "Modify" of the line's menu.
    void EditCell(int line, int column, const std::string& text) {
        // The command has to be named before the click that brings up the menu. The click must
        // also land on the edited column, because "Modify" is enabled by column: it is offered on
        // the name but not on the location.
        ChooseFromNextMenu(ID_PROJECT_MODIFY);
        RightClickLine(list_, line, list_->PositionOfColumn(column));
        // The editor may come up after the menu has closed, so the text is typed only once it
        // exists. The final Pump(0) lets the result of the edit settle before the caller reads the
        // cell or the database.
        ASSERT_TRUE(WaitFor([&] { return InPlaceEditOf(list_) != nullptr; }));
        FinishInPlaceEdit(list_, text);
        Pump(0);
    }

    // list_ points at the list inside window_ and does not own it; it stays null until Open has
    // run.
    ManagementWindow window_;
    CProjectView* list_ = nullptr;
};

TEST_F(ProjectListTest, ShowsEveryProjectByNameWithItsSettingsMadeWhenMissing) {
    Open();
    // strcmp order: capitals first; the tree in the list's order.
    EXPECT_EQ(LineNames(list_), (Names{"Bridge", "Canal", "airfield"}));
    // The tree keeps the projects as children of its one root item. Their number is asserted first
    // because the loop indexes the children directly.
    HTREEITEM root = window_.tree->GetRootItem();
    ASSERT_EQ(root->childCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(root->child(i)->text(0).toStdString(), LineNames(list_)[size_t(i)]);
    // The project was added as jobs/Bridge without a final slash, but the location is shown with
    // one.
    EXPECT_EQ(Cell(list_, 0, kColLocation), db_.Path("jobs/Bridge/"));
    EXPECT_EQ(Cell(list_, 0, kColTimeZone), "-") << "not set";
    EXPECT_EQ(Cell(list_, 2, kColLastArchived), "-");
    EXPECT_EQ(list_->ColumnTitle(kColLimitHgt), "Avg. Limit Hgt.");
    // PositionOfColumn turns a column id into its place on the screen, and -1 stands for a column
    // that is not shown.
    EXPECT_EQ(list_->PositionOfColumn(kColType), -1) << "the type is not shown";
    // With the window open, both blobs must exist for each of the three projects. Later tests rely
    // on this when they read the settings at fixed offsets.
    for (const char* name : {"Bridge", "Canal", "airfield"}) {
        EXPECT_TRUE(db_.HasBlob(name, kSettingsBlob, kSettingsBlobType)) << name;
        EXPECT_TRUE(db_.HasBlob(name, kStatisticsBlob, kStatisticsBlobType)) << name;
    }
    // find gives 0 only when the title starts with the text. Text further along gives a larger
    // number, and missing text gives npos, so both fail.
    EXPECT_EQ(Host().FrameOf(window_.view)->windowTitle().toStdString().find("Project Management"),
              0u);
    list_->SelectLastUsedProject();
    EXPECT_EQ(list_->SelectedLines(), std::vector<int>{2}) << "airfield was used last";
    platform::ui::SaveSnapshot(Host().FrameOf(window_.view), "project_list");
}

// Each case selects lines, right-clicks one cell and compares the complete map of commands, so a
// command that is added, dropped or wrongly enabled fails the case. The second and third cases
// differ only in the clicked column, which shows that "Modify" depends on it. With two lines
// selected, deleting stays possible while the commands for a single project go.
TEST_F(ProjectListTest, MenuOffersWhatTheSelectionAllows) {
    Open();
    struct Case {
        const char* what;
        std::vector<int> selected;
        int line;  // right-clicked line, -1 below the lines
        int column;
        std::map<unsigned, bool> expected;
    } cases[] = {
        {"below the lines",
         {},
         -1,
         kColName,
         {{ID_PROJECT_NEW, true},
          {ID_PROJECT_OPEN, false},
          {ID_PROJECT_MODIFY, false},
          {ID_PROJECT_DELETE, false},
          {ID_PROJECT_SAVE_AS, true},
          {ID_PROJECT_COPY, false},
          {ID_PROJECT_MOVE, false},
          {ID_PROJECT_UPDATE, false},
          {ID_PROJECT_MERGE, false},
          {ID_PROJECT_BACKUP, false},
          {ID_PROJECT_PROPERTIES, false}}},
        {"one line",
         {1},
         1,
         kColName,
         {{ID_PROJECT_NEW, true},
          {ID_PROJECT_OPEN, false},
          {ID_PROJECT_MODIFY, true},
          {ID_PROJECT_DELETE, true},
          {ID_PROJECT_SAVE_AS, true},
          {ID_PROJECT_COPY, true},
          {ID_PROJECT_MOVE, true},
          {ID_PROJECT_UPDATE, false},
          {ID_PROJECT_MERGE, false},
          {ID_PROJECT_BACKUP, false},
          {ID_PROJECT_PROPERTIES, true}}},
        {"a read-only column",
         {1},
         1,
         kColLocation,
         {{ID_PROJECT_NEW, true},
          {ID_PROJECT_OPEN, false},
          {ID_PROJECT_MODIFY, false},
          {ID_PROJECT_DELETE, true},
          {ID_PROJECT_SAVE_AS, true},
          {ID_PROJECT_COPY, true},
          {ID_PROJECT_MOVE, true},
          {ID_PROJECT_UPDATE, false},
          {ID_PROJECT_MERGE, false},
          {ID_PROJECT_BACKUP, false},
          {ID_PROJECT_PROPERTIES, true}}},
        {"two lines",
         {0, 2},
         2,
         kColName,
         {{ID_PROJECT_NEW, true},
          {ID_PROJECT_OPEN, false},
          {ID_PROJECT_MODIFY, false},
          {ID_PROJECT_DELETE, true},
          {ID_PROJECT_SAVE_AS, true},
          {ID_PROJECT_COPY, false},
          {ID_PROJECT_MOVE, false},
          {ID_PROJECT_UPDATE, false},
          {ID_PROJECT_MERGE, false},
          {ID_PROJECT_BACKUP, false},
          {ID_PROJECT_PROPERTIES, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectLines(c.selected);
        std::map<unsigned, bool> enabled;
        // Command 0 chooses nothing; the call only records which entries the next menu enables.
        // The map is new for each case, so no state carries over from the one before.
        ChooseFromNextMenu(0, &enabled);
        RightClickLine(list_, c.line, list_->PositionOfColumn(c.column));
        EXPECT_EQ(enabled, c.expected);
    }
    // An empty list has nothing to save.
    SelectLines({0, 1, 2});
    // The answer must be waiting before the deletion starts, because DeleteSelectedLines asks its
    // question while it runs. After a yes the list is empty, and "Save as" is off while "New"
    // stays on.
    platform::ScriptedMessageBoxes boxes;
    boxes.Answer(platform::IDYES);
    list_->DeleteSelectedLines();
    ASSERT_EQ(list_->GetItemCount(), 0);
    std::map<unsigned, bool> enabled;
    ChooseFromNextMenu(0, &enabled);
    RightClickLine(list_, -1);
    EXPECT_FALSE(enabled[ID_PROJECT_SAVE_AS]);
    EXPECT_TRUE(enabled[ID_PROJECT_NEW]);
}

// The edits build on each other: Canal becomes Channel, two refused names leave it so, and then
// Bridge gets its limits and its system. Each step checks what is stored, not just what the cell
// shows.
TEST_F(ProjectListTest, InPlaceEditsAreStoredAtOnceOrShownAsStored) {
    Open();
    // The probe is there from the first edit on, so its count of one at the end shows that only
    // the change of system reached it, not the renaming or the limits.
    CoordSystemsViewProbe systems_view;
    // A new name goes into the record and the tree.
    EditCell(LineOf(list_, "Canal"), kColName, "Channel");
    // The records come in strcmp order too, so Channel stands before the lower-case airfield.
    EXPECT_EQ(db_.ProjectNames(), (Names{"Bridge", "Channel", "airfield"}));
    ASSERT_GE(LineOf(list_, "Channel"), 0);
    bool in_tree = false;
    for (int i = 0; i < window_.tree->GetRootItem()->childCount(); ++i)
        in_tree = in_tree || window_.tree->GetRootItem()->child(i)->text(0) == "Channel";
    EXPECT_TRUE(in_tree);

    // A taken name is not stored; a name the engine refuses shows the stored one again.
    EditCell(LineOf(list_, "Channel"), kColName, "Bridge");
    EXPECT_EQ(db_.ProjectNames(), (Names{"Bridge", "Channel", "airfield"}));
    platform::ScriptedMessageBoxes boxes;
    // The refused name brings up one message. The box script is made after the attempt with the
    // taken name, so that attempt is not part of the count.
    EditCell(LineOf(list_, "Channel"), kColName, "..");
    EXPECT_EQ(db_.ProjectNames(), (Names{"Bridge", "Channel", "airfield"}));
    EXPECT_GE(LineOf(list_, "Channel"), 0) << "the line shows the stored name";
    EXPECT_EQ(boxes.Shown().size(), 1u);

    // The limits: within 0 to 10 m; the list's "Hgt." column holds the sheet's position limit.
    const int bridge = LineOf(list_, "Bridge");
    EditCell(bridge, kColLimitHgt, "2.5");
    EditCell(bridge, kColLimitPos, "11");
    const std::string settings = db_.Blob("Bridge", kSettingsBlob, kSettingsBlobType);
    ASSERT_EQ(settings.size(), 217u);
    // The limits are doubles at the odd offsets 41 and 49, so they are copied out instead of read
    // through a pointer. The 2.5 typed into kColLimitHgt lands at 49, the position limit. The 11
    // typed into kColLimitPos is above 10 and is not stored, so offset 41 still holds 0.075.
    double height = 0, position = 0;
    std::memcpy(&height, settings.data() + 41, 8);
    std::memcpy(&position, settings.data() + 49, 8);
    EXPECT_DOUBLE_EQ(position, 2.5);
    EXPECT_DOUBLE_EQ(height, 0.075);
    EXPECT_EQ(Cell(list_, bridge, kColLimitHgt), "2.500");

    // A system from the list, through its tasks.
    EditCell(bridge, kColCoordSystem, "Gauss Zone 3");
    // The blob starts with the system's name, ended by a zero byte. c_str() cuts the text there;
    // without it the comparison would take in all 217 bytes.
    EXPECT_EQ(std::string(db_.Blob("Bridge", kSettingsBlob, kSettingsBlobType).c_str()),
              "Gauss Zone 3");
    // A log entry reads "add", then the system, then the project. The point database is told the
    // same system, and AllReleased checks that the edit gave back the task objects it used.
    EXPECT_EQ(Tasks().coord_systems()->uses_log, Names{"add Gauss Zone 3 Bridge"});
    EXPECT_EQ(Tasks().core_points()->set_log, Names{"Gauss Zone 3"});
    EXPECT_EQ(systems_view.updates, 1);
    EXPECT_TRUE(Tasks().AllReleased());
}

TEST_F(ProjectListTest, DeletingAsksOnceAndEveryListFollows) {
    Open();
    // This window is open before the deletion, so its list and tree can be right only if the
    // change is passed on to it.
    ManagementWindow other = OpenManagement();
    ASSERT_TRUE(other);
    CoordSystemsViewProbe systems_view;
    platform::ScriptedMessageBoxes boxes;
    SelectLines({0, 2});
    boxes.Answer(platform::IDYES);
    ChooseFromNextMenu(ID_PROJECT_DELETE);
    RightClickLine(list_, 2);
    Pump(0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Delete the 2 selected lines?");
    EXPECT_EQ(db_.ProjectNames(), Names{"Canal"});
    EXPECT_EQ(LineNames(list_), Names{"Canal"});
    EXPECT_EQ(LineNames(other.list), Names{"Canal"});
    EXPECT_EQ(other.tree->GetRootItem()->childCount(), 1);
    EXPECT_EQ(systems_view.updates, 1);
    // The background check must not stay suspended once the deletion is over, or lists would no
    // longer be verified.
    EXPECT_FALSE(CProjectView::ProjectVerificationSuspended());
}

// An erase answering -905 removed the project only when its record went.
TEST_F(ProjectListTest, DeletionKeepsTheLineOfAProjectThatStays) {
    Start();
    db_.AddProject("Kept", db_.Path("jobs/Kept"), 0);
    const _PROJECT busy = db_.AddProject("Busy", db_.Path("jobs/Busy"), 1);
    ManagementWindow window = OpenManagement();
    ASSERT_TRUE(window);
    platform::ScriptedMessageBoxes boxes;
    // Lines shift when one goes, so the project is looked up by name each time. Each call scripts
    // its own yes, because each deletion asks again.
    auto remove = [&](const std::string& name) {
        window.list->ListCtrl()->selectionModel()->clear();
        window.list->SelectLine(LineOf(window.list, name));
        boxes.Answer(platform::IDYES);
        window.list->DeleteSelectedLines();
    };
    // Files of the project in use: nothing is erased.
    const std::string file = std::string(busy.SZPROJECTPATH) + busy.SZPROJECTFILENAME + ".dat";
    ASSERT_TRUE(platform::WriteFileAtomically(file, "points"));
    {
        // The lock lasts for this block only: it is held while Busy is being deleted and let go
        // before the next step. The file was written beforehand so that there is something to
        // lock.
        const auto lock = platform::FileLock::Acquire(file);
        remove("Busy");
    }
    EXPECT_EQ(db_.ProjectNames(), (Names{"Busy", "Kept"}));
    EXPECT_EQ(LineNames(window.list), (Names{"Busy", "Kept"}));
    // A task keeps its data, but the record went.
    Tasks().project_task(7)->refuse_remove = true;
    remove("Kept");
    EXPECT_EQ(db_.ProjectNames(), Names{"Busy"});
    EXPECT_EQ(LineNames(window.list), Names{"Busy"});
}

TEST_F(ProjectListTest, CopyAndMoveGoThroughTheFolderDialog) {
    Open();
    ManagementWindow other = OpenManagement();
    const std::string copies = db_.Path("copies");
    std::vector<bool> ok;
    // The callback runs while the dialog is up, so it must be set before the command is chosen. It
    // gathers what it sees in ok, and the test compares the states after the dialog has closed.
    OnNextModal([&](QWidget* modal) {
        TypeInto(modal, CBrowseDialog::kFolderId, copies);
        TypeInto(modal, CBrowseDialog::kNameId, "Canal");
        ok.push_back(IsEnabled(modal, platform::IDOK));  // taken
        TypeInto(modal, CBrowseDialog::kNameId, "Canal Copy");
        ok.push_back(IsEnabled(modal, platform::IDOK));
        platform::ui::SaveSnapshot(modal, "project_copy_dialog");
        Press(modal, platform::IDOK);
    });
    ChooseFromNextMenu(ID_PROJECT_COPY);
    RightClickLine(list_, LineOf(list_, "Canal"));
    Pump(0);
    EXPECT_EQ(ok, (std::vector<bool>{false, true}));
    _PROJECT copy{};
    ASSERT_TRUE(db_.Record("Canal Copy", &copy));
    // The folder typed in the dialog becomes the project's own path, with a slash added; the
    // project's name is not appended to it.
    EXPECT_EQ(std::string(copy.SZPROJECTPATH), copies + "/");
    EXPECT_GE(LineOf(other.list, "Canal Copy"), 0) << "the other window follows";

    // A move may keep its name but must leave its folder.
    ok.clear();
    const std::string moved = db_.Path("moved");
    OnNextModal([&](QWidget* modal) {
        TypeInto(modal, CBrowseDialog::kNameId, "Canal");
        TypeInto(modal, CBrowseDialog::kFolderId, db_.Path("jobs/Canal/"));
        ok.push_back(IsEnabled(modal, platform::IDOK));  // its own folder
        TypeInto(modal, CBrowseDialog::kFolderId, moved);
        ok.push_back(IsEnabled(modal, platform::IDOK));
        TypeInto(modal, CBrowseDialog::kNameId, "Bridge");
        ok.push_back(IsEnabled(modal, platform::IDOK));  // another project's name
        // The name goes back to Canal because OK is disabled while another project's name stands
        // there, and the move could not be confirmed.
        TypeInto(modal, CBrowseDialog::kNameId, "Canal");
        Press(modal, platform::IDOK);
    });
    ChooseFromNextMenu(ID_PROJECT_MOVE);
    RightClickLine(list_, LineOf(list_, "Canal"));
    Pump(0);
    EXPECT_EQ(ok, (std::vector<bool>{false, true, false}));
    _PROJECT record{};
    ASSERT_TRUE(db_.Record("Canal", &record));
    EXPECT_EQ(std::string(record.SZPROJECTPATH), moved + "/");
    EXPECT_EQ(Cell(other.list, LineOf(other.list, "Canal"), kColLocation), moved + "/");
}

TEST_F(ProjectListTest, SaveAsWritesEveryShownColumn) {
    Open();
    platform::ui::ScriptedFileDialogs dialogs;
    const std::string file = db_.Path("list.txt");
    dialogs.Answer(file);
    ChooseFromNextMenu(ID_PROJECT_SAVE_AS);
    RightClickLine(list_, -1);
    Pump(0);
    // A missing file reads as empty text, which the next assertion catches before the header is
    // compared.
    const std::string text = platform::ReadFile(file).value_or("");
    ASSERT_FALSE(text.empty());
    // Lines end in CR LF and cells are split by tabs. The first line holds the titles in the order
    // shown, without the hidden type column. The search for Bridge starts with a line end, so it
    // matches only the start of a line.
    EXPECT_EQ(text.substr(0, text.find("\r\n")),
              "Name\tLocation\tDate Created\tLast Used\tLast Archived\tCoordinate System\t"
              "Avg. Limit Hgt.\tAvg. Limit Pos.\tTime Zone\tManager\tClient\tStreet\t"
              "Map Reference\tPrint Header\tPrint Footer\tNote");
    EXPECT_NE(text.find("\r\nBridge\t" + db_.Path("jobs/Bridge/") + "\t"), std::string::npos);
}

// A list whose check throws while the test wants it to.
class ThrowingList : public CProjectView {
public:
    // The call is counted before it may throw, so failing checks count as well. The inherited
    // check runs only when no failure is wanted.
    bool OnVerifyProject(IProject* project) override {
        ++checks;
        if (fail) Fail(1);
        return CProjectView::OnVerifyProject(project);
    }
    int checks = 0;
    bool fail = false;
};

// The list is built without a window and the timer is fired by hand, so the test decides when a
// check happens. OnInitialUpdate fills the list and starts the timer. The document is declared
// before the list and therefore outlives it.
TEST_F(ProjectListTest, BackgroundCheckCyclesRemovesRefusedLinesAndReportsOnce) {
    Start();
    _PROJECT first = db_.AddProject("Alpha", db_.Path("jobs/Alpha"), 0);
    db_.AddProject("Beta", db_.Path("jobs/Beta"), 0);
    db_.AddProject("Gamma", db_.Path("jobs/Gamma"), 1);
    platform::ui::Document document;
    ThrowingList list;
    list.AttachDocument(&document);
    list.OnInitialUpdate();
    ASSERT_EQ(list.GetItemCount(), 3);
    ASSERT_NE(list.TimerId(), 0);
    const int timer = list.TimerId();

    list.OnTimer(timer + 1);
    EXPECT_EQ(list.checks, 0) << "another timer";
    {
        // Two suspensions overlap here, and both end with the block, after which the checks must
        // run again.
        VerificationSuspension suspended;
        VerificationSuspension twice;
        list.OnTimer(timer);
    }
    EXPECT_EQ(list.checks, 0) << "suspended";
    for (int i = 0; i < 4; ++i) list.OnTimer(timer);
    EXPECT_EQ(list.checks, 4);
    EXPECT_EQ(list.VerifyLine(), 1u) << "the fourth check started again at the top";

    // Alpha's location is refused: its line goes, the project stays.
    Tasks().project_task(7)->refuse_location.insert(first.SZPROJECTFILENAME);
    list.OnTimer(timer);  // Beta
    list.OnTimer(timer);  // Gamma
    list.OnTimer(timer);  // Alpha
    EXPECT_EQ(LineNames(&list), (Names{"Beta", "Gamma"}));
    EXPECT_EQ(db_.ProjectNames().size(), 3u);

    platform::ScriptedMessageBoxes boxes;
    list.fail = true;
    for (int i = 0; i < 3; ++i) list.OnTimer(timer);
    EXPECT_EQ(boxes.Shown().size(), 1u) << "a failing check is reported once";
    EXPECT_EQ(list.GetItemCount(), 2) << "its lines stay";
    list.fail = false;
    // The count is taken after the failures, so one further tick must raise it by exactly one.
    const int before = list.checks;
    list.OnTimer(timer);
    EXPECT_EQ(list.checks, before + 1) << "the check goes on after a failure";
}

// A type-0 project whose tasks are gone: the check fails, the line stays.
TEST_F(ProjectListTest, MissingTasksFailTheCheckWithoutRemovingTheLine) {
    Start();
    db_.AddProject("Orphan", db_.Path("jobs/Orphan"), 0);
    // The second start takes the tasks away after the project was added while they were there. Two
    // ticks then bring one message, and the line stays.
    Start({.core_points = false, .project_tasks = false});
    platform::ScriptedMessageBoxes boxes;
    ManagementWindow window = OpenManagement();
    ASSERT_TRUE(window);
    window.list->OnTimer(window.list->TimerId());
    window.list->OnTimer(window.list->TimerId());
    EXPECT_EQ(window.list->GetItemCount(), 1);
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(ProjectListTest, DatabaseThatCannotOpenClosesTheWindow) {
    // A plain file stands where the database's parent folder would have to be, so no folder can be
    // made below it. The variable is set before Start and put back when the test ends.
    platform::WriteFileAtomically(db_.Path("plain"), "not a folder");
    platform::testing::ScopedEnv env("SUITE_PROJDB_DIR", db_.Path("plain/db"));
    Start();
    platform::ScriptedMessageBoxes boxes;
    // The window closes itself once its start failed.
    CExplorerView* view =
        Host().Open({&RuntimeClass_CProjectManagmentDoc, &RuntimeClass_CProjectManagmentChildFrame,
                     &RuntimeClass_CProjectManagmentView});
    ASSERT_NE(view, nullptr);
    // QPointer turns null when the frame is deleted, so the wait accepts a frame that is gone as
    // well as one that is merely hidden, and does not touch a dead object.
    QPointer<QWidget> frame = Host().FrameOf(view);
    ASSERT_FALSE(frame.isNull());
    EXPECT_TRUE(WaitFor([&] { return !frame || !frame->isVisible(); }));
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

}  // namespace
}  // namespace merrow_views::testing
