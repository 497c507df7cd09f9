#pragma once
// Renders a widget to a PNG file, so a test run leaves a picture of each window to look at.
#include <QString>

#include "platform/ui/export.h"

class QWidget;

namespace platform::ui {

// Writes `widget` (shown or not) to `<$SUITE_TEST_OUTPUT_DIR or the temporary folder>/name.png`;
// returns the file written, empty on failure.
PLATFORM_UI_API QString SaveSnapshot(QWidget* widget, const QString& name);

}  // namespace platform::ui
