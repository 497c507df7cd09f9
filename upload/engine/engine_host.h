#pragma once
// What the engines and the instrument models know of the program, without Qt: the facts of the
// active document, the application's recovery flag and instrument texts, the windows they show
// (the upload gauge, the communication window), the wait cursor and the one-message pump. The
// program installs a Qt adaptor (upload/app/engine_link/); tests install their own, so the
// engines run headless. Message boxes need none of this: they go through platform::MessageBox.
// User-interface thread only.
#include <functional>
#include <memory>
#include <string>

class CSwdlView;

namespace ulmar {

// The command a K7 engine's worker posts to the main window when it has ended: the document
// deletes the engine.
inline constexpr int ID_K7_TRANSFER_DONE = 2026;

// What an engine reads of the main window's active document.
struct DocumentFacts {
    unsigned port = 0;  // COM port number (1-based), 99 for USB
    int baud_rate = 0;
    int instrument_kind = 100;
};

// The upload gauge (dialog 107) as CSensorDownload drives it.
class GaugeWindow {
public:
    virtual ~GaugeWindow() = default;  // destroys the window
    virtual void EnableProgress() = 0;
    // The total that means 100 % and the item's name (a path shows only its file name; an
    // empty name shows "Please wait...").
    virtual void Start(unsigned total, const std::string& name) = 0;
    virtual void SetProgress(unsigned done) = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void ShowConnectIcon(bool show) = 0;
    virtual void ShowDeleteIcon(bool show) = 0;
    virtual void ShowProgressBar(bool show) = 0;
    virtual void ShowProgramIcon(bool show) = 0;
    virtual void EnableCancel(bool enable) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    // Repaints the whole window at once.
    virtual void Redraw() = 0;
};

// The communication window (dialog 182) of the instrument models.
class InitComWindow {
public:
    virtual ~InitComWindow() = default;  // destroys the window
    // Centres and shows the window with the string-table texts of the two ids; Cancel only when
    // `with_cancel`.
    virtual void ShowMessage(unsigned first_id, unsigned second_id, bool with_cancel) = 0;
    virtual void Hide() = 0;
};

// The window shown while a partly uploaded object is deleted: it lives as long as the handle.
class CancelWindow {
public:
    virtual ~CancelWindow() = default;  // destroys the window
};

// The maintenance dialogs the upload checks open when the instrument is full.
enum class MaintenanceDialog { DeleteSystemLanguage, DeleteCharacterSets };

// The K7 transfer dialog (dialog 195) as a K7 engine drives it from its worker thread. Every
// call but the destructor and SetPressHandler only posts to the dialog (0x7E8 with a text or a
// string id, 0x7E9 with a percentage), so the worker never waits for the user-interface thread.
class TransferDialogWindow {
public:
    virtual ~TransferDialogWindow() = default;  // user-interface thread; destroys the window
    // The dialog's OK (true) and Cancel (false) call `handler` on the user-interface thread.
    virtual void SetPressHandler(std::function<void(bool ok)> handler) = 0;
    // Shows the dialog (it stays hidden from its creation until then).
    virtual void Show() = 0;
    // 0x7E8: the status code with a string-table id, or with a text (UTF-8).
    virtual void PostStatus(int code, unsigned string_id) = 0;
    virtual void PostStatusText(int code, const std::string& text) = 0;
    // 0x7E9: the percentage.
    virtual void PostProgress(int percent) = 0;
    // Hides the dialog as its OK does, without calling the press handler.
    virtual void PostClose() = 0;
};

class EngineHost {
public:
    virtual ~EngineHost() = default;
    virtual DocumentFacts ActiveDocument() const = 0;
    // The document's time-out field (Connect writes 15).
    virtual void SetDocumentTimeOut(int seconds) = 0;
    virtual bool RecoveryMode() const = 0;
    // The application's instrument name and number texts.
    virtual void SetInstrumentIdentity(const std::string& name, const std::string& number) = 0;
    // The main frame's active view: it holds the gauge of the running engine.
    virtual CSwdlView* ActiveView() const = 0;
    // A new gauge window owned by `view` (created, not shown yet); null when none can be made.
    virtual std::unique_ptr<GaugeWindow> MakeGauge(CSwdlView* view) = 0;
    // The view's gauge member: `gauge` while it is open, null after it closed.
    virtual void SetViewGauge(CSwdlView* view, GaugeWindow* gauge) = 0;
    // A communication window, created and hidden; with `main_window_parent` its parent is the
    // main window, otherwise it has none.
    virtual std::unique_ptr<InitComWindow> MakeInitComWindow(bool main_window_parent) = 0;
    // The window "upload software" (dialog 174) over the main window, centred on the screen
    // and shown at once, while the instrument deletes a partly uploaded object; it goes with
    // the handle. Null when none can be made.
    virtual std::unique_ptr<CancelWindow> ShowCancelWindow() { return nullptr; }
    // Runs a maintenance dialog of the upload checks modally, inside the connection the engine
    // holds: true when the upload may go on (the language dialog not cancelled, the character
    // set dialog ended with OK).
    virtual bool RunMaintenanceDialog(MaintenanceDialog /*which*/) { return false; }
    // Handles at most one waiting message of the calling thread, without waiting.
    virtual void PumpMessage() = 0;
    virtual void SetWaitCursor(bool on) = 0;

    // --- the K7 engines ---
    // A new transfer dialog with the main window as parent, kept in `view`'s transfer-dialog
    // member while it lives; hidden. Null when none can be made (no dialog: nothing is shown).
    virtual std::unique_ptr<TransferDialogWindow> MakeTransferDialog(CSwdlView* /*view*/) {
        return nullptr;
    }
    // Posts WM_COMMAND `id` to the main window. Any thread.
    virtual void PostMainWindowCommand(int /*id*/) {}
    // Posts a value for the document's time-out field to the user-interface thread. Any thread.
    virtual void PostDocumentTimeOut(int /*value*/) {}
};

// The host in force; without one the document facts are empty, no window is made, the pump does
// nothing. Returns the previous host.
EngineHost* SetEngineHost(EngineHost* host);
EngineHost* CurrentEngineHost();

// The wait cursor for the life of a scope.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace ulmar
