// The map projection that turns geographic positions into scene coordinates and back.
#pragma once

#include <memory>

#include "Toolkit/Geometry.h"

class GTProjection {
  public:
    virtual void setProjectionCenter(const GTCoordinates& center) = 0;
    virtual GTPoint project(const GTCoordinates& g) const = 0;
    virtual GTCoordinates unProject(const GTPoint& p) const = 0;
    // Projects the north-west and south-east corners of a geographic area (x west longitude,
    // y north latitude, sizes in degrees) into a rectangle in scene metres.
    virtual GTRectangle getProjectedArea(const GTRectangle& area) const;
    // An independent copy, for work on another thread while this one may change.
    virtual std::unique_ptr<GTProjection> clone() const = 0;
    virtual ~GTProjection() = default;
};

// Plate carree around a centre: x = R cos(lat0) dlon, y = R dlat, altitude copied.
class GTCylindricalEquidistantProjection : public GTProjection {
  public:
    static constexpr double R = 6366710.0;  // [m] radius of the projection sphere
    // Rounded pi used by every degree/radian conversion of the scene, kept as is so that
    // projected coordinates stay the same as those of stored scenes.
    static constexpr double PI = 3.14159;

    GTCylindricalEquidistantProjection();
    explicit GTCylindricalEquidistantProjection(const GTCoordinates& center);
    GTCylindricalEquidistantProjection(const GTCylindricalEquidistantProjection&) = default;
    GTCylindricalEquidistantProjection& operator=(const GTCylindricalEquidistantProjection&) = default;

    void setProjectionCenter(const GTCoordinates& center) override;
    GTPoint project(const GTCoordinates& g) const override;
    GTCoordinates unProject(const GTPoint& p) const override;
    std::unique_ptr<GTProjection> clone() const override {
        return std::make_unique<GTCylindricalEquidistantProjection>(*this);
    }
    ~GTCylindricalEquidistantProjection() override = default;

    const GTCoordinates& getProjectionCenter() const { return origin; }

  private:
    GTCoordinates origin;
    double rCosLat0 = 0.0;  // [m] R cos(origin latitude)
};
