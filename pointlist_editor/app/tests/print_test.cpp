// The point list printed to a PDF file and read back with pdftotext; a page rendered to PNG.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QPrinter>
#include <cstdio>
#include <memory>

#include "platform/ui/snapshot.h"
#include "pointlist_editor/app/tests/app_fixture.h"

namespace {

using ostrin_test::Point;

// Prints a 120-line point list through the view's own print command into a PDF, then checks it by
// reading it back as text. A chooser set on the view stands in for the printer dialog and sends
// the output to a file. The page metrics taken from the view afterwards give the expected page
// count and the first line of page 2. RunCommand collects a tool's standard output, and an empty
// string if the pipe can't be opened, which makes the text searches fail.
std::string RunCommand(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
    return out;
}

TEST(OstrinPrint, PagesReadBackFromThePdf) {
    ostrin_test::Editor t;
    ASSERT_TRUE(t.Start());
    std::vector<ostrin::SpreadColumns> rows;
    for (int i = 1; i <= 120; ++i)
        rows.push_back(Point("P" + std::to_string(i), 1000 + i, 2000 + i, i % 2 ? 50 + i : 0,
                             i % 2 ? 3 : 1, "TREE"));
    COstrinDoc* doc = t.Open(t.Write("print.qxf", ostrin_test::QxfText(rows, ostrin::kKindQxf16)));
    COstrinView* view = t.ViewOf(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(QFontInfo(COstrinView::PrintFont()).fixedPitch());
    const std::string pdf = t.dir.File("print.pdf");
    // Must be set before the print command runs, and reset after it because the setter is static
    // and the lambda refers to this test's locals.
    COstrinView::SetPrinterChooser([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    });
    view->OnCmdMsg(ostrin::ID_FILE_PRINT);
    COstrinView::SetPrinterChooser(nullptr);
    const ostrin::PrintMetrics m = view->PrintMetricsNow();
    ASSERT_GT(m.lines_per_page, 0);
    EXPECT_EQ(m.line_count, 120);
    // Rounds up: with 50 lines per page, (120 + 49) / 50 gives 3 pages. The assertion on
    // lines_per_page above keeps this from dividing by zero.
    EXPECT_EQ(m.page_count, (120 + m.lines_per_page - 1) / m.lines_per_page);
    ASSERT_GE(m.page_count, 2);

    const std::string text = RunCommand("pdftotext -layout '" + pdf + "' -");
    // (-layout may widen the two blanks after "File" and "Date".)
    EXPECT_NE(text.find("File  "), std::string::npos) << text.substr(0, 800);
    EXPECT_NE(text.find(t.dir.File("print.qxf")), std::string::npos);
    EXPECT_NE(text.find("Date  "), std::string::npos);
    EXPECT_NE(text.find("Point Id"), std::string::npos);
    EXPECT_NE(text.find("---------------- ---------------"), std::string::npos);
    EXPECT_NE(text.find("P1"), std::string::npos);
    EXPECT_NE(text.find("1001.000"), std::string::npos);
    EXPECT_NE(text.find("51.000"), std::string::npos);
    EXPECT_NE(text.find("- 1 -"), std::string::npos);
    EXPECT_NE(text.find("- " + std::to_string(m.page_count) + " -"), std::string::npos);
    EXPECT_NE(text.find("P120"), std::string::npos);
    // Page 2 starts with the line after the last of page 1.
    const std::string second = RunCommand("pdftotext -f 2 -l 2 -layout '" + pdf + "' -");
    // The trailing blank ends the id, so P1 below can't match P10 or P120.
    EXPECT_NE(second.find("P" + std::to_string(m.lines_per_page + 1) + " "), std::string::npos);
    EXPECT_EQ(second.find("P1 "), std::string::npos);
    // The first page as a picture.
    const std::string png = platform::ui::SnapshotFolder().toStdString() + "/ostrin_printed_page";
    EXPECT_EQ(
        std::system(
            ("pdftoppm -f 1 -l 1 -r 60 -png -singlefile '" + pdf + "' '" + png + "'").c_str()),
        0);
}

}  // namespace
