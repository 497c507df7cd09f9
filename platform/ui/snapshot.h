#pragma once
// Renders a widget to a PNG file, so a test run leaves a picture of each window to look at.
#include <QString>

#include "platform/ui/export.h"

class QWidget;

namespace platform::ui {

// Where a test run leaves its pictures: $SUITE_TEST_OUTPUT_DIR, else the temporary folder.
PLATFORM_UI_API QString SnapshotFolder();

// Writes `widget` (shown or not) to `<SnapshotFolder()>/name.png`; returns the file written,
// empty on failure.
PLATFORM_UI_API QString SaveSnapshot(QWidget* widget, const QString& name);

}  // namespace platform::ui
