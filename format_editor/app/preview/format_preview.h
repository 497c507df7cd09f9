#pragma once
// The output preview: a document without data and its read-only text view, which prints the
// text in pages of 50 printed lines with a header line (title, date and time of printing) and a
// footer line (the document's title and the page number), and the preview's child frame with
// its own tool bar, which stands in for the main tool bar while the preview is active.
#include <QPointer>
#include <QTextEdit>
#include <string>

#include "format_editor/model/command_states.h"
#include "platform/ui/document.h"
#include "platform/ui/mdi.h"

class CMainFrame;
class QPrinter;
class QToolBar;

class CROSMETViewFormatPreview;

class CROSMETDocFormatPreview : public platform::ui::Document {
public:
    // The document's first view.
    CROSMETViewFormatPreview* GetPreviewView() const;
};

class CROSMETViewFormatPreview : public QTextEdit, public platform::ui::View {
public:
    enum : int {
        ID_FILE_PRINT = rosmet::ID_FILE_PRINT,
        ID_FILE_PRINT_DIRECT = rosmet::ID_FILE_PRINT_DIRECT,
        ID_FILE_PRINT_PREVIEW = rosmet::ID_FILE_PRINT_PREVIEW,
        kLinesPerPage = 50,
        kPageWidth = 11520,  // twips: 8 inches
        kLeft = 720,
        kTop = 1440,
        kFooterY = 14400,
        kPageNumberEnd = 10000,
    };

    CROSMETViewFormatPreview(CROSMETDocFormatPreview* document, QWidget* parent);

    void OnInitialUpdate() override;
    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(platform::ui::CmdUI& ui) override;

    // Prints the text to `printer`: its page range when it has one (from page 2 the job starts
    // at page 2), else every page. The number of pages printed.
    int Print(QPrinter& printer);
    // The pages the text takes on `printer`.
    int PageCountFor(QPrinter& printer);

private:
    QFont PrintFont() const;
};

class CChildFrmFormatPreview : public platform::ui::MdiChildFrame {
public:
    // The preview frame in `main`; null: a frame without a tool bar.
    CChildFrmFormatPreview(CROSMETDocFormatPreview* document, CMainFrame* main);
    ~CChildFrmFormatPreview() override;

    QToolBar* ToolBar() const { return m_wndToolBar; }
    CROSMETViewFormatPreview* View() const { return m_pView; }

    void OnMDIActivate(bool activate, platform::ui::MdiChildFrame* activated,
                       platform::ui::MdiChildFrame* deactivated) override;

private:
    void OnCreateClient(CROSMETDocFormatPreview* document);

    CMainFrame* m_pMain;
    // The main frame's tool bar, which this frame's takes the place of. Held by itself: the
    // frame is deactivated once more while the main frame is going.
    QPointer<QToolBar> m_mainToolBar;
    QToolBar* m_wndToolBar = nullptr;
    CROSMETViewFormatPreview* m_pView = nullptr;
};
