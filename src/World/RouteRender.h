// Draws a scored cross-country route over the flight: the legs between its corners in the
// air (at the fixes' altitudes), a pole from the ground up to each corner, and, for a
// closed route, the closing gap as a dashed line. The route comes as plain positions, so
// that the scene needs nothing of the scoring.
#pragma once

#include <vector>

#include "Toolkit/Color.h"
#include "World/WorldObject.h"

class RouteRender : public WorldObject {
  public:
    static constexpr float defaultHeight = 100.0f;  // [m] above ground for corners without altitude
    // The colours a scored claim is drawn in: yellow legs, a green closing gap.
    static const GTColor CLAIM_LEG_COLOR;
    static const GTColor CLAIM_CLOSING_COLOR;

    RouteRender(const GTColor& legColor, const GTColor& closingColor, float width);

    // Corners in route order (altitude NaN when unknown); `closed` draws a leg from the
    // last corner back to the first. No corners, nothing drawn.
    void setRoute(const std::vector<GTCoordinates>& corners, bool closed);
    // The two fixes whose distance closes the route; both NaN for none.
    void setClosing(const GTCoordinates& start, const GTCoordinates& finish);

    void render() const override;
    GTCube getBoundingBox() const override;

    // Scene position of a geographic position in the air (or on the ground).
    GTPoint scenePoint(const GTCoordinates& c, bool inAir) const;

  private:
    GTColor legColor;
    GTColor closingColor;
    float width;
    std::vector<GTCoordinates> corners;
    bool closed = false;
    GTCoordinates closingStart, closingFinish;
};
