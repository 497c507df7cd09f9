// The bitmap buttons: the cell each state paints, the commands they send, their enabling.
#include <QCursor>
#include <QEnterEvent>
#include <QGridLayout>
#include <QSignalSpy>

#include "data_exchange/app/frame/button_bitmaps.h"
#include "data_exchange/app/frame/my_tool_bar.h"
#include "data_exchange/app/frame/tests/frame_fixture.h"
#include "data_exchange/app/frame/tool_bar_glyphs.h"
#include "data_exchange/app/frame/tool_tip_button.h"
#include "data_exchange/drivers/tests/test_driver.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/stock_glyphs.h"

namespace {

using Cell = CToolTipRessourceButton::Cell;

// Checks the tool bar's buttons by their pixels and by the commands they send. Pixels brings
// images to one format so that they compare with ==, and ShownCell uses it to find which cell of
// its own bitmap a button is painting, the value most state checks rest on. The two bitmap tests
// need only the application; the others build the frame first, because Button finds its widgets
// there. From then on the mouse, the command's enabled state or a busy driver is changed, and the
// painted cell, the triggered signal or the panes' recorded calls are read.
QImage Pixels(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// What the button shows on the screen, compared with each cell of its bitmap.
int ShownCell(CToolTipRessourceButton& button) {
    // grab() paints the button afresh, so the result follows its present state even if no paint
    // event has run yet.
    const QImage shown = Pixels(button.grab());
    for (int cell = 0; cell < travan::kButtonCells; ++cell) {
        // The cells lie side by side, so a cell's left edge is its index times the width: at 24
        // pixels, cell 2 covers 48 to 71.
        const QImage expected = Pixels(button.Bitmap().copy(
            cell * button.CellWidth(), 0, button.CellWidth(), button.CellHeight()));
        if (shown == expected) return cell;
    }
    // No cell matches; -1 equals no cell index, so the caller's comparison fails.
    return -1;
}

// The glyphs of the tool bar's commands: Move, Copy, Delete, Update.
std::vector<QIcon> ToolBarGlyphs() {
    return {travan::MoveGlyph(), platform::ui::stock::Copy(), travan::DeleteGlyph(),
            travan::UpdateGlyph()};
}

TEST(ButtonBitmaps, EachHoldsFourDistinctCellsOfOneButton) {
    App();
    const std::vector<QIcon> glyphs = ToolBarGlyphs();
    for (size_t id = 0; id < glyphs.size(); ++id) {
        const QPixmap bitmap = travan::LoadButtonBitmap(glyphs[id]);
        // Four cells of 24 by 24 in one row make 96 by 24.
        ASSERT_EQ(bitmap.size(), QSize(96, 24)) << id;
        // Compares each of the six pairs once. ShownCell returns the first match, so two equal
        // cells would make its answer ambiguous.
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b)
                EXPECT_NE(Pixels(bitmap.copy(a * 24, 0, 24, 24)),
                          Pixels(bitmap.copy(b * 24, 0, 24, 24)))
                    << id << " cells " << a << " and " << b;
    }
    // An icon with nothing in it gives a null pixmap and not four empty faces.
    EXPECT_TRUE(travan::LoadButtonBitmap(QIcon()).isNull());
}

TEST(ButtonBitmaps, NormalAndDisabledFacesTakeTheDesktopsButtonColours) {
    App();
    const QPalette saved = QApplication::palette();
    QPalette desktop = saved;
    // Three clearly different colours, so that a face, light edge or dark edge painted with the
    // wrong role is noticed.
    desktop.setColor(QPalette::Button, QColor(0x30, 0x60, 0x30));
    desktop.setColor(QPalette::Light, QColor(0x90, 0xc0, 0x90));
    desktop.setColor(QPalette::Dark, QColor(0x10, 0x20, 0x10));
    QApplication::setPalette(desktop);
    const QImage bitmap = Pixels(travan::LoadButtonBitmap(travan::MoveGlyph()));
    // The palette belongs to the whole application, which other tests share, so it is put back as
    // soon as the bitmap has been painted.
    QApplication::setPalette(saved);
    for (int cell : {Cell::kNormal, Cell::kDisabled}) {
        const int x = cell * 24;
        // One pixel in from the corner is the plain face. The corners themselves belong to the
        // edges: light at the top left, dark at the bottom right, at x 23 of the cell.
        EXPECT_EQ(bitmap.pixelColor(x + 1, 1), desktop.color(QPalette::Button)) << cell;
        EXPECT_EQ(bitmap.pixelColor(x, 0), desktop.color(QPalette::Light)) << cell;
        EXPECT_EQ(bitmap.pixelColor(x + 23, 23), desktop.color(QPalette::Dark)) << cell;
    }
}

class ToolBarTest : public FrameTest {
protected:
    CToolTipRessourceButton& Button(int command) const {
        // Needs a frame made beforehand and the id of one of the four tool bar commands, since the
        // result is dereferenced.
        return *platform::ui::Control<CToolTipRessourceButton>(frame_.get(), command);
    }
    QPoint Middle(const QWidget& w) const { return w.rect().center(); }
};

TEST_F(ToolBarTest, EnabledButtonShowsHoverPressedAndNormalAsTheMouseGoes) {
    MakeFrame();
    ShowActive();
    CToolTipRessourceButton& update = Button(32776);
    ASSERT_TRUE(update.isEnabled());
    QSignalSpy triggered(frame_->Command(32776), &QAction::triggered);

    // Parks the mouse away from the tool bar, so the test starts from a known state wherever the
    // cursor was before.
    QTest::mouseMove(frame_.get(), QPoint(400, 200));
    ASSERT_TRUE(WaitUntil([&] { return !update.IsHover(); }));
    EXPECT_EQ(ShownCell(update), Cell::kNormal);
    QTest::mouseMove(&update, Middle(update));
    ASSERT_TRUE(WaitUntil([&] { return update.IsHover(); }));
    EXPECT_EQ(ShownCell(update), Cell::kHover);
    QTest::mousePress(&update, Qt::LeftButton, {}, Middle(update));
    EXPECT_EQ(ShownCell(update), Cell::kPressed);
    QTest::mouseRelease(&update, Qt::LeftButton, {}, Middle(update));
    // The mouse is still over the button after the release, so it falls back to hover and not to
    // normal.
    EXPECT_EQ(ShownCell(update), Cell::kHover);
    EXPECT_EQ(triggered.count(), 1);  // the button sends its command
    QTest::mouseMove(frame_.get(), QPoint(400, 200));
    ASSERT_TRUE(WaitUntil([&] { return !update.IsHover(); }));
    EXPECT_EQ(ShownCell(update), Cell::kNormal);

    // The idle pass sets the hover state from where the cursor is.
    QCursor::setPos(update.mapToGlobal(Middle(update)));
    // No events are run between moving the cursor and this call, so the hover state has to come
    // from the cursor's position and not from an enter event.
    frame_->ToolBar()->UpdateHoverState();
    EXPECT_TRUE(update.IsHover());
    EXPECT_FALSE(Button(32777).IsHover());
    QCursor::setPos(frame_->mapToGlobal(QPoint(400, 200)));
    frame_->ToolBar()->UpdateHoverState();
    EXPECT_FALSE(update.IsHover());
}

TEST_F(ToolBarTest, DisabledButtonShowsItsFourthCellWhateverTheMouseDoes) {
    MakeFrame();
    ShowActive();
    // Move has no handler in this frame: its command, and so its button, is off.
    CToolTipRessourceButton& move = Button(32778);
    ASSERT_FALSE(frame_->Command(32778)->isEnabled());
    ASSERT_FALSE(move.isEnabled());
    QSignalSpy triggered(frame_->Command(32778), &QAction::triggered);

    EXPECT_EQ(ShownCell(move), Cell::kDisabled);
    QTest::mouseMove(&move, Middle(move));
    QApplication::processEvents();
    EXPECT_EQ(ShownCell(move), Cell::kDisabled);
    QEnterEvent enter(Middle(move), move.mapToGlobal(Middle(move)), move.mapToGlobal(Middle(move)));
    // Hands the enter event straight to the button, so its own handler is tried whatever the
    // platform delivers for the mouse move above.
    QApplication::sendEvent(&move, &enter);
    EXPECT_EQ(ShownCell(move), Cell::kDisabled);
    QTest::mousePress(&move, Qt::LeftButton, {}, Middle(move));
    EXPECT_EQ(ShownCell(move), Cell::kDisabled);
    QTest::mouseRelease(&move, Qt::LeftButton, {}, Middle(move));
    move.SetHover(true);  // as the idle pass would if it thought the cursor was on it
    EXPECT_EQ(ShownCell(move), Cell::kDisabled);
    QTest::mouseMove(frame_.get(), QPoint(400, 200));
    QApplication::processEvents();
    EXPECT_EQ(ShownCell(move), Cell::kDisabled);
    EXPECT_EQ(triggered.count(), 0);

    // The tool bar's idle pass lets no disabled button hover.
    frame_->ToolBar()->UpdateHoverState();
    EXPECT_FALSE(move.IsHover());
}

TEST_F(ToolBarTest, UpdateGoesToTheActivePane) {
    MakeFrame();
    ShowActive();
    // Building the frame already makes the panes refresh, so those calls are dropped before
    // counting.
    Left().calls.clear();
    Right().calls.clear();
    // The left pane is the active view from the start.
    QTest::mouseClick(&Button(32776), Qt::LeftButton);
    // Port 0 goes with the Update command, where the port settings command passes the number of
    // the port it reopens. Exactly one call is allowed.
    EXPECT_EQ(Left().calls, (std::vector<RecordingPane::Call>{{2, 1, 0, "*"}}));
    EXPECT_TRUE(Right().calls.empty());
    EXPECT_FALSE(Left().PortNeedsRefresh(1));  // no port asks again at its first expansion

    Right().setFocus(Qt::MouseFocusReason);
    // The command goes to the active pane, so the click must wait until the focus has really
    // moved.
    ASSERT_TRUE(WaitUntil([&] { return Right().hasFocus(); }));
    Left().calls.clear();
    QTest::mouseClick(&Button(32776), Qt::LeftButton);
    EXPECT_TRUE(Left().calls.empty());
    ASSERT_EQ(Right().calls.size(), 1u);
    EXPECT_EQ(Right().calls[0].mode, 2);
    EXPECT_TRUE(Right().hasFocus());  // the button leaves the focus where it was
}

TEST_F(ToolBarTest, BusyDriverDisablesPortSettingsAndUpdate) {
    MakeFrame();
    // A driver of the document's instrument side runs a transfer.
    auto made = std::make_unique<travan::testing::CTestDriver>();
    // Ownership passes to the document on the next line. The plain pointer stays usable because
    // the document keeps the driver for the rest of the test.
    travan::testing::CTestDriver* driver = made.get();
    document_.Instruments().StoreDriver("COM1", std::move(made));
    driver->SetBusy(true);
    // Enabling is worked out from the driver's state in this call, so it is repeated after each
    // change of the busy flag.
    frame_->UpdateCommandUI();
    EXPECT_FALSE(frame_->Command(32788)->isEnabled());
    EXPECT_FALSE(frame_->Command(32776)->isEnabled());
    EXPECT_FALSE(Button(32776).isEnabled());
    EXPECT_EQ(ShownCell(Button(32776)), Cell::kDisabled);
    driver->SetBusy(false);
    frame_->UpdateCommandUI();
    EXPECT_TRUE(frame_->Command(32788)->isEnabled());
    EXPECT_TRUE(Button(32776).isEnabled());
    EXPECT_EQ(ShownCell(Button(32776)), Cell::kNormal);
}

TEST_F(ToolBarTest, SnapshotOfTheButtonsInTheirFourStates) {
    MakeFrame();
    QWidget sheet;
    sheet.setAutoFillBackground(true);
    // The grid and the buttons are children of the sheet and are deleted with it.
    auto* grid = new QGridLayout(&sheet);
    const std::vector<QIcon> glyphs = ToolBarGlyphs();
    for (int row = 0; row < 4; ++row) {
        // The counter is compared with the Cell values, so these must run from 0 to 3. The normal
        // state needs no step of its own: it is what a new button shows.
        for (int state = 0; state < 4; ++state) {
            auto* button = new CToolTipRessourceButton(&sheet);
            button->SetBitmap(glyphs[size_t(row)]);
            button->setFixedSize(button->CellWidth(), button->CellHeight());
            if (state == Cell::kPressed) button->setDown(true);
            if (state == Cell::kHover) button->SetHover(true);
            if (state == Cell::kDisabled) button->setEnabled(false);
            EXPECT_EQ(button->CurrentCell(), state);
            grid->addWidget(button, row, state);
        }
    }
    // The sheet is never shown, so it has to be fitted to its grid by hand before its picture is
    // taken.
    sheet.adjustSize();
    EXPECT_FALSE(platform::ui::SaveSnapshot(&sheet, "travan_buttons_four_states").isEmpty());
    EXPECT_FALSE(platform::ui::SaveSnapshot(frame_->ToolBar(), "travan_tool_bar").isEmpty());
}

}  // namespace
