// Anything that has a geographic position: fixes, waypoints, airports, plain coordinates.
#pragma once

class GTCoordinates;

class Positionable {
  public:
    virtual const GTCoordinates& getPosition() const = 0;
    virtual ~Positionable() = default;
};
