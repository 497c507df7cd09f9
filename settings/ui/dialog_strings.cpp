#include "settings/ui/dialog_strings.h"

#include <QApplication>
#include <QMainWindow>

#include "platform/ui/qt_text.h"
#include "settings/com_app.h"

namespace selvane::ui {
namespace {

// The title of the program's main window, the caption of the library's error boxes.
std::string MainWindowTitle() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && !w->windowTitle().isEmpty())
            return platform::ui::ToUtf8(w->windowTitle());
    return {};
}

}  // namespace

std::string Text(unsigned id) {
    return Strings().Load(id);
}

void ShowErrorMessage(unsigned id) {
    // The Qt main window's title, unless the program told the library its own source.
    if (!CComApp::HasMainWindowTitleSource()) CComApp::SetMainWindowTitleSource(MainWindowTitle);
    CComApp::ShowErrorMessage(id);
}

void ShowMessage(const std::string& text) {
    CComApp::ShowMessage(text);
}

}  // namespace selvane::ui
