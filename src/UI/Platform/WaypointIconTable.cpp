#include "UI/Platform/WaypointIconTable.h"

#include "SVClasses/Log.h"
#include "UI/Platform/QtRGBAImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace {

const char* const FOLDER_NAME = "Waypoint Icons";

void couldNotOpen(const QString& path) { warning(("Could not open image file:" + path).toUtf8().constData()); }

}  // namespace

WaypointIconTable::WaypointIconTable(const QString& folder) {
    if (folder.isEmpty()) return;
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& file : files) {
        const QString path = file.absoluteFilePath();
        // Regular files only (isFile follows links), of a size an icon can have.
        if (!file.isFile() || file.size() > MAX_FILE_BYTES) {
            couldNotOpen(path);
            continue;
        }
        QImageReader reader(path);
        const QSize full = reader.size();
        if (full.isValid() && (full.width() > ICON_SIZE || full.height() > ICON_SIZE))
            reader.setScaledSize(full.scaled(ICON_SIZE, ICON_SIZE, Qt::KeepAspectRatio));
        QImage image = reader.read();
        if (image.isNull()) {
            couldNotOpen(path);
            continue;
        }
        if (image.width() > ICON_SIZE || image.height() > ICON_SIZE)
            image = image.scaled(ICON_SIZE, ICON_SIZE, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const QString symbol = file.completeBaseName();
        if (!icons.contains(symbol.toLower())) names << symbol;
        icons.insert(symbol.toLower(), image.convertToFormat(QImage::Format_RGBA8888_Premultiplied));
    }
}

QString WaypointIconTable::resourceFolder() {
    const QString installed =
        QDir(QCoreApplication::applicationDirPath()).filePath(QString("../share/skyvell/") + FOLDER_NAME);
    if (QFileInfo(installed).isDir()) return QDir::cleanPath(installed);
#ifdef SKYVELL_RESOURCE_DIR
    const QString source = QDir(SKYVELL_RESOURCE_DIR).filePath(FOLDER_NAME);
    if (QFileInfo(source).isDir()) return source;
#endif
    return QString();
}

QImage WaypointIconTable::icon(const QString& symbol) const { return icons.value(symbol.toLower()); }

RGBAImage WaypointIconTable::iconForSymbol(const std::string& symbol) const {
    return toRGBAImage(icon(QString::fromStdString(symbol)));
}
