/*
 * Runs the Save As dialog for a codelist, starting in the folder last stored in the profile if it
 * still exists, and stores the folder of the new choice. A cancelled run or an empty path leaves
 * both the caller's string and the profile as they were.
 */
#include "codelist_editor/app/dialogs/save_as_dialog.h"

#include <QDir>
#include <optional>

#include "codelist_editor/app/core/startup.h"
#include "hosting/active_bracket.h"
#include "platform/app_profile.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_text.h"

namespace kelmo {
namespace {

constexpr char kFolderSection[] = "CDlgSaveAsCodelist";
constexpr char kFolderEntry[] = "FolderName";

}  // namespace

bool RunCodelistSaveAs(QWidget* parent, const std::string& name, std::string& chosen) {
    const platform::AppProfile& profile = platform::AppProfile::Current();
    std::string initial = name;
    // A folder in the profile that is no folder any more is not offered.
    const std::string folder = profile.GetString(kFolderSection, kFolderEntry);
    if (!folder.empty() && QDir(platform::ui::FromBytes(folder)).exists())
        initial = folder + "/" + initial;
    std::optional<std::string> path;
    {
        // The bracket spans just the modal dialog; it has ended before the result is looked at.
        const ActiveBracket active;
        path = platform::ui::ShowFileDialog(
            parent, {false, "crf", initial, "PlotBase files *.crf|*.crf||"});
    }
    if (!path || path->empty()) return false;
    chosen = *path;
    profile.WriteString(kFolderSection, kFolderEntry, FolderOfPath(chosen));
    return true;
}

}  // namespace kelmo
