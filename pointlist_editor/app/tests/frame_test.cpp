// The main frame as the user meets it: menus 128 and 129, tool bar 128 and the grid's pop-up
// menu with their texts, keys, ids and order; the commands' states following the document and
// the grid; the status bar's panes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "platform/ui/control_id.h"
#include "platform/ui/stock_glyphs.h"
#include "pointlist_editor/app/tests/app_fixture.h"

namespace {

using ostrin_test::Point;

// Each entry as "text|key|id", a separator as "-", the menus as "title: entries".
std::vector<std::string> Flatten(const QList<QAction*>& menus) {
    // An entry without a key leaves its middle field empty, so About comes out as
    // "About...||57664". The actions passed in must each carry a menu, since menu() is
    // dereferenced for all of them.
    std::vector<std::string> out;
    for (QAction* menu : menus) {
        std::string line = menu->text().toStdString() + ":";
        for (QAction* a : menu->menu()->actions()) {
            // Tested first, so that a separator becomes a bare dash and not an entry with empty
            // fields.
            if (a->isSeparator()) {
                line += " -";
                continue;
            }
            // PortableText spells keys the same on every platform and in every language.
            // shortcut() gives the first key only; a command's further keys are compared through
            // shortcuts() below.
            line += " " + a->text().toStdString() + "|" +
                    a->shortcut().toString(QKeySequence::PortableText).toStdString() + "|" +
                    a->objectName().toStdString();
        }
        out.push_back(line);
    }
    return out;
}

// The order counts: the menus are read once before a document exists and again after NewDocument()
// has swapped in the larger set. The tool bar, pop-up menu and status bar are then read with that
// document open.
TEST(OstrinFrame, MenusToolBarAndPopUpAsTheResourcesHaveThem) {
    ostrin_test::Editor t;
    ASSERT_TRUE(t.Start());
    CMainFrame* frame = t.app->MainFrame();
    EXPECT_EQ(Flatten(frame->menuBar()->actions()),
              (std::vector<std::string>{
                  "(&F)File: (&N)New file|Ctrl+N|57600 (&O)Open\u2026|Ctrl+O|57601 - "
                  "Print Setup...||57606 - Recent files||57616",
                  "View: ToolBar||59392 StatusBar||59393",
                  "Help: About...||57664",
              }));
    t.NewDocument();
    // Stops here when the menus did not change, as the comparison that follows would then be made
    // against the wrong set.
    ASSERT_EQ(frame->GetShownMenu(), 129);
    EXPECT_EQ(Flatten(frame->menuBar()->actions()),
              (std::vector<std::string>{
                  "(&F)File: (&N)New file|Ctrl+N|57600 (&O)Open\u2026|Ctrl+O|57601 "
                  "(&C)Close||57602 (&S)Save|Ctrl+S|57603 (&A)Save as||57604 - Preview||57609 "
                  "Print...|Ctrl+P|57607 Print Setup...||57606 - Recent files||57616",
                  "Edit: Cut|Ctrl+X|57635 Copy|Ctrl+C|57634 Paste|Ctrl+V|57637 - "
                  "&Insert line||32774 &Delete selected lines||32778",
                  "View: ToolBar||59392 StatusBar||59393",
                  "Option: &Data check||32779 Settings||32776 Column||32786",
                  "(&W)Windows: (&D)Overlay||57650 (&T)Arrange||57651 (&R)Arrange icons||57649",
                  "Help: About...||57664",
              }));
    // The accelerators beside the menus' keys.
    const auto keys = [&](int id) {
        // The whole list in its stored order, so an added, lost or reordered key fails the
        // comparison.
        std::vector<std::string> out;
        for (const QKeySequence& k : frame->Command(id)->shortcuts())
            out.push_back(k.toString(QKeySequence::PortableText).toStdString());
        return out;
    };
    EXPECT_EQ(keys(ostrin::ID_EDIT_CUT), (std::vector<std::string>{"Ctrl+X", "Shift+Del"}));
    EXPECT_EQ(keys(ostrin::ID_EDIT_COPY), (std::vector<std::string>{"Ctrl+C", "Ctrl+Ins"}));
    EXPECT_EQ(keys(ostrin::ID_EDIT_PASTE), (std::vector<std::string>{"Ctrl+V", "Shift+Ins"}));
    // Undo and the two pane commands stand in neither menu set above, so their keys are checked
    // only here.
    EXPECT_EQ(keys(ostrin::ID_EDIT_UNDO), (std::vector<std::string>{"Ctrl+Z", "Alt+Backspace"}));
    EXPECT_EQ(keys(ostrin::ID_NEXT_PANE), std::vector<std::string>{"F6"});
    EXPECT_EQ(keys(ostrin::ID_PREV_PANE), std::vector<std::string>{"Shift+F6"});

    std::vector<int> buttons;
    // A separator is noted as 0, which keeps the grouping of the buttons part of the comparison.
    for (QAction* a : frame->ToolBar()->actions())
        buttons.push_back(a->isSeparator() ? 0 : a->objectName().toInt());
    EXPECT_EQ(buttons, (std::vector<int>{57600, 57601, 57604, 57609, 57607, 0, 57635, 57634, 57637,
                                         0, 32776, 32779, 32786, 0, 57664}));
    for (QAction* a : frame->ToolBar()->actions()) {
        if (a->isSeparator()) continue;
        EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
    }
    // The about button shows the suite's one about glyph.
    EXPECT_EQ(frame->Command(ostrin::ID_APP_ABOUT)->icon().pixmap(16, 16).toImage(),
              platform::ui::stock::About().pixmap(16, 16).toImage());

    // Column has the id 32787 here but 32786 in the Option menu and on the tool bar. A separator
    // would show up as an entry without text and fail the comparison.
    std::vector<std::string> popup;
    for (QAction* a : frame->PopupMenu()->actions())
        popup.push_back(a->text().toStdString() + "|" + a->objectName().toStdString());
    EXPECT_EQ(popup,
              (std::vector<std::string>{"Cut|57635", "Copy|57634", "Paste|57637",
                                        "&Insert line|32774", "&Delete selected lines|32778",
                                        "&Data check|32779", "Settings|32776", "Column|32787"}));
    // The status bar: the message pane, the unit, the resolution and caps lock.
    std::vector<std::string> panes;
    // Direct children only, so a label nested inside another widget of the bar is not taken for a
    // pane.
    for (QLabel* pane : frame->statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        panes.push_back(pane->objectName().toStdString());
    EXPECT_EQ(panes, (std::vector<std::string>{"59143", "59144", "59137"}));
}

TEST(OstrinFrame, CommandStatesFollowTheDocumentAndTheGrid) {
    ostrin_test::Editor t;
    ASSERT_TRUE(t.Start());
    CMainFrame* frame = t.app->MainFrame();
    const auto enabled = [&](int id) {
        // Refreshed before each reading, so the answer reflects the document and selection of this
        // moment and not an earlier update.
        frame->UpdateCommandUI();
        return frame->Command(id)->isEnabled();
    };
    // No document: the application's commands only.
    EXPECT_TRUE(enabled(ostrin::ID_FILE_NEW));
    EXPECT_TRUE(enabled(ostrin::ID_FILE_PRINT_SETUP));
    EXPECT_FALSE(enabled(ostrin::ID_FILE_CLOSE));
    COstrinDoc* doc = t.Open(t.Write("p.qxf", ostrin_test::QxfText({Point("P1", 1, 2, 0, 1)}, 2)));
    COstrinView* view = t.ViewOf(doc);
    ASSERT_NE(view, nullptr);
    // Save waits for a change or a chosen name; Undo never comes.
    EXPECT_FALSE(enabled(ostrin::ID_FILE_SAVE));
    EXPECT_FALSE(enabled(ostrin::ID_EDIT_UNDO));
    EXPECT_TRUE(enabled(ostrin::ID_FILE_SAVE_AS));
    EXPECT_TRUE(enabled(ostrin::ID_INSERT_LINE));
    doc->SetModifiedFlag();
    EXPECT_TRUE(enabled(ostrin::ID_FILE_SAVE));
    // The change is taken back first, so that Save can be enabled below only by the chosen name.
    doc->SetModifiedFlag(false);
    doc->SetSavedUnderChosenName(true);
    EXPECT_TRUE(enabled(ostrin::ID_FILE_SAVE));
    // Delete selected lines while the grid's selection holds a cell.
    EXPECT_TRUE(enabled(ostrin::ID_DELETE_LINES));
    // Four times -1 leaves no cell selected; just after opening, the selection already held one.
    view->Grid().SetSelectedRange(-1, -1, -1, -1);
    EXPECT_FALSE(enabled(ostrin::ID_DELETE_LINES));
    // The tool bar's Settings reaches the view.
    bool shown = false;
    // Set up before the trigger, because the dialog has to be answered while trigger() is still
    // running.
    platform::testing::OnNextModal([&](QWidget* dialog) {
        shown = true;
        dialog->close();
    });
    frame->Command(ostrin::ID_SETTINGS)->trigger();
    EXPECT_TRUE(shown);
    // The pop-up menu's Column, under its own id, reaches the view it was opened over.
    COstrinView* other = t.ViewOf(t.NewDocument());
    ASSERT_NE(other, nullptr);
    // Unticks one column and accepts, which should bring that column's width to 0 in the view that
    // was clicked.
    platform::testing::OnNextModal([](QWidget* dialog) {
        platform::ui::Control<QCheckBox>(dialog, 1004)->setChecked(false);  // N,E
        static_cast<QDialog*>(dialog)->accept();
    });
    // Sent to the first view although the second was opened later, so a command that went to the
    // newest view would show in the widths below.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                            view->mapToGlobal(QPoint(5, 5)));
    // Queued before the event is sent: sendEvent() returns only after the handler has finished, so
    // the menu must be worked from within its own event loop. Closing it afterwards lets that loop
    // end.
    QTimer::singleShot(0, [&] {
        for (QAction* a : frame->PopupMenu()->actions())
            if (a->objectName() == "32787") a->trigger();
        frame->PopupMenu()->close();
    });
    QApplication::sendEvent(view, &click);
    EXPECT_EQ(view->Grid().GetColumnWidth(2), 0);
    // The second view keeps its 150, which shows that the choice stayed with the view under the
    // pop-up menu and was not applied to both.
    EXPECT_EQ(other->Grid().GetColumnWidth(2), 150);
}

}  // namespace
