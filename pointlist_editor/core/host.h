#pragma once
// What the point-list core needs from its program: message boxes (the program brackets them
// with the launcher's "Active" flag), the choices of the open dialog, the dialogs that a save
// or an import shows, and where its settings and templates live. Tests supply a scripted host.
#include <string>
#include <string_view>

namespace ostrin {

struct UserAsciiFile;
struct ExportSettings;

// Message texts of the point-list editor used by the core, by string id.
namespace text {
inline constexpr std::string_view kUnknownFormat =
    "Unknown data format \n do you still want to process it?";  // 61520
inline constexpr std::string_view kSelectedIsQxf =
    "the selected file format is QXF \n do you still want to process it?";  // 61522
inline constexpr std::string_view kQxfCorrupted =
    "QXF file is corrupted \n please correct and try again.";                // 61524
inline constexpr std::string_view kNoTemplate = "<none>";                    // 61530
inline constexpr std::string_view kFileNotFound = "File not found";          // 61533
inline constexpr std::string_view kQxfNotFound = "QXF file not found";       // 61535
inline constexpr std::string_view kCannotCreate = "File cannot be created";  // 61547
inline constexpr std::string_view kExportTitle = "ASCII export settings";    // 61548
inline constexpr std::string_view kWrongCoordinates =
    "Wrong coordinates have been deleted.";  // 61564
}  // namespace text

// The import wizard's results.
inline constexpr int kWizardFinish = 0x3025;
inline constexpr int kWizardCancel = 2;

class OstrinHost {
public:
    virtual ~OstrinHost() = default;

    // A message box (texts in the program's byte text); returns IDOK, IDYES, IDNO, ...
    virtual int Box(std::string_view message, unsigned type) = 0;

    // Filter index of the last open dialog plus one (2 QXF, 3 all files); 0 before any.
    virtual int RequestedKind() const { return 0; }
    // Template chosen in the open dialog; "" or "<none>" for none.
    virtual std::string ChosenTemplateName() const { return {}; }
    // Full path of "ostrin.tpl".
    virtual std::string TemplateFilePath() const = 0;
    // The program's settings file.
    virtual std::string SettingsFile() const { return "Ostrin.INI"; }

    // The import wizard for `file`, filling `descriptor`: kWizardFinish or kWizardCancel.
    virtual int RunImportWizard(const std::string& file, UserAsciiFile& descriptor) = 0;
    // The ASCII export settings sheet; true when closed with OK.
    virtual bool ShowExportSettings(ExportSettings& settings) = 0;
    // The save-as dialog: stores the chosen path and file kind; false when cancelled.
    virtual bool ShowSaveAs(std::string& path, int& file_kind) = 0;
};

}  // namespace ostrin
