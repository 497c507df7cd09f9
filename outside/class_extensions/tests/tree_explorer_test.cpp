/*
 * Builds a whole explorer from small probe views and checks how its tree follows the list's lines.
 * The fixture puts two lines in the list and updates the views; the tree then asks for its
 * contents through the hooks ProbeTree overrides. Nodes are looked up by the texts on their path,
 * since a redraw replaces the node objects. The views write their names to one shared log, which
 * shows the order of their first updates.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QSplitter>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "outside/class_extensions/explorer_view.h"
#include "outside/class_extensions/report_view.h"
#include "outside/class_extensions/tests/support/ui_driver.h"
#include "outside/class_extensions/tree_view_ex.h"
#include "platform/testing/qt_app.h"
#include "platform/ui/control_id.h"
#include "platform/ui/document.h"
#include "platform/ui/snapshot.h"

namespace ce = class_extensions::testing;

namespace {

// Shared by the tests of this program, so it has to be cleared before a test reads the order of
// updates from it.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// A line with the same text in every column. The returned pointer belongs to name_ and holds only
// while the line lives. With gone set, GetText throws, which lets a test break a line the tree
// already shows.
class Named : public CReportViewItem {
public:
    explicit Named(std::string name) : name_(std::move(name)) {}
    const char* GetText(int) override {
        if (gone) throw std::runtime_error("the line's object is gone");
        return name_.c_str();
    }
    bool gone = false;

private:
    std::string name_;
};

}  // namespace

// The list of the explorer's first row: its lines are handed in by the test.
class ProbeList;
SUITE_DECLARE_RUNTIME_CLASS(ProbeList);
class ProbeList : public CReportView {
public:
    ProbeList() {
        ColumnLabels({MenuTableItem::Popup("Name", {})}, {100}, {kLeft});
        setObjectName("list");
    }
    const CRuntimeClass* GetRuntimeClass() const override { return &RuntimeClass_ProbeList; }
    void OnInitialUpdate() override {
        Log().push_back("list");
        CReportView::OnInitialUpdate();
    }
};
SUITE_DEFINE_RUNTIME_CLASS(ProbeList, &RuntimeClass_CReportView);

// A second right-hand view.
class ProbePane;
SUITE_DECLARE_RUNTIME_CLASS(ProbePane);
class ProbePane : public QLabel, public platform::ui::View, public CObject {
public:
    ProbePane() : QLabel("pane") { setObjectName("pane"); }
    const CRuntimeClass* GetRuntimeClass() const override { return &RuntimeClass_ProbePane; }
    void OnInitialUpdate() override { Log().push_back("pane"); }
};
SUITE_DEFINE_RUNTIME_CLASS(ProbePane, nullptr);

// No widget: an explorer made with it fails.
class NoWidget;
SUITE_DECLARE_RUNTIME_CLASS(NoWidget);
class NoWidget : public CObject {
public:
    const CRuntimeClass* GetRuntimeClass() const override { return &RuntimeClass_NoWidget; }
};
SUITE_DEFINE_RUNTIME_CLASS(NoWidget, nullptr);

// Level 1 shows the list's lines (the second one with the stop image), level 2 two named
// nodes. Below each line: two property pages, a fixed "Extras" node with one page, and a
// fixed "Pane" node whose view is the second right-hand view.
class ProbeTree;
SUITE_DECLARE_RUNTIME_CLASS(ProbeTree);
class ProbeTree : public CTreeViewEx {
public:
    enum : unsigned { kGeneral = 11, kCoordinates = 12, kNotes = 13, kPaneNode = 14 };
    const CRuntimeClass* GetRuntimeClass() const override { return &RuntimeClass_ProbeTree; }
    // InitTree runs here and not in the constructor, because it calls OnAddItems, which needs the
    // explorer and the list.
    void OnInitialUpdate() override {
        Log().push_back("tree");
        InitTree(Menu());
    }
    // The form of an entry decides the hook: a popup with a level text asks for lines, a command
    // with one asks for plain texts. The ampersands do not reach the node texts, so the tests look
    // for "General".
    static MenuTable Menu() {
        return {
            MenuTableItem::Popup(
                "%01",
                {MenuTableItem::Command(kGeneral, "&General"), MenuTableItem::Separator(),
                 MenuTableItem::Command(kCoordinates, "&Coordinates"),
                 MenuTableItem::Popup("E&xtras", {MenuTableItem::Command(kNotes, "Notes")})}),
            MenuTableItem::Command(0, "%02"),
            MenuTableItem::Popup("Pane", {}),
        };
    }
    std::vector<std::string> inserted;  // "kind/level/index" of every new node
    int refuse_selection = 0;
    bool allow_delete = false;

protected:
    // Hands over the lines of the row's first report view; without one the level stays empty, as
    // in row 0 of the dialog test, where the right view is a ProbePane. The image holds for the
    // whole level, so both lines get it.
    void OnAddItems(int level, std::vector<CReportViewItem*>& items, unsigned& image, int&,
                    HTREEITEM) override {
        EXPECT_EQ(level, 1);
        if (CReportView* list = ReportView(0)) items = list->Items();
        image = kStopClosedFolder;
    }
    void OnAddItems(int level, std::vector<std::string>& texts, unsigned&, int&,
                    HTREEITEM parent) override {
        EXPECT_EQ(level, 2);
        EXPECT_EQ(parent, nullptr);
        texts = {"one", "two"};
    }
    void OnInsertChildItem(_ITEMDATA& data) override {
        inserted.push_back(std::to_string(data.nKind) + "/" + std::to_string(data.nLevel) + "/" +
                           std::to_string(data.nIndex));
        // Build has already given the node a default view. A fixed node without a line can only be
        // "Pane", as "Extras" inherits the line of its parent, so only "Pane" moves to the second
        // right-hand view of its row.
        if (data.nKind == kFixed && data.pReportViewItem == nullptr && Explorer())
            data.pView = Explorer()->GetRightView(1, Row());
    }
    int OnItemSelecting(HTREEITEM old_node, HTREEITEM new_node) override {
        return refuse_selection ? refuse_selection
                                : CTreeViewEx::OnItemSelecting(old_node, new_node);
    }
    void OnItemSelected(HTREEITEM old_node, HTREEITEM new_node) override {
        SwitchView(old_node, new_node);
    }
    bool OnItemDelete(HTREEITEM) override { return allow_delete; }
};
SUITE_DEFINE_RUNTIME_CLASS(ProbeTree, &RuntimeClass_CTreeViewEx);

namespace {

class TreeExplorerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log().clear();
        for (const char* name : {"North", "South"}) lines_.push_back(std::make_unique<Named>(name));
        explorer_.AttachDocument(&document_);
        explorer_.Panes(&RuntimeClass_ProbeTree,
                        {&RuntimeClass_ProbeList, &RuntimeClass_ProbePane});
        ASSERT_TRUE(explorer_.Create(nullptr));
        list_ = dynamic_cast<ProbeList*>(explorer_.GetRightView(0, 0));
        tree_ = dynamic_cast<ProbeTree*>(explorer_.GetLeftPane());
        ASSERT_TRUE(list_ && tree_);
        std::vector<CReportViewItem*> items;
        for (auto& l : lines_) items.push_back(l.get());
        // The lines must be in the list before InitialUpdateAll, because the tree reads them while
        // it builds its nodes in that update.
        list_->InsertItems(items);
        explorer_.InitialUpdateAll();
        explorer_.resize(700, 400);
        explorer_.show();
        ce::Pump(0);
    }
    // Walks down from the top level and takes the first child with each text. It gives null as
    // soon as one text is not found, which the tests use to show that a node is gone.
    HTREEITEM Node(std::initializer_list<const char*> path) const {
        HTREEITEM at = nullptr;
        for (const char* text : path) {
            HTREEITEM next = nullptr;
            const int count = at ? at->childCount() : tree_->topLevelItemCount();
            for (int i = 0; i < count && !next; ++i) {
                HTREEITEM child = at ? at->child(i) : tree_->topLevelItem(i);
                if (child->text(0) == text) next = child;
            }
            if (!next) return nullptr;
            at = next;
        }
        return at;
    }

    QApplication& app_ = platform::testing::QtApp("class_extensions_ui_tests");
    // Members are destroyed in reverse order, so the explorer with its list and tree goes first,
    // while the document and the lines it points at still exist.
    std::vector<std::unique_ptr<Named>> lines_;
    platform::ui::Document document_;
    CExplorerView explorer_;
    ProbeList* list_ = nullptr;
    ProbeTree* tree_ = nullptr;
};

TEST_F(TreeExplorerTest, TreeLevelsComeFromTheMenuAndTheLines) {
    // The list is updated before the tree, so the tree finds its lines.
    EXPECT_EQ(Log(), (std::vector<std::string>{"list", "pane", "tree"}));
    // Two lines, the two named nodes "one" and "two", and "Pane".
    ASSERT_EQ(tree_->topLevelItemCount(), 5);
    HTREEITEM south = Node({"South"});
    ASSERT_NE(south, nullptr);
    const auto* data = tree_->GetItemData(south);
    EXPECT_EQ(data->nKind, CTreeViewEx::kDynamic);
    EXPECT_EQ(data->pReportViewItem, lines_[1].get());
    EXPECT_EQ(data->pView, list_);
    EXPECT_EQ(lines_[1]->GetTreeItem(), south);
    EXPECT_EQ(data->nImage, CTreeViewEx::kStopClosedFolder);

    // Property pages are counted by themselves: "Coordinates" has index 1 although a separator
    // stands before it, and "Notes" starts again at 0 below "Extras". Nodes that are no pages keep
    // index and id 0.
    struct Expected {
        std::initializer_list<const char*> path;
        int kind, index;
        unsigned id;
    } expected[] = {
        {{"South", "General"}, CTreeViewEx::kProperty, 0, ProbeTree::kGeneral},
        {{"South", "Coordinates"}, CTreeViewEx::kProperty, 1, ProbeTree::kCoordinates},
        {{"South", "Extras"}, CTreeViewEx::kFixed, 0, 0},
        {{"South", "Extras", "Notes"}, CTreeViewEx::kProperty, 0, ProbeTree::kNotes},
        {{"two"}, CTreeViewEx::kNamed, 0, 0},
        {{"Pane"}, CTreeViewEx::kFixed, 0, 0},
    };
    for (const Expected& e : expected) {
        HTREEITEM node = Node(e.path);
        ASSERT_NE(node, nullptr) << *e.path.begin();
        const auto* d = tree_->GetItemData(node);
        EXPECT_EQ(d->nKind, e.kind) << node->text(0).toStdString();
        EXPECT_EQ(d->nIndex, e.index) << node->text(0).toStdString();
        EXPECT_EQ(d->nId, e.id) << node->text(0).toStdString();
        if (std::string(*e.path.begin()) == "South") {
            EXPECT_EQ(d->pReportViewItem, lines_[1].get()) << "children share the line";
        }
    }
    EXPECT_EQ(tree_->GetItemData(nullptr), nullptr);
    platform::ui::SaveSnapshot(&explorer_, "class_extensions_explorer");
}

// A line that throws while the tree is built gets its node without a text; the failure
// stays in the tree, and the other lines and levels are built as before.
TEST_F(TreeExplorerTest, ALineThatCannotGiveItsTextKeepsItsNodeWithoutOne) {
    lines_[0]->gone = true;
    tree_->RedrawTree(0, 0, 0);
    ASSERT_EQ(tree_->topLevelItemCount(), 5);
    HTREEITEM north = tree_->topLevelItem(0);
    EXPECT_EQ(north->text(0), "");
    EXPECT_EQ(tree_->GetItemData(north)->pReportViewItem, lines_[0].get());
    // "General", "Coordinates" and "Extras"; the separator makes no node.
    EXPECT_EQ(north->childCount(), 3) << "its two pages and its fixed node";
    EXPECT_NE(Node({"South", "Extras", "Notes"}), nullptr);
    EXPECT_NE(Node({"two"}), nullptr);
}

TEST_F(TreeExplorerTest, SelectionSwitchesTheRightPaneUnlessRefused) {
    tree_->SelectItem(Node({"Pane"}));
    EXPECT_EQ(explorer_.GetRightPane(), explorer_.GetRightView(1, 0));
    tree_->SelectItem(Node({"North", "General"}));
    EXPECT_EQ(explorer_.GetRightPane(), list_);
    // The refused node becomes current for a moment, then OnCurrentChanged selects the earlier one
    // again without calling OnItemSelected, so the right pane does not move.
    tree_->refuse_selection = 1;
    tree_->SelectItem(Node({"Pane"}));
    EXPECT_EQ(tree_->GetSelectedItem(), Node({"North", "General"}));
    EXPECT_EQ(explorer_.GetRightPane(), list_);
    EXPECT_EQ(explorer_.GetRightView(2, 0), nullptr);
    EXPECT_EQ(explorer_.GetRightView(0, 1), nullptr);
}

TEST_F(TreeExplorerTest, RedrawKeepsSelectionAndOpenNodesByTheirTexts) {
    Node({"North"})->setExpanded(false);
    Node({"South", "Extras"})->setExpanded(true);
    tree_->SelectItem(Node({"South", "Extras", "Notes"}));
    // The vector may move its pointers when it grows, but the Named objects stay where they are,
    // so the pointers held by the list and the nodes remain good.
    lines_.push_back(std::make_unique<Named>("East"));
    std::vector<CReportViewItem*> items;
    for (auto& l : lines_) items.push_back(l.get());
    list_->InsertItems(items);
    tree_->RedrawTree(1, 1, 0);
    ASSERT_NE(Node({"East"}), nullptr);
    EXPECT_EQ(tree_->GetSelectedItem(), Node({"South", "Extras", "Notes"}));
    // InitTree opens only the top level by itself, so "Extras" can be open again only through its
    // remembered path.
    EXPECT_TRUE(Node({"South", "Extras"})->isExpanded());
    EXPECT_EQ(lines_[0]->GetTreeItem(), Node({"North"})) << "the lines point at the new nodes";
}

TEST_F(TreeExplorerTest, DeletingNodesAndLinesKeepsTreeAndLinesApart) {
    // The Delete key asks the tree; refused, the node stays.
    tree_->SelectItem(Node({"South", "General"}));
    tree_->setFocus();
    QTest::keyClick(tree_, Qt::Key_Delete);
    ASSERT_NE(Node({"South", "General"}), nullptr);
    tree_->allow_delete = true;
    // Now allowed, the key leads to DeleteItem, which selects the parent before it deletes the
    // node. The page only shares the line of "South", so that line stays linked to its own node
    // and DeleteLine below can still take the node along.
    QTest::keyClick(tree_, Qt::Key_Delete);
    EXPECT_EQ(Node({"South", "General"}), nullptr);
    EXPECT_EQ(tree_->GetSelectedItem(), Node({"South"})) << "the selection moves up first";

    // A line taken out of the list takes its node along.
    list_->DeleteLine(list_->LineOfItem(lines_[1].get()));
    EXPECT_EQ(Node({"South"}), nullptr);
    // DeleteItem cut the link, so the line, which the test still owns, does not point at a deleted
    // node.
    EXPECT_EQ(lines_[1]->GetTreeItem(), nullptr);
    EXPECT_FALSE(tree_->DeleteItem(nullptr));

    // Lines released from the list are forgotten by the nodes (they may be gone already).
    HTREEITEM north = Node({"North"});
    // The lines are destroyed before the list lets go of them, so ReleaseContents must not touch
    // them; the tree finds the affected nodes by their view alone. Pages hold copies of the line
    // pointer and have to forget it too.
    lines_.clear();
    list_->ReleaseContents();
    ASSERT_TRUE(tree_->IsNode(north));
    EXPECT_EQ(tree_->GetItemData(north)->pReportViewItem, nullptr);
    EXPECT_EQ(tree_->GetItemData(north->child(0))->pReportViewItem, nullptr);
    tree_->RedrawTree(1, 1, 0);
    EXPECT_EQ(Node({"North"}), nullptr);
}

TEST(ExplorerView, FailsWithoutWidgetsAndTakesADialogsControlPlace) {
    platform::testing::QtApp("class_extensions_ui_tests");
    CExplorerView no_panes;
    EXPECT_FALSE(no_panes.Create(nullptr));
    CExplorerView bad;
    bad.Panes(&RuntimeClass_ProbeTree, {&RuntimeClass_NoWidget});
    EXPECT_FALSE(bad.Create(nullptr));

    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("above"));
    layout->addWidget(platform::ui::WithId(new QLabel("placeholder"), 1020));
    auto* explorer = new CExplorerView;
    // Two rows of two, given row by row with the tree first: row 0 has the pane, row 1 the list.
    explorer->Panes(2, 2,
                    {&RuntimeClass_ProbeTree, &RuntimeClass_ProbePane, &RuntimeClass_ProbeTree,
                     &RuntimeClass_ProbeList});
    ASSERT_TRUE(explorer->Create(nullptr));
    EXPECT_EQ(explorer->GetNumOfRows(), 2);
    Log().clear();
    EXPECT_FALSE(explorer->ExchangeDlgItem(&dialog, 1021, true, 0));
    ASSERT_TRUE(explorer->ExchangeDlgItem(&dialog, 1020, true, 0));
    EXPECT_EQ(platform::ui::Control<CExplorerView>(&dialog, 1020), explorer);
    EXPECT_EQ(layout->indexOf(explorer), 1);
    // The right-hand views of both rows come first, then the trees, since a tree reads its list's
    // lines when it is built.
    EXPECT_EQ(Log(), (std::vector<std::string>{"pane", "list", "tree", "tree"}));
    EXPECT_EQ(explorer->GetSplitterWnd()->count(), 2);
    EXPECT_EQ(dynamic_cast<ProbeTree*>(explorer->GetLeftPane(1))->Row(), 1);
}

}  // namespace
