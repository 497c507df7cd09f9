// The import wizard as a user works it, offscreen: its preview clicked, double-clicked and its
// dividers dragged at computed pixel positions, the four steps walked from File Open with
// "<none>", the template stored and read again, Cancel, Back and the overwrite question.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <filesystem>

#include "hosting/active_flags.h"
#include "platform/c_locale.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/testing/file_size_limit.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/snapshot.h"
#include "pointlist_editor/app/logic/ostrin_texts.h"
#include "pointlist_editor/app/tests/app_fixture.h"
#include "pointlist_editor/app/wizard/user_ascii_wizard.h"

namespace {

using platform::testing::OnModal;
using platform::ui::Control;
using platform::ui::PropertySheet;

// Lines for a preview without a wizard around it.
class Lines : public CListWizardView::RowSource {
public:
    // The lines are taken over by value, and RowLine hands out views into them, so a view stays
    // valid just as long as this object. The row index is not checked.
    explicit Lines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    size_t RowCount() const override { return lines_.size(); }
    std::string_view RowLine(size_t r) const override { return lines_[r]; }

private:
    std::vector<std::string> lines_;
};

// Reads the pixel widths from the header itself. Columns().Widths() holds characters, so comparing
// both shows that the model and the widget agree after an edit.
std::vector<int> Sections(const CListWizardView& view) {
    std::vector<int> out;
    for (int i = 0; i < view.horizontalHeader()->count(); ++i)
        out.push_back(view.horizontalHeader()->sectionSize(i));
    return out;
}

// A column takes one cell more than its characters, the blank that parts it from the next. With cw
// = 8, widths {4, 6} become {40, 56} pixels.
std::vector<int> Cells(const std::vector<int>& widths, int cw) {
    std::vector<int> out;
    for (int w : widths) out.push_back((w + 1) * cw);
    return out;
}

// A menu's labels in order, "-" for a separator, a submenu's in brackets.
QString Flatten(QMenu* menu) {
    // Works by recursion: a submenu's label is followed by its own flattened entries, as in
    // "Coordinates(Y X H)". One string thus checks labels, order and nesting together.
    QStringList out;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            out << QStringLiteral("-");
        else if (a->menu())
            out << a->text() + "(" + Flatten(a->menu()) + ")";
        else
            out << a->text();
    }
    return out.join(' ');
}

struct Preview {
    // The fixed size gives the computed click positions a known area to fall in. The page is the
    // view's parent and deletes it, so the view has no delete of its own.
    Preview() {
        view = new CListWizardView(&page);
        page.resize(700, 300);
        view->setGeometry(0, 0, 700, 300);
        page.show();
    }
    int Cw() const { return view->Columns().CharWidth(); }
    // Turns a character position into a point for a click. Three pixels below the top of the row
    // keeps the point inside that row.
    QPoint At(int position, int row = 0) const {
        return QPoint(view->XOfPosition(position), view->rowViewportPosition(row) + 3);
    }
    // The divider after column n, in the header's viewport.
    QPoint Divider(int n) const {
        // Aims at the last pixel of the section, where the header takes hold of a divider, at half
        // height. The result is stale as soon as a width changes, so it has to be asked for again
        // after each drag.
        const QHeaderView* h = view->horizontalHeader();
        return QPoint(h->sectionViewportPosition(n) + h->sectionSize(n) - 1, h->height() / 2);
    }
    // The application comes before the first widget.
    QApplication& app = platform::testing::QtApp("ostrin_app_tests");
    QWidget page;
    CListWizardView* view;
};

TEST(CListWizardView, FillsDrawRowsInCharacterCells) {
    Preview p;
    EXPECT_TRUE(QFontInfo(p.view->font()).fixedPitch());
    const Lines plain({"abcde", "abcdefgh"});
    // The result tells whether there was anything to show, not how many columns came out: it is 1
    // here for one column, 1 below for three, and 0 for a source without rows.
    ASSERT_EQ(p.view->FillLines(&plain), 1);
    EXPECT_EQ(Sections(*p.view), Cells({8}, p.Cw()));  // 8 characters, 9 cells
    EXPECT_EQ(p.view->GetColumnTitle(0), "0");
    // The drawn text includes the blank cell that ends the column: eight characters and one space.
    EXPECT_EQ(p.view->DrawnRow(1), "abcdefgh ");

    const Lines delimited({"a;b;c", "dd;e"});
    p.view->ResetColumns();
    ASSERT_EQ(p.view->FillDelimited(";", &delimited, false), 1);
    // Each width is the longest field of its column: "dd" makes the first 2, the other fields have
    // one character.
    EXPECT_EQ(p.view->Columns().Widths(), (std::vector<int>{2, 1, 1}));
    EXPECT_EQ(Sections(*p.view), Cells({2, 1, 1}, p.Cw()));
    EXPECT_EQ(p.view->DrawnRow(0), "a  b c ");
    // The second row has no third field, yet its cells are drawn blank: "dd " and "e " are
    // followed by two spaces for the column of width 1.
    EXPECT_EQ(p.view->DrawnRow(1), "dd e   ");

    const Lines none({});
    p.view->ResetColumns();
    // Without rows no column is made either, so the header has no section left over from the fill
    // before.
    EXPECT_EQ(p.view->FillLines(&none), 0);
    EXPECT_EQ(p.view->horizontalHeader()->count(), 0);
}

TEST(CListWizardView, ClicksDoubleClicksAndDividerDragsEditTheBoundaries) {
    Preview p;
    const Lines lines({"0123456789", "abcdefghij"});
    p.view->FillLines(&lines);
    // Clicks change nothing until this is switched on; the end of the test switches it off and
    // repeats the gestures.
    p.view->SetBoundaryEditing(true);
    QWidget* rows = p.view->viewport();

    QTest::mouseClick(rows, Qt::LeftButton, {}, p.At(4));  // splits 10 into 4 and 6
    EXPECT_EQ(p.view->Columns().Widths(), (std::vector<int>{4, 6}));
    EXPECT_EQ(Sections(*p.view), Cells({4, 6}, p.Cw()));
    EXPECT_EQ(p.view->GetColumnTitle(1), "1");
    EXPECT_EQ(p.view->DrawnRow(0), "0123 456789 ");
    QTest::mouseClick(rows, Qt::LeftButton, {}, p.At(4));  // on the boundary: nothing
    QTest::mouseClick(rows, Qt::LeftButton, {},
                      QPoint(p.view->Columns().TotalPixels() + 2, 3));  // right of the last
    EXPECT_EQ(p.view->Columns().Widths(), (std::vector<int>{4, 6}));
    // Position 7 counts from the start of the row, not of the column: it lies in the second
    // column, which covers 4 to 10, and splits its 6 into 3 and 3.
    QTest::mouseClick(rows, Qt::LeftButton, {}, p.At(7));
    EXPECT_EQ(p.view->Columns().Widths(), (std::vector<int>{4, 3, 3}));
    // The single press that a double-click begins with lands on an existing boundary, where a
    // click does nothing, so just the merge is left: 4 + 3 = 7.
    QTest::mouseDClick(rows, Qt::LeftButton, {}, p.At(4));  // merges columns 0 and 1
    EXPECT_EQ(p.view->Columns().Widths(), (std::vector<int>{7, 3}));
    // The log keeps the edits in order. A split enters the index of the column it cut, here 0 and
    // then 1. Removing the divider after column n enters -(n + 1), so -1 here and -2 for the last
    // divider further down.
    EXPECT_EQ(p.view->Columns().Log(), (std::vector<int>{0, 1, -1}));

    // The divider after column 0 dragged two cells right, then back by less than a cell.
    QHeaderView* header = p.view->horizontalHeader();
    // The header is a scroll area, so its mouse events have to go to its viewport; sent to the
    // header itself they would miss the divider.
    QWidget* bar = header->viewport();
    const QPoint from = p.Divider(0);
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    QTest::mouseMove(bar, from + QPoint(p.Cw(), 0));
    // The drag arrives in two moves, as from a real pointer. Column 0 grows from 7 to 9 and its
    // neighbour gives up the same two characters, 3 to 1, so the total stays 10.
    QTest::mouseMove(bar, from + QPoint(2 * p.Cw(), 0));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, from + QPoint(2 * p.Cw(), 0));
    EXPECT_EQ(p.view->Columns().Widths(), (std::vector<int>{9, 1}));
    EXPECT_EQ(Sections(*p.view), Cells({9, 1}, p.Cw()));
    // The divider has moved two cells, so its position is taken afresh; the old point would now
    // lie inside column 0.
    const QPoint moved = p.Divider(0);
    QTest::mousePress(bar, Qt::LeftButton, {}, moved);
    // Half a cell is no whole character, so the widths keep their values although the header
    // section has followed the pointer.
    QTest::mouseMove(bar, moved - QPoint(p.Cw() / 2, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, moved - QPoint(p.Cw() / 2, 0));
    EXPECT_EQ(p.view->Columns().Widths(), (std::vector<int>{9, 1}));
    EXPECT_EQ(Sections(*p.view), Cells({9, 1}, p.Cw()));  // the header snaps back

    // A double-click on the divider after the last column removes it.
    QTest::mouseDClick(bar, Qt::LeftButton, {}, p.Divider(1));
    // There is no column to the right that could take over the last one's character, so the total
    // falls from 10 to 9.
    EXPECT_EQ(p.view->Columns().Widths(), (std::vector<int>{9}));
    EXPECT_EQ(p.view->Columns().Log().back(), -2);
    EXPECT_EQ(p.view->DrawnRow(0), "012345678 9");  // the rest follows the columns

    // Without boundary editing the mouse edits nothing.
    p.view->SetBoundaryEditing(false);
    // The same gestures as above, on the rows and on the divider, at positions where they did have
    // an effect before.
    QTest::mouseClick(rows, Qt::LeftButton, {}, p.At(3));
    QTest::mouseDClick(bar, Qt::LeftButton, {}, p.Divider(0));
    EXPECT_EQ(p.view->Columns().Widths(), (std::vector<int>{9}));
    EXPECT_FALSE(platform::ui::SaveSnapshot(&p.page, "ostrin_wizard_preview").isEmpty());
}

TEST(CListWizardView, ClicksCountTheScrolledPartOfTheRows) {
    Preview p;
    // 200 characters take 201 cells, more than the 700 pixels of the page can show, so the view
    // has something to scroll.
    const Lines lines({std::string(200, 'a')});
    p.view->FillLines(&lines);
    p.view->SetBoundaryEditing(true);
    QScrollBar* bar = p.view->horizontalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);  // the range follows the columns once laid out
    bar->setValue(bar->maximum());
    // XOfPosition already takes the scrolling into account: the boundary at 190 comes back as a
    // viewport coordinate, ready for a click.
    const int x = p.view->XOfPosition(190);
    // These two checks make sure that the click point is visible. Outside the viewport the click
    // would test nothing about scrolling.
    ASSERT_GT(x, 0);
    ASSERT_LT(x, p.view->viewport()->width());
    QTest::mouseClick(p.view->viewport(), Qt::LeftButton, {}, QPoint(x, 3));
    // The split counts from the start of the row: 200 becomes 190 and 10. Had the scrolled part
    // been left out, the first width would be far smaller.
    EXPECT_EQ(p.view->Columns().Widths(), (std::vector<int>{190, 10}));
    // The way back from a pixel to a column has to add the scrolled part as well; two cells right
    // of the boundary lies the new column 1.
    EXPECT_EQ(p.view->ColumnFromPoint(x + 2 * p.Cw()), 1);
}

TEST(CListWizardView, TheHeaderTipShowsTitlesWiderThanTheirColumn) {
    Preview p;
    const Lines lines({"P1,1,2", "P22,10,20"});
    // The widths come from the data, 3 for "P22" and 2 for "10". "Point Id" with its 8 characters
    // does not fit into its column, while "X" does.
    p.view->FillDelimited(",", &lines, false);
    p.view->SetColumnTitle(0, "Point Id");
    p.view->SetColumnTitle(1, "X");
    p.view->CreateHeaderTip();
    QWidget* bar = p.view->horizontalHeader()->viewport();
    // The middle of a section keeps clear of the dividers, where the header would react to a
    // resize instead.
    auto centre = [&](int n) {
        const QHeaderView* h = p.view->horizontalHeader();
        return QPoint(h->sectionViewportPosition(n) + h->sectionSize(n) / 2, h->height() / 2);
    };
    // From the rows into the header, so that the pointer moves even where an earlier test of
    // the process left it.
    QTest::mouseMove(p.view->viewport(), QPoint(5, 40));
    QTest::mouseMove(bar, centre(0));
    // Checked at once, without waiting: the tip comes with the mouse move and not after a hover
    // delay. Hiding it can take a moment, hence the waiting check below.
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Point Id");
    QTest::mouseMove(bar, centre(1));  // one character: never
    QTRY_VERIFY(!QToolTip::isVisible());
}

TEST(CListWizardMenu, MenusNameMapAndEntryStates) {
    platform::testing::QtApp("ostrin_app_tests");
    QWidget page;
    std::vector<int> chosen;
    CListWizardMenu menu;
    // The callback gets the command id of a chosen entry. Here it just collects the ids, so the
    // test can see at its end that nothing but the triggered entry called it.
    ASSERT_EQ(menu.Load(&page, [&](int command) { chosen.push_back(command); }), 1);
    EXPECT_EQ(menu.Current()->MenuId(), 144);
    EXPECT_EQ(Flatten(menu.Current()), "Point Id Coordinates(Y X H) - Code Delete Delete all");
    // Restricting swaps the current menu for a shorter one with the two delete entries. Action
    // looks in the current menu, so ID_X is not found until the full menu is back.
    menu.UseRestricted(true);
    EXPECT_EQ(menu.Current()->MenuId(), 146);
    EXPECT_EQ(Flatten(menu.Current()), "Delete Delete all");
    EXPECT_EQ(menu.Action(CListWizardMenu::ID_X), nullptr);
    menu.UseRestricted(false);

    // Assigning grays the chosen entry and gives the previous title's entry back; the map keeps
    // the newest entry of a command in front of its older ones, others at the front.
    EXPECT_EQ(menu.AssignName("0", ostrin::kColNorth, CListWizardMenu::ID_X), "X");
    EXPECT_EQ(menu.AssignName("1", ostrin::kColEast, CListWizardMenu::ID_Y), "Y");
    EXPECT_FALSE(menu.Action(CListWizardMenu::ID_X)->isEnabled());
    // A column titled "X" becomes "H": the X entry is enabled again because its column has let go
    // of it, and H is grayed in its place.
    EXPECT_EQ(menu.AssignName("X", ostrin::kColHeight, CListWizardMenu::ID_H), "H");
    EXPECT_TRUE(menu.Action(CListWizardMenu::ID_X)->isEnabled());
    EXPECT_EQ(menu.AssignName("2", ostrin::kColNorth, CListWizardMenu::ID_X), "X");
    std::vector<int> commands;
    // The order traced: X gives [X], Y goes to the front for [Y, X], H likewise for [H, Y, X]. The
    // second X is put before the older X and not at the front, so the end is [H, Y, X, X].
    for (const auto& e : menu.NameMap()) commands.push_back(e.command);
    EXPECT_EQ(commands, (std::vector<int>{CListWizardMenu::ID_H, CListWizardMenu::ID_Y,
                                          CListWizardMenu::ID_X, CListWizardMenu::ID_X}));
    // Labels are found through the names assigned so far. No column was given the code type in
    // this test, so its label is empty.
    EXPECT_EQ(menu.LabelOfType(ostrin::kColHeight), "H");
    EXPECT_EQ(menu.LabelOfType(ostrin::kColCode), "");

    // "Coordinates" is grayed once X, Y and H all are, and comes back with one of them.
    QAction* coordinates = menu.Current()->actions().at(1);
    EXPECT_FALSE(coordinates->isEnabled());
    menu.SetEnabledByLabel("Y", true);
    EXPECT_TRUE(coordinates->isEnabled());

    // States copied by command id; EnableAll reaches the submenu.
    CListWizardMenu other;
    // This menu is loaded without a callback, which will do because none of its entries is
    // triggered.
    other.Load(&page, nullptr);
    // The target comes first and the source second. Afterwards H is grayed in the copy as in the
    // source, and Y is enabled as it was just made there.
    CListWizardMenu::CopyStates(other.Current(), menu.Current());
    EXPECT_FALSE(other.Action(CListWizardMenu::ID_H)->isEnabled());
    EXPECT_TRUE(other.Action(CListWizardMenu::ID_Y)->isEnabled());
    CListWizardMenu::EnableAll(menu.Current());
    EXPECT_TRUE(menu.Action(CListWizardMenu::ID_H)->isEnabled());
    // Triggering the entry reaches the callback given to Load, with the command id and just once.
    menu.Action(CListWizardMenu::ID_CODE)->trigger();
    EXPECT_EQ(chosen, std::vector<int>{CListWizardMenu::ID_CODE});
}

// The wizard's controls, found as the user sees them.
struct Steps {
    // Holds the sheet without owning it. The helpers ask for the active page at each call, so one
    // object serves all four steps.
    explicit Steps(CUserAsciiWizardSheet* s) : sheet(s) {}
    QPushButton* Button(PropertySheet::ButtonId id) const { return sheet->Button(id); }
    void Next() const { Button(PropertySheet::kNext)->click(); }
    void Back() const { Button(PropertySheet::kBack)->click(); }
    // Looks on the active page alone, so a control has to be asked for while its step is showing.
    template <class W = QWidget>
    W* Get(int id) const {
        return Control<W>(sheet->ActivePage(), id);
    }
    // Clears the field and types `text` key by key.
    void Type(int id, const QString& text) const {
        // The page sees each text in between: the empty field after Backspace, then one more
        // character at a time. Typing "95" therefore passes through "9", which matters to fields
        // that react to every change.
        auto* field = Get<QLineEdit>(id);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    // Replaces the field's text by `text` in one paste.
    void Paste(int id, const QString& text) const {
        // A single change from the old text to the new one, with no shorter texts in between. This
        // is the way to offer a field a whole value that it should judge at once.
        auto* field = Get<QLineEdit>(id);
        QApplication::clipboard()->setText(text);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
    // Searches the children of the active page, so on step 4 it finds the preview that step 3 has
    // lent to that page.
    CListWizardView* Preview() const { return sheet->ActivePage()->findChild<CListWizardView*>(); }
    // A right-click on column `n` of the step-3 preview and the menu entry `command`.
    bool Choose(int n, int command) const {
        // False means that no menu opened, or that the entry is absent or grayed; in these cases
        // nothing is chosen.
        CListWizardView* view = Preview();
        const auto& cols = view->Columns();
        const QPoint at(cols.PixelStart(n) + cols.PixelWidth(n) / 2, 4);
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at);
        // The menu has to be open as a popup when the click returns, without a blocking loop of
        // its own, or this line would not be reached.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return false;
        QAction* entry = sheet->Step3().Menu().Action(command);
        // Noted before the trigger, since choosing an entry can gray it and the answer would then
        // be wrong.
        const bool enabled = entry && entry->isEnabled();
        if (enabled) entry->trigger();
        // Triggering an action from code does not close the popup as a user's click would. Left
        // open, it would take the mouse input meant for the next column.
        menu->hide();
        return enabled;
    }
    bool NextEnabled() const { return Button(PropertySheet::kNext)->isEnabled(); }
    void Snapshot(const char* name) const {
        // An empty path means that the picture could not be saved, which counts as a failure of
        // the test but does not stop the walk.
        EXPECT_FALSE(platform::ui::SaveSnapshot(sheet, QString::fromLatin1(name)).isEmpty());
    }
    CUserAsciiWizardSheet* sheet;
};

std::vector<std::string> Ids(const COstrinDoc* doc) {
    std::vector<std::string> ids;
    // Without a document the list stays empty, so a comparison fails with a readable message
    // instead of a crash.
    if (doc)
        for (const auto& r : doc->DataManager().rows)
            ids.emplace_back(ostrin::FieldText(r.point_id));
    return ids;
}

// Opens `file` through File Open with "<none>" under all files; `walk` drives the wizard.
// The open dialog, when it comes back after the wizard, is cancelled.
COstrinDoc* OpenWithWizard(ostrin_test::Editor& t, const std::string& file,
                           std::function<void(Steps&)> walk) {
    // The number of open documents before and after tells whether the import made one; File Open
    // itself gives no answer here.
    const size_t before = t.app->DocumentTemplate()->GetDocuments().size();
    // The count is shared because the handler is stored as a function object and copied. A counter
    // held by value would start again in each copy, and the second dialog would not be recognised.
    auto dialogs = std::make_shared<int>(0);
    std::function<void(COstrinBrowseDlg&)> answer = [&, dialogs](COstrinBrowseDlg& dialog) {
        // The first dialog is answered and a later one is rejected. Without this limit a cancelled
        // wizard would lead to the dialog, the dialog to a new wizard, and so on without end.
        if (++*dialogs > 1) {
            dialog.reject();
            return;
        }
        dialog.selectNameFilter(dialog.nameFilters().at(1));
        // Setting the filter from code is not the same as a user picking it, so the signal is sent
        // by hand for whatever listens to it.
        emit dialog.filterSelected(dialog.nameFilters().at(1));
        ostrin_test::TypeFileName(&dialog, file);
        // "<none>", also when a template was used last.
        dialog.TemplateCombo()->setCurrentIndex(0);
        // The handler for the wizard has to be in place before the dialog is accepted, because the
        // wizard opens as a modal dialog right after that and blocks until it is answered.
        OnModal<CUserAsciiWizardSheet>([&, walk](CUserAsciiWizardSheet& sheet) {
            Steps steps(&sheet);
            walk(steps);
            // Unless the wizard finished, the open dialog comes back.
            if (sheet.result() != QDialog::Accepted) OnModal<COstrinBrowseDlg>(answer);
        });
        dialog.accept();
    };
    OnModal<COstrinBrowseDlg>(answer);
    // Runs both dialogs to their end. The handlers above work from inside this call, so the locals
    // they capture by reference are still alive.
    t.app->OnFileOpen();
    const auto docs = t.app->DocumentTemplate()->GetDocuments();
    // A new document stands at the end of the list. With an unchanged count the result is null,
    // which the Cancel and Back tests rely on.
    return docs.size() > before ? static_cast<COstrinDoc*>(docs.back()) : nullptr;
}

// Three data lines between a title, a note and an end line. The key word "PT;" has to pick out the
// three, and they are not next to each other.
const char* const kDelimited =
    "Survey 12 points\r\n"
    "PT;P1;1000.000;2000.000;10.5\r\n"
    "PT;P2;1010.000;2010.000;11.0\r\n"
    "note\r\n"
    "PT;P3;1020.000;2020.000;12.25\r\n"
    "end\r\n";

TEST(OstrinImportWizard, ADelimitedFileWalkedToItsEndIsReadAndStored) {
    ostrin_test::Editor t;
    ASSERT_TRUE(t.Start());
    const std::string file = t.Write("survey.txt", kDelimited);
    std::vector<unsigned> active;
    COstrinDoc* doc = OpenWithWizard(t, file, [&](Steps& s) {
        // The flag is read while the wizard is open and compared after it. The list must hold
        // exactly one 0, which also proves that the walk ran, and once.
        active.push_back(GetActiveFlag());
        EXPECT_EQ(s.sheet->windowTitle(), "Import assistant ");
        EXPECT_FALSE(s.Button(PropertySheet::kHelp)->isVisible());
        // Step 1: every line, numbered.
        CListWizardView* lines = s.Preview();
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(lines->RowsShown(), 6);
        EXPECT_EQ(lines->GetColumnTitle(0), "Row");
        EXPECT_EQ(lines->GetColumnTitle(1), "File Data");
        EXPECT_EQ(lines->DrawnRow(0), "   1 Survey 12 points");
        EXPECT_TRUE(s.Get<QRadioButton>(CUserAsciiWizardPage1::IDC_FREE)->isChecked());
        EXPECT_TRUE(s.Button(PropertySheet::kBack)->isEnabled());
        s.Type(CUserAsciiWizardPage1::IDC_KEY_WORDS, "PT;");
        // Three of the six lines hold the key word. It is cut from the text shown, and the rows
        // are numbered afresh: the second line of the file is row 1 now.
        EXPECT_EQ(lines->RowsShown(), 3);
        EXPECT_EQ(lines->DrawnRow(0), "   1 P1;1000.000;2000.000;10.5");
        EXPECT_EQ(s.Get<QLineEdit>(CUserAsciiWizardPage1::IDC_END)->text(), "3");
        s.Snapshot("ostrin_wizard_step1");
        s.Next();

        // Step 2: semicolon and comma at first, the fields in columns.
        EXPECT_EQ(s.sheet->ActiveIndex(), 1);
        EXPECT_TRUE(s.Get<QCheckBox>(CUserAsciiWizardPage2::IDC_SEMICOLON)->isChecked());
        EXPECT_TRUE(s.Get<QCheckBox>(CUserAsciiWizardPage2::IDC_COMMA)->isChecked());
        CListWizardView* fields = s.Preview();
        // The longest fields decide: "P1" 2, "1000.000" 8, "2000.000" 8 and "12.25" 5. The shorter
        // "10.5" is therefore filled up to five characters and the blank cell.
        EXPECT_EQ(fields->Columns().Widths(), (std::vector<int>{2, 8, 8, 5}));
        EXPECT_EQ(fields->DrawnRow(0), "P1 1000.000 2000.000 10.5  ");
        s.Snapshot("ostrin_wizard_step2_delimited");
        s.Next();

        // Step 3: Next waits for both plan coordinates.
        EXPECT_EQ(s.sheet->ActiveIndex(), 2);
        EXPECT_FALSE(s.NextEnabled());
        EXPECT_TRUE(s.Choose(0, CListWizardMenu::ID_POINT_ID));
        EXPECT_TRUE(s.Choose(1, CListWizardMenu::ID_X));
        // One plan coordinate alone is not enough. The point id does not count here, and the
        // height added later is optional once X and Y are set.
        EXPECT_FALSE(s.NextEnabled());
        EXPECT_FALSE(s.Choose(3, CListWizardMenu::ID_X));  // X is taken: grayed
        EXPECT_TRUE(s.Choose(2, CListWizardMenu::ID_Y));
        EXPECT_TRUE(s.NextEnabled());
        EXPECT_TRUE(s.Choose(3, CListWizardMenu::ID_H));
        CListWizardView* titled = s.Preview();
        EXPECT_EQ(titled->GetColumnTitle(0), "Point Id");
        EXPECT_EQ(titled->GetColumnTitle(3), "H");
        EXPECT_EQ(s.Get<QComboBox>(CUserAsciiWizardPage3::IDC_UNIT)->currentText(), "Meters");
        s.Snapshot("ostrin_wizard_step3");
        s.Next();

        // Step 4: the name, then Finish.
        EXPECT_EQ(s.sheet->ActiveIndex(), 3);
        // Compares the pointers: it is the same widget and not a copy, so the titles given in step
        // 3 come along with it.
        EXPECT_EQ(s.Preview(), titled);  // step 3's preview, borrowed
        s.Type(CUserAsciiWizardPage4::IDC_NAME, "  Survey  ");
        s.Snapshot("ostrin_wizard_step4");
        s.Button(PropertySheet::kFinish)->click();
    });
    EXPECT_EQ(active, std::vector<unsigned>{0});
    EXPECT_EQ(GetActiveFlag(), 1u);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Ids(doc), (std::vector<std::string>{"P1", "P2", "P3"}));
    const auto& rows = doc->DataManager().rows;
    // The column titled X ends up as north, so 1000 is the north value and 2000 the east one.
    EXPECT_DOUBLE_EQ(rows[0].north, 1000.0);
    EXPECT_DOUBLE_EQ(rows[2].height, 12.25);
    EXPECT_EQ(rows[0].kind, ostrin::kKindAll);
    // Row 0 and column 0 of the grid are headings, so the first point id stands at 1, 1.
    EXPECT_EQ(t.ViewOf(doc)->Grid().GetItemText(1, 1), "P1");

    // The template file holds the template by its keys.
    const std::string tpl = t.app->TemplateFilePath();
    // The default "<missing>" cannot be mistaken for a stored value, so an absent key differs from
    // an empty or zero one.
    auto key = [&](const char* k) {
        return platform::GetProfileString(tpl, "Template_Survey", k, "<missing>");
    };
    // Names in the list are each followed by a comma, the last one too. The spaces typed around
    // the name are gone, here and in the section name.
    EXPECT_EQ(platform::GetProfileString(tpl, "Template_List", "List", ""), "Survey,");
    EXPECT_EQ(key("Unit"), "1");
    // Lines are counted from 0 here, while the wizard's field shows them from 1. MaxLine is the
    // count of all six lines, not of the three with the key word.
    EXPECT_EQ(key("StartLine"), "0");
    EXPECT_EQ(key("MaxLine"), "6");
    // The key is spelled like this in the template file, so the lookup has to match it letter by
    // letter.
    EXPECT_EQ(key("IngnoreEndLine"), "0");
    EXPECT_EQ(key("Separator"), ",;");
    EXPECT_EQ(key("ColCount"), "4");
    EXPECT_EQ(key("ColType1"), "2");
    EXPECT_EQ(key("ColPos1"), "1");
    // A delimited column is stored with width 0, as separators bound it. Fixed columns carry their
    // characters there, such as 8 or 9.
    EXPECT_EQ(key("ColWidth1"), "0");
    EXPECT_EQ(key("ColType3"), "4");
    EXPECT_EQ(key("KeyWords"), "PT;");
    // The last used name goes into the settings file, not into the template file with the template
    // itself.
    EXPECT_EQ(
        platform::GetProfileString(t.app->SettingsFile(), "LastUsedData", "LastUsedTemplate", ""),
        "Survey");

    // Opened again with the template: the same rows, no wizard.
    t.app->m_strSelectedTemplate = "Survey";
    COstrinDoc* again = t.Open(file, 3);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Ids(again), Ids(doc));
    EXPECT_DOUBLE_EQ(again->DataManager().rows[1].east, rows[1].east);
}

// The grid's point id, N, E and H of each line.
std::vector<std::string> GridPoints(ostrin_test::Editor& t, COstrinDoc* doc) {
    std::vector<std::string> out;
    const auto& grid = t.ViewOf(doc)->Grid();
    // Starts at 1 in both directions to pass over the headings. A space follows each value, so an
    // empty cell still leaves its mark in the line.
    for (int r = 1; r < grid.GetRowCount(); ++r) {
        std::string line;
        for (int c = 1; c <= 4; ++c) line += platform::ui::ToBytes(grid.GetItemText(r, c)) + " ";
        out.push_back(line);
    }
    return out;
}

TEST(OstrinImportWizard, EmptyFieldsImportAsTheDelimitedPreviewShowsThem) {
    ostrin_test::Editor t;
    ASSERT_TRUE(t.Start());
    const std::string file = t.Write("gaps.txt", "P1;;1000;2000;50\r\nP2;;1010;2010;51\r\n");
    const std::vector<std::string> points = {"P1 1000.000 2000.000 50.000 ",
                                             "P2 1010.000 2010.000 51.000 "};
    const std::string tpl = t.app->TemplateFilePath();
    struct Walk {
        const char* name;
        // The first walk must be the one without a name: it checks that no template file exists,
        // and the named walks after it create one.
        bool runs_as_one;
    } walks[] = {{"", false}, {"Gaps", false}, {"Runs", true}};
    int walked = 0;
    for (const auto& w : walks) {
        COstrinDoc* doc = OpenWithWizard(t, file, [&](Steps& s) {
            // Counts the walks, since expectations inside a callback that did not run would pass
            // unnoticed.
            ++walked;
            s.Next();
            if (w.runs_as_one) s.Get<QCheckBox>(CUserAsciiWizardPage2::IDC_CONSECUTIVE)->click();
            // Unchecked, the empty field is a column of its own.
            const int first = w.runs_as_one ? 1 : 2;
            // "P1;;1000;2000;50" has five fields, so the coordinates start at column 2 and the
            // count is 5. With runs of separators taken as one they start at 1 and the count is 4.
            EXPECT_EQ(s.Preview()->Columns().Count(), first + 3) << w.name;
            s.Next();
            s.Choose(0, CListWizardMenu::ID_POINT_ID);
            s.Choose(first, CListWizardMenu::ID_X);
            s.Choose(first + 1, CListWizardMenu::ID_Y);
            s.Choose(first + 2, CListWizardMenu::ID_H);
            s.Next();
            s.Type(CUserAsciiWizardPage4::IDC_NAME, QString::fromLatin1(w.name));
            s.Button(PropertySheet::kFinish)->click();
        });
        ASSERT_NE(doc, nullptr) << w.name;
        EXPECT_EQ(GridPoints(t, doc), points) << w.name;
        if (!*w.name) {
            EXPECT_FALSE(platform::ReadFile(tpl));
            continue;
        }
        // The key only for the template that keeps empty fields; opened again, the same rows.
        EXPECT_EQ(platform::GetProfileString(tpl, std::string("Template_") + w.name,
                                             "KeepEmptyFields", "<missing>"),
                  w.runs_as_one ? "<missing>" : "1");
        t.app->m_strSelectedTemplate = w.name;
        COstrinDoc* again = t.Open(file, 3);
        ASSERT_NE(again, nullptr) << w.name;
        EXPECT_EQ(GridPoints(t, again), points) << w.name;
    }
    EXPECT_EQ(walked, 3);
}

TEST(OstrinImportWizard, FixedWidthColumnsSetWithTheMouseImportWithoutAName) {
    ostrin_test::Editor t;
    ASSERT_TRUE(t.Start());
    // The fields are padded to 8, 9 and 10 characters and the height takes 5, so a full line has
    // 32. The last point has a blank height, which its row must survive.
    std::string text;
    for (const auto& [id, x, y, h] :
         std::vector<std::array<const char*, 4>>{{"P1", "1000.00", "2000.00", "10.50"},
                                                 {"P2", "1010.00", "2010.00", "11.00"},
                                                 {"P3", "1020.00", "2020.00", ""}})
        text += platform::CFormat("%-8s%-9s%-10s%s\n", id, x, y, h);
    const std::string file = t.Write("fixed.txt", text);
    COstrinDoc* doc = OpenWithWizard(t, file, [&](Steps& s) {
        s.Get<QRadioButton>(CUserAsciiWizardPage1::IDC_FIXED)->click();
        s.Next();
        CListWizardView* view = s.Preview();
        EXPECT_FALSE(s.Get<QCheckBox>(CUserAsciiWizardPage2::IDC_TAB)->isVisible());
        EXPECT_TRUE(view->BoundaryEditing());
        EXPECT_EQ(view->Columns().Widths(), std::vector<int>{32});
        QWidget* rows = view->viewport();
        // The clicks cut 32 into 8, 9, 3, 7 and 5. The one at 20 is wrong on purpose, and the
        // double-click after the loop removes it: 3 + 7 = 10.
        for (int p : {8, 17, 20, 27})
            QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(view->XOfPosition(p), 4));
        QTest::mouseDClick(rows, Qt::LeftButton, {}, QPoint(view->XOfPosition(20), 4));
        EXPECT_EQ(view->Columns().Widths(), (std::vector<int>{8, 9, 10, 5}));
        s.Snapshot("ostrin_wizard_step2_fixed");
        s.Next();
        const auto& cols = s.sheet->Descriptor().columns;
        // Type, start and width of each column, the types still unassigned. The starts are running
        // sums of the widths: 0, 8, 8 + 9 = 17, 17 + 10 = 27.
        EXPECT_EQ(cols, (ostrin::Columns{{0, 0, 8}, {0, 8, 9}, {0, 17, 10}, {0, 27, 5}}));
        // A fixed layout has no separators, although semicolon and comma are checked at first for
        // a delimited one.
        EXPECT_EQ(s.sheet->Descriptor().separators, "");
        s.Choose(0, CListWizardMenu::ID_POINT_ID);
        s.Choose(1, CListWizardMenu::ID_X);
        s.Choose(2, CListWizardMenu::ID_Y);
        s.Choose(3, CListWizardMenu::ID_H);
        s.Snapshot("ostrin_wizard_step3_fixed");
        s.Next();
        s.Button(PropertySheet::kFinish)->click();  // no name: nothing is stored
    });
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Ids(doc), (std::vector<std::string>{"P1", "P2", "P3"}));
    const auto& rows = doc->DataManager().rows;
    EXPECT_DOUBLE_EQ(rows[1].east, 2010.0);
    EXPECT_DOUBLE_EQ(rows[0].height, 10.5);
    EXPECT_EQ(rows[2].kind, ostrin::kKindEastNorth);  // its height column is blank
    // Finishing without a name imports the points but does not even create the template file.
    EXPECT_FALSE(platform::ReadFile(t.app->TemplateFilePath()));
}

TEST(OstrinImportWizard, AColumnMergedAwayInStepTwoGivesItsMeaningBackInStepThree) {
    ostrin_test::Editor t;
    ASSERT_TRUE(t.Start());
    const std::string file = t.Write(
        "fixed.txt", "P1      1000.00  2000.00   10.50\nP2      1010.00  2010.00   11.00\n");
    ostrin::UserAsciiFile d;
    CUserAsciiWizardSheet sheet(nullptr, &d, t.app->TemplateFilePath());
    // The file is loaded before the sheet is shown; the handler set up next does its work inside
    // DoModal at the end of the test.
    ASSERT_TRUE(sheet.LoadFile(file));
    OnModal<CUserAsciiWizardSheet>([&](CUserAsciiWizardSheet& sh) {
        Steps s(&sh);
        s.Get<QRadioButton>(CUserAsciiWizardPage1::IDC_FIXED)->click();
        s.Next();
        // Cuts the 32 characters into 8, 9, 10 and 5, one column for each meaning assigned in step
        // 3.
        for (int p : {8, 17, 27})
            QTest::mouseClick(s.Preview()->viewport(), Qt::LeftButton, {},
                              QPoint(s.Preview()->XOfPosition(p), 4));
        s.Next();
        EXPECT_TRUE(s.Choose(0, CListWizardMenu::ID_POINT_ID));
        EXPECT_TRUE(s.Choose(1, CListWizardMenu::ID_X));
        EXPECT_TRUE(s.Choose(2, CListWizardMenu::ID_Y));
        EXPECT_TRUE(s.Choose(3, CListWizardMenu::ID_H));
        s.Back();
        // The X column merged into the Y column after it: no column holds X any more.
        CListWizardView* fixed = s.Preview();
        QTest::mouseDClick(fixed->viewport(), Qt::LeftButton, {},
                           QPoint(fixed->XOfPosition(17), 4));
        // The double-click at 17 joins the columns of 9 and 10 into one of 19. The joined column
        // keeps the meaning of its right part, so the title below is "Y".
        EXPECT_EQ(fixed->Columns().Count(), 3);
        s.Next();
        EXPECT_EQ(s.Preview()->GetColumnTitle(1), "Y");
        // Y alone is left of the plan coordinates, so Next is held back again although this step
        // had been complete before going back.
        EXPECT_FALSE(s.NextEnabled());
        // The first column changes from Point Id to X. With Y still in place both coordinates are
        // there and Next is released.
        EXPECT_TRUE(s.Choose(0, CListWizardMenu::ID_X));   // X is free again
        EXPECT_FALSE(s.Choose(2, CListWizardMenu::ID_H));  // H still is not
        EXPECT_TRUE(s.NextEnabled());
        s.Button(PropertySheet::kCancel)->click();
    });
    EXPECT_EQ(sheet.DoModal(), ostrin::kWizardCancel);
}

TEST(OstrinImportWizard, CancelAndBackOnTheFirstStepLeaveEverythingAsItWas) {
    ostrin_test::Editor t;
    ASSERT_TRUE(t.Start());
    ostrin::TemplateList list = ostrin::LoadTemplateList(t.app->TemplateFilePath());
    ostrin::UserAsciiFile old;
    old.name = "Old";
    old.separators = ",";
    // Writes a template first, so that there is a file whose bytes can be compared after the
    // wizard has been left.
    ASSERT_TRUE(ostrin::WriteTemplate(list, old));
    const auto tpl = platform::ReadFile(t.app->TemplateFilePath());
    const std::string file = t.Write("survey.txt", kDelimited);
    EXPECT_EQ(OpenWithWizard(t, file,
                             [](Steps& s) {
                                 // Cancels from step 3, after the first two steps have already
                                 // filled in the description, so there is something that must not
                                 // be stored.
                                 s.Next();
                                 s.Next();
                                 s.Button(PropertySheet::kCancel)->click();
                             }),
              nullptr);
    // Back on the first step returns to the open dialog, which OpenWithWizard then cancels, so no
    // document comes out.
    EXPECT_EQ(OpenWithWizard(t, file, [](Steps& s) { s.Back(); }), nullptr);
    EXPECT_EQ(platform::ReadFile(t.app->TemplateFilePath()), tpl);
    EXPECT_TRUE(t.app->DocumentTemplate()->GetDocuments().empty());
    // The flag is back at 1 after both ways out, not just after Finish.
    EXPECT_EQ(GetActiveFlag(), 1u);

    // The wizard alone: Back on step 1 answers 678, Cancel 2.
    ostrin::UserAsciiFile d;
    for (const int expected : {678, 2}) {
        CUserAsciiWizardSheet sheet(nullptr, &d, t.app->TemplateFilePath());
        ASSERT_TRUE(sheet.LoadFile(file));
        OnModal<CUserAsciiWizardSheet>([expected](CUserAsciiWizardSheet& s) {
            s.Button(expected == 678 ? PropertySheet::kBack : PropertySheet::kCancel)->click();
        });
        EXPECT_EQ(sheet.DoModal(), expected);
    }
}

TEST(OstrinImportWizard, AnOverwriteAsksAndAFailedWriteKeepsStepFour) {
    ostrin_test::Editor t;
    ASSERT_TRUE(t.Start());
    ostrin::TemplateList list = ostrin::LoadTemplateList(t.app->TemplateFilePath());
    ostrin::UserAsciiFile old;
    old.name = "Survey";
    // The old template differs from the one to come in separators, columns and letter case, so the
    // checks at the end can tell which of them is stored.
    old.separators = " ";
    old.columns = {{ostrin::kColHeight, 0, 0}};
    ASSERT_TRUE(ostrin::WriteTemplate(list, old));
    const auto tpl = platform::ReadFile(t.app->TemplateFilePath());
    const std::string file = t.Write("survey.txt", kDelimited);
    ostrin::UserAsciiFile d;
    CUserAsciiWizardSheet sheet(nullptr, &d, t.app->TemplateFilePath());
    ASSERT_TRUE(sheet.LoadFile(file));
    OnModal<CUserAsciiWizardSheet>([&](CUserAsciiWizardSheet& sh) {
        Steps s(&sh);
        s.Next();
        s.Next();
        // A height alone is enough to leave step 3, so this short walk needs no plan coordinates.
        s.Choose(2, CListWizardMenu::ID_H);
        s.Next();
        // Characters a template name cannot hold are not taken.
        s.Type(CUserAsciiWizardPage4::IDC_NAME, "sur[v]e,y=");
        // Brackets, comma and equals sign are dropped and the other letters are kept. The result
        // differs from "Survey" in case alone, and that still counts as the same name.
        EXPECT_EQ(s.Get<QLineEdit>(CUserAsciiWizardPage4::IDC_NAME)->text(), "survey");
        // The answer is queued before the click, because the question is modal and blocks until it
        // is answered. Cancel keeps step 4 open.
        t.boxes.Answer(platform::IDCANCEL);
        s.Button(PropertySheet::kFinish)->click();
        EXPECT_EQ(sh.ActiveIndex(), 3);
        {
            // While this object lives, a file cannot grow beyond 64 bytes, so the write fails
            // after the user has agreed. The limit ends with the block, before the last attempt.
            const platform::testing::FileSizeLimit limit(64);
            t.boxes.Answer(platform::IDOK);
            s.Button(PropertySheet::kFinish)->click();
        }
        EXPECT_EQ(sh.ActiveIndex(), 3);  // the write failed: the step keeps what was entered
        EXPECT_EQ(s.Get<QLineEdit>(CUserAsciiWizardPage4::IDC_NAME)->text(), "survey");
        // The stored file is the same byte for byte, so a failed write has not cut off or emptied
        // the old template.
        EXPECT_EQ(platform::ReadFile(t.app->TemplateFilePath()), tpl);
        t.boxes.Answer(platform::IDOK);
        s.Button(PropertySheet::kFinish)->click();
    });
    EXPECT_EQ(sheet.DoModal(), ostrin::kWizardFinish);
    // The failed write says so, naming the file.
    EXPECT_EQ(t.BoxIds(),
              (std::vector<unsigned>{61539, 61539, ostrin::IDS_TEMPLATE_NOT_STORED, 61539}));
    // Four boxes came: the question answered with Cancel, the question answered with OK, this
    // message, and the question once more for the attempt that succeeded.
    EXPECT_EQ(t.boxes.Shown()[2].text,
              "The template cannot be stored in " + t.app->TemplateFilePath() + ".");
    const ostrin::TemplateList after = ostrin::LoadTemplateList(t.app->TemplateFilePath());
    // The new name replaces the old one in the list instead of standing beside it, with the case
    // typed last.
    EXPECT_EQ(after.names, std::vector<std::string>{"survey"});
    ostrin::UserAsciiFile back;
    ASSERT_TRUE(ostrin::ReadTemplate(after, "survey", back));
    EXPECT_EQ(back.separators, ",;");
    // No key word was set here, so "PT" is a field too: "PT;P1;1000.000;2000.000;10.5" makes five
    // columns, with the height at index 2.
    EXPECT_EQ(back.columns.size(), 5u);
    EXPECT_EQ(back.columns[2].type, ostrin::kColHeight);
}

// Without the template folder (an installation install-data has not completed) Finish with a
// name says which folder is missing and stays on step 4; once the folder is there it stores.
TEST(OstrinImportWizard, FinishWithoutTheTemplateFolderNamesIt) {
    ostrin_test::Editor t;
    ASSERT_TRUE(t.Start());
    const std::string folder = platform::DirName(t.app->TemplateFilePath());
    // This call removes a directory just when it is empty, and answers false when there was none,
    // so the check also proves that the folder existed.
    ASSERT_TRUE(std::filesystem::remove(folder));
    const std::string file = t.Write("survey.txt", kDelimited);
    ostrin::UserAsciiFile d;
    CUserAsciiWizardSheet sheet(nullptr, &d, t.app->TemplateFilePath());
    ASSERT_TRUE(sheet.LoadFile(file));
    OnModal<CUserAsciiWizardSheet>([&](CUserAsciiWizardSheet& sh) {
        Steps s(&sh);
        s.Next();
        s.Next();
        s.Choose(2, CListWizardMenu::ID_H);
        s.Next();
        s.Type(CUserAsciiWizardPage4::IDC_NAME, "Survey");
        s.Button(PropertySheet::kFinish)->click();
        EXPECT_EQ(sh.ActiveIndex(), 3);
        // Creating the folder while the wizard stays open shows that the next Finish looks again
        // and that the name typed before is still there.
        ASSERT_TRUE(platform::MakeDirs(folder));
        s.Button(PropertySheet::kFinish)->click();
    });
    EXPECT_EQ(sheet.DoModal(), ostrin::kWizardFinish);
    // One box in all: the second Finish stores without a question, since there is no template of
    // that name to overwrite.
    ASSERT_EQ(t.boxes.Shown().size(), 1u);
    EXPECT_EQ(t.boxes.Shown()[0].text, "The template cannot be stored: the folder " + folder +
                                           " is missing.\nRun install-data to lay it out.");
    EXPECT_EQ(ostrin::LoadTemplateList(t.app->TemplateFilePath()).names,
              std::vector<std::string>{"Survey"});
}

TEST(OstrinImportWizard, StepsFollowWhatTheUserChanges) {
    ostrin_test::Editor t;
    ASSERT_TRUE(t.Start());
    std::string text;
    // A hundred lines such as "L10|10|20". The bar is not among the separators checked at first,
    // so step 2 has something to set.
    for (int i = 1; i <= 100; ++i) text += platform::CFormat("L%d|%d|%d\n", i, i, 2 * i);
    const std::string file = t.Write("lines.txt", text);
    ostrin::UserAsciiFile d;
    CUserAsciiWizardSheet sheet(nullptr, &d, t.app->TemplateFilePath());
    ASSERT_TRUE(sheet.LoadFile(file));
    OnModal<CUserAsciiWizardSheet>([&](CUserAsciiWizardSheet& sh) {
        Steps s(&sh);
        // Step 1: the range; values outside it change nothing; unknown key words come back.
        s.Type(CUserAsciiWizardPage1::IDC_START, "10");
        s.Type(CUserAsciiWizardPage1::IDC_END, "90");
        CListWizardView* lines = s.Preview();
        // Both ends count: 90 - 10 + 1 = 81 rows. Without key words the rows keep their numbers in
        // the file, so the first one shown is 10.
        EXPECT_EQ(lines->RowsShown(), 81);
        EXPECT_EQ(lines->DrawnRow(0), "  10 L10|10|20");
        // 0 lies before the first line and 95 after the end at 90. Both are pasted whole, so no
        // shorter number in between can be taken as valid.
        s.Paste(CUserAsciiWizardPage1::IDC_START, "0");
        s.Paste(CUserAsciiWizardPage1::IDC_START, "95");
        EXPECT_EQ(lines->RowsShown(), 81);
        // The field keeps the text entered although the range has not taken it over; the rows
        // still start at 10.
        EXPECT_EQ(s.Get<QLineEdit>(CUserAsciiWizardPage1::IDC_START)->text(), "95");
        s.Type(CUserAsciiWizardPage1::IDC_END, "95");  // 9 lies below the start: ignored
        // The end moves to 95 while the start is still the last valid one: 95 - 10 + 1 = 86.
        EXPECT_EQ(lines->RowsShown(), 86);
        EXPECT_EQ(lines->DrawnRow(85), "  95 L95|95|190");
        QTest::keyClicks(s.Get<QLineEdit>(CUserAsciiWizardPage1::IDC_KEY_WORDS), "Q");
        // No line holds a "Q". Taking it would leave no rows, so the field goes back to its empty
        // text and the preview stays.
        EXPECT_EQ(s.Get<QLineEdit>(CUserAsciiWizardPage1::IDC_KEY_WORDS)->text(), "");
        EXPECT_EQ(lines->RowsShown(), 86);
        s.Next();
        EXPECT_EQ(sh.Descriptor().start_line, 9);
        EXPECT_EQ(sh.Descriptor().end_lines_to_ignore, 5);

        // Step 2: "Other" takes what the boxes leave of the five separators.
        auto* other = s.Get<QLineEdit>(CUserAsciiWizardPage2::IDC_OTHER_TEXT);
        s.Get<QCheckBox>(CUserAsciiWizardPage2::IDC_TAB)->click();
        s.Get<QCheckBox>(CUserAsciiWizardPage2::IDC_SPACE)->click();
        // Five separators are allowed in all and four boxes are checked, so one is left.
        // Unchecking comma and semicolon below raises it to three, enough for "|#:".
        EXPECT_EQ(other->maxLength(), 1);  // tab, semicolon, comma, space
        s.Get<QCheckBox>(CUserAsciiWizardPage2::IDC_COMMA)->click();
        s.Get<QCheckBox>(CUserAsciiWizardPage2::IDC_SEMICOLON)->click();
        s.Type(CUserAsciiWizardPage2::IDC_OTHER_TEXT, "|#:");
        EXPECT_EQ(other->text(), "|#:");
        // The checked boxes come first, tab and space, then the typed characters in their order.
        EXPECT_EQ(sh.Descriptor().separators, "\t |#:");
        // Lines such as "L1|1|2" hold none of the other separators, so the bar alone makes the
        // three columns.
        EXPECT_EQ(s.Preview()->Columns().Count(), 3);
        s.Paste(CUserAsciiWizardPage2::IDC_OTHER_TEXT, QString::fromUtf8("\xc3\xa4"));
        EXPECT_EQ(t.BoxIds(), std::vector<unsigned>{61667});
        EXPECT_EQ(t.boxes.Shown().back().text, "Error delimiter \"\xc3\xa4\"");
        // The refused text is cleared and its box unchecked, so no part of it stays behind as a
        // separator.
        EXPECT_EQ(other->text(), "");
        EXPECT_FALSE(s.Get<QCheckBox>(CUserAsciiWizardPage2::IDC_OTHER)->isChecked());
        // A character the file's code page lacks is refused too, not taken as '?'.
        s.Paste(CUserAsciiWizardPage2::IDC_OTHER_TEXT, QString::fromUtf8("\xe2\x86\x92"));
        EXPECT_EQ(t.BoxIds(), (std::vector<unsigned>{61667, 61667}));
        EXPECT_EQ(t.boxes.Shown().back().text, "Error delimiter \"\xe2\x86\x92\"");
        EXPECT_EQ(other->text(), "");
        // Typing is enough to bring "Other" back into use after the refusal had unchecked it; the
        // columns in step 3 depend on it.
        s.Type(CUserAsciiWizardPage2::IDC_OTHER_TEXT, "|");
        s.Next();

        // Step 3: X alone holds Next back, H alone lets it go; Delete all clears.
        EXPECT_TRUE(s.Choose(1, CListWizardMenu::ID_X));
        EXPECT_FALSE(s.NextEnabled());
        // A double-click in step 3 takes the meaning from the column, in contrast to step 2, where
        // it merges columns. The title falls back to the column's number.
        QTest::mouseDClick(s.Preview()->viewport(), Qt::LeftButton, {},
                           QPoint(s.Preview()->Columns().PixelStart(1) + 3, 4));
        EXPECT_EQ(sh.Descriptor().columns[1].type, ostrin::kColUnassigned);
        EXPECT_EQ(s.Preview()->GetColumnTitle(1), "1");
        EXPECT_TRUE(s.Choose(2, CListWizardMenu::ID_H));
        EXPECT_TRUE(s.NextEnabled());
        // The command clears every column, so it can be chosen over column 0 although the height
        // was given to column 2. The H entry is free again afterwards.
        EXPECT_TRUE(s.Choose(0, CListWizardMenu::ID_DELETE_ALL));
        EXPECT_FALSE(s.NextEnabled());
        EXPECT_TRUE(s.Choose(1, CListWizardMenu::ID_H));
        s.Get<QComboBox>(CUserAsciiWizardPage3::IDC_UNIT)->setCurrentIndex(1);
        // The stored unit is the list index plus one: "Meters" at index 0 was stored as 1 in the
        // first wizard test, and index 1 gives 2.
        EXPECT_EQ(sh.Descriptor().unit, 2);

        // Back to step 1, where the fixed layout empties the columns.
        s.Back();
        s.Back();
        s.Get<QRadioButton>(CUserAsciiWizardPage1::IDC_FIXED)->click();
        // Columns found by separators have no meaning in a fixed layout, so the change of layout
        // drops them together with their types.
        EXPECT_TRUE(sh.Descriptor().columns.empty());
        s.Button(PropertySheet::kCancel)->click();
    });
    EXPECT_EQ(sheet.DoModal(), ostrin::kWizardCancel);
}

TEST(OstrinImportWizard, FilesItCannotShowAreRefusedAndOddBytesShow) {
    ostrin_test::Editor t;
    ASSERT_TRUE(t.Start());
    ostrin::UserAsciiFile d;
    // Two refused files: one with nothing but blanks and line ends, and one with a single line of
    // 40000 characters. No handler is set up, as no wizard may open for them.
    for (const std::string& bytes : {std::string("  \r\n\t\r\n"), std::string(40000, 'x')}) {
        EXPECT_EQ(t.app->RunImportWizard(t.Write("bad.txt", bytes), d), ostrin::kWizardCancel);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_EQ(t.app->RunImportWizard(t.dir.File("missing.txt"), d), ostrin::kWizardCancel);

    // NULs and bytes above 127 take one cell each; an empty file shows an empty wizard that
    // cannot be finished.
    for (const std::string& bytes : {std::string("a\0b\xE9;1\n", 7), std::string()}) {
        CUserAsciiWizardSheet sheet(nullptr, &d, t.app->TemplateFilePath());
        // A file of no bytes is loaded, in contrast to the one with nothing but blanks, which is
        // refused above.
        ASSERT_TRUE(sheet.LoadFile(t.Write("odd.txt", bytes)));
        OnModal<CUserAsciiWizardSheet>([&](CUserAsciiWizardSheet& sh) {
            Steps s(&sh);
            if (!bytes.empty()) {
                // Twelve cells: four for the row number, one blank, six for the bytes of the line
                // and one blank at the end.
                EXPECT_EQ(s.Preview()->DrawnRow(0), std::string("   1 a\0b\xE9;1 ", 12));
            }
            // Forces the drawing to happen now, so that painting the odd bytes or the empty
            // preview is part of the test.
            s.sheet->repaint();
            s.Next();
            s.Next();
            EXPECT_EQ(sh.ActiveIndex(), 2);
            if (bytes.empty()) {
                // With no line there is no column to give a meaning to, so the wizard gets as far
                // as step 3 and stops there.
                EXPECT_FALSE(s.NextEnabled());
            }
            s.Button(PropertySheet::kCancel)->click();
        });
        EXPECT_EQ(sheet.DoModal(), ostrin::kWizardCancel);
    }
}

}  // namespace
