/*
 * Gets a file path from the installed backend or else from a Qt dialog, then treats both answers
 * alike: a save path gets its default extension, and the folder of the choice is remembered. The
 * backend pointer and the two folders are shared by the whole process without a lock, so they
 * belong to the GUI thread. The start folder is worked out anew for each Qt dialog, since a
 * remembered folder may have been removed in between.
 */
#include "platform/ui/file_dialog.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>
#include <QStringList>

#include "platform/ui/qt_text.h"

namespace platform::ui {
namespace {

FileDialogBackend* g_backend = nullptr;

// A static inside a function is built at its first use, so a call during another file's static
// initialization already finds a string.
std::string& StartFolder() {
    static std::string folder;
    return folder;
}

std::string& LastFolder() {
    static std::string folder;
    return folder;
}

// Relative paths are refused, as their meaning would change with the working folder. stat follows
// links, so a link to a folder counts as one.
bool IsFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && path.front() == '/' && ::stat(path.c_str(), &st) == 0 &&
           S_ISDIR(st.st_mode);
}

std::optional<std::string> ShowQtDialog(QWidget* parent, const FileDialogRequest& request) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setOption(QFileDialog::DontUseNativeDialog, request.non_native);
    const QString filter = QtFilter(request.filter);
    // An empty filter sets none, which leaves every file visible.
    if (!filter.isEmpty()) dialog.setNameFilters(filter.split(QStringLiteral(";;")));
    if (!request.default_extension.empty())
        dialog.setDefaultSuffix(platform::ui::FromBytes(request.default_extension));
    dialog.setDirectory(platform::ui::FromPath(FileDialogFolder()));
    // An initial name with a folder starts there (it wins over the start folder).
    std::string name = request.initial_name;
    // "/data/a.fpt" starts in "/data/" with the name "a.fpt". The slash stays with the folder, so
    // that "/a.fpt" gives "/" and not an empty path.
    if (const size_t slash = name.rfind('/'); slash != std::string::npos) {
        dialog.setDirectory(platform::ui::FromPath(name.substr(0, slash + 1)));
        name.erase(0, slash + 1);
    }
    // A pattern such as "*.hln" is no file name and is not preselected.
    if (!name.empty() && name.find('*') == std::string::npos)
        dialog.selectFile(platform::ui::FromBytes(name));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return platform::ui::ToPath(dialog.selectedFiles().front());
}

}  // namespace

void SetFileDialogStartFolder(const std::string& folder) {
    StartFolder() = folder;
}

const std::string& FileDialogStartFolder() {
    return StartFolder();
}

std::string FileDialogFolder() {
    if (IsFolder(LastFolder())) return LastFolder();
    if (IsFolder(StartFolder())) return StartFolder();
    const std::string documents =
        ToPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (IsFolder(documents)) return documents;
    const std::string home = ToPath(QDir::homePath());
    // The root folder is the last resort, so the result is never empty.
    return IsFolder(home) ? home : std::string("/");
}

void RememberFileDialogChoice(const std::string& path) {
    const size_t slash = path.rfind('/');
    // For "/a.fpt" the text before the slash is empty, so the root is stored as "/". A path
    // without a slash leaves the remembered folder alone.
    if (slash != std::string::npos) LastFolder() = slash == 0 ? "/" : path.substr(0, slash);
}

// The backend is not owned: it must live as long as it is installed, and handing the returned
// pointer back restores the earlier one.
FileDialogBackend* SetFileDialogBackend(FileDialogBackend* backend) {
    FileDialogBackend* previous = g_backend;
    g_backend = backend;
    return previous;
}

std::optional<std::string> ShowFileDialog(QWidget* parent, const FileDialogRequest& request) {
    std::optional<std::string> path =
        g_backend ? g_backend->Show(parent, request) : ShowQtDialog(parent, request);
    // An open path keeps its name, because it must match a file that exists.
    if (path && !request.open) *path = WithDefaultExtension(*path, request.default_extension);
    if (path) RememberFileDialogChoice(*path);
    return path;
}

QString QtFilter(std::string_view filter) {
    QStringList names;
    const QStringList parts = platform::ui::FromBytes(filter).split(QLatin1Char('|'));
    // Texts and patterns alternate, and only the texts are kept, since Qt reads the pattern from
    // their parentheses. "A (*.x)|*.x||" splits into four parts, of which the last two are an
    // empty pair and are skipped.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].isEmpty()) names << parts[i];
    return names.join(QStringLiteral(";;"));
}

std::string WithDefaultExtension(const std::string& path, std::string_view extension) {
    if (extension.empty() || path.empty()) return path;
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the file name is searched for a dot: "/a.b/c" with "fpt" becomes "/a.b/c.fpt", while
    // "c.txt" stays as it is. A path that ends in a slash has no name to extend.
    if (name.empty() || name.find('.') != std::string::npos) return path;
    return path + "." + std::string(extension);
}

std::optional<std::string> ScriptedFileDialogs::Show(QWidget*, const FileDialogRequest& request) {
    shown_.push_back(request);
    if (answers_.empty()) return {};
    // An answer that holds nullopt plays a cancel at its place in the queue.
    std::optional<std::string> answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
}

}  // namespace platform::ui
