// The project sheet as a user meets it: a new project from the list's menu, the values the
// next new project starts with, the rules of name and folder, editing a project's properties,
// and what goes to the coordinate-system and point tasks.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <cstring>

#include "outside/class_extensions/pic_edit.h"
#include "outside/database_tasks/trans_action.h"
#include "platform/message_box.h"
#include "platform/testing/packed.h"
#include "platform/ui/control_id.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/snapshot.h"
#include "project_db/views/core/project_cells.h"
#include "project_db/views/core/view_ids.h"
#include "project_db/views/core/view_records.h"
#include "project_db/views/project_tree.h"
#include "project_db/views/project_view.h"
#include "project_db/views/tests/support/views_fixture.h"

namespace merrow_views::testing {
namespace {

using platform::testing::Field;

using platform::ui::Control;
using platform::ui::PropertySheet;

// The pages of a sheet that is up.
QWidget* Page(QWidget* modal, int page) {
    // A dialog that is not a property sheet gives null. The page is brought to the front before it
    // is returned, so fetching a page also switches the sheet to it, and later visibility checks
    // concern the page in front.
    auto* sheet = dynamic_cast<PropertySheet*>(modal);
    if (!sheet) return nullptr;
    sheet->SetActivePage(page);
    return sheet->Page(page);
}

bool OkEnabled(QWidget* modal) {
    // A dialog of another kind reads as OK disabled.
    auto* sheet = dynamic_cast<PropertySheet*>(modal);
    return sheet && sheet->Button(PropertySheet::kOk)->isEnabled();
}

void ChooseSystem(QWidget* coordinates, const char* name) {
    // The assertions leave the function early, which GoogleTest allows only in functions returning
    // void. setCurrentIndex does not emit activated, the signal of a user's choice, so it is
    // emitted by hand; without it, code listening for a choice would not notice this one.
    auto* combo = Control<QComboBox>(coordinates, IDC_COORD_SYSTEMS);
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(name);
    ASSERT_GE(index, 0) << name;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

std::string LabelText(QWidget* page, int id) {
    auto* label = Control<QLabel>(page, id);
    return label ? label->text().toStdString() : "(none)";
}

template <class T>
T At(const std::string& bytes, size_t offset) {
    // Values sit at odd offsets such as 33 and 41, so the bytes are copied and not read in place.
    // A read that would run past the end leaves the value zero.
    T value{};
    if (offset + sizeof value <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

std::string TextAt(const std::string& bytes, size_t offset) {
    // The text ends at the first zero byte. An offset at or past the end gives an empty string.
    return offset < bytes.size() ? std::string(bytes.c_str() + offset) : std::string();
}

// A database of a task's own that takes the transactions once the task opens it.
struct TaskDatabase : ITaskDatabase {
    // The database claims to be open already and accepts each transaction, so it can take part in
    // one without a file behind it. The destructor takes it out of CTransAction's records, because
    // the object lives only as long as its test.
    bool OpenFile(const std::string&, bool, bool*) override { return false; }
    bool IsDatabaseOpen() const override { return true; }
    void CloseDatabase() override {}
    bool BeginTransaction() override { return true; }
    bool CommitTransaction() override { return true; }
    void RollbackTransaction() override {}
    ~TaskDatabase() { CTransAction::ForgetDatabase(this); }
};

// These tests answer the project sheet from a callback that runs while the sheet is up, then check
// the stored record and blobs, the list and the fake tasks' logs. What the sheet showed is copied
// into local variables, because its widgets are not to be used after it closes. NewProject reaches
// the sheet through the list's menu, while other tests use the properties command or call
// EditProject directly.
class ProjectSheetTest : public ViewsTest {
protected:
    // "New..." from the menu of the empty area below the list's lines, with the sheet answered
    // by `fill`.
    void NewProject(CProjectView* list, std::function<void(QWidget*)> fill) {
        // Both the sheet's answer and the menu's choice have to be in place before the click,
        // since the click sets off the rest. When the call returns, the sheet has been answered
        // and the caller can check the results.
        OnNextModal(std::move(fill));
        ChooseFromNextMenu(ID_PROJECT_NEW);
        RightClickLine(list, -1);
        Pump(0);
    }
};

// Three sheets follow one another: River is stored with its settings, Lake starts from River's
// values, and Pond is cancelled. The later parts need the records and recent values that the
// earlier ones left.
TEST_F(ProjectSheetTest, NewProjectsAreStoredWithTheirSettingsAndSeedTheNextSheet) {
    Start();
    CoordSystemsViewProbe systems_view;
    ManagementWindow window = OpenManagement();
    ASSERT_TRUE(window);
    const std::string work = db_.Path("work");

    std::string ellipsoid_shown;
    NewProject(window.list, [&](QWidget* modal) {
        QWidget* general = Page(modal, 0);
        EXPECT_FALSE(OkEnabled(modal)) << "no name yet";
        // The folder is typed before the name, because the name is added below whatever folder
        // stands there.
        TypeInto(general, IDC_LOCATION, work);
        TypeInto(general, IDC_NAME, "River");
        EXPECT_EQ(Control<CPicEdit>(general, IDC_LOCATION)->Bytes(), work + "/River")
            << "the name is proposed below the typed folder";
        // The minus sign covers hours and minutes together: -5 and 30 mean five and a half hours,
        // stored in days as -(5.5 / 24), not as -4.5 / 24.
        TypeInto(general, IDC_HOURS, "-5");
        TypeInto(general, IDC_MINUTES, "30");
        // The general page is in front at this point, so the creation date is invisible because it
        // is hidden, not because another page covers it.
        EXPECT_FALSE(Control<QWidget>(general, IDC_CREATED)->isVisible());
        QWidget* coordinates = Page(modal, 1);
        ChooseSystem(coordinates, "Gauss Zone 3");
        // The label is read right after the choice, so it must follow the combo box at once and
        // not wait for OK.
        ellipsoid_shown = LabelText(coordinates, IDC_ELLIPSOID);
        TypeInto(coordinates, IDC_HEIGHT_LIMIT, "0.5");
        TypeInto(coordinates, IDC_POSITION_LIMIT, "0.25");
        QWidget* dictionary = Page(modal, 2);
        TypeInto(dictionary, IDC_MANAGER, "Ann");
        TypeInto(dictionary, IDC_PRINT_HEADER, "Survey head");
        platform::ui::SaveSnapshot(modal, "project_sheet_dictionary");
        EXPECT_TRUE(OkEnabled(modal));
        Press(modal, platform::IDOK);
    });
    EXPECT_EQ(ellipsoid_shown, "Bessel 1841");

    _PROJECT record{};
    ASSERT_TRUE(db_.Record("River", &record));
    // The proposed folder is stored with a final slash. The type is 0, whereas the tests below add
    // their projects directly with type 1.
    EXPECT_EQ(std::string(record.SZPROJECTPATH), work + "/River/");
    EXPECT_EQ(std::string(record.SZMANAGER), "Ann");
    EXPECT_EQ(Field(record.EPROJECTTYPE), 0);

    // The settings are 217 bytes: the system's name at 0, the time zone at 33, the height limit at
    // 41, the position limit at 49 and the print header at 57. Moving a field breaks these checks
    // and those of the other tests that read the blob.
    const std::string settings = db_.Blob("River", kSettingsBlob, kSettingsBlobType);
    ASSERT_EQ(settings.size(), 217u);
    EXPECT_EQ(TextAt(settings, 0), "Gauss Zone 3");
    EXPECT_DOUBLE_EQ(At<double>(settings, 33), -(5.5 / 24));
    EXPECT_DOUBLE_EQ(At<double>(settings, 41), 0.5);
    EXPECT_DOUBLE_EQ(At<double>(settings, 49), 0.25);
    EXPECT_EQ(TextAt(settings, 57), "Survey head");

    // The values for the next sheet are kept apart from River's own settings. The folder kept is
    // work/, the parent of River's folder, so the next project is proposed beside River and not
    // inside it.
    const std::string recent = db_.Blob("", kRecentValuesBlob, kRecentValuesBlobType);
    ASSERT_EQ(recent.size(), 857u);
    EXPECT_EQ(TextAt(recent, 0), work + "/");
    EXPECT_EQ(TextAt(recent, 512), "Ann");
    EXPECT_EQ(TextAt(recent, 640), "Gauss Zone 3");

    // The tasks: the project is registered with its system, its point database keeps it.
    EXPECT_EQ(Tasks().coord_systems()->uses_log,
              std::vector<std::string>{"add Gauss Zone 3 River"});
    EXPECT_EQ(Tasks().core_points()->set_log, std::vector<std::string>{"Gauss Zone 3"});
    // The last point database opened must be River's, named by the path and file name from its
    // record with a bar between them.
    EXPECT_EQ(Tasks().core_points()->opened.back(),
              std::string(record.SZPROJECTPATH) + "|" + record.SZPROJECTFILENAME);
    EXPECT_EQ(systems_view.updates, 1);
    EXPECT_TRUE(Tasks().AllReleased());

    // The list shows and selects it; the tree has its node.
    ASSERT_EQ(LineNames(window.list), std::vector<std::string>{"River"});
    EXPECT_EQ(window.list->SelectedLines(), std::vector<int>{0});
    EXPECT_EQ(Cell(window.list, 0, kColCoordSystem), "Gauss Zone 3");
    ASSERT_EQ(window.tree->GetRootItem()->childCount(), 1);
    EXPECT_EQ(window.tree->GetRootItem()->child(0)->text(0).toStdString(), "River");

    // The next sheet starts from these values; a taken name keeps OK disabled.
    std::string location_at_start, proposed, manager, system;
    // The flag starts with the value the test does not want, so a sheet that never came up cannot
    // pass for a disabled OK.
    bool ok_with_taken_name = true;
    NewProject(window.list, [&](QWidget* modal) {
        QWidget* general = Page(modal, 0);
        location_at_start = Control<CPicEdit>(general, IDC_LOCATION)->Bytes();
        // River is taken, so OK goes off; Lake is free, and the proposal changes to work/Lake.
        // System and manager are only read, which shows that they came from the previous sheet.
        TypeInto(general, IDC_NAME, "River");
        ok_with_taken_name = OkEnabled(modal);
        TypeInto(general, IDC_NAME, "Lake");
        proposed = Control<CPicEdit>(general, IDC_LOCATION)->Bytes();
        system = Control<QComboBox>(Page(modal, 1), IDC_COORD_SYSTEMS)->currentText().toStdString();
        manager = Control<CPicEdit>(Page(modal, 2), IDC_MANAGER)->Bytes();
        Press(modal, platform::IDOK);
    });
    EXPECT_EQ(location_at_start, work + "/");
    EXPECT_FALSE(ok_with_taken_name);
    EXPECT_EQ(proposed, work + "/Lake");
    EXPECT_EQ(system, "Gauss Zone 3");
    EXPECT_EQ(manager, "Ann");
    EXPECT_EQ(db_.ProjectNames(), (std::vector<std::string>{"Lake", "River"}));
    EXPECT_EQ(LineNames(window.list), (std::vector<std::string>{"Lake", "River"}));
    EXPECT_EQ(window.list->SelectedLines(), std::vector<int>{0}) << "the new one";
    // The system was not chosen in this sheet, yet it must be stored: a value that was merely
    // proposed counts like one that was entered.
    EXPECT_EQ(TextAt(db_.Blob("Lake", kSettingsBlob, kSettingsBlobType), 0), "Gauss Zone 3");

    // Cancel stores nothing.
    const std::string recent_now = db_.Blob("", kRecentValuesBlob, kRecentValuesBlobType);
    NewProject(window.list, [&](QWidget* modal) {
        TypeInto(Page(modal, 0), IDC_NAME, "Pond");
        TypeInto(Page(modal, 2), IDC_MANAGER, "Bob");
        Press(modal, platform::IDCANCEL);
    });
    EXPECT_EQ(db_.ProjectNames(), (std::vector<std::string>{"Lake", "River"}));
    EXPECT_EQ(db_.Blob("", kRecentValuesBlob, kRecentValuesBlobType), recent_now);
    EXPECT_EQ(Tasks().coord_systems()->uses_log.size(), 2u);
    EXPECT_TRUE(Tasks().AllReleased());
}

TEST_F(ProjectSheetTest, LocationMustNameAFolderBelowTheRoot) {
    Start();
    ManagementWindow window = OpenManagement();
    ASSERT_TRUE(window);
    // The locations are typed one after another into the same sheet. The name is filled in first,
    // because OK is off without one, and so the location alone decides. A path must be absolute,
    // name something below the root and contain no step upwards.
    struct Case {
        std::string location;
        bool ok;
    } cases[] = {
        {db_.Path("jobs/Dam"), true},
        {"/Dam", true},  // a top folder
        {"/", false},
        {"//", false},
        {"", false},
        {"jobs/Dam", false},
        {db_.Path("jobs/../Dam"), false},
    };
    std::vector<bool> shown;
    NewProject(window.list, [&](QWidget* modal) {
        QWidget* general = Page(modal, 0);
        TypeInto(general, IDC_NAME, "Dam");
        for (const Case& c : cases) {
            TypeInto(general, IDC_LOCATION, c.location);
            shown.push_back(OkEnabled(modal));
        }
        // A folder typed by the user is not replaced while the name changes.
        TypeInto(general, IDC_LOCATION, "/mine/here");
        // The focus rests in the location while the name is set directly, so the name changes
        // without being typed into. The folder must still read /mine/here afterwards.
        Control<CPicEdit>(general, IDC_LOCATION)->setFocus();
        Control<CPicEdit>(general, IDC_NAME)->SetBytes("Other");
        shown.push_back(Control<CPicEdit>(general, IDC_LOCATION)->Bytes() == "/mine/here");
        platform::ui::SaveSnapshot(modal, "project_sheet_general");
        Press(modal, platform::IDCANCEL);
    });
    // There are seven locations and one check of the kept folder, eight results in all. The size
    // is asserted first because the loop indexes shown, which stays empty if the sheet did not
    // come up.
    ASSERT_EQ(shown.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(shown[i], cases[i].ok) << "'" << cases[i].location << "'";
    EXPECT_TRUE(shown.back());
}

// A point database that cannot be opened fails the creation: the project added meanwhile
// goes again.
TEST_F(ProjectSheetTest, FailedCreationLeavesNoProjectBehind) {
    Start();
    // The refusal is set before the sheet opens and strikes when the point database is opened
    // during the creation.
    Tasks().core_points()->refuse_open = true;
    platform::ScriptedMessageBoxes boxes;
    ManagementWindow window = OpenManagement();
    ASSERT_TRUE(window);
    NewProject(window.list, [&](QWidget* modal) {
        QWidget* general = Page(modal, 0);
        TypeInto(general, IDC_LOCATION, db_.Path("jobs"));
        TypeInto(general, IDC_NAME, "Broken");
        Press(modal, platform::IDOK);
    });
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(db_.ProjectNames().empty());
    EXPECT_EQ(window.list->GetItemCount(), 0);
    // Undoing the creation has to reach the tasks as well as the record, so tasks 6, 7 and 9 must
    // hold no data for the project.
    for (int n : {6, 7, 9}) EXPECT_TRUE(Tasks().project_task(n)->data.empty()) << n;
}

TEST_F(ProjectSheetTest, PropertiesChangeTheProjectAndTellTheTasks) {
    Start({.management_sheet = true});
    db_.AddProject("Quarry", db_.Path("jobs/Quarry"), 1);
    ManagementWindow window = OpenManagement();
    ASSERT_TRUE(window);
    ASSERT_EQ(window.list->GetItemCount(), 1);

    std::vector<std::string> systems_before, systems_after;
    // Both flags start as true although false is expected, so the test fails if the callback does
    // not run.
    bool location_enabled = true, ok_with_empty_name = true;
    std::string created;
    OnNextModal([&](QWidget* modal) {
        QWidget* general = Page(modal, 0);
        // The folder is locked in the properties of an existing project; changing it is the work
        // of the list's move command.
        location_enabled = Control<QWidget>(general, IDC_LOCATION)->isEnabled();
        created = LabelText(general, IDC_CREATED);
        TypeInto(general, IDC_NAME, "");
        ok_with_empty_name = OkEnabled(modal);
        TypeInto(general, IDC_NAME, "Quarry North");
        QWidget* coordinates = Page(modal, 1);
        auto* combo = Control<QComboBox>(coordinates, IDC_COORD_SYSTEMS);
        // The entries are read before and after the button is pressed, through the same combo
        // pointer, so the box must be filled again in place and not replaced by a new one.
        for (int i = 0; i < combo->count(); ++i)
            systems_before.push_back(combo->itemText(i).toStdString());
        // The management sheet of task 3 adds a system; the list is read again.
        Press(coordinates, IDC_VIEW_SYSTEMS);
        for (int i = 0; i < combo->count(); ++i)
            systems_after.push_back(combo->itemText(i).toStdString());
        // The system is chosen by name because the added entry shifts the others: Lambert North
        // moves from index 1 to index 2.
        ChooseSystem(coordinates, "Lambert North");
        platform::ui::SaveSnapshot(modal, "project_sheet_coordinates");
        TypeInto(Page(modal, 2), IDC_CLIENT, "City");
        Press(modal, platform::IDOK);
    });
    ChooseFromNextMenu(ID_PROJECT_PROPERTIES);
    RightClickLine(window.list, 0);
    Pump(0);

    EXPECT_FALSE(location_enabled);
    EXPECT_FALSE(created.empty() || created == "-");
    EXPECT_FALSE(ok_with_empty_name);
    EXPECT_EQ(systems_before,
              (std::vector<std::string>{"Gauss Zone 3", "Lambert North", "WGS 1984"}));
    EXPECT_EQ(systems_after, (std::vector<std::string>{"Added System", "Gauss Zone 3",
                                                       "Lambert North", "WGS 1984"}));
    // The management sheet is told which system is current, WGS 1984, before it is shown.
    EXPECT_EQ(FakeTasks::ManagementSheetLog(),
              (std::vector<std::string>{"selected WGS 1984", "shown"}));
    _PROJECT record{};
    // The record is found under the new name, so the renaming and the client's name were both
    // stored by the one OK.
    ASSERT_TRUE(db_.Record("Quarry North", &record));
    EXPECT_EQ(std::string(record.SZCLIENT), "City");
    EXPECT_EQ(TextAt(db_.Blob("Quarry North", kSettingsBlob, kSettingsBlobType), 0),
              "Lambert North");
    // The system is told before the new name is written; the engine tells task 3 the rest.
    EXPECT_EQ(Tasks().coord_systems()->uses_log,
              std::vector<std::string>{"add Lambert North Quarry"});
    EXPECT_EQ(Tasks().core_points()->set_log, std::vector<std::string>{"Lambert North"});
    EXPECT_EQ(LineNames(window.list), std::vector<std::string>{"Quarry North"});
    EXPECT_EQ(Cell(window.list, 0, kColClient), "City");
    EXPECT_EQ(window.tree->GetRootItem()->child(0)->text(0).toStdString(), "Quarry North");
    EXPECT_TRUE(Tasks().AllReleased());
}

// The point database keeps a system of its own: the project follows it without a word.
TEST_F(ProjectSheetTest, RefusedSystemChangeMakesTheProjectFollowItsPoints) {
    Start();
    db_.AddProject("Harbour", db_.Path("jobs/Harbour"), 1);
    // The point database turns the new system down and reports the one it keeps. Both are set
    // before the edit, which asks for Lambert North.
    Tasks().core_points()->refuse_system = true;
    Tasks().core_points()->kept = "Gauss Zone 3";
    platform::ScriptedMessageBoxes boxes;
    ManagementWindow window = OpenManagement();
    ASSERT_TRUE(window);
    OnNextModal([&](QWidget* modal) {
        ChooseSystem(Page(modal, 1), "Lambert North");
        Press(modal, platform::IDOK);
    });
    // EditProject shows the sheet itself, so the callback has to be set beforehand. The edit still
    // succeeds and shows no message, although the system chosen is not the one stored.
    ASSERT_TRUE(window.list->EditProject(0, 1));
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(TextAt(db_.Blob("Harbour", kSettingsBlob, kSettingsBlobType), 0), "Gauss Zone 3");
    EXPECT_EQ(Cell(window.list, 0, kColCoordSystem), "Gauss Zone 3");
    // The order shows the course of the edit: the project is first registered with the chosen
    // Lambert North, then again with Gauss Zone 3 once the points have refused. The blob and the
    // list's cell end up with the second.
    EXPECT_EQ(Tasks().coord_systems()->uses_log,
              (std::vector<std::string>{"add Lambert North Harbour", "add Gauss Zone 3 Harbour"}));
}

// The coordinate-system task made its own database current when it opened it: the edit's
// transaction takes in the project database when the settings blob is written there, and the
// edit is stored.
TEST_F(ProjectSheetTest, AnEditAfterAnotherTaskOpenedItsDatabaseIsStored) {
    Start();
    db_.AddProject("Dune", db_.Path("jobs/Dune"), 1);
    TaskDatabase systems_database;
    // The task is given a database separate from the project database, so the edit has to deal
    // with two of them.
    Tasks().coord_systems()->database = &systems_database;
    platform::ScriptedMessageBoxes boxes;
    ManagementWindow window = OpenManagement();
    ASSERT_TRUE(window);
    OnNextModal([&](QWidget* modal) {
        TypeInto(Page(modal, 1), IDC_HEIGHT_LIMIT, "1.5");
        Press(modal, platform::IDOK);
    });
    EXPECT_TRUE(window.list->EditProject(0, 1));
    EXPECT_TRUE(boxes.Shown().empty());
    // Offset 41 holds the height limit, so the 1.5 typed in the sheet must have reached the blob.
    // No transaction may be left running afterwards, or later writes would fall into it.
    EXPECT_DOUBLE_EQ(At<double>(db_.Blob("Dune", kSettingsBlob, kSettingsBlobType), 41), 1.5);
    EXPECT_FALSE(CTransAction::IsActive());
}

// Without the coordinate-system task the sheet offers the default system only, and the
// edit is stored all the same.
TEST_F(ProjectSheetTest, EditingWorksWithoutTheCoordinateSystemTask) {
    // Start leaves this one task out and keeps the others, so the point database can still be told
    // a system.
    Start({.coord_systems = false});
    db_.AddProject("Field", db_.Path("jobs/Field"), 1);
    ManagementWindow window = OpenManagement();
    ASSERT_TRUE(window);
    std::vector<std::string> systems;
    bool combo_enabled = true, view_enabled = true;
    OnNextModal([&](QWidget* modal) {
        QWidget* coordinates = Page(modal, 1);
        auto* combo = Control<QComboBox>(coordinates, IDC_COORD_SYSTEMS);
        for (int i = 0; i < combo->count(); ++i)
            systems.push_back(combo->itemText(i).toStdString());
        // With a single system to offer there is nothing to choose, and without the task there is
        // no list of systems to view, so both controls must be disabled.
        combo_enabled = combo->isEnabled();
        view_enabled = Control<QPushButton>(coordinates, IDC_VIEW_SYSTEMS)->isEnabled();
        // The edit covers both places of storage: the limit goes into the settings blob and the
        // note into the project's record.
        TypeInto(coordinates, IDC_HEIGHT_LIMIT, "1.5");
        TypeInto(Page(modal, 2), IDC_NOTE, "no systems here");
        Press(modal, platform::IDOK);
    });
    ASSERT_TRUE(window.list->EditProject(0, 0));
    EXPECT_EQ(systems, std::vector<std::string>{"WGS 1984"});
    EXPECT_FALSE(combo_enabled);
    EXPECT_FALSE(view_enabled);
    _PROJECT record{};
    ASSERT_TRUE(db_.Record("Field", &record));
    EXPECT_EQ(std::string(record.SZPROJECTNOTE), "no systems here");
    EXPECT_DOUBLE_EQ(At<double>(db_.Blob("Field", kSettingsBlob, kSettingsBlobType), 41), 1.5);
    // The default system still reaches the point database, although the coordinate-system task is
    // not there to be told.
    EXPECT_EQ(Tasks().core_points()->set_log, std::vector<std::string>{"WGS 1984"});
}

}  // namespace
}  // namespace merrow_views::testing
