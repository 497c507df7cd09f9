/*
 * Shows the library's message boxes and holds the process-wide choice of the table that resource
 * loads use. ShowErrorMessage takes its texts straight from the library's table and so does not
 * depend on that choice. UseLibraryResources calls must come in pairs, because they share one
 * nesting count.
 */
#include "settings/com_app.h"

#include <utility>

#include "platform/message_box.h"
#include "settings/settings_strings.h"

CComApp theComApp;

namespace {

// A local static is built on first use, so a title source can be set even from another file's
// static initialiser.
std::function<std::string()>& MainWindowTitle() {
    static std::function<std::string()> source;
    return source;
}

const platform::StringTable* g_resource_source = nullptr;
const platform::StringTable* g_saved_source = nullptr;
int g_resource_nesting = 0;

}  // namespace

void CComApp::ShowErrorMessage(unsigned id) {
    std::string caption = MainWindowTitle() ? MainWindowTitle()() : std::string();
    if (caption.empty()) caption = selvane::Strings().Load(selvane::IDS_ERROR_CAPTION);
    platform::MessageBox(selvane::Strings(), id, caption,
                         platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

void CComApp::ShowMessage(const std::string& text) {
    platform::MessageBox(text, {}, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

void CComApp::SetMainWindowTitleSource(std::function<std::string()> source) {
    MainWindowTitle() = std::move(source);
}

bool CComApp::HasMainWindowTitleSource() {
    return bool(MainWindowTitle());
}

void UseLibraryResources(int enter) {
    if (enter) {
        // Only the outermost call saves; a nested one would save the library's table as the
        // program's.
        if (g_resource_nesting++ == 0) g_saved_source = g_resource_source;
        g_resource_source = &selvane::Strings();
    } else if (g_resource_nesting > 0 && --g_resource_nesting == 0) {
        g_resource_source = g_saved_source;
    }
}

const platform::StringTable* CurrentResourceSource() {
    return g_resource_source;
}

const platform::StringTable* SetResourceSource(const platform::StringTable* table) {
    return std::exchange(g_resource_source, table);
}
