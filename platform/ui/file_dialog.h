#pragma once
// The open and save dialogs of every program (CFileDialog): one request with the dialog's default
// extension, initial name and filter in the "text (*.x)|*.x||" form, answered by the Qt dialog
// or, in tests, by ScriptedFileDialogs, so that no test ever blocks on a dialog.
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "platform/ui/export.h"

class QWidget;

namespace platform::ui {

struct PLATFORM_UI_API FileDialogRequest {
    bool open = true;
    std::string default_extension;  // without the dot; empty: none
    std::string initial_name;       // "*.hln"; "folder/name" starts in that folder
    std::string filter;             // "Fixed point file (*.fpt)|*.fpt||"; empty: all files
    // Qt's own dialog even where the desktop offers a native one, so that a test (or the
    // launcher's X server) meets the same widgets everywhere.
    bool non_native = false;
};

class PLATFORM_UI_API FileDialogBackend {
public:
    virtual ~FileDialogBackend() = default;
    // The chosen path (the file system's bytes), nullopt when the user cancelled.
    virtual std::optional<std::string> Show(QWidget* parent, const FileDialogRequest& request) = 0;
};

// Installs the backend in force (nullptr: the Qt dialog). Returns the previous one.
PLATFORM_UI_API FileDialogBackend* SetFileDialogBackend(FileDialogBackend* backend);
PLATFORM_UI_API std::optional<std::string> ShowFileDialog(QWidget* parent,
                                                          const FileDialogRequest& request);

// The folder of the program's files where it has one (a program that keeps its files in one
// folder sets it once, in place of changing its working folder); empty: none.
PLATFORM_UI_API void SetFileDialogStartFolder(const std::string& folder);
PLATFORM_UI_API const std::string& FileDialogStartFolder();

// Where every file dialog of the program starts, never in the folder the program was started
// from: the folder of the last file chosen in one of its file dialogs, else the start folder
// above, else the user's documents folder, else the home folder (each where it exists). An
// initial name with a folder, or a folder the program remembers itself, wins over it.
PLATFORM_UI_API std::string FileDialogFolder();
// Remembers the folder of `path`, chosen in a file dialog of the program's own (ShowFileDialog
// remembers its choices itself).
PLATFORM_UI_API void RememberFileDialogChoice(const std::string& path);

// "A (*.x)|*.x|B (*.y)|*.y||" as Qt's filter list "A (*.x);;B (*.y)".
PLATFORM_UI_API QString QtFilter(std::string_view filter);
// The path with ".ext" added when its file name has no extension (the dialog's default
// extension).
PLATFORM_UI_API std::string WithDefaultExtension(const std::string& path,
                                                 std::string_view extension);

// For tests: records every request and answers from a queue (cancel when it is empty).
class PLATFORM_UI_API ScriptedFileDialogs : public FileDialogBackend {
public:
    ScriptedFileDialogs() : previous_(SetFileDialogBackend(this)) {}
    ~ScriptedFileDialogs() override { SetFileDialogBackend(previous_); }
    ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
    ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

    void Answer(std::optional<std::string> path) { answers_.push_back(std::move(path)); }
    const std::vector<FileDialogRequest>& Shown() const { return shown_; }
    std::optional<std::string> Show(QWidget*, const FileDialogRequest& request) override;

private:
    FileDialogBackend* previous_;
    std::deque<std::optional<std::string>> answers_;
    std::vector<FileDialogRequest> shown_;
};

}  // namespace platform::ui
