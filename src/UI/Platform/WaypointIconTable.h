// The waypoint symbol icons: every image file of the "Waypoint Icons" resource folder,
// loaded once, named by its file name without extension ("Flag, Blue.png" is the icon of
// the symbol "Flag, Blue"). The labels in the 3D view and the document window's
// waypoints table draw them.
#pragma once

#include "World/SymbolIconSource.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

class WaypointIconTable : public SymbolIconSource {
  public:
    // Largest side of an icon in pixels: a bigger picture is scaled down to fit a label.
    static constexpr int ICON_SIZE = 16;
    // Files larger than this are not read.
    static constexpr qint64 MAX_FILE_BYTES = 1 << 20;

    // Loads the folder's images; a file that cannot be loaded is logged and skipped.
    explicit WaypointIconTable(const QString& folder);

    // The installed resource folder, or the one in the source tree for a program run
    // from its build folder; empty when neither exists.
    static QString resourceFolder();

    // The icon of a symbol name (letter case aside), or a null image.
    QImage icon(const QString& symbol) const;
    RGBAImage iconForSymbol(const std::string& symbol) const override;
    int size() const { return static_cast<int>(icons.size()); }
    // The symbol names that have an icon, as their files spell them, in file order.
    const QStringList& symbols() const { return names; }

  private:
    QHash<QString, QImage> icons;
    QStringList names;
};
