/*
 * Tests a report view that shows four lines owned by the fixture: sorting, in-place edits, line
 * and header menus, deletion, saving to a file and the property view. Line holds the texts and
 * records what is stored in it; ProbeView overrides the hooks of the view and records choices and
 * events, which the tests compare. Menus are answered by a poll queued before the right click,
 * message boxes and file dialogs by scripted answers queued before the call. Sorting and deleting
 * move lines, so an item is found again through LineOfItem and not by its old number.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTreeView>
#include <QTreeWidget>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "outside/class_extensions/extension_strings.h"
#include "outside/class_extensions/report_view.h"
#include "outside/class_extensions/tests/support/ui_driver.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/testing/qt_app.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/snapshot.h"

namespace ce = class_extensions::testing;

namespace {

// The values serve as indices into the texts of a line, as logical sections of the header and as
// bit numbers in the mask of SaveAs, so their order must match the list in Columns().
enum Column : int { kName = 0, kCount = 1, kKind = 2, kNote = 3, kHiddenColumn = 4 };
enum Command : unsigned { kOpen = 100, kRename = 101, kSecret = 102, kAbout = 103, kHide = 200 };

// One line: a name, a count (0 to 100), a kind chosen from a list, a free note. "bad" is no
// acceptable name; the name takes at most 8 bytes.
class Line : public CReportViewItem {
public:
    // Five texts, one for each Column value, so that an index by column stays in range for the
    // column the view refuses too.
    Line(std::string name, int count, std::string kind, std::string note = {})
        : texts_{std::move(name), std::to_string(count), std::move(kind), std::move(note), ""} {}
    // Answers whether this line comes before the other. Equal texts give false both ways, which
    // tells the sort that neither has to move.
    int Compare(CReportViewItem& other, int column) override {
        auto& o = static_cast<Line&>(other);
        // Counts are compared as numbers; as texts "12" would come before "3". std::stoi throws
        // when a text does not start with a number, so this column must hold numbers.
        if (column == kCount) return std::stoi(texts_[1]) < std::stoi(o.texts_[1]);
        return texts_[size_t(column)] < o.texts_[size_t(column)];
    }
    // The pointer leads into the line's own string and holds until that text is changed or the
    // line goes.
    const char* GetText(int column) override { return texts_[size_t(column)].c_str(); }
    void SetText(int column, const char* text) override {
        texts_[size_t(column)] = text;
        // Counts each store, so a test can tell a refused edit from one that stored a text.
        stored.push_back(text);
    }
    bool IsValidText(int column, const char* text) override {
        return !(column == kName && std::string(text) == "bad");
    }
    // Columns without a limit leave the three values as the caller set them.
    void GetEditLimits(int, int column, unsigned& length, double& minimum,
                       double& maximum) override {
        if (column == kName) length = 8;
        if (column == kCount) minimum = 0, maximum = 100;
    }
    void GetComboStrings(int column, std::vector<std::string>& strings) override {
        // Other columns leave the list as they got it.
        if (column == kKind) strings = {"stone", "wood", "glass"};
    }
    bool Delete(int flag) override {
        // Noted before the base class acts. The fixture still owns the line, so the flag can be
        // read after the view has dropped it.
        deleted = true;
        return CReportViewItem::Delete(flag);
    }
    std::string Text(int column) const { return texts_[size_t(column)]; }

    std::vector<std::string> stored;
    bool deleted = false;

private:
    std::vector<std::string> texts_;
};

// The columns: the line menu of every column offers Open (enabled), Rename (greyed for the
// second line), Secret (left out unless a line is chosen) and, after a separator, About; the
// header menu shows hidden columns again and hides its column.
MenuTable Columns() {
    // Each column carries a popup of two menus, "header" and "line". In the header menu %v and %h
    // are filled in by the view: "&Hide%h" on the Name column is shown as "&Hide Name".
    auto column = [](const char* title) {
        return MenuTableItem::Popup(
            title, {MenuTableItem::Popup("header", {MenuTableItem::Command(0, "&Show%v"),
                                                    MenuTableItem::Command(kHide, "&Hide%h")}),
                    MenuTableItem::Popup("line", {MenuTableItem::Command(kOpen, "&Open"),
                                                  MenuTableItem::Command(kRename, "&Rename"),
                                                  MenuTableItem::Command(kSecret, "&Secret"),
                                                  MenuTableItem::Separator(),
                                                  MenuTableItem::Command(kAbout, "&About")})});
    };
    return {column("&Name"), column("Count"), column("Kind"), column("Note"), column("Hidden")};
}

class ProbeView : public CReportView {
public:
    // The columns come first, since the settings that follow name them by number. The calls stand
    // in this constructor because the overrides below are in force here; in the constructor of the
    // base class they would not be. The menus and editors need a visible view with real positions,
    // hence the size and show().
    ProbeView() {
        ColumnLabels(Columns(), {120, 60, 80, 120, 50}, {kLeft, kRight, kLeft, kLeft, kLeft});
        EnableComboBox(kKind);
        Disable(kNote);
        OnInitialUpdate();
        resize(600, 400);
        show();
    }
    bool OnInsertColumn(int column) override { return column != kHiddenColumn; }
    // `line` is the place on the screen, not the item, and is negative when the click hit no line.
    // Rename is therefore greyed for whatever stands second.
    int OnEnableMenuItem(int, int line, unsigned command, void*) override {
        if (command == kRename && line == 1) return kGreyed;
        if (command == kSecret && line < 0) return kLeftOut;
        return kEnabled;
    }
    void OnContextItem(int column, int line, unsigned command, void* data) override {
        chosen.push_back({column, line, command, data});
    }
    // Called with true before the lines are deleted and with false after it.
    void OnDeleteItem(bool begin) override {
        events.push_back(begin ? "begin" : "end");
        if (!begin) return;
        // No item may be marked as deleted when the bracket opens. One that is adds an extra
        // event, and the comparison with "begin", "end" fails.
        for (CReportViewItem* item : Items())
            if (static_cast<Line*>(item)->deleted) events.push_back("deleted too early");
    }
    void OnModifyTerminated() override { events.push_back("modified"); }

    struct Choice {
        int column, line;
        unsigned command;
        // The item of the clicked line, or null below the lines.
        void* data;
    };
    std::vector<Choice> chosen;
    std::vector<std::string> events;
};

class ReportViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tab inside this note is there for the test of saving, where a tab separates columns.
        lines_.push_back(std::make_unique<Line>("delta", 7, "wood", "a\tb"));
        lines_.push_back(std::make_unique<Line>("alpha", 12, "stone"));
        lines_.push_back(std::make_unique<Line>("charlie", 7, "glass"));
        lines_.push_back(std::make_unique<Line>("bravo", 3, "wood"));
        std::vector<CReportViewItem*> items;
        // The view gets plain pointers; lines_ keeps the ownership.
        for (auto& l : lines_) items.push_back(l.get());
        view_.InsertItems(items);
        // One pass of the event loop lets queued layout work finish before a test asks for
        // positions.
        ce::Pump(0);
    }
    Line* At(int line) const { return static_cast<Line*>(view_.ItemAtLine(line)); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int l = 0; l < view_.GetItemCount(); ++l) names.push_back(At(l)->Text(kName));
        return names;
    }

    // Members are constructed in this order and destroyed in reverse: the application exists
    // before the view, and the view goes while the lines it points to are still alive.
    QApplication& app_ = platform::testing::QtApp("class_extensions_ui_tests");
    std::vector<std::unique_ptr<Line>> lines_;
    ProbeView view_;
};

using Texts = std::vector<std::string>;

TEST_F(ReportViewTest, SortsByTheLinesOrderKeepingEqualLinesInPlace) {
    // Columns() describes five columns, and OnInsertColumn refuses the last one.
    EXPECT_EQ(view_.ListCtrl()->header()->count(), 4) << "the refused column is not inserted";
    // The counts are delta 7, alpha 12, charlie 7, bravo 3. Delta stands before charlie as it was
    // inserted.
    view_.SortList(kCount, true);
    EXPECT_EQ(Names(), (Texts{"bravo", "delta", "charlie", "alpha"}));
    // Only the order of unequal counts turns round; delta still precedes charlie, so this is not
    // the ascending list read backwards.
    view_.SortList(kCount, false);
    EXPECT_EQ(Names(), (Texts{"alpha", "delta", "charlie", "bravo"}));
    // A click on a header sorts by its column, a second click the other way round.
    view_.SelectLine(view_.LineOfItem(lines_[2].get()));
    // Raises the signal of the header directly, so no mouse position is needed.
    view_.ListCtrl()->header()->sectionClicked(kName);
    EXPECT_EQ(Names(), (Texts{"alpha", "bravo", "charlie", "delta"}));
    // Charlie was selected before the sort and is now third, at index 2.
    EXPECT_EQ(view_.SelectedLines(), std::vector<int>{2}) << "the selection follows its line";
    view_.ListCtrl()->header()->sectionClicked(kName);
    EXPECT_EQ(Names(), (Texts{"delta", "charlie", "bravo", "alpha"}));
    EXPECT_FALSE(view_.SortAscending());
    // One past the last line is answered with null, not with the last item.
    EXPECT_EQ(view_.ItemAtLine(view_.GetItemCount()), nullptr);
    EXPECT_EQ(view_.ReportViewItemIndex(-1), -1);
}

TEST_F(ReportViewTest, InPlaceEditsStoreOnlyWhatTheLineAccepts) {
    struct Case {
        Column column;
        std::string typed;
        bool accept;
        std::string shown;  // the cell afterwards
        // Whether SetText was called on the line; a refused or dropped text must not get that far.
        bool stored;
    } cases[] = {
        {kName, "echo", true, "echo", true},
        {kName, "bad", true, "delta", false},             // the line refuses the text
        {kName, "verylongname", true, "verylong", true},  // the field holds 8 bytes at most
        {kName, "foxtrot", false, "delta", false},        // Escape drops the text
        {kCount, "42", true, "42", true},
        {kCount, "101", true, "7", false},      // above the range
        {kCount, "-1", true, "7", false},       // below the range
        {kCount, "4x", true, "7", false},       // no number
        {kKind, "glass", true, "glass", true},  // chosen from the list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new line for each case brings back the start texts and an empty record. The pointer
        // changes with it, so the view has to be given the list again.
        lines_[0] = std::make_unique<Line>("delta", 7, "wood");
        std::vector<CReportViewItem*> items;
        for (auto& l : lines_) items.push_back(l.get());
        view_.InsertItems(items);
        view_.events.clear();
        // Modify takes the place of a column on the screen, while the cases name logical columns;
        // the two differ once columns are moved.
        view_.Modify(0, view_.PositionOfColumn(c.column));
        // Without an editor nothing would be typed, and the wait below would run until its time is
        // up.
        ASSERT_NE(ce::InPlaceEditOf(&view_), nullptr);
        ce::FinishInPlaceEdit(&view_, c.typed, c.accept);
        // The end of the edit may be reported from a later event, so the test waits for it before
        // it looks at the line.
        ASSERT_TRUE(ce::WaitFor([&] { return !view_.events.empty(); }));
        EXPECT_EQ(lines_[0]->Text(c.column), c.shown);
        // The cell is checked as well as the line, because a refused text must vanish from the
        // screen too.
        EXPECT_EQ(view_.ListCtrl()->model()->index(0, c.column).data().toString().toStdString(),
                  c.shown);
        EXPECT_EQ(lines_[0]->stored.size(), c.stored ? 1u : 0u);
        // Exactly one report per edit, also when the text was refused or dropped with Escape.
        EXPECT_EQ(view_.events, std::vector<std::string>{"modified"});
    }
    // A disabled column opens no editor.
    view_.Modify(0, view_.PositionOfColumn(kNote));
    EXPECT_EQ(ce::InPlaceEditOf(&view_), nullptr);
}

TEST_F(ReportViewTest, LineMenuShowsTheStatesTheViewGivesAndReportsTheChoice) {
    std::map<unsigned, bool> enabled;
    std::vector<std::string> texts;
    // Queued before the click, because the menu is shown and answered while the right click is
    // being handled; the results are read straight after it.
    ce::ChooseFromNextMenu(kOpen, &enabled, &texts);
    ce::RightClickLine(&view_, 1, view_.PositionOfColumn(kCount));
    EXPECT_EQ(enabled, (std::map<unsigned, bool>{
                           {kOpen, true}, {kRename, false}, {kSecret, true}, {kAbout, true}}));
    ASSERT_EQ(view_.chosen.size(), 1u);
    EXPECT_EQ(view_.chosen[0].column, kCount);
    EXPECT_EQ(view_.chosen[0].line, 1);
    EXPECT_EQ(view_.chosen[0].command, kOpen);
    EXPECT_EQ(view_.chosen[0].data, lines_[1].get());
    EXPECT_EQ(view_.SelectedLines(), std::vector<int>{1}) << "a right click selects its line";

    // Below the lines: no line, Secret left out, the separator still between Open and About;
    // a greyed command is not chosen.
    enabled.clear();
    // Both containers are only added to, so entries of the first menu would mix with those of the
    // second.
    texts.clear();
    view_.chosen.clear();
    ce::ChooseFromNextMenu(kRename, &enabled, &texts);
    ce::RightClickLine(&view_, -1);
    EXPECT_EQ(enabled.count(kSecret), 0u);
    EXPECT_EQ(texts, (std::vector<std::string>{"&Open", "&Rename", "&About"}));
    ASSERT_EQ(view_.chosen.size(), 1u);
    EXPECT_EQ(view_.chosen[0].line, -1);
    EXPECT_EQ(view_.chosen[0].data, nullptr);
}

TEST_F(ReportViewTest, HeaderMenuHidesColumnsAndShowsThemAgain) {
    QHeaderView* header = view_.ListCtrl()->header();
    ce::ChooseFromNextMenu(kHide);
    ce::RightClickHeader(&view_, view_.PositionOfColumn(kKind));
    EXPECT_TRUE(header->isSectionHidden(kKind));
    std::vector<std::string> texts;
    // The id 0 picks nothing: the menu is read and closed.
    ce::ChooseFromNextMenu(0, nullptr, &texts);
    ce::RightClickHeader(&view_, view_.PositionOfColumn(kName));
    // "&Show" stands for the column hidden just before. The title "&Name" loses its own ampersand
    // inside the Hide text.
    EXPECT_EQ(texts, (std::vector<std::string>{"&Show", "&Hide Name"}));
    // The last shown column cannot be hidden.
    header->hideSection(kCount);
    // Kind is hidden from the first step, so with Count and Note gone too Name is the one column
    // left.
    header->hideSection(kNote);
    std::map<unsigned, bool> enabled;
    ce::ChooseFromNextMenu(kHide, &enabled);
    ce::RightClickHeader(&view_, view_.PositionOfColumn(kName));
    EXPECT_FALSE(enabled[kHide]);
    EXPECT_FALSE(header->isSectionHidden(kName));
}

TEST_F(ReportViewTest, DeletingSelectedLinesAsksOnceAndBracketsTheDeletions) {
    // Takes the place of real message boxes for the lifetime of this object; answers are queued
    // before the call that asks.
    platform::ScriptedMessageBoxes boxes;
    view_.SelectLine(0);
    // Adds the third line to the selection without clearing the first, so delta and charlie are
    // selected.
    view_.ListCtrl()->selectionModel()->select(
        view_.ListCtrl()->model()->index(2, 0),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    boxes.Answer(platform::IDNO);
    view_.DeleteSelectedLines();
    EXPECT_EQ(view_.GetItemCount(), 4);
    // The question comes before the bracket: after a No not even "begin" is reported.
    EXPECT_TRUE(view_.events.empty());

    // Drops the record of the first question, so that the count below covers the second call
    // alone.
    boxes.Clear();
    boxes.Answer(platform::IDYES);
    view_.DeleteSelectedLines();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Delete the 2 selected lines?");
    // The low four bits of the type name the set of buttons; the mask leaves out flags such as the
    // icon.
    EXPECT_EQ(boxes.Shown()[0].type & 0xF, unsigned(platform::MB_YESNO));
    EXPECT_EQ(view_.events, (std::vector<std::string>{"begin", "end"}));
    // The items themselves outlive their lines, so the flags can still be read here.
    EXPECT_TRUE(lines_[0]->deleted && lines_[2]->deleted);
    EXPECT_EQ(Names(), (Texts{"alpha", "bravo"}));

    boxes.Clear();
    // Two lines are left and bravo is the second. A single line gets its own wording of the
    // question.
    view_.SelectLine(1);
    boxes.Answer(platform::IDYES);
    view_.DeleteSelectedLines();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Delete the selected line?");
    EXPECT_EQ(Names(), Texts{"alpha"});
}

TEST_F(ReportViewTest, SavesTheChosenShownColumnsAsTabSeparatedLines) {
    platform::testing::ScopedTempDir dir("report-view");
    const std::string file = dir.path() + "/lines.txt";
    view_.SortList(kName, true);
    view_.ListCtrl()->header()->hideSection(kKind);
    // Column 4 is not inserted, column 2 is hidden, column 1 is not in the mask.
    ASSERT_TRUE(view_.SaveAs(
        file.c_str(), (1u << kName) | (1u << kKind) | (1u << kNote) | (1u << kHiddenColumn)));
    // Of the four columns in the mask, Name and Note are left. An empty note still gets its tab,
    // and the tab in "a\tb" becomes a space so that it does not split the column.
    EXPECT_EQ(platform::ReadFile(file).value_or(""),
              "Name\tNote\r\nalpha\t\r\nbravo\t\r\ncharlie\t\r\ndelta\ta b\r\n");

    platform::ui::ScriptedFileDialogs dialogs;
    // No value stands for a dialog that was cancelled, and SaveAs then answers false.
    dialogs.Answer(std::nullopt);
    EXPECT_FALSE(view_.SaveAs(nullptr, 1));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_FALSE(dialogs.Shown()[0].open);
    dialogs.Answer(dir.path() + "/chosen.txt");
    // An empty file name asks for one just as null does. The lines keep the order by name, which
    // gives 12, 3, 7, 7.
    EXPECT_TRUE(view_.SaveAs("", 1u << kCount));
    EXPECT_EQ(platform::ReadFile(dir.path() + "/chosen.txt").value_or(""),
              "Count\r\n12\r\n3\r\n7\r\n7\r\n");

    platform::ScriptedMessageBoxes boxes;
    // The folder does not exist, so the file cannot be created: one message appears and the call
    // answers false.
    EXPECT_FALSE(view_.SaveAs((dir.path() + "/missing/folder.txt").c_str(), 1));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].string_id, unsigned(class_extensions::IDS_NOT_WRITTEN));
}

TEST_F(ReportViewTest, PropertyViewFollowsItsLineUntilTheLineGoes) {
    // The list of columns ends with -1; each entry before it becomes a row of the property view.
    const int columns[] = {kName, kKind, -1};
    view_.CreatePropertyView(1, columns);
    QTreeWidget* property = view_.PropertyView();
    ASSERT_TRUE(property->isVisible());
    ASSERT_EQ(property->topLevelItemCount(), 2);
    EXPECT_EQ(property->topLevelItem(0)->text(0).toStdString(), "Name");
    // A row holds the title of the column at 0 and the text of the line at 1.
    EXPECT_EQ(property->topLevelItem(1)->text(1).toStdString(), "stone");
    platform::ui::SaveSnapshot(&view_, "report_view_with_property_view");

    // A change made on the item itself is not seen by the view; UpdateItem brings it to the
    // property view.
    lines_[1]->SetText(kKind, "glass");
    view_.UpdateItem(1, 0, 0);
    EXPECT_EQ(property->topLevelItem(1)->text(1).toStdString(), "glass");
    view_.DeleteLine(view_.LineOfItem(lines_[1].get()));
    EXPECT_EQ(view_.PropertyViewItem(), nullptr);
    EXPECT_FALSE(property->isVisible());
    EXPECT_EQ(view_.GetItemCount(), 3);
    EXPECT_EQ(view_.LineOfItem(lines_[1].get()), -1) << "the item stays, its line is gone";
}

}  // namespace
