/*
 * Opens the text viewer on temporary files and checks its window, its refusal of unreadable paths
 * and its printouts. To test printing, the fixture replaces the print dialog with a callback that
 * sends the printer to a PDF file and notes its measures; triggering the Print command then runs
 * the viewer's own printing code to its end. The PDF is read back with the command-line tools
 * pdftotext, pdfinfo and pdftoppm, which must be installed. Viewers delete themselves on close
 * through a deferred event, which has to be delivered by hand as no event loop runs here.
 */
#include <sys/stat.h>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QTimer>

#include <cstdio>
#include <regex>

#include "data_exchange/app/windows/tests/windows_fixture.h"
#include "data_exchange/app/windows/viewer.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/testing/qt_modal.h"
#include "platform/testing/run_program.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/control_id.h"
#include "platform/ui/fixed_font.h"
#include "platform/ui/snapshot.h"

using platform::testing::RunProgram;
using platform::ui::Control;

namespace {

// The text of each page of a PDF, its lines without the empty ones.
std::vector<std::vector<std::string>> PdfPages(const std::string& pdf) {
    const auto result = RunProgram({"pdftotext", "-enc", "UTF-8", pdf, "-"});
    EXPECT_EQ(result.exit_code, 0) << result.output;
    // Starts with one open page. A form feed closes the current page and opens the next, so
    // "a\nb\n\fc\n\f" gives {a, b}, {c} and an empty third page, which is dropped at the end.
    // Output without text gives no page at all.
    std::vector<std::vector<std::string>> pages(1);
    std::string line;
    for (char c : result.output) {
        if (c == '\n' || c == '\f') {
            if (!line.empty()) pages.back().push_back(line);
            line.clear();
            if (c == '\f') pages.emplace_back();
        } else {
            line += c;
        }
    }
    if (!line.empty()) pages.back().push_back(line);
    // Just one page is dropped, so a blank page printed at the end would still be counted.
    if (pages.back().empty()) pages.pop_back();  // after the last form feed
    return pages;
}

struct Word {
    double x, y;
    std::string text;
};
// The words of the first page with their top-left corners, in points.
std::vector<Word> FirstPageWords(const std::string& pdf) {
    const auto result = RunProgram({"pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, "-"});
    EXPECT_EQ(result.exit_code, 0) << result.output;
    // Captures the left and top edges and the text, and skips the attributes between. A number
    // that does not parse becomes -1, which lies off the page and fails the position checks.
    static const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    std::vector<Word> out;
    for (auto it = std::sregex_iterator(result.output.begin(), result.output.end(), word);
         it != std::sregex_iterator(); ++it)
        out.push_back({platform::ParseDouble((*it)[1].str()).value_or(-1),
                       platform::ParseDouble((*it)[2].str()).value_or(-1), (*it)[3]});
    return out;
}

// The same sum as in CViewer::PrintFile, and the two must stay alike. The metrics are taken on the
// printer because the height in pixels depends on its resolution, so set that first.
int LineHeight(QPrinter& printer) {
    const QFontMetrics metrics(platform::ui::FixedPitchFont(), &printer);
    return metrics.height() + metrics.leading();
}

// Holds one viewer at a time and the measures of its last printout. The destructor closes the
// viewer and delivers its deferred deletion while the members its print callback uses still exist.
class ViewerTest : public WindowTest {
protected:
    ~ViewerTest() override {
        if (viewer_) viewer_->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A viewer on a file of `text`.
    void OpenOn(const std::string& text) {
        if (viewer_) viewer_->close();
        path_ = dir_.Write("job.txt", text);
        // No owner is needed: the viewer deletes itself on close, and the QPointer then turns
        // null.
        viewer_ = new CViewer;
        ASSERT_TRUE(viewer_->Open(path_));
    }
    // Prints to the PDF file through `setup` in place of the dialog.
    void PrintWith(std::function<void(QPrinter&)> setup) {
        viewer_->SetPrinterChoice([this, setup](QPrinter& printer) {
            ++dialogs_;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf_));
            setup(printer);
            // Measured after `setup`, which may change resolution, page size and margins, and on
            // the very printer the viewer goes on to print with.
            line_height_ = LineHeight(printer);
            printable_height_ = printer.height();
            resolution_ = printer.resolution();
            margins_ = printer.pageLayout().marginsPoints();
            return true;
        });
        // The command runs directly, so the PDF file is finished when trigger returns.
        Control<QAction>(viewer_.data(), CViewer::ID_FILE_PRINT)->trigger();
    }

    // Declared before pdf_, whose initial value is a path in this folder.
    const platform::testing::ScopedTempDir dir_{"travan-viewer"};
    const std::string pdf_ = dir_.File("printout.pdf");
    std::string path_;
    QPointer<CViewer> viewer_;
    int dialogs_ = 0;
    int line_height_ = 0, printable_height_ = 0, resolution_ = 0;
    QMarginsF margins_;
};

TEST_F(ViewerTest, ShowsTheFileReadOnlyInAFixedFontAndExitCloses) {
    OpenOn("POINT 1, 100.000, 200.000\r\nPOINT 2, 101.500, 199.250\r\nGel\xe4nde\n");
    EXPECT_TRUE(viewer_->isVisible());
    EXPECT_EQ(viewer_->windowTitle(), QString::fromStdString(path_));
    QPlainTextEdit* view = viewer_->View();
    EXPECT_TRUE(view->isReadOnly());
    EXPECT_TRUE(QFontInfo(view->font()).fixedPitch());
    // The CR before each LF is gone, the last line end is kept, and the single byte E4 is shown as
    // U+00E4.
    EXPECT_EQ(view->toPlainText(), QString::fromUtf8("POINT 1, 100.000, 200.000\nPOINT 2, "
                                                     "101.500, 199.250\nGel\u00e4nde\n"));
    EXPECT_EQ(viewer_->menuBar()->objectName(), "181");
    QAction* print = Control<QAction>(viewer_.data(), CViewer::ID_FILE_PRINT);
    QAction* exit = Control<QAction>(viewer_.data(), CViewer::ID_APP_EXIT);
    ASSERT_TRUE(print && exit);
    EXPECT_EQ(print->text(), "&Print(P)");
    EXPECT_TRUE(print->isEnabled());
    EXPECT_EQ(exit->text(), "&Exit(X)");
    EXPECT_EQ(viewer_->menuBar()->actions().value(0)->text(), "&File(F)");
    viewer_->resize(640, 300);
    platform::ui::SaveSnapshot(viewer_, "viewer");

    exit->trigger();
    // Closing only schedules the deletion; this carries it out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(viewer_.isNull());  // the window goes with its object
}

TEST_F(ViewerTest, AFileThatCannotBeReadOpensNoWindow) {
    const std::string fifo = dir_.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A fifo would wait for a writer for ever.
    for (const std::string& path : {dir_.File("missing.txt"), dir_.path(), fifo}) {
        SCOPED_TRACE(path);
        // Kept out of viewer_ because a failed Open shows no window: nothing will close it, so the
        // deletion on close never comes and the caller must delete it.
        auto* viewer = new CViewer;
        EXPECT_FALSE(viewer->Open(path));
        EXPECT_FALSE(viewer->isVisible());
        delete viewer;
    }
}

TEST_F(ViewerTest, PrintsPagesOfLinesCutTo84Characters) {
    std::string text;
    std::vector<std::string> lines;
    const std::string hundred = [] {
        std::string s;
        for (int i = 0; i < 10; ++i) s += "0123456789";
        return s;
    }();
    // Enough lines for two full pages and three more; the page size tells how many that is.
    QPrinter probe(QPrinter::HighResolution);
    probe.setResolution(600);
    probe.setPageSize(QPageSize(QPageSize::A4));
    probe.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    // At 600 dots per inch, A4 less two margins of 10 mm is 277 mm or about 6543 pixels high; 732
    // of these are held back and the rest is divided by the line height, rounded down.
    const int per_page = (probe.height() - 732) / LineHeight(probe);
    ASSERT_GT(per_page, 10);
    for (int i = 0; i < 2 * per_page + 3; ++i) {
        std::string line = "L" + std::to_string(1000 + i);
        // The second and third lines are special cases, one too long and one with a byte outside
        // ASCII. The check for more than ten lines a page keeps both on the first page.
        if (i == 1) line = hundred;
        if (i == 2) line = "Gel\xe4nde";
        lines.push_back(line);
        // Odd lines end in CR LF and even ones in LF, so both kinds of line end are split in one
        // file.
        text += line + (i % 2 ? "\r\n" : "\n");
    }
    OpenOn(text);
    PrintWith([](QPrinter& printer) {
        printer.setResolution(600);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    });
    EXPECT_EQ(dialogs_, 1);
    // Proves that the real printer has the same page as the probe; otherwise the counts below
    // would mean nothing.
    ASSERT_EQ((printable_height_ - 732) / line_height_, per_page);

    const auto pages = PdfPages(pdf_);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].size(), size_t(per_page));
    EXPECT_EQ(pages[1].size(), size_t(per_page));
    ASSERT_EQ(pages[2].size(), 3u);
    EXPECT_EQ(pages[0][0], "L1000");
    // The hundred characters are cut, not wrapped: a wrapped rest would take a line of its own and
    // shift the next check.
    EXPECT_EQ(pages[0][1], hundred.substr(0, 84));
    EXPECT_EQ(pages[0][2], "Gel\u00e4nde");
    // The first line after the page break follows directly on the last one before it, with none
    // lost or repeated.
    EXPECT_EQ(pages[1][0], lines[per_page]);
    EXPECT_EQ(pages[2][2], lines.back());

    // The title comes from the document name, which OnPrint sets before it asks for a printer.
    const auto info = RunProgram({"pdfinfo", pdf_});
    EXPECT_TRUE(std::regex_search(info.output, std::regex("(^|\n)Title: +Travan\n")))
        << info.output;

    // x = 364, y = 364 + i * line height, in device pixels of the printable area.
    const auto words = FirstPageWords(pdf_);
    ASSERT_GE(words.size(), 3u);
    // Turns device pixels into points: at 600 dots per inch, 364 pixels are 43.68 points, which
    // with the left margin of 28.35 puts the first word at about 72.
    const double pt = 72.0 / resolution_;
    EXPECT_NEAR(words[0].x, margins_.left() + 364 * pt, 1.0);
    EXPECT_NEAR(words[0].y, margins_.top() + 364 * pt, 3.0);
    EXPECT_NEAR(words[2].y - words[0].y, 2 * line_height_ * pt, 0.5);

    // A name without its extension, since pdftoppm adds ".png" itself.
    const std::string png = platform::ui::SnapshotFolder().toStdString() + "/viewer_printout";
    EXPECT_EQ(
        RunProgram({"pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf_, png})
            .exit_code,
        0);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(png + ".png")));
}

TEST_F(ViewerTest, APageTooShortForTheReserveTakesOneLine) {
    OpenOn("first\nsecond\nthird\n");
    // Points as device pixels: the page is exactly as high as the rule's edges need.
    const auto page = [](std::function<int(int)> height_for) {
        return [height_for](QPrinter& printer) {
            // The resolution comes first because the line height, and through it the page height,
            // depends on it. ExactMatch keeps Qt from choosing a standard size close to this one.
            printer.setResolution(72);
            printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
            const int lh = LineHeight(printer);
            printer.setPageSize(
                QPageSize(QSize(1000, height_for(lh)), "edge", QPageSize::ExactMatch));
        };
    };
    // One pixel short of a line: (lh - 1) / lh is 0, which the viewer raises to 1, so three lines
    // take three pages.
    PrintWith(page([](int lh) { return 732 + lh - 1; }));
    EXPECT_EQ(printable_height_, 732 + line_height_ - 1);
    auto pages = PdfPages(pdf_);
    ASSERT_EQ(pages.size(), 3u);
    for (const auto& p : pages) EXPECT_EQ(p.size(), 1u);

    // Removes the first printout, so that a second print that wrote nothing could not pass with
    // the old file.
    std::remove(pdf_.c_str());
    // Room for exactly two lines, so three lines make a full page and one more.
    PrintWith(page([](int lh) { return 732 + 2 * lh; }));
    pages = PdfPages(pdf_);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(pages[1], (std::vector<std::string>{"third"}));
}

TEST_F(ViewerTest, AFileOfNoLinesPrintsNoPage) {
    OpenOn("");
    // The dialog is still asked, but the viewer returns before it starts painting, and so no file
    // is created.
    PrintWith([](QPrinter&) {});
    EXPECT_EQ(dialogs_, 1);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(pdf_)));

    // Nor does a file that went away after it was opened, nor a cancelled dialog.
    OpenOn("one line\n");
    // The viewer reads the file again for each printout, so the text still on the screen is not
    // what gets printed.
    std::remove(path_.c_str());
    PrintWith([](QPrinter&) {});
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(pdf_)));
}

TEST_F(ViewerTest, ACancelledDialogPrintsNothing) {
    OpenOn("one line\n");
    // PrintWith always accepts, so this test sets its own choice. The printer is pointed at the
    // file first, so that a printout made in spite of the refusal would be found.
    viewer_->SetPrinterChoice([this](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf_));
        return false;
    });
    Control<QAction>(viewer_.data(), CViewer::ID_FILE_PRINT)->trigger();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(pdf_)));
}

TEST_F(ViewerTest, ThePrintDialogHoldsTheLauncherOffAndOffersAPdfFile) {
    OpenOn("one line\n");
    bool shown = false;
    // Set up before the command, which stays inside the dialog's modal loop until the callback
    // rejects it.
    const QPointer<QTimer> watch = platform::testing::OnNextModal([&](QWidget* dialog) {
        shown = true;
        EXPECT_EQ(GetActiveFlag(), 0u);
        EXPECT_EQ(dialog->parentWidget(), viewer_.data());
        // Without a printer, a file is the one place a printout can go.
        bool pdf = false;
        for (const QComboBox* printers : dialog->findChildren<QComboBox*>())
            pdf = pdf || printers->findText("PDF", Qt::MatchContains) >= 0;
        EXPECT_TRUE(pdf);
        platform::ui::SaveSnapshot(dialog, "viewer_print_dialog");
        static_cast<QDialog*>(dialog)->reject();
    });
    Control<QAction>(viewer_.data(), CViewer::ID_FILE_PRINT)->trigger();
    // The callback refers to locals of this test, so a watch that never fired must not outlive it;
    // if the timer is already gone, the pointer is null and nothing happens.
    delete watch;
    // Without a dialog none of the checks in the callback would have run, and the test would pass
    // for nothing.
    EXPECT_TRUE(shown);
    EXPECT_EQ(GetActiveFlag(), 1u);
}

}  // namespace
