#pragma once
// The level tool's program icon (resource 128), drawn for the suite.
#include <QIcon>

namespace lunmark {
QIcon ProgramIcon();
}
