// One waypoint shown by a WaypointsRender: the waypoint, its scene position standing on the
// ground, its label and its item identifier for picking.
#pragma once

#include <memory>

#include "Toolkit/Geometry.h"
#include "World/StringTexture.h"

class Positionable;

struct WaypointRenderParameters {
    Positionable* point = nullptr;           // not owned
    GTPoint coords;                          // projected x, y; z = ground height times the vertical scale
    std::unique_ptr<StringTexture> nameTex;  // the label
    unsigned id = 0;                         // selection name of this waypoint (never 0)
};
