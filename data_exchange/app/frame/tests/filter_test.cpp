// The filter: the rule from a filter text to the PC pane's filter, the stored choice at start,
// and the filter box's handlers as the user picks, or visits the box without picking.
#include <QAbstractItemView>

#include "data_exchange/app/frame/file_filter_box.h"
#include "data_exchange/app/frame/filter_rule.h"
#include "data_exchange/app/frame/tests/frame_fixture.h"

namespace {

using Call = RecordingPane::Call;

TEST(FilterRule, TextBecomesTheExtensionAfterItsFirstDot) {
    const struct {
        const char* text;
        const char* filter;
    } cases[] = {
        {"All files (*.*)", "*"},
        {"Coordinate files (*.crd)", "crd"},
        {"Code (*.cde)", "cde"},
        {"OVIX files (*.ovx)", "ovx"},
        {"*.*", "*"},
        {"jobs.x", "x"},
        {"a.b.c", "b.c"},  // three characters after the first dot, whatever they are
        {"archive.tar.gz", "tar"},
        {"Old files (*.c)", "c)"},  // the rule counts characters, not the extension
        {"report.", "report."},     // the only dot ends the text
        {"no dot", "no dot"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(travan::FilterOfText(c.text), c.filter) << c.text;
}

class FilterBoxTest : public FrameTest {
protected:
    CFileFilterBox& Box() const { return *frame_->FilterBox(); }
    // The box as a user reaches it: the frame shown and active, the box visible.
    void ShowBox() {
        ShowActive();
        Box().show();
    }
};

TEST_F(FilterBoxTest, StoredChoiceIsSelectedAndAppliedToThePcPane) {
    const struct {
        std::optional<std::string> stored;
        int index;  // the entry selected
        const char* filter;
    } cases[] = {
        {std::nullopt, 0, "*"},  // the default, "All files (*.*)"
        {"Code (*.cde)", 6, "cde"},
        {"Text files", 5, "Text files"},         // an entry beginning with it
        {"coordinate FILES (*.crd)", 1, "crd"},  // case-blind, as the list box compares
        {"Survey (*.svy)", 0, "svy"},  // no entry: the first, and still the stored text applies
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("<none>"));
        profile_.WriteString("Settings", "FileFilter", c.stored);
        MakeFrame();
        EXPECT_EQ(Box().count(), 9);
        EXPECT_EQ(Box().itemText(0), "All files (*.*)");
        EXPECT_EQ(Box().itemText(8), "OVIX files (*.ovx)");
        EXPECT_EQ(Box().currentIndex(), c.index);
        EXPECT_EQ(frame_->RightView()->Filter(), c.filter);
        EXPECT_EQ(Right().calls, (std::vector<Call>{{1, 0, 0, c.filter}}));
        EXPECT_TRUE(Left().calls.empty());
        EXPECT_EQ(StoredFilter(), c.stored.value_or("<missing>"));  // reading writes nothing
        frame_.reset();
    }
}

TEST_F(FilterBoxTest, StoredFilterDecidesWhichFilesThePcPaneLists) {
    using Names = std::vector<std::string>;
    const struct {
        const char* stored;
        Names listed;
    } cases[] = {
        {"Code (*.cde)", {"jobs", "points.cde"}},
        {"All files (*.*)", {"jobs", "notes.txt", "points.cde", "survey.crd"}},
        {"Coordinate files (*.crd)", {"jobs", "survey.crd"}},
        {"Survey (*.svy)", {"jobs"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        SetStoredFilter(c.stored);
        MakeFrame();
        EXPECT_EQ(HomeListing(), c.listed);
        frame_.reset();
    }
}

TEST_F(FilterBoxTest, PickingAnEntryAppliesItAndStoresIt) {
    MakeFrame();
    ShowBox();
    Box().setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(WaitUntil([&] { return Box().hasFocus(); }));
    EXPECT_TRUE(Box().FilterPending());
    EXPECT_EQ(HomeListing().size(), 4u);
    Right().calls.clear();

    Box().showPopup();
    QAbstractItemView* list = Box().view();
    ASSERT_TRUE(WaitUntil([&] { return list->isVisible(); }));
    const QModelIndex text_files = list->model()->index(5, 0);
    list->scrollTo(text_files);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(text_files).center());
    ASSERT_TRUE(WaitUntil([&] { return !list->isVisible(); }));

    EXPECT_EQ(Box().currentText(), "Text files (*.txt)");
    EXPECT_FALSE(Box().FilterPending());
    EXPECT_EQ(StoredFilter(), "Text files (*.txt)");
    EXPECT_EQ(Right().calls, (std::vector<Call>{{1, 0, 0, "txt"}}));
    EXPECT_EQ(HomeListing(), (std::vector<std::string>{"jobs", "notes.txt"}));

    // Leaving the box after the pick applies nothing more.
    Right().setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(WaitUntil([&] { return Right().hasFocus(); }));
    EXPECT_EQ(Right().calls.size(), 1u);
    frame_.reset();

    // The next start shows the stored pick.
    MakeFrame();
    EXPECT_EQ(Box().currentText(), "Text files (*.txt)");
    EXPECT_EQ(HomeListing(), (std::vector<std::string>{"jobs", "notes.txt"}));
}

TEST_F(FilterBoxTest, VisitingTheBoxWithoutPickingAppliesTheShownFilterAgain) {
    SetStoredFilter("Survey (*.svy)");  // shows the first entry, applies "svy"
    MakeFrame();
    ShowBox();
    Right().calls.clear();
    Box().setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(WaitUntil([&] { return Box().hasFocus(); }));
    EXPECT_TRUE(Right().calls.empty());
    Right().setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(WaitUntil([&] { return Right().hasFocus(); }));

    EXPECT_EQ(Right().calls, (std::vector<Call>{{1, 0, 0, "*"}}));
    EXPECT_EQ(StoredFilter(), "Survey (*.svy)");
}

}  // namespace
