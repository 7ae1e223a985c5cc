// Small pictures of the waypoint symbol shapes the scene draws (point, sphere, double cone,
// line), for the lists where the user picks one.
#pragma once

#include <QIcon>
#include <QString>

namespace WaypointSymbolIcons {
// The shape's name and picture; a number that names no shape gives an empty name and icon.
QString shapeName(int shape);
QIcon shapeIcon(int shape);
}  // namespace WaypointSymbolIcons
