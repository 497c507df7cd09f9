#pragma once
// Rosmet's program icon (icon 128), drawn in code.
#include <QIcon>

namespace rosmet_app {

QIcon ProgramIcon();

}  // namespace rosmet_app
