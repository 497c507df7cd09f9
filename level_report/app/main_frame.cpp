#include "level_report/app/main_frame.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include "hosting/ui/hosted_frame.h"
#include "level_report/app/lunmark_doc.h"
#include "level_report/app/lunmark_strings.h"
#include "level_report/app/lunmark_view.h"
#include "platform/ui/command_table.h"
#include "platform/ui/scrolling_form.h"

namespace {

// No menu: the commands are there by their keys alone.
constexpr platform::ui::CommandDef kCommands[] = {
    {lunmark::ID_FILE_NEW, "New", "Ctrl+N"},
    {lunmark::ID_FILE_OPEN, "Open", "Ctrl+O"},
    {lunmark::ID_APP_ABOUT, "About", "F1"},
};

}  // namespace

CMainFrame::CMainFrame(CLunmarkDoc* document) {
    // The hosted style comes first.
    hosting::ui::SetHostedFrameStyle(*this);
    SetDocument(document);
    setWindowTitle(QStringLiteral("Lunmark"));
    AddCommands(kCommands, lunmark::Strings());
    view_ = new CLunmarkView(*document, this);
    setCentralWidget(platform::ui::ScrollingForm(view_));  // the frame takes its tab's size
    SetActiveView(view_);
    view_->OnInitialUpdate();
    resize(view_->sizeHint());  // the form's own size at first; hosted, the launcher's
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::closeEvent(QCloseEvent* event) {
    DocumentFrame::closeEvent(event);
    // A tool window is not the last window to Qt: the program ends with its frame.
    if (event->isAccepted()) QCoreApplication::quit();
}
