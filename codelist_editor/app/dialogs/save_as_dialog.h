#pragma once
// The Save As file dialog the tree and the list views share: it starts in the profile's
// "FolderName" and writes the chosen folder back.
#include <string>

class QWidget;

namespace kelmo {

// False when the dialog ends with anything but OK; `chosen` is then unchanged.
bool RunCodelistSaveAs(QWidget* parent, const std::string& name, std::string& chosen);

}  // namespace kelmo
