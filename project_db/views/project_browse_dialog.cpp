/*
 * Adds the project rules to the browse dialog's checks: the handlers turn down folders and names
 * that will not do, and otherwise leave the answer to the base class.
 */
#include "project_db/views/project_browse_dialog.h"

#include "project_db/views/core/folder_rules.h"
#include "project_db/views/project_view.h"

using namespace merrow_views;

CProjectBrowseDialog::CProjectBrowseDialog(bool copy, CProjectView* view, const std::string& folder,
                                           const QString& title, const std::string& name)
    : CBrowseDialog(folder, name, kStyle, title, view),
      copy_(copy),
      folder_(folder),
      name_(name),
      view_(view) {}

bool CProjectBrowseDialog::OnDirectoryChanged(const std::string& folder) {
    const std::string terminated = WithTrailingSlash(folder);
    // The new folder gets its trailing slash first, because folder_ is kept as it was passed in
    // and matches only if it ends in one.
    if (!copy_ && terminated == folder_) return false;
    if (IsTooShortFolder(terminated)) return false;
    return CBrowseDialog::OnDirectoryChanged(folder);
}

bool CProjectBrowseDialog::OnNameChanged(const std::string& name) {
    if (!view_) return CBrowseDialog::OnNameChanged(name);
    try {
        // A copy needs a name of its own; a moved project may keep its name.
        if (copy_)
            return CBrowseDialog::OnNameChanged(name) && view_->ValidProjectName(name.c_str());
        return CBrowseDialog::OnNameChanged(name) &&
               (name == name_ || view_->ValidProjectName(name.c_str()));
    } catch (const CDatabaseTaskException&) {
        // A database failure during the name check counts as a refused name and does not leave the
        // handler as an exception.
        return false;
    }
}

bool CProjectBrowseDialog::OnEnableOk() {
    return CBrowseDialog::OnEnableOk();
}
