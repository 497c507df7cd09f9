// The level report end to end for a user whose HOME is not the account's home folder: the
// data source "LVQ" made by install-data is the one the driver manager finds when the level
// tool writes its tables, so the report is made and no "[IM002] Data source name not found"
// box comes. The account's home folder is a folder of the test's own, laid over the real one
// in a mount namespace of the test process: nothing of the account's own files is touched.
#include <errno.h>
#include <gmock/gmock.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstring>
#include <fstream>
#include <string>

#include "level_report/app/lunmark_app.h"
#include "level_report/app/lunmark_doc.h"
#include "level_report/app/lunmark_view.h"
#include "level_report/app/main_frame.h"
#include "level_report/db/data_source.h"
#include "level_report/report/report_export_dlg.h"
#include "outside/report_engine/report.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/testing/fixture.h"
#include "platform/testing/qt_app.h"
#include "platform/testing/qt_modal.h"
#include "platform/testing/run_program.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/control_id.h"

namespace {

using platform::testing::RunProgram;
using ::testing::HasSubstr;

bool WriteProcFile(const char* name, const std::string& text) {
    std::ofstream out(name);
    out << text;
    out.close();
    return bool(out);
}

// Enters a mount namespace of the process's own (as the same user in a user namespace when the
// process may not mount) in which `folder` lies over the account's home folder; the error when
// that cannot be done.
std::string CoverTheAccountsHome(const std::string& folder) {
    const passwd* pw = ::getpwuid(::getuid());
    if (!pw || !pw->pw_dir || !*pw->pw_dir) return "the account has no home folder";
    const std::string home = pw->pw_dir;
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("unshare: ") + std::strerror(errno);
        if (!WriteProcFile("/proc/self/setgroups", "deny") ||
            !WriteProcFile("/proc/self/uid_map",
                           std::to_string(uid) + " " + std::to_string(uid) + " 1\n") ||
            !WriteProcFile("/proc/self/gid_map",
                           std::to_string(gid) + " " + std::to_string(gid) + " 1\n"))
            return "the user namespace keeps no user of the process's own";
    }
    // Nothing mounted here reaches the mounts of the other processes.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("private mounts: ") + std::strerror(errno);
    if (::mount(folder.c_str(), home.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return "mount over " + home + ": " + std::strerror(errno);
    return {};
}

TEST(LevelReportAtHome, AHomeElsewhereFindsTheDataSourceInstallDataMade) {
    const platform::testing::ScopedTempDir dir("lunmark-home");
    const std::string account = dir.File("account"), home = dir.File("home");
    ASSERT_TRUE(platform::MakeDirs(account) && platform::MakeDirs(home));
    if (const std::string error = CoverTheAccountsHome(account); !error.empty())
        GTEST_SKIP() << "no home folder of the test's own: " << error;
    const platform::testing::ScopedEnv no_ini("ODBCINI", std::nullopt);
    const platform::testing::ScopedEnv elsewhere("HOME", home);

    const auto installed = RunProgram({INSTALL_DATA, dir.File("suite")});
    ASSERT_EQ(installed.exit_code, 0) << installed.output;
    // The entry went where the driver manager looks, the account's home folder.
    const auto ini = platform::ReadFile(account + "/.odbc.ini");
    ASSERT_TRUE(ini) << installed.output;
    EXPECT_THAT(*ini, HasSubstr("[LVQ]\n"));
    EXPECT_FALSE(platform::FileExists(home + "/.odbc.ini"));

    // The level tool as the user takes it: open a file, click a line, fill the header,
    // generate; the report dialog's report goes to a PDF, then "Exit".
    platform::testing::QtApp("lunmark_home_tests");
    platform::ScriptedMessageBoxes boxes;
    CLunmarkDoc document;
    CMainFrame frame(&document);
    CLunmarkView& view = *frame.View();
    const std::string pdf = dir.File("report.pdf");
    view.SetFileChooser([](QWidget*) {
        return platform::testing::FixturePath("level_report/app", "four_lines.mdt");
    });
    view.SetReportOpener([&](QWidget* parent, int selector) {
        const QPointer<QTimer> watch =
            platform::testing::OnModal<CReportExportDlg>([&](CReportExportDlg& dialog) {
                if (dialog.report()) dialog.report()->ExportPdf(pdf);
                QTest::mouseClick(platform::ui::Control<QPushButton>(&dialog, 1), Qt::LeftButton);
            });
        CLunmarkApp::OpenReport(parent, selector,
                                platform::testing::SourcePath("level_report/report/templates"));
        delete watch.data();
    });
    frame.show();
    QTest::mouseClick(platform::ui::Control(&view, CLunmarkView::IDC_OPEN_DATA), Qt::LeftButton);
    QTreeWidget* lines = view.LineList();
    ASSERT_GT(lines->topLevelItemCount(), 0);
    QTest::mouseClick(lines->viewport(), Qt::LeftButton, {},
                      lines->visualItemRect(lines->topLevelItem(0)).center());
    const struct {
        CLunmarkView::HeaderField field;
        const char* text;
    } header[] = {{CLunmarkView::kRunBackFrom, "C"}, {CLunmarkView::kRunBackTo, "A"},
                  {CLunmarkView::kStartHour, "8"},   {CLunmarkView::kStartMinute, "15"},
                  {CLunmarkView::kWeather, "sunny"}, {CLunmarkView::kTemperature, "21"},
                  {CLunmarkView::kWind, "calm"}};
    for (const auto& h : header)
        QTest::keyClicks(
            platform::ui::Control<QLineEdit>(&view, CLunmarkView::FieldControl(h.field)), h.text);
    QTest::mouseClick(platform::ui::Control(&view, CLunmarkView::IDC_GENERATE), Qt::LeftButton);

    for (const auto& box : boxes.Shown()) ADD_FAILURE() << "box: " << box.text;
    EXPECT_EQ(
        RunProgram({"sqlite3", lunmark::DefaultLevelDatabase(), "SELECT sWeather FROM Info_tbl"})
            .output,
        "sunny\n");
    const auto text = RunProgram({"pdftotext", "-layout", pdf, "-"});
    EXPECT_THAT(text.output, HasSubstr("sunny"));
}

}  // namespace
