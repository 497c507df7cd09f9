/*
 * Grabs a widget into a PNG in a folder made on demand; failure to make the folder or save the
 * file gives an empty string.
 */
#include "platform/ui/snapshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <cstdlib>

#include "platform/paths.h"

namespace platform::ui {

QString SnapshotFolder() {
    const char* dir = std::getenv("SUITE_TEST_OUTPUT_DIR");
    // A variable set to nothing counts as unset.
    return QString::fromStdString(dir && *dir ? dir : TempDir());
}

QString SaveSnapshot(QWidget* widget, const QString& name) {
    const QString folder = SnapshotFolder();
    if (!QDir().mkpath(folder)) return {};
    const QString file = folder + "/" + name + ".png";
    if (!widget->isVisible()) widget->ensurePolished();
    return widget->grab().save(file, "PNG") ? file : QString();
}

}  // namespace platform::ui
