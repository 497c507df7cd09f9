// The chooser of one project or one coordinate set in its four modes, its Open button, its
// texts, and the invokers that send the choice to the main window, over a real database and
// the fakes of the coordinate-set task.
#include <QPushButton>
#include <cstring>

#include "platform/message_box.h"
#include "platform/string_table.h"
#include "platform/ui/posted_message.h"
#include "platform/ui/snapshot.h"
#include "project_db/views/core/view_ids.h"
#include "project_db/views/open_prop_sheet.h"
#include "project_db/views/project_tree.h"
#include "project_db/views/project_view.h"
#include "project_db/views/tests/support/fake_coord_sets.h"
#include "project_db/views/tests/support/views_fixture.h"

namespace merrow_views::testing {
namespace {

using Names = std::vector<std::string>;
using platform::ui::PropertySheet;

// The messages a main window receives, with the name in the record while it is handled.
class MessageProbe : public QObject {
public:
    // The probe sits before the window as an event filter. The window has to outlive it, since the
    // destructor takes the filter off again.
    explicit MessageProbe(QObject* window) : window_(window) { window->installEventFilter(this); }
    ~MessageProbe() override { window_->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        for (unsigned message : {kProjectSelectedMessage, kCoordSetSelectedMessage}) {
            // The cast below is valid just because the event type matched first.
            if (event->type() != platform::ui::PostedMessage::TypeOf(message)) continue;
            const auto* posted = static_cast<platform::ui::PostedMessage*>(event);
            // The message says which record wparam points to, so the address must be read by the
            // type that goes with it.
            const char* name =
                message == kProjectSelectedMessage
                    ? reinterpret_cast<const _PROJECT*>(posted->wparam())->SZPROJECTNAME
                    : reinterpret_cast<const _COORDSET*>(posted->wparam())->SZCOORDSETNAME;
            // The name is copied into a string during handling, because the record behind the
            // address may change with the next choice. The address itself is kept as a number for
            // later comparison.
            received.push_back({message, posted->wparam(), posted->lparam(), name});
            // True ends the delivery, so the window does not handle the message itself. Other
            // events go on with false.
            return true;
        }
        return false;
    }
    struct Received {
        unsigned message;
        uintptr_t wparam;
        intptr_t lparam;
        std::string name;
    };
    std::vector<Received> received;

private:
    QObject* window_;
};

class OpenSheetTest : public ViewsTest {
protected:
    void SetUp() override {
        // Bridge alone gets a time of last use, which makes it the project the list selects at the
        // start. Tests therefore choose Canal to tell a real choice from that default.
        db_.AddProject("Bridge", db_.Path("jobs/Bridge"), 1, 59000.5);
        db_.AddProject("Canal", db_.Path("jobs/Canal"), 1);
    }
    void StartSets(TaskSet set = {.coord_sets = true}) {
        Start(set);
        Tasks().coord_sets()->Add("North", 59010.0);
        Tasks().coord_sets()->Add("South");
    }
    // The tree and the lists of the management page shown now.
    static CTreeViewEx* Tree(COpenProjectCoordSetPropertySheet& sheet) {
        // The result is null when the active page is of another class or its left pane holds no
        // such tree.
        auto* page = dynamic_cast<CProjectCoordSetManagementPropertyPage*>(sheet.ActivePage());
        return page ? dynamic_cast<CTreeViewEx*>(page->GetView()->GetLeftPane()) : nullptr;
    }
    template <class List>
    static List* ListOf(COpenProjectCoordSetPropertySheet& sheet) {
        auto* page = dynamic_cast<CProjectCoordSetManagementPropertyPage*>(sheet.ActivePage());
        // The right views are walked from the top until there is none, and the first of the wanted
        // class is returned. Tests thus need not know in which row a mode puts its list.
        for (int i = 0; page && page->GetView()->GetRightView(i, 0); ++i)
            if (auto* list = dynamic_cast<List*>(page->GetView()->GetRightView(i, 0))) return list;
        return nullptr;
    }
    static bool OpenEnabled(COpenProjectCoordSetPropertySheet& sheet) {
        // The sheet's Apply button serves as Open.
        return sheet.Button(PropertySheet::kApply)->isEnabled();
    }
    static std::vector<std::string> PageTitles(const PropertySheet& sheet) {
        std::vector<std::string> titles;
        for (int i = 0; i < sheet.PageCount(); ++i)
            titles.push_back(sheet.Page(i)->Title().toStdString());
        return titles;
    }
};

TEST_F(OpenSheetTest, OpenNeedsExactlyOneLineAndKeepsACopyOfTheChosenProject) {
    StartSets();
    COpenProjectCoordSetPropertySheet sheet;
    // Each flag starts with the opposite of what is expected, so a handler that did not run cannot
    // pass the test.
    bool at_start = false, one = false, two = true, set_line = false;
    // DoModal blocks until the sheet closes, so the steps must be handed over beforehand and run
    // while it is open.
    OnNextModal([&](QWidget* modal) {
        // Waiting events are handled first, since the panes and the first selection may still
        // depend on them.
        Pump(0);
        at_start = OpenEnabled(sheet);
        auto* projects = ListOf<CProjectView>(sheet);
        ASSERT_NE(projects, nullptr);
        Tree(sheet)->SelectItem(NodeAt(Tree(sheet), {"Projects"}));
        projects->SelectLine(LineOf(projects, "Canal"));
        one = OpenEnabled(sheet);
        // Two selected lines (the list itself lets only one be chosen).
        auto* selection = projects->ListCtrl()->selectionModel();
        // The second line is added through the selection model, as a plain selection by the list
        // would replace the first.
        selection->select(projects->ListCtrl()->model()->index(LineOf(projects, "Bridge"), 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The sheet is told by hand, so it has to count the selected lines itself and not trust
        // that one item was reported.
        sheet.OnSelectionChanged(kProjectListId, projects->ItemAtLine(0));
        two = OpenEnabled(sheet);
        Press(modal, kApplyButton);
        EXPECT_TRUE(modal->isVisible()) << "no single line: nothing is opened";
        // A coordinate set reports its line in mode 0.
        Tree(sheet)->SelectItem(NodeAt(Tree(sheet), {"Coordinate Sets"}));
        ListOf<FakeCoordSetView>(sheet)->SelectLine(0);
        set_line = OpenEnabled(sheet);
        Tree(sheet)->SelectItem(NodeAt(Tree(sheet), {"Projects"}));
        projects->SelectLine(LineOf(projects, "Canal"));
        platform::ui::SaveSnapshot(modal, "open_sheet_mode0");
        Press(modal, kApplyButton);
    });
    EXPECT_EQ(sheet.DoModal(), platform::IDOK);
    EXPECT_TRUE(at_start) << "the list chose the project used last";
    EXPECT_TRUE(one);
    EXPECT_FALSE(two);
    EXPECT_TRUE(set_line);
    // The choice is read after the sheet has closed, so it cannot rest on a line of the list.
    ASSERT_NE(sheet.Project(), nullptr);
    EXPECT_EQ(std::string(sheet.Project()->SZPROJECTNAME), "Canal");
    EXPECT_EQ(std::string(sheet.Project()->SZPROJECTPATH), db_.Path("jobs/Canal/"));
    EXPECT_EQ(sheet.CoordSet(), nullptr);
}

using EmptyOpenSheetTest = ViewsTest;

TEST_F(EmptyOpenSheetTest, WithNothingToChooseOpenStaysDisabled) {
    Start();
    COpenProjectCoordSetPropertySheet sheet;
    bool enabled = true;
    OnNextModal([&](QWidget* modal) {
        Pump(0);
        enabled = sheet.Button(PropertySheet::kApply)->isEnabled();
        Press(modal, kApplyButton);
        EXPECT_TRUE(modal->isVisible());
        // With nothing to open, the sheet must be closed here or DoModal would not return.
        modal->close();
    });
    EXPECT_NE(sheet.DoModal(), platform::IDOK);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(sheet.Project(), nullptr);
}

// A list that is not the mode's is not listened to; neither is a report without a list.
TEST_F(OpenSheetTest, EachModeListensOnlyToItsOwnLists) {
    StartSets({.coord_sets = true, .coord_set_tree = true});
    // Each row names a mode, the list whose reports it must ignore and the list it must follow.
    struct {
        int mode;
        int ignored;
        int heard;
    } cases[] = {{1, kCoordSetListId, kProjectListId}, {2, kProjectListId, kCoordSetListId}};
    for (const auto& c : cases) {
        COpenProjectCoordSetPropertySheet sheet(c.mode);
        bool after_ignored = true, after_none = true, after_heard = false, after_empty = true;
        OnNextModal([&](QWidget* modal) {
            Pump(0);
            // The two lists have different pointer types, and the cast gives the conditional their
            // common base.
            CReportView* list = c.mode == 1 ? static_cast<CReportView*>(ListOf<CProjectView>(sheet))
                                            : ListOf<FakeCoordSetView>(sheet);
            ASSERT_NE(list, nullptr);
            list->SelectLine(0);
            CReportViewItem* line = list->ItemAtLine(0);
            // Selecting the line has already enabled Open. It is switched off by hand so that a
            // change can be traced to the report that follows, not to the earlier selection.
            sheet.Button(PropertySheet::kApply)->setEnabled(false);
            sheet.OnSelectionChanged(c.ignored, line);
            after_ignored = OpenEnabled(sheet);
            sheet.OnSelectionChanged(kNoListId, line);
            after_none = OpenEnabled(sheet);
            sheet.OnSelectionChanged(c.heard, line);
            after_heard = OpenEnabled(sheet);
            // The first empty report comes from the ignored list, the second from the mode's own.
            // A null line from the latter has to switch Open off again.
            sheet.OnSelectionChanged(c.ignored, nullptr);
            sheet.OnSelectionChanged(c.heard, nullptr);
            after_empty = OpenEnabled(sheet);
            platform::ui::SaveSnapshot(modal, QString("open_sheet_mode%1").arg(c.mode));
            modal->close();
        });
        EXPECT_NE(sheet.DoModal(), platform::IDOK);
        EXPECT_FALSE(after_ignored) << c.mode;
        EXPECT_FALSE(after_none) << c.mode;
        EXPECT_TRUE(after_heard) << c.mode;
        EXPECT_FALSE(after_empty) << c.mode;
        // A line was selected when the sheet closed, yet cancelling must hand out neither a
        // project nor a coordinate set.
        EXPECT_EQ(sheet.Project(), nullptr) << "cancelled";
        EXPECT_EQ(sheet.CoordSet(), nullptr);
    }
}

TEST_F(OpenSheetTest, ModeThreeShowsTwoPagesAndOpensACoordinateSet) {
    StartSets({.coord_sets = true, .coord_set_tree = true});
    COpenProjectCoordSetPropertySheet sheet(3);
    EXPECT_EQ(PageTitles(sheet), (Names{"Projects", "Coordinate Sets"}));
    // Modes outside 0 to 3 change nothing; the others arrange the pages again.
    sheet.SetMode(4);
    sheet.SetMode(-1);
    EXPECT_EQ(PageTitles(sheet), (Names{"Projects", "Coordinate Sets"}));
    sheet.SetMode(0);
    EXPECT_EQ(PageTitles(sheet), Names{"General"});
    sheet.SetMode(3);
    EXPECT_EQ(PageTitles(sheet), (Names{"Projects", "Coordinate Sets"}));

    bool projects_tree = false, sets_tree = false;
    OnNextModal([&](QWidget* modal) {
        Pump(0);
        projects_tree = dynamic_cast<CProjectTree*>(Tree(sheet)) != nullptr;
        // The trees are looked up through the active page, so the page must be changed, and its
        // events handled, before the second tree can be found.
        sheet.SetActivePage(1);
        Pump(0);
        sets_tree = dynamic_cast<FakeCoordSetTree*>(Tree(sheet)) != nullptr;
        auto* sets = ListOf<FakeCoordSetView>(sheet);
        ASSERT_NE(sets, nullptr);
        sets->SelectLine(sets->LineOf("South"));
        EXPECT_TRUE(OpenEnabled(sheet));
        platform::ui::SaveSnapshot(modal, "open_sheet_mode3");
        Press(modal, kApplyButton);
    });
    EXPECT_EQ(sheet.DoModal(), platform::IDOK);
    EXPECT_TRUE(projects_tree);
    EXPECT_TRUE(sets_tree);
    ASSERT_NE(sheet.CoordSet(), nullptr);
    EXPECT_EQ(std::string(sheet.CoordSet()->SZCOORDSETNAME), "South");
    // Opening on the second page must not also deliver the project selected on the first.
    EXPECT_EQ(sheet.Project(), nullptr);
}

// Without the coordinate-set tree mode 2 goes on with the project tree over the views of
// mode 2: the tree lists the coordinate sets, and one of them is chosen.
TEST_F(OpenSheetTest, ModeTwoWithoutTheSetTreeChoosesACoordinateSet) {
    // The default set has the coordinate-set views but not their tree, which is the case tested
    // here.
    StartSets();
    COpenProjectCoordSetPropertySheet sheet(2);
    bool project_tree = false, no_project_list = false;
    OnNextModal([&](QWidget* modal) {
        Pump(0);
        CTreeViewEx* tree = Tree(sheet);
        project_tree = dynamic_cast<CProjectTree*>(tree) != nullptr;
        no_project_list = ListOf<CProjectView>(sheet) == nullptr;
        auto* sets = ListOf<FakeCoordSetView>(sheet);
        // The sets hang under the root "Projects" here, because the project tree stands in for the
        // other one.
        HTREEITEM south = tree ? NodeAt(tree, {"Projects", "South"}) : nullptr;
        // A missing list or node skips the steps instead of crashing. The sheet is then closed
        // below, and the test fails by the result of DoModal rather than hanging.
        if (sets && south) {
            tree->SelectItem(south);
            sets->SelectLine(sets->LineOf("South"));
            EXPECT_TRUE(OpenEnabled(sheet));
            platform::ui::SaveSnapshot(modal, "open_sheet_mode2_without_set_tree");
            Press(modal, kApplyButton);
        }
        if (modal->isVisible()) modal->close();
    });
    EXPECT_EQ(sheet.DoModal(), platform::IDOK);
    EXPECT_TRUE(project_tree);
    EXPECT_TRUE(no_project_list);
    ASSERT_NE(sheet.CoordSet(), nullptr);
    EXPECT_EQ(std::string(sheet.CoordSet()->SZCOORDSETNAME), "South");
    EXPECT_EQ(sheet.Project(), nullptr);
}

TEST_F(OpenSheetTest, CaptionAndButtonTextFallBackToTheDefaults) {
    StartSets();
    // A null pointer and an empty text both mean that no text was given. The ampersand marks the
    // key of the button and is part of the stored text.
    struct {
        const char* title;
        const char* open;
        std::string shown_title, shown_open;
    } cases[] = {
        {nullptr, nullptr, "Open Project / Coordinate Set", "&Open"},
        {"", "", "Open Project / Coordinate Set", "&Open"},
        {"Pick one", "&Take", "Pick one", "&Take"},
    };
    for (const auto& c : cases) {
        COpenProjectCoordSetPropertySheet sheet(0, c.title, c.open);
        std::string title, open, close;
        bool ok_shown = true;
        OnNextModal([&](QWidget* modal) {
            title = modal->windowTitle().toStdString();
            open = sheet.Button(PropertySheet::kApply)->text().toStdString();
            close = sheet.Button(PropertySheet::kCancel)->text().toStdString();
            // Visibility is read while the sheet is open; after closing, any button would count as
            // hidden.
            ok_shown = sheet.Button(PropertySheet::kOk)->isVisible();
            modal->close();
        });
        sheet.DoModal();
        EXPECT_EQ(title, c.shown_title);
        EXPECT_EQ(open, c.shown_open);
        EXPECT_EQ(close, "Close");
        EXPECT_FALSE(ok_shown);
    }
    // A string the table does not have leaves the texts as they are.
    COpenProjectCoordSetPropertySheet sheet(0, "Kept", "&Kept");
    sheet.Title(9999u);
    sheet.OpenButtonText(9999u);
    EXPECT_EQ(sheet.TitleText().toStdString(), "Kept");
    EXPECT_EQ(sheet.OpenText().toStdString(), "&Kept");
    sheet.OpenButtonText(IDS_OPEN_PROJECT);
    EXPECT_EQ(sheet.OpenText().toStdString(), "Open Project");
    // A caller's own strings, when it names them.
    const platform::StringTable host_strings{{9999u, "Choose a survey"}, {9998u, "&Choose"}};
    sheet.Title(9999u, &host_strings);
    sheet.OpenButtonText(9998u, &host_strings);
    EXPECT_EQ(sheet.TitleText().toStdString(), "Choose a survey");
    EXPECT_EQ(sheet.OpenText().toStdString(), "&Choose");
    // The program's own table has this id, but once a caller names a table there is no falling
    // back to the other, and the title stays.
    sheet.Title(IDS_OPEN_PROJECT, &host_strings);
    EXPECT_EQ(sheet.TitleText().toStdString(), "Choose a survey") << "not one of the caller's";
}

TEST_F(OpenSheetTest, InvokersSendTheChoiceToTheMainWindowAndNothingWhenCancelled) {
    StartSets({.coord_sets = true, .coord_set_tree = true});
    MessageProbe probe(&Host().Frame());
    std::string title;
    // The invokers do all their work while they are constructed, so the handler has to be set
    // before the object is made. The braces around each one end its life at once.
    OnNextModal([&](QWidget* modal) {
        title = modal->windowTitle().toStdString();
        modal->close();
    });
    { CInvokeSelectProject cancelled; }
    EXPECT_EQ(title, "Open Project");
    EXPECT_TRUE(probe.received.empty());

    OnNextModal([&](QWidget* modal) {
        Pump(0);
        // The invoker keeps its sheet to itself, so the test reaches it through the modal widget.
        auto* page = dynamic_cast<CProjectCoordSetManagementPropertyPage*>(
            dynamic_cast<PropertySheet*>(modal)->ActivePage());
        auto* projects = dynamic_cast<CProjectView*>(page->GetView()->GetRightView(0, 0));
        projects->SelectLine(LineOf(projects, "Canal"));
        Press(modal, kApplyButton);
    });
    { CInvokeSelectProject chosen; }
    ASSERT_EQ(probe.received.size(), 1u);
    EXPECT_EQ(probe.received[0].message, kProjectSelectedMessage);
    // The message carries the address of the class's last choice, which outlives the invoker. A
    // receiver may still read it after the object has gone.
    EXPECT_EQ(probe.received[0].wparam,
              reinterpret_cast<uintptr_t>(&CInvokeSelectProject::LastChoice()));
    EXPECT_EQ(probe.received[0].lparam, 0);
    // No events are handled between the invoker and this check, so the message must have been
    // delivered directly.
    EXPECT_EQ(probe.received[0].name, "Canal") << "sent, not posted";

    OnNextModal([&](QWidget* modal) {
        Pump(0);
        title = modal->windowTitle().toStdString();
        auto* page = dynamic_cast<CProjectCoordSetManagementPropertyPage*>(
            dynamic_cast<PropertySheet*>(modal)->ActivePage());
        // The coordinate-set sheet has its own list in the first row, where the project sheet has
        // the projects.
        auto* sets = dynamic_cast<FakeCoordSetView*>(page->GetView()->GetRightView(0, 0));
        sets->SelectLine(sets->LineOf("North"));
        Press(modal, kApplyButton);
    });
    { CInvokeSelectCoordSet chosen; }
    EXPECT_EQ(title, "Open Coordinate set");
    ASSERT_EQ(probe.received.size(), 2u);
    EXPECT_EQ(probe.received[1].message, kCoordSetSelectedMessage);
    EXPECT_EQ(probe.received[1].wparam,
              reinterpret_cast<uintptr_t>(&CInvokeSelectCoordSet::LastChoice()));
    EXPECT_EQ(probe.received[1].name, "North");
    // The invoker is already destroyed here, and the record still holds the chosen set.
    EXPECT_EQ(std::string(CInvokeSelectCoordSet::LastChoice().SZCOORDSETNAME), "North");

    // The invokers are made by name too.
    OnNextModal([](QWidget* modal) { modal->close(); });
    // Creating by name runs the same constructor and opens the sheet, which the handler above
    // closes. The cancelled choice sends nothing, so the count stays at 2.
    delete RuntimeClass_CInvokeSelectCoordSet.CreateObject();
    EXPECT_EQ(probe.received.size(), 2u);
}

}  // namespace
}  // namespace merrow_views::testing
