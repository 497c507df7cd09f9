/*
 * Checks how text is cut into printed lines and pages, how the read-only preview window behaves,
 * and what printing from the preview, the editor and the pane puts on paper. The print fixtures
 * join a started application with a capture that answers print dialogs with a PDF path;
 * command-line PDF tools then read the result back. Each dialog answer or modal watcher has to be
 * in place before the command that opens the dialog, because that command returns only once the
 * dialog is closed. The launcher's "Active" value and the printer of Print Setup are shared state,
 * so tests that change the printer put it back.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFontInfo>
#include <QMdiArea>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTest>
#include <QToolBar>
#include <optional>

#include "format_editor/app/frame/main_frame.h"
#include "format_editor/app/preview/format_preview.h"
#include "format_editor/app/preview/preview_pages.h"
#include "format_editor/app/tests/app_fixture.h"
#include "format_editor/model/doc_format.h"
#include "format_editor/model/output_preview.h"
#include "format_editor/views/view_pre.h"
#include "hosting/active_flags.h"
#include "platform/testing/qt_modal.h"
#include "platform/testing/run_program.h"
#include "platform/ui/print_dialog.h"
#include "platform/ui/snapshot.h"

namespace {

using rosmet_preview::PageCount;
using rosmet_preview::PrintedLines;
using rosmet_test::Editor;
using rosmet_test::Installation;
using rosmet_test::kLauncher;
using rosmet_test::kMeasure1;
using rosmet_test::kMeasure2;

// "line 1" to "line <count>", each ended by a line feed (the last one only with `last_feed`).
std::u16string Lines(int count, bool last_feed = true) {
    std::u16string text;
    for (int i = 1; i <= count; ++i) {
        text += u"line " + QString::number(i).toStdU16String();
        if (i < count || last_feed) text += u"\n";
    }
    return text;
}

TEST(PreviewPages, EveryPrintedLineCountsTowardItsPage) {
    struct Case {
        const char* name;
        std::u16string text;
        size_t per_line;
        size_t lines;
        size_t pages;
    };
    const Case cases[] = {
        {"empty", u"", 10, 0, 0},
        {"one line feed", u"\n", 10, 1, 1},
        {"50 lines", Lines(50), 10, 50, 1},
        {"51 lines", Lines(51), 10, 51, 2},
        {"last line without a feed", Lines(51, false), 10, 51, 2},
        {"a line of 25 on lines of 10", std::u16string(25, u'x') + u"\n", 10, 3, 1},
        {"49 lines and a long one", Lines(49) + std::u16string(21, u'y'), 10, 52, 2},
        {"empty lines between", u"a\n\n\nb", 10, 4, 1},
    };
    for (const Case& c : cases) {
        const auto lines = PrintedLines(c.text, c.per_line);
        EXPECT_EQ(lines.size(), c.lines) << c.name;
        EXPECT_EQ(PageCount(lines.size(), 50), c.pages) << c.name;
    }
    // Wrapped lines keep every character, in order.
    const auto wrapped = PrintedLines(
        u"abcdefghij"
        u"klmno\nz",
        10);
    // The adjacent literals join into one line of 15 characters, which splits after the tenth; the
    // line feed then starts "z" afresh, so it doesn't fill up the short "klmno".
    EXPECT_EQ(wrapped, (std::vector<std::u16string>{u"abcdefghij", u"klmno", u"z"}));
}

// Every print job goes to a PDF file, read back as text.
struct PrintCapture {
    explicit PrintCapture(std::string file) : pdf(std::move(file)) {
        // Samples the launcher's "Active" value while the dialog is up, the only moment a test
        // can't look for itself. The callback holds `this`, so the capture has to stay where it
        // was constructed.
        printers.WhileShown([this] { active_while_choosing = kLauncher.GetDword("Active"); });
    }
    // The next print dialog answered with the PDF file (pages `from` to `to` when from > 0).
    void Answer(int from = 0, int to = 0) { printers.AnswerPdf(pdf, from, to); }

    // The printed pages as pdftotext reads them back.
    std::vector<std::string> PrintedPages() {
        const auto result = platform::testing::RunProgram({"pdftotext", "-layout", pdf, "-"});
        EXPECT_EQ(result.exit_code, 0) << result.output;
        std::vector<std::string> pages;
        size_t start = 0;
        // pdftotext ends each page with a form feed, so a page is what lies before one. Anything
        // after the last form feed is not taken as a page, and a text without one gives an empty
        // list.
        for (size_t ff; (ff = result.output.find('\f', start)) != std::string::npos;
             start = ff + 1) {
            // Characters are placed one by one: the layout may widen the blanks between them.
            std::string page;
            for (char c : result.output.substr(start, ff - start))
                if (c != ' ' || page.empty() || page.back() != ' ') page += c;
            pages.push_back(page);
        }
        return pages;
    }

    std::string pdf;
    platform::ui::ScriptedPrintDialogs printers;
    // Stays empty until a print dialog has been shown. A comparison with 0u therefore fails both
    // when the value was wrong and when no dialog appeared.
    std::optional<uint32_t> active_while_choosing;
};

// The order of the bases matters: Installation is constructed first, so its `dir` exists when the
// PDF path is built from it.
struct Preview : Installation, PrintCapture {
    Preview() : PrintCapture(dir.path() + "/preview.pdf") {
        // The installation's files have to be written before the application starts on them.
        WriteFiles();
        EXPECT_TRUE(Start());
    }
};

TEST(CROSMETViewFormatPreview, OpensTitledReadOnlyWithItsToolBarInPlaceOfTheMainOne) {
    Preview p;
    CMainFrame* main = p.app->MainFrame();
    CROSMETViewFormatPreview* view = p.app->OpenPreviewDocument("Export Preview: a.frt");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument()->GetTitle(), "Export Preview: a.frt");
    EXPECT_TRUE(view->isReadOnly());
    EXPECT_EQ(view->lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_TRUE(QFontInfo(view->document()->defaultFont()).fixedPitch());
    EXPECT_FALSE(view->GetDocument()->IsModified());
    auto* frame = dynamic_cast<CChildFrmFormatPreview*>(main->MDIGetActive());
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->isMaximized());
    {  // at a size that shows the text, within the area
        const QSize room = main->MdiArea()->viewport()->size();
        const QRect shown = frame->geometry();
        // Both rectangles are in the coordinates of the area's viewport, whose origin is its top
        // left corner, so a frame that sticks out on any side fails. The two checks below also ask
        // for at least three quarters of the room each way.
        EXPECT_TRUE(QRect(QPoint(0, 0), room).contains(shown));
        EXPECT_GE(shown.width(), room.width() * 3 / 4);
        EXPECT_GE(shown.height(), room.height() * 3 / 4);
    }
    EXPECT_EQ(main->GetShownMenu(), 134);
    // isVisibleTo asks whether the bar would show if the main window did, so the result doesn't
    // depend on the main window being on screen.
    EXPECT_FALSE(main->ToolBar()->isVisibleTo(main));
    EXPECT_TRUE(frame->ToolBar()->isVisibleTo(main));
    QStringList buttons;
    for (QAction* a : frame->ToolBar()->actions())
        buttons << (a->isSeparator() ? QString("|") : a->objectName());
    EXPECT_EQ(buttons.join(","), "57602,|,57607");

    // A format document's frame brings the main tool bar back, the preview's takes it again.
    main->Command(CROSMETApp::ID_FILE_NEW)->trigger();
    ASSERT_NE(main->MDIGetActive(), frame);
    EXPECT_TRUE(main->ToolBar()->isVisibleTo(main));
    EXPECT_FALSE(frame->ToolBar()->isVisibleTo(main));
    main->MDIActivate(frame);
    EXPECT_FALSE(main->ToolBar()->isVisibleTo(main));

    // Each preview is a window of its own; closing one leaves the others.
    ASSERT_NE(p.app->OpenPreviewDocument("Export Preview: b.frt"), nullptr);
    EXPECT_EQ(p.app->PreviewTemplate()->GetDocuments().size(), 2u);
    // Close acts on the active window, here the second preview just opened, so the document count
    // drops from 2 to 1.
    main->Command(57602)->trigger();  // Close
    EXPECT_EQ(p.app->PreviewTemplate()->GetDocuments().size(), 1u);
    EXPECT_TRUE(p.boxes.Shown().empty());
}

TEST(CROSMETViewFormatPreview, PrintsFiftyLinesAPageWithHeaderAndFooter) {
    Preview p;
    CROSMETViewFormatPreview* view = p.app->OpenPreviewDocument("Export Preview: a.frt");
    ASSERT_NE(view, nullptr);
    view->setPlainText(QString::fromStdU16String(Lines(120)));
    p.Answer();
    p.app->MainFrame()->Command(CROSMETViewFormatPreview::ID_FILE_PRINT)->trigger();
    // "Active" has to be 0 while the dialog is open and 1 again once the command has returned.
    EXPECT_EQ(p.active_while_choosing, 0u);
    EXPECT_EQ(kLauncher.GetDword("Active"), 1u);

    const auto pages = p.PrintedPages();
    ASSERT_EQ(pages.size(), 3u);
    for (size_t i = 0; i < pages.size(); ++i) {
        const std::string& page = pages[i];
        EXPECT_NE(page.find("Rosmet ---- Data export sample --- Generated: "), std::string::npos);
        EXPECT_NE(page.find("printed documentsExport Preview: a.frt"), std::string::npos);
        EXPECT_NE(page.find("Page : " + std::to_string(i + 1)), std::string::npos) << page;
    }
    EXPECT_NE(pages[0].find("line 50\n"), std::string::npos);
    EXPECT_EQ(pages[0].find("line 51\n"), std::string::npos);
    EXPECT_NE(pages[1].find("line 51\n"), std::string::npos);
    EXPECT_NE(pages[2].find("line 120\n"), std::string::npos);

    // A picture of the first page to look at.
    const std::string folder = platform::ui::SnapshotFolder().toStdString();
    std::filesystem::create_directories(folder);
    // Renders page 1 only, at 60 dpi; -singlefile keeps pdftoppm from adding a page number to the
    // file name.
    EXPECT_EQ(platform::testing::RunProgram({"pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "1",
                                             "-singlefile", p.pdf, folder + "/rosmet_preview_page"})
                  .exit_code,
              0);
}

TEST(CROSMETViewFormatPreview, PrintingTakesThePaperOfPrinterSetup) {
    Preview p;
    CROSMETViewFormatPreview* view = p.app->OpenPreviewDocument("Export Preview: a.frt");
    ASSERT_NE(view, nullptr);
    view->setPlainText(QStringLiteral("one line\n"));
    // What the page setup dialog of Printer setup leaves behind.
    QPrinter& setup = platform::ui::PrinterSetup();
    // This changes the application's shared setup printer, not a copy. It is turned back to
    // portrait right after the job and before the ASSERT below, which could leave the test early
    // and pass landscape on to later tests.
    setup.setPageOrientation(QPageLayout::Landscape);
    p.Answer();
    p.app->MainFrame()->Command(CROSMETViewFormatPreview::ID_FILE_PRINT)->trigger();
    setup.setPageOrientation(QPageLayout::Portrait);
    const auto info = platform::testing::RunProgram({"pdfinfo", p.pdf});
    ASSERT_EQ(info.exit_code, 0) << info.output;
    // Letter paper is 8.5 by 11 inches, 612 by 792 points at 72 to the inch; the larger number
    // first shows that the page lies on its side.
    EXPECT_NE(info.output.find("792 x 612 pts (letter)"), std::string::npos) << info.output;
}

TEST(CROSMETViewFormatPreview, AJobFromPageTwoStartsWithThatPageAndLongLinesAreKept) {
    Preview p;
    CROSMETViewFormatPreview* view = p.app->OpenPreviewDocument("Export Preview: a.frt");
    ASSERT_NE(view, nullptr);
    // 49 short lines and one of 300 characters: the long one wraps onto a second page.
    std::u16string text = Lines(49);
    // 30 blocks of ten characters, "ABCDEFGHI" and a digit, make the 300. The digit changes from
    // block to block, so the pieces can be told apart.
    for (int i = 0; i < 30; ++i) text += u"ABCDEFGHI" + QString::number(i % 10).toStdU16String();
    view->setPlainText(QString::fromStdU16String(text + u"\nlast line"));
    QPrinter probe(QPrinter::HighResolution);
    probe.setOutputFormat(QPrinter::PdfFormat);
    // The 49 short lines, the pieces of the long one and the last line must come to between 51 and
    // 100 printed lines to give two pages.
    EXPECT_EQ(view->PageCountFor(probe), 2);

    // The range reaches past the end of a two-page text: the job holds page 2 alone, and that page
    // keeps its number instead of being counted again from 1.
    p.Answer(2, 3);
    p.app->MainFrame()->Command(CROSMETViewFormatPreview::ID_FILE_PRINT)->trigger();
    const auto pages = p.PrintedPages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("Page : 2"), std::string::npos);
    EXPECT_NE(pages[0].find("last line"), std::string::npos);
    EXPECT_EQ(pages[0].find("line 49\n"), std::string::npos);
}

TEST(CROSMETViewFormatPreview, AnEmptyTextPrintsNothing) {
    Preview p;
    CROSMETViewFormatPreview* view = p.app->OpenPreviewDocument("Export Preview: a.frt");
    ASSERT_NE(view, nullptr);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(p.pdf));
    // The result of 0 and the absent file together show that no job was begun, not even one with a
    // blank page.
    EXPECT_EQ(view->Print(printer), 0);
    EXPECT_FALSE(std::filesystem::exists(p.pdf));
}

// The PDF's text as pdftotext lays it out, each run of blanks one blank.
std::string PdfText(const std::string& pdf) {
    const auto result = platform::testing::RunProgram({"pdftotext", "-layout", pdf, "-"});
    EXPECT_EQ(result.exit_code, 0) << result.output;
    std::string text;
    for (char c : result.output)
        if (c != ' ' || text.empty() || text.back() != ' ') text += c;
    return text;
}

// Looks at the print preview that comes next (a picture of it in the snapshot folder) and
// closes it; `pages` gets the number of pages it shows.
QPointer<QTimer> LookAtPrintPreview(const QString& picture, int* pages) {
    return platform::testing::OnModal<QPrintPreviewDialog>([=](QPrintPreviewDialog& dialog) {
        dialog.resize(900, 700);
        // Lets the resize and the pending layout take effect before the pages are counted and the
        // picture is taken.
        QApplication::processEvents();
        // If the preview widget isn't found, `*pages` keeps the caller's 0 and the caller's check
        // of the count fails.
        if (auto* widget = dialog.findChild<QPrintPreviewWidget*>()) *pages = widget->pageCount();
        platform::ui::SaveSnapshot(&dialog, picture);
        dialog.reject();
    });
}

struct FormatPrinting : Editor, PrintCapture {
    FormatPrinting() : PrintCapture(dir.path() + "/string.pdf") {
        Select(kMeasure1);
        QTest::keyClicks(edit, "P=");
        InsertVariable(QStringLiteral("PointId"));
        QTest::keyClicks(edit, " end");
        // Null if the document's preview view is of another type, which is why the tests assert
        // `pane` before using it.
        pane = dynamic_cast<CROSMETViewPre*>(doc->GetPreView());
    }
    // A click into `view`, as the user gives it the focus, then Ctrl+P.
    void CtrlP(QAbstractScrollArea* view) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::qWait(20);  // the update pass that follows the click
        QTest::keyClick(view, Qt::Key_P, Qt::ControlModifier);
    }
    CROSMETViewPre* pane = nullptr;
};

TEST(FormatViewsPrinting, CtrlPPrintsTheEditorOrThePaneWhicheverHasTheFocus) {
    FormatPrinting f;
    ASSERT_NE(f.pane, nullptr);
    f.app->MainFrame()->activateWindow();
    // The editor: its string as it shows it, the variable's name between its glyphs.
    f.Answer();
    f.CtrlP(f.edit);
    ASSERT_EQ(f.printers.Shown().size(), 1u);
    EXPECT_EQ(f.active_while_choosing, 0u);
    EXPECT_EQ(kLauncher.GetDword("Active"), 1u);
    EXPECT_EQ(f.printers.LastDocument(), f.doc->GetTitle());
    std::string text = PdfText(f.pdf);
    EXPECT_NE(text.find("P=\u00abPointId\u00bb\u00b7end"), std::string::npos) << text;
    EXPECT_EQ(text.find("PT1001"), std::string::npos) << text;

    // The pane: the sample output.
    std::filesystem::remove(f.pdf);
    f.Answer();
    f.CtrlP(f.pane);
    ASSERT_EQ(f.printers.Shown().size(), 2u);
    text = PdfText(f.pdf);
    EXPECT_NE(text.find("P=PT1001 end"), std::string::npos) << text;
    EXPECT_EQ(text.find("PointId"), std::string::npos) << text;

    // The tree prints nothing; a cancelled dialog prints nothing either.
    std::filesystem::remove(f.pdf);
    // The count of dialogs stays at 2, so the tree doesn't even ask. The cancelled job after it
    // does raise the count to 3 but leaves no file; the PDF was removed first so that an old one
    // can't hide this.
    f.CtrlP(f.tree);
    EXPECT_EQ(f.printers.Shown().size(), 2u);
    f.printers.AnswerCancel();
    f.CtrlP(f.edit);
    EXPECT_EQ(f.printers.Shown().size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(f.pdf));
    EXPECT_TRUE(f.boxes.Shown().empty());
}

TEST(FormatViewsPrinting, PrintDirectGoesToTheSetUpPrinterAndPreviewShowsThePages) {
    FormatPrinting f;
    ASSERT_NE(f.pane, nullptr);
    // Print Direct: no dialog, the printer Print Setup chose (here a PDF file).
    QPrinter& setup = platform::ui::PrinterSetup();
    // Print Direct shows no dialog to answer, so the shared setup printer itself is pointed at the
    // PDF. Name and format are both put back before the checks, so that later jobs don't inherit
    // them.
    setup.setOutputFormat(QPrinter::PdfFormat);
    setup.setOutputFileName(QString::fromStdString(f.pdf));
    EXPECT_TRUE(f.edit->OnCmdMsg(rosmet::ID_FILE_PRINT_DIRECT));
    EXPECT_TRUE(f.pane->OnCmdMsg(rosmet::ID_FILE_PRINT_DIRECT));  // the pane's over it
    setup.setOutputFileName(QString());
    setup.setOutputFormat(QPrinter::NativeFormat);
    EXPECT_TRUE(f.printers.Shown().empty());
    EXPECT_NE(PdfText(f.pdf).find("P=PT1001 end"), std::string::npos);

    // Print Preview of each, looked at.
    for (QTextEdit* view : {static_cast<QTextEdit*>(f.edit), static_cast<QTextEdit*>(f.pane)}) {
        int pages = 0;
        std::optional<uint32_t> active;
        const QPointer<QTimer> watch =
            LookAtPrintPreview(view == f.edit ? QStringLiteral("rosmet_print_preview_editor")
                                              : QStringLiteral("rosmet_print_preview_pane"),
                               &pages);
        // A zero timer fires only when an event loop runs, here the one of the open preview
        // dialog, so it reads "Active" while the preview is up. If it never fired, `active` would
        // stay empty and the check for 0 would fail.
        QTimer::singleShot(0, [&] { active = kLauncher.GetDword("Active"); });
        // QTextEdit knows nothing of commands, so the cast crosses over to the View side of the
        // same object.
        EXPECT_TRUE(
            dynamic_cast<platform::ui::View*>(view)->OnCmdMsg(rosmet::ID_FILE_PRINT_PREVIEW));
        delete watch.data();
        EXPECT_EQ(pages, 1);
        EXPECT_EQ(active, 0u);
    }
    EXPECT_EQ(kLauncher.GetDword("Active"), 1u);
}

TEST(CROSMETViewFormatPreview, PrintPreviewShowsThePrintedPages) {
    Preview p;
    CROSMETViewFormatPreview* view = p.app->OpenPreviewDocument("Export Preview: a.frt");
    ASSERT_NE(view, nullptr);
    view->setPlainText(QString::fromStdU16String(Lines(120)));
    int pages = 0;
    const QPointer<QTimer> watch =
        LookAtPrintPreview(QStringLiteral("rosmet_print_preview_output_preview"), &pages);
    EXPECT_TRUE(view->OnCmdMsg(CROSMETViewFormatPreview::ID_FILE_PRINT_PREVIEW));
    delete watch.data();
    EXPECT_EQ(pages, 3);
}

struct PreviewCommand : Editor, PrintCapture {
    PreviewCommand() : PrintCapture(dir.path() + "/preview.pdf") {}
    // The output preview of the active format, as the tree's command opens it.
    CROSMETViewFormatPreview* Open() {
        app->MainFrame()->RouteCommand(CROSMETViewTree::ID_OUTPUT_PREVIEW);
        // Opening a preview makes its frame the active one. If the command opened none, the active
        // frame is of another type and the result is null.
        auto* frame = dynamic_cast<CChildFrmFormatPreview*>(app->MainFrame()->MDIGetActive());
        return frame ? frame->View() : nullptr;
    }
};

TEST(OutputPreviewCommand, ShowsTheFormatWithTheStringBeingEditedAndPrintsIt) {
    PreviewCommand c;
    ASSERT_NE(c.doc, nullptr);
    constexpr long kSurveySoftware = 13000101;
    c.Select(kSurveySoftware);
    QTest::keyClicks(c.edit, "Survey");
    c.Select(kMeasure1);
    QTest::keyClicks(c.edit, "P=");
    c.InsertVariable(QStringLiteral("PointId"));
    c.AssignAll(kMeasure1, kMeasure2);
    c.doc->SetModifiedFlag(false);
    // Kept because the new preview becomes the active window; the format's frame has to be
    // activated again before it can be edited and previewed a second time.
    platform::ui::MdiChildFrame* format_frame = c.app->MainFrame()->MDIGetActive();
    // The string is still being edited: the preview takes it as the editor shows it.
    CROSMETViewFormatPreview* view = c.Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument()->GetTitle(), "Export Preview: " + c.doc->GetTitle());
    rosmet::CDocFormat& format = c.doc->GetDocFormat();
    // Built anew from the document's format, so equality shows that the preview holds what the
    // model gives. The search for "P=PT1001" below makes sure the string still in the editor had
    // reached that model, since both texts could otherwise lack it and still be equal.
    const std::u16string expected = rosmet::COutputPreview(format, *format.GetTemplate()).Build();
    EXPECT_EQ(view->toPlainText().toStdU16String(), expected);
    EXPECT_NE(expected.find(u"Survey\nP=PT1001"), std::u16string::npos);
    EXPECT_FALSE(view->GetDocument()->IsModified());
    EXPECT_TRUE(c.boxes.Shown().empty());
    platform::ui::SaveSnapshot(c.app->MainFrame(), QStringLiteral("rosmet_output_preview"));

    c.Answer();
    c.app->MainFrame()->Command(CROSMETViewFormatPreview::ID_FILE_PRINT)->trigger();
    const auto pages = c.PrintedPages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("Export Preview: " + c.doc->GetTitle()), std::string::npos);
    const std::string& page = pages[0];
    // A missing "P=PT1001" would give npos, the largest value, and satisfy this comparison as
    // well; the count of 3 below rules that case out.
    EXPECT_LT(page.find("Survey\n"), page.find("P=PT1001")) << page;
    size_t printed = 0;
    // Stepping one past each match keeps the search from finding the same place again.
    for (size_t at = 0; (at = page.find("P=PT1001", at)) != std::string::npos; ++at) ++printed;
    EXPECT_EQ(printed, 3u);

    // A second preview is a window of its own, with the text of the format as it is now.
    c.app->MainFrame()->MDIActivate(format_frame);
    c.Select(kSurveySoftware);
    QTest::keyClicks(c.edit, "ed");
    CROSMETViewFormatPreview* second = c.Open();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, view);
    // "ed" typed after the earlier "Survey" gives "Surveyed", again without leaving the editor, so
    // the second preview also takes in the string being edited.
    EXPECT_TRUE(second->toPlainText().startsWith("Surveyed\n"));
    EXPECT_EQ(c.app->PreviewTemplate()->GetDocuments().size(), 2u);
}

}  // namespace
