#pragma once
// The target of Copy and Move: a folder and a name. Moving refuses the project's own folder,
// copying a name another project has; neither takes a folder too short to hold a project.
#include <string>

#include "outside/class_extensions/browse_dialog.h"
#include "project_db/views/export.h"

class CProjectView;

class MERROW_VIEWS_API CProjectBrowseDialog : public CBrowseDialog {
public:
    // The style of the dialog: folder tree, folder field, name field, new folders allowed.
    static constexpr unsigned kStyle = 0x17;

    CProjectBrowseDialog(bool copy, CProjectView* view, const std::string& folder,
                         const QString& title, const std::string& name);

protected:
    bool OnDirectoryChanged(const std::string& folder) override;
    bool OnNameChanged(const std::string& name) override;
    bool OnEnableOk() override;

private:
    bool copy_;
    std::string folder_;
    std::string name_;
    CProjectView* view_;
};
