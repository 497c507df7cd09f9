#pragma once
// A free-standing window that shows a PC text file read-only in a fixed-pitch font and prints
// it. Each viewer is its own top-level window, a frame of the frame kit with the File menu of
// its command table, and deletes itself when it closes.
#include <functional>
#include <string>

#include "platform/ui/command_frame.h"

class QPlainTextEdit;
class QPrinter;

class CViewer : public platform::ui::CommandFrame {
public:
    enum CommandId { ID_FILE_PRINT = 32797, ID_APP_EXIT = 32799 };
    static constexpr int kMenuId = 181;
    // The page layout of a printout, in device pixels.
    static constexpr int kPrintLeft = 364;
    static constexpr int kPrintTop = 364;
    static constexpr int kPrintReserve = 732;
    static constexpr int kPrintColumns = 84;

    CViewer();
    ~CViewer() override;

    // Loads the file (bytes, shown as Windows-1252 text) and shows the window. False when it
    // cannot be read: the window is then not created and the caller deletes the object.
    bool Open(const std::string& path);

    void OnPrint();
    void OnExit();

    // The printer step of OnPrint: sets the printer up and answers false to print nothing.
    // The print dialog unless replaced (tests print to PDF without a dialog).
    using PrinterChoice = std::function<bool(QPrinter&)>;
    void SetPrinterChoice(PrinterChoice choice) { choose_printer_ = std::move(choice); }
    // The page loop: the viewer's file, read again, on `printer`. A file without lines (or one
    // that cannot be read) starts no document.
    void PrintFile(QPrinter& printer) const;
    static int LinesPerPage(int printable_height, int line_height);

    QPlainTextEdit* View() const { return view_; }
    const std::string& Path() const { return path_; }

protected:
    // Print and Exit, the commands of its File menu.
    bool OnFrameCmdMsg(int id) override;
    bool OnFrameUpdateCmdUI(platform::ui::CmdUI& ui) override;

private:
    bool OnCreateClient();
    static bool ShowPrintDialog(QPrinter& printer, QWidget* parent);

    QPlainTextEdit* view_ = nullptr;
    std::string path_;
    PrinterChoice choose_printer_ = [this](QPrinter& printer) {
        return ShowPrintDialog(printer, this);
    };
};
