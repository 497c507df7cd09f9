// The assign sheet as the holder of some data shows it: its pages by the kind of the data and
// the plug-ins found, the routes of each kind into a project and into a coordinate set, the
// coordinate sets that cannot take the data, the stored settings and the refused imports, over
// a real database and the fakes of tasks 2, 4, 5 and 6.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <cstring>

#include "outside/class_extensions/combo_box_ex.h"
#include "outside/class_extensions/time_ex.h"
#include "platform/message_box.h"
#include "platform/testing/packed.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/control_id.h"
#include "platform/ui/snapshot.h"
#include "project_db/engine/plugin_loader.h"
#include "project_db/views/assign_prop_sheet.h"
#include "project_db/views/core/assign_rules.h"
#include "project_db/views/core/view_ids.h"
#include "project_db/views/project_view.h"
#include "project_db/views/tests/support/fake_assign_data.h"
#include "project_db/views/tests/support/fake_coord_sets.h"
#include "project_db/views/tests/support/views_fixture.h"

namespace merrow_views::testing {
namespace {

using platform::testing::Field;

using Names = std::vector<std::string>;
using platform::ui::Control;
using platform::ui::PropertySheet;

// The fakes note an import as kind and address, so an expected address must be printed from a
// pointer to the same base. Callers pass static_cast<IAssignData*>(&data_), as RunSheet does,
// because a base subobject need not share the object's own address.
std::string Address(const void* data) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", data);
    return text;
}

// What reaches the clients of a class: the update hints by name and kind, the project
// locations, the texts handed over.
class NotificationProbe : public CUavClient {
public:
    // Registers the probe under the class given, so what is sent to that class's clients is noted
    // here as well. A probe must exist before the assignment it is to witness.
    explicit NotificationProbe(const CRuntimeClass* c) { RegisterUavClient(c); }
    bool OnUpdateView(CUavClient*, intptr_t hint, void* object) override {
        // `hint` carries either a small number or an address: above 1 it is read as a pointer to
        // an _UPDATE_HINT, 1 means that `object` is a PROJECT_LOCATION, and the rest leaves no
        // note. A note reads "hint 1 Bridge 3" for bSingleItem 1, szName Bridge and nKind 3.
        if (hint > 1) {
            const auto* record = reinterpret_cast<const _UPDATE_HINT*>(hint);
            notes.push_back("hint " + std::to_string(record->bSingleItem) + " " + record->szName +
                            " " + std::to_string(record->nKind));
        } else if (hint == 1 && object) {
            const auto* location = static_cast<const PROJECT_LOCATION*>(object);
            notes.push_back(std::string("location ") + location->path + "|" + location->file_name);
        }
        return true;
    }
    Names notes;
};

// The management page's parts while the sheet is up.
struct SheetParts {
    // These point into the view of the running sheet and are not owned. RunSheet fills them anew
    // for each run, and they must not be kept after the callback returns. The casts leave null
    // where a pane is of another class.
    CTreeViewEx* tree = nullptr;
    CProjectView* projects = nullptr;
    FakeCoordSetView* sets = nullptr;
    FakeCoordSetPointView* set_points = nullptr;
};

class AssignSheetTest : public ViewsTest {
protected:
    void SetUp() override {
        db_.AddProject("Bridge", db_.Path("jobs/Bridge"), 1, 59000.5);
        db_.AddProject("Canal", db_.Path("jobs/Canal"), 1);
        data_.folders[1] = {"/raw/a", "/raw/b/", ""};
        data_.folders[2] = {"/raw/c"};
        std::strcpy(data_.description.szCoordSystem, " wgs 84 ");
        data_.description.nCoordKind = 1;
        data_.settings.nSystemChoice = 1;  // a local system
    }
    // The sets are added after Start because they belong to the fake coordinate-set task it sets
    // up. North goes first and so is sets[0], the one RunSheet waits for.
    void StartAll() {
        Start({.views = true, .coord_sets = true, .patterns = true});
        Tasks().coord_sets()->Add("North", 59010.0);
        Tasks().coord_sets()->Add("South");
    }
    // Shows a sheet for data of `kind` and runs `act` while it is up, once the coordinate sets
    // were checked (kind 7: none are).
    void RunSheet(CAssignPropertySheet& sheet, int kind,
                  std::function<void(QWidget*, SheetParts&)> act) {
        // SetInterface comes before DoModal, since the check of the coordinate sets depends on the
        // data and its kind. The callback is queued first as well, because DoModal does not return
        // until the callback closes the window.
        sheet.SetInterface(static_cast<IAssignData*>(&data_), kind);
        OnNextModal([&, kind, act](QWidget* modal) {
            CProjectCoordSetManagementView* view = sheet.ManagementPage().GetView();
            SheetParts parts{dynamic_cast<CTreeViewEx*>(view->GetLeftPane()),
                             dynamic_cast<CProjectView*>(view->GetRightView(0, 0)),
                             dynamic_cast<FakeCoordSetView*>(view->GetRightView(1, 0)),
                             dynamic_cast<FakeCoordSetPointView*>(view->GetRightView(2, 0))};
            EXPECT_TRUE(parts.tree && parts.projects && parts.sets && parts.set_points);
            // The sets are checked while the sheet is up, so marks and button states are not
            // settled until the first set has been asked. For exchange data this wait would run
            // out, as no set is asked.
            if (kind != kExchangeData) {
                EXPECT_TRUE(WaitFor([&] { return !Tasks().coord_sets()->sets[0].asked.empty(); }));
            }
            Pump(0);
            act(modal, parts);
            // Ends the DoModal below. It is reached even when an ASSERT in `act` fails, since that
            // returns from `act` alone.
            modal->close();
        });
        sheet.DoModal();
    }
    static bool AssignEnabled(CAssignPropertySheet& sheet) {
        return sheet.Button(PropertySheet::kApply)->isEnabled();
    }
    static void ChooseProject(SheetParts& parts, const std::string& name) {
        parts.tree->SelectItem(NodeAt(parts.tree, {"Projects"}));
        parts.projects->SelectLine(LineOf(parts.projects, name));
    }
    static void ChooseSet(SheetParts& parts, const std::string& name) {
        parts.tree->SelectItem(NodeAt(parts.tree, {"Coordinate Sets"}));
        parts.sets->SelectLine(parts.sets->LineOf(name));
    }
    // A set that refuses the data and a target already assigned bear the same image, so this tells
    // that a node is marked and not why. The tests separate the two by looking before or after the
    // button is pressed.
    bool Stopped(SheetParts& parts, const Names& path) {
        return Image(parts.tree, NodeAt(parts.tree, path)) == parts.tree->StopClosedFolderIcon();
    }
    static std::vector<std::string> PageTitles(const PropertySheet& sheet) {
        std::vector<std::string> titles;
        for (int i = 0; i < sheet.PageCount(); ++i)
            titles.push_back(sheet.Page(i)->Title().toStdString());
        return titles;
    }

    FakeAssignData data_;
};

TEST_F(AssignSheetTest, ThePagesFollowTheKindOfDataAndThePlugInsFound) {
    StartAll();
    struct {
        // Kinds 5 and 6 reach the plug-in under other numbers: 5 is shown as 1 and 6 as 2, while 1
        // and 4 pass unchanged and 7 arrives as no kind.
        int kind;
        std::string shown;  // what the plug-in's page shows of the data
    } cases[] = {
        {1, "kind 1, 4 folders,  wgs 84 "},  {4, "kind 4, 4 folders,  wgs 84 "},
        {5, "kind 1, 4 folders,  wgs 84 "},  {6, "kind 2, 4 folders,  wgs 84 "},
        {7, "no kind, 4 folders,  wgs 84 "},
    };
    for (const auto& c : cases) {
        CAssignPropertySheet sheet;
        RunSheet(sheet, c.kind, [&](QWidget* modal, SheetParts&) {
            EXPECT_EQ(modal->windowTitle().toStdString(), "Assign") << c.kind;
            EXPECT_EQ(sheet.Button(PropertySheet::kApply)->text().toStdString(), "&Assign");
            EXPECT_EQ(sheet.Button(PropertySheet::kCancel)->text().toStdString(), "Close");
            EXPECT_FALSE(sheet.Button(PropertySheet::kOk)->isVisible());
            if (c.kind == 1) {
                platform::ui::SaveSnapshot(modal, "assign_sheet_general");
                sheet.SetActivePage(1);
                platform::ui::SaveSnapshot(modal, "assign_sheet_settings");
                sheet.SetActivePage(2);
                platform::ui::SaveSnapshot(modal, "assign_sheet_view_data");
            }
        });
        EXPECT_EQ(PageTitles(sheet), (Names{"General", "Settings", "View data"})) << c.kind;
        ASSERT_NE(sheet.ViewPage(), nullptr) << c.kind;
        EXPECT_EQ(Control<QLabel>(sheet.ViewPage(), 1000)->text().toStdString(), c.shown);
    }

    // Without the plug-ins, and with libraries a loader must leave out (another layout
    // version; no classes), the sheet has the two pages of its own.
    platform::testing::ScopedTempDir empty{"merrow-no-plugins"};
    for (const std::string& folder : {empty.path(), std::string(MERROW_PLUGIN_VARIANTS)}) {
        // The folder is set before a sheet is made, since the plug-in pages are found per sheet:
        // the same process showed three pages above and shows two from here on.
        OverridePlugInFolder(folder);
        for (int kind : {1, 5}) {
            CAssignPropertySheet sheet;
            RunSheet(sheet, kind, [](QWidget*, SheetParts&) {});
            EXPECT_EQ(PageTitles(sheet), (Names{"General", "Settings"})) << folder << kind;
            EXPECT_EQ(sheet.ViewPage(), nullptr);
        }
    }
    OverridePlugInFolder("");
}

// Each kind of data goes its own way into a project and into a coordinate set.
TEST_F(AssignSheetTest, EachKindTakesItsRouteIntoAProjectAndACoordinateSet) {
    _PROJECT bridge{};
    ASSERT_TRUE(db_.Record("Bridge", &bridge));
    const std::string at = std::string(bridge.SZPROJECTPATH) + "|" + bridge.SZPROJECTFILENAME;
    const std::string data = Address(static_cast<IAssignData*>(&data_));
    struct {
        // Kinds 1 to 4 enter a project through project task 6 under their own number. Kinds 5 and
        // 6 go to the core points as 1 and 2, yet a coordinate set receives them as 5 and 6. Kind
        // 4 imports nothing into the set, but the set is still marked, told and ended once.
        int kind;
        Names raw_imports;    // task 6
        Names point_imports;  // task 5
        // Patterns follow the folders of the kind: slot 1 for kind 1, slot 2 for kind 2, and none
        // for 3 and 4 although they go through the same task.
        Names patterns;       // task 2
        std::vector<int> set_imports;
        unsigned asked;
    } cases[] = {
        {1, {"1 " + data}, {}, {"/raw/a/*.alm", "/raw/b/*.alm"}, {1}, 0x11},
        {2, {"2 " + data}, {}, {"/raw/c/*.alm"}, {2}, 0x11},
        {3, {"3 " + data}, {}, {}, {3}, 0x11},
        {4, {"4 " + data}, {}, {}, {}, 0x11},
        {5, {}, {"1 " + data}, {}, {5}, 0x09},
        {6, {}, {"2 " + data}, {}, {6}, 0x0A},
    };
    for (const auto& c : cases) {
        // New tasks for each case, since the lists below are compared whole. The database is kept,
        // so from the second case on Bridge already bears the stamp of the case before; `started`
        // is therefore taken anew each time.
        StartAll();
        NotificationProbe project_lists(&RuntimeClass_CProjectView);
        NotificationProbe point_views(&FakeTasks::PointViewClass());
        const double started = CTimeEx::CurrentTime();
        CAssignPropertySheet sheet;
        // The flags start at the opposite of what is expected, so a callback that never ran fails
        // the checks.
        bool enabled_before = false, enabled_after = true, enabled_again = true;
        bool project_stopped = false, set_stopped = false;
        RunSheet(sheet, c.kind, [&](QWidget* modal, SheetParts& parts) {
            ChooseProject(parts, "Bridge");
            enabled_before = AssignEnabled(sheet);
            Press(modal, kApplyButton);
            enabled_after = AssignEnabled(sheet);
            project_stopped = Stopped(parts, {"Projects", "Bridge"});
            // The target cannot be chosen again; another line can.
            ChooseProject(parts, "Canal");
            // Going to Canal and back makes a real change of selection; choosing Bridge while it
            // is already chosen need not tell the sheet anything.
            ChooseProject(parts, "Bridge");
            enabled_again = AssignEnabled(sheet);
            ChooseSet(parts, "North");
            EXPECT_TRUE(AssignEnabled(sheet)) << c.kind;
            Press(modal, kApplyButton);
            set_stopped = Stopped(parts, {"Coordinate Sets", "North"});
            if (c.kind == 1) platform::ui::SaveSnapshot(modal, "assign_sheet_assigned");
            EXPECT_EQ(parts.sets->notes, Names{"hint North 1"}) << c.kind;
            EXPECT_EQ(parts.set_points->notes, Names{"update North"}) << c.kind;
        });
        EXPECT_TRUE(enabled_before) << c.kind;
        EXPECT_FALSE(enabled_after) << c.kind;
        EXPECT_FALSE(enabled_again) << c.kind;
        EXPECT_TRUE(project_stopped) << c.kind;
        EXPECT_TRUE(set_stopped) << c.kind;

        FakeTasks& tasks = Tasks();
        EXPECT_EQ(tasks.project_task(6)->imports, c.raw_imports) << c.kind;
        EXPECT_EQ(tasks.core_points()->imports, c.point_imports) << c.kind;
        EXPECT_EQ(tasks.patterns()->patterns, c.patterns) << c.kind;
        // The project is opened by whichever task takes the data, and the case tells which: no raw
        // import means the core points.
        const Names& opened =
            c.raw_imports.empty() ? tasks.core_points()->opened : tasks.project_task(6)->opened;
        EXPECT_EQ(opened, Names{at}) << c.kind;
        // One note though two targets were assigned: the import into the set is not announced to
        // the project lists.
        EXPECT_EQ(project_lists.notes, Names{"hint 1 Bridge 3"}) << c.kind;
        EXPECT_EQ(point_views.notes, Names{"location " + at}) << c.kind;

        FakeCoordSet& north = *tasks.coord_sets()->Find("North");
        EXPECT_EQ(north.imports, c.set_imports) << c.kind;
        EXPECT_EQ(north.ends, 1) << c.kind << ": every import is ended";
        EXPECT_EQ(north.asked, std::vector<unsigned>{c.asked}) << c.kind;
        EXPECT_EQ(tasks.coord_sets()->objects_out, 0);
        _PROJECT stamped{};
        ASSERT_TRUE(db_.Record("Bridge", &stamped));
        EXPECT_GE(Field(stamped.DLASTINUSE), started) << c.kind << ": the project was used now";
        EXPECT_TRUE(tasks.AllReleased()) << c.kind;
    }
}

TEST_F(AssignSheetTest,
       CoordinateSetsThatCannotTakeTheDataAreMarkedAndExchangeDataIsNeverAssigned) {
    StartAll();
    // Set before the sheet opens, because the sets are asked then and assigning does not ask
    // again.
    Tasks().coord_sets()->Find("South")->refuse_data = true;
    data_.description.nCoordKind = 3;
    CAssignPropertySheet sheet;
    RunSheet(sheet, kAsciiCoordinates1, [&](QWidget*, SheetParts& parts) {
        EXPECT_TRUE(Stopped(parts, {"Coordinate Sets", "South"}));
        EXPECT_FALSE(Stopped(parts, {"Coordinate Sets", "North"}));
        ChooseSet(parts, "South");
        EXPECT_FALSE(AssignEnabled(sheet));
        ChooseSet(parts, "North");
        EXPECT_TRUE(AssignEnabled(sheet));
    });
    EXPECT_EQ(Tasks().coord_sets()->Find("North")->asked, std::vector<unsigned>{0x22})
        << "a set of coordinate kind 3 is never global";

    // Exchange data: no set is asked, no line enables the button.
    CAssignPropertySheet exchange;
    RunSheet(exchange, kExchangeData, [&](QWidget* modal, SheetParts& parts) {
        // There is nothing to wait for when nothing should happen, so this gives a check that must
        // not start some time to show itself.
        Pump(50);
        EXPECT_FALSE(AssignEnabled(exchange));
        ChooseProject(parts, "Canal");
        EXPECT_FALSE(AssignEnabled(exchange));
        ChooseSet(parts, "North");
        EXPECT_FALSE(AssignEnabled(exchange));
        // Showing the page again leaves the button as it was.
        exchange.SetActivePage(1);
        exchange.SetActivePage(0);
        EXPECT_FALSE(AssignEnabled(exchange)) << "after the page showed again";
        // First the press on the disabled button, then the handler itself: OnAssign must refuse on
        // its own and not rely on the button's state.
        Press(modal, kApplyButton);
        exchange.OnAssign();
        EXPECT_FALSE(Stopped(parts, {"Coordinate Sets", "North"}));
        EXPECT_TRUE(parts.sets->notes.empty());
    });
    // The one question stems from the first sheet, which ran over the same tasks; the exchange
    // sheet added none.
    EXPECT_EQ(Tasks().coord_sets()->Find("North")->asked.size(), 1u);
    EXPECT_EQ(Tasks().coord_sets()->Find("North")->ends, 0) << "nothing was assigned";
    EXPECT_TRUE(Tasks().core_points()->imports.empty());
    EXPECT_TRUE(Tasks().core_points()->opened.empty());
}

// Without the tasks that import, nothing is assigned: no stop image, no stamp, nobody told;
// without the coordinate-set task its branch is unavailable and no set is checked; without the
// pattern task the raw data still goes in.
TEST_F(AssignSheetTest, WithoutItsTasksNothingIsAssigned) {
    struct {
        const char* what;
        // Fields not named keep their defaults, which leave out the coordinate sets and the
        // patterns, so `{}` is the case without the pattern task.
        TaskSet tasks;
        int kind;
        bool assigned;
    } cases[] = {
        {"no raw-data task", {.project_tasks = false}, kRawData1, false},
        {"no core-point task", {.core_points = false}, kAsciiCoordinates1, false},
        {"no pattern task", {}, kRawData2, true},
    };
    for (const auto& c : cases) {
        Start(c.tasks);
        NotificationProbe project_lists(&RuntimeClass_CProjectView);
        CAssignPropertySheet sheet;
        // RunSheet cannot be used here: it expects the coordinate-set views and waits for a set to
        // be asked, and without that task there is neither.
        sheet.SetInterface(static_cast<IAssignData*>(&data_), c.kind);
        bool stopped = !c.assigned, unavailable = false;
        OnNextModal([&](QWidget* modal) {
            Pump(0);
            CProjectCoordSetManagementView* view = sheet.ManagementPage().GetView();
            auto* tree = dynamic_cast<CTreeViewEx*>(view->GetLeftPane());
            auto* projects = dynamic_cast<CProjectView*>(view->GetRightView(0, 0));
            ASSERT_TRUE(tree && projects) << c.what;
            unavailable =
                Image(tree, NodeAt(tree, {"Coordinate Sets"})) == tree->StopClosedFolderIcon() &&
                Children(NodeAt(tree, {"Coordinate Sets"})).empty();
            tree->SelectItem(NodeAt(tree, {"Projects"}));
            projects->SelectLine(LineOf(projects, "Bridge"));
            // The button is enabled even where the importing task is absent; its absence takes
            // effect when Assign is pressed.
            EXPECT_TRUE(AssignEnabled(sheet)) << c.what;
            Press(modal, kApplyButton);
            stopped =
                Image(tree, NodeAt(tree, {"Projects", "Bridge"})) == tree->StopClosedFolderIcon();
            modal->close();
        });
        sheet.DoModal();
        EXPECT_TRUE(unavailable) << c.what;
        EXPECT_EQ(stopped, c.assigned) << c.what;
        EXPECT_EQ(project_lists.notes.size(), c.assigned ? 1u : 0u) << c.what;
        _PROJECT bridge{};
        ASSERT_TRUE(db_.Record("Bridge", &bridge));
        // Bridge starts at 59000.5, and an untouched record does not exceed it. The case that
        // assigns has to stay last, since its stamp remains in the database and would make this
        // true for a case after it.
        EXPECT_EQ(bridge.DLASTINUSE > 59000.5, c.assigned) << c.what;
        if (c.assigned) {
            EXPECT_EQ(Tasks().project_task(6)->imports.size(), 1u);
        }
        EXPECT_TRUE(Tasks().AllReleased()) << c.what;
    }
}

// The settings go into the database when Assign is pressed, even when the import then fails;
// a refused import is reported, marks nothing and tells nobody.
TEST_F(AssignSheetTest, SettingsAreStoredAndARefusedImportChangesNothingElse) {
    // Twelve bytes holding rate 30 (0x1e), merging off and ground plane on, as the controls show
    // below. The length is given because the literal has zero bytes, and a string made without it
    // would end at the first. It is written before the sheet that is to show it.
    db_.WriteBlob("", kAssignSettingsBlob, kSettingsBlobType,
                  std::string("\x1e\0\0\0\0\0\0\0\x01\0\0\0", 12));
    StartAll();
    Tasks().project_task(6)->refuse_import = true;
    Tasks().coord_sets()->Find("North")->refuse_import = true;
    NotificationProbe project_lists(&RuntimeClass_CProjectView);
    platform::ScriptedMessageBoxes boxes;
    // One answer for each refused import, the project's and the set's. They are scripted
    // beforehand because the boxes come up in the middle of a press.
    boxes.Answer(platform::IDOK);
    boxes.Answer(platform::IDOK);
    CAssignPropertySheet sheet;
    RunSheet(sheet, kRawData1, [&](QWidget* modal, SheetParts& parts) {
        sheet.SetActivePage(1);
        QWidget* page = &sheet.SettingsPage();
        auto* rates = Control<CComboBoxEx>(page, IDC_OBSERVATION_RATE);
        ASSERT_NE(rates, nullptr);
        EXPECT_EQ(rates->count(), 13);
        EXPECT_EQ(rates->currentText().toStdString(), "30") << "the stored settings show";
        EXPECT_FALSE(Control<QCheckBox>(page, IDC_MERGE_INTERVALS)->isChecked());
        EXPECT_TRUE(Control<QCheckBox>(page, IDC_GROUND_PLANE)->isChecked());
        rates->SelectItemData(15);
        Control<QCheckBox>(page, IDC_MERGE_INTERVALS)->setChecked(true);
        sheet.SetActivePage(0);

        ChooseProject(parts, "Canal");
        Press(modal, kApplyButton);
        EXPECT_FALSE(Stopped(parts, {"Projects", "Canal"}));
        EXPECT_TRUE(AssignEnabled(sheet)) << "the line may be tried again";
        ChooseSet(parts, "North");
        Press(modal, kApplyButton);
        EXPECT_FALSE(Stopped(parts, {"Coordinate Sets", "North"}));
        EXPECT_EQ(parts.sets->notes.size(), 0u);
        EXPECT_EQ(parts.set_points->notes.size(), 0u);
    });
    EXPECT_EQ(boxes.Shown().size(), 2u);
    // Rate 15 (0x0f) and merging now 1, while the ground plane keeps its 1: the setting not
    // touched on the page is carried over.
    EXPECT_EQ(db_.Blob("", kAssignSettingsBlob, kSettingsBlobType),
              std::string("\x0f\0\0\0\x01\0\0\0\x01\0\0\0", 12));
    EXPECT_TRUE(project_lists.notes.empty());
    // Patterns depend on an import that succeeded, so the refused one leaves none although the
    // data has folders to offer.
    EXPECT_TRUE(Tasks().patterns()->patterns.empty());
    _PROJECT canal{};
    ASSERT_TRUE(db_.Record("Canal", &canal));
    EXPECT_EQ(Field(canal.DLASTINUSE), 0.0);
    // A refused import is ended as well, so a failure does not leave the set without its end call.
    EXPECT_EQ(Tasks().coord_sets()->Find("North")->ends, 1);
    EXPECT_TRUE(Tasks().AllReleased());

    // A sheet whose settings page was never shown leaves what is stored.
    Tasks().project_task(6)->refuse_import = false;
    CAssignPropertySheet unseen;
    RunSheet(unseen, kRawData3, [&](QWidget* modal, SheetParts& parts) {
        ChooseProject(parts, "Canal");
        Press(modal, kApplyButton);
    });
    EXPECT_EQ(db_.Blob("", kAssignSettingsBlob, kSettingsBlobType),
              std::string("\x0f\0\0\0\x01\0\0\0\x01\0\0\0", 12));
}

}  // namespace
}  // namespace merrow_views::testing
