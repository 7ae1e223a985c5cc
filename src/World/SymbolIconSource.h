// The pictures of waypoint symbol names ("Summit", "Flag, Blue") drawn in waypoint labels:
// the desktop installs the table it loads from its resources, so the scene itself reads
// no image files.
#pragma once

#include "World/TextRasterizer.h"

#include <string>

class SymbolIconSource {
  public:
    virtual ~SymbolIconSource() = default;

    // The picture of the symbol, or an empty image when there is none of that name.
    virtual RGBAImage iconForSymbol(const std::string& symbol) const = 0;

    // The source the application installed, or none (labels are then drawn without icons).
    static const SymbolIconSource* shared();
    // Installs s (the caller keeps ownership; nullptr uninstalls).
    static void setShared(const SymbolIconSource* s);
};
