#include "World/WorldObject.h"

#include "World/World3D.h"

void WorldObject::setNeedsDisplay() const {
    if (world) world->setNeedsDisplay(false);
}
