// The fixed-pitch font on a font set whose "monospace" is proportional (the test program runs
// with FONTCONFIG_FILE on such a set).
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>

#include "platform/testing/qt_app.h"
#include "platform/ui/fixed_font.h"

namespace {

class FixedPitchFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::testing::QtApp("platform_ui_font_tests");
        // The fault the helper is for must show on this font set, or the test proves nothing.
        ASSERT_FALSE(QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).fixedPitch());
        ASSERT_FALSE(QFontInfo(QFont(QStringLiteral("Courier New"))).fixedPitch());
    }
};

TEST_F(FixedPitchFontTest, AProportionalWishOrSystemFontGivesWayToAFixedFamily) {
    const QFont system = platform::ui::FixedPitchFont();
    EXPECT_TRUE(QFontInfo(system).fixedPitch()) << system.family().toStdString();

    QFont wish(QStringLiteral("Courier New"));
    wish.setStyleHint(QFont::TypeWriter);
    wish.setPointSize(8);
    wish.setWeight(QFont::Bold);
    wish.setItalic(true);
    const QFont font = platform::ui::FixedPitchFont(wish);
    const QFontInfo info(font);
    EXPECT_TRUE(info.fixedPitch()) << info.family().toStdString();
    EXPECT_EQ(font.pointSize(), 8);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_EQ(font.styleHint(), QFont::TypeWriter);

    QFont pixels(QStringLiteral("Courier New"));
    pixels.setPixelSize(14);
    EXPECT_EQ(platform::ui::FixedPitchFont(pixels).pixelSize(), 14);
}

TEST_F(FixedPitchFontTest, AWishOfFixedPitchStaysAsItIs) {
    QFont wish(QStringLiteral("DejaVu Sans Mono"));
    wish.setPointSize(12);
    ASSERT_TRUE(QFontInfo(wish).fixedPitch());
    EXPECT_EQ(platform::ui::FixedPitchFont(wish), wish);
}

}  // namespace
