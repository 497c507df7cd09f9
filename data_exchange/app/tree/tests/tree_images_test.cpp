/*
 * Checks the tree's icons by their pixels. One test compares three ids with the stock drawings
 * they stand for; the other fills the shared list and compares its first nine slots with a fresh
 * drawing of the id expected in each.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "data_exchange/app/tree/tree_images.h"
#include "platform/testing/qt_app.h"
#include "platform/ui/grid_icon.h"
#include "platform/ui/stock_glyphs.h"

namespace {

// Both sides of a comparison are brought to ARGB32, because images of different formats never
// compare equal in Qt, even when they look alike.
QImage Image(const QIcon& icon) {
    return icon.pixmap(travan::tree::kTreeIconSize)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

QImage TreeImage(int resource_id) {
    return Image(travan::tree::DrawTreeIcon(resource_id));
}

template <typename Draw>
QImage Stock(Draw draw) {
    return platform::ui::DrawOnGrid(travan::tree::kTreeIconSize, draw)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

TEST(TreeImages, FoldersAndDocumentsAreTheStockDrawings) {
    platform::testing::QtApp("travan_tree_tests");
    EXPECT_EQ(TreeImage(170), Stock([](QPainter& p) { platform::ui::DrawFolder(p, false); }));
    EXPECT_EQ(TreeImage(171), Stock([](QPainter& p) { platform::ui::DrawFolder(p, true); }));
    EXPECT_EQ(TreeImage(174), Stock([](QPainter& p) { platform::ui::DrawSheet(p); }));
    EXPECT_NE(TreeImage(170), TreeImage(171));
}

TEST(TreeImages, TheListHoldsTheNineDrawingsInOrderAndNoOtherIdDraws) {
    platform::testing::QtApp("travan_tree_tests");
    travan::tree::CreateSharedImageList();
    ASSERT_GE(travan::tree::SharedImageList().size(), 9u);
    // Slot order, not numeric order: index 2 must hold 175 and index 8 must hold 134.
    const int ids[] = {170, 171, 175, 172, 173, 174, 176, 178, 134};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(ids[i]);
        EXPECT_EQ(Image(travan::tree::SharedImage(i)), TreeImage(ids[i]));
    }
    // 177 lies between two known ids, so a plain range check would let it through.
    EXPECT_TRUE(travan::tree::DrawTreeIcon(177).isNull());
}

}  // namespace
