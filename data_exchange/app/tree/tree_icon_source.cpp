/*
 * Turns a file extension or a program's path into an index in the shared image list. Both lookups
 * get a type from the MIME database, take its icon from the desktop theme and append it; -1 means
 * that no icon was found.
 */
#include "data_exchange/app/tree/tree_icon_source.h"

#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>

#include "data_exchange/app/tree/tree_images.h"
#include "platform/ui/qt_text.h"

namespace travan::tree {

namespace {

QIcon ThemeIconOf(const QMimeType& type) {
    if (!type.isValid() || type.isDefault()) return {};
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
    return icon;
}

int Add(const QIcon& icon) {
    if (icon.isNull()) return -1;
    // Creation clears the list and draws the nine tree icons, so it must come before the append;
    // the first icon added afterwards gets index 9.
    if (!SharedImageListCreated()) CreateSharedImageList();
    return AddToSharedImageList(icon);
}

}  // namespace

int QtIconSource::AddIconForExtension(const std::string& extension) {
    if (extension.empty()) return -1;
    const QMimeDatabase mime;
    const QString probe = QStringLiteral("x.") + QString::fromLatin1(extension).toLower();
    return Add(ThemeIconOf(mime.mimeTypeForFile(probe, QMimeDatabase::MatchExtension)));
}

int QtIconSource::AddIconOfProgram(const std::string& path) {
    const QMimeDatabase mime;
    const QString file = platform::ui::FromPath(path);
    return Add(ThemeIconOf(mime.mimeTypeForFile(QFileInfo(file))));
}

IconCache& TreeIconCache() {
    static QtIconSource source;
    static IconCache cache(source);
    return cache;
}

}  // namespace travan::tree
