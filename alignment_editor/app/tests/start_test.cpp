// The program's start-up in the test process as a German user starts it: the real numbers typed
// into the alignment form are stored, computed from and shown with their point.
#include <QLineEdit>
#include <clocale>

#include "alignment_editor/app/dorvek_app.h"
#include "alignment_editor/app/dorvek_doc.h"
#include "alignment_editor/app/dorvek_strings.h"
#include "alignment_editor/app/fix_pt_view.h"
#include "alignment_editor/app/main_frame.h"
#include "alignment_editor/app/tests/app_fixture.h"
#include "alignment_editor/core/geometry.h"
#include "platform/files.h"
#include "platform/testing/main_args.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/user_locale.h"

namespace {

using namespace dorvek::testing;
using V = CFixPtView;

// Chainage, X, Y, angle, radius, spiral in, spiral out, as a user types them.
const std::vector<std::vector<std::string>> kTyped = {
    {"0", "1000.25", "2000.5", "0", "0", "0", "0"},
    {"400.5", "1300.75", "2250.125", "40.3", "200.5", "30.5", "30.5"},
    {"800", "1500", "2600", "0", "0", "0", "0"},
};

// Message boxes and file dialogs are scripted, so no modal window waits for a user: boxes keeps
// what was shown, dialogs holds the answers given in advance.
class DorvekStart : public WithApp, public ::testing::Test {
protected:
    platform::ScriptedMessageBoxes boxes;
    platform::ui::ScriptedFileDialogs dialogs;
    const platform::testing::ScopedTempDir dir{"dorvek-start"};
};

TEST_F(DorvekStart, UnderAGermanLocaleTypedRealNumbersKeepTheirPoint) {
    // The main points as the core makes them from the same texts in the "C" locale.
    std::vector<dorvek::IntersectionPoint> points;
    // The index stays empty because the computation numbers the main points itself.
    for (const auto& t : kTyped) points.push_back({"", t[0], t[1], t[2], t[3], t[4], t[5], t[6]});
    std::vector<dorvek::MainPoint> expected;
    // Computed before the German locale is installed, so the reference values cannot depend on it.
    ASSERT_EQ(dorvek::ComputeMainPoints(points, expected, nullptr), dorvek::ComputeStatus::kOk);

    // The locale must be in place before InitInstance, as the test is about how start-up deals
    // with it. German has a decimal comma, and under it a C number reader stops at the point and
    // takes 400.5 as 400.
    const platform::testing::ScopedUserLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.Installed()) << german.Missing();
    platform::testing::MainArgs args({"DORVEK"});
    CDorvekApp app;
    ASSERT_TRUE(app.InitInstance(args.argc, args.argv.data()));
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");

    CMainFrame& frame = *app.MainFrame();
    frame.Command(dorvek::ID_DATA_ALIGNMENT)->trigger();
    CFixPtView* form = frame.AlignmentForm();
    ASSERT_NE(form, nullptr);
    // Same order as the columns of kTyped, so one i picks both the field and its text.
    const int ids[] = {V::IDC_CROSS_CHAINAGE,  V::IDC_CROSS_X,      V::IDC_CROSS_Y,
                       V::IDC_CROSS_ANGLE,     V::IDC_CROSS_RADIUS, V::IDC_CROSS_SPIRAL_IN,
                       V::IDC_CROSS_SPIRAL_OUT};
    for (const auto& t : kTyped) {
        for (int i = 0; i < 7; ++i) Type(form, ids[i], QString::fromStdString(t[size_t(i)]));
        Click(form, V::IDC_CROSS_ADD);
    }
    EXPECT_TRUE(boxes.Shown().empty());
    const auto rows = Rows(form, V::IDC_CROSS_LIST);
    ASSERT_EQ(rows.size(), 3u);
    // The row number, then the seven texts as typed: 400.5 has become neither 400,5 nor 400.500.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"2", "400.5", "1300.75", "2250.125", "40.3",
                                                 "200.5", "30.5", "30.5"}));

    Click(form, V::IDC_COMPUTE);
    ASSERT_EQ(app.Document()->MainPoints(), expected);
    std::vector<std::vector<std::string>> shown;
    for (const dorvek::MainPoint& p : expected)
        shown.push_back({p.index, p.chainage, p.type, p.radius, p.x, p.y});
    EXPECT_EQ(Rows(form, V::IDC_MAIN_LIST), shown);
    // Row 0 repeats the typed 0 and has no point to look for. Row 2 is the start of the circle,
    // whose chainage is calculated and written with three decimals.
    EXPECT_NE(shown[2][1].find('.'), std::string::npos) << shown[2][1];

    dialogs.Answer(dir.File("road.ipt"));
    Click(form, V::IDC_CROSS_SAVE);
    // Commas separate the fields, so a decimal comma would make two fields of 400.5. A file that
    // cannot be read counts as empty text and fails here.
    EXPECT_NE(platform::ReadFile(dir.File("road.ipt"))
                  .value_or("")
                  .find("400.5,1300.75,2250.125,40.3,200.5,30.5,30.5\r\r\n"),
              std::string::npos);
}

}  // namespace
