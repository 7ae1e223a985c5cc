// Draws one flight track: the flown line in the air, optionally its shadow on the ground,
// in a fixed colour or coloured by vertical speed; lets the user pick a segment and marks
// the picked fix with a big point in the dynamic layer.
#pragma once

#include <vector>

#include "Toolkit/Color.h"
#include "World/WorldObject.h"

class Track;

class TrackRender : public WorldObject {
  public:
    static constexpr float defaultHeight = 100.0f;  // [m] above ground for fixes without altitude

    // Without track and lists; the application copies the template's attributes next.
    TrackRender();
    TrackRender(const GTColor& shadowColor, const GTColorGradient& varioGradient, bool useVarioGradient,
                bool displayShadow, const GTColor& pointColor, float pointSize, const GTColor& selectedColor,
                const GTColor& notSelectedColor, float selectedWidth, float notSelectedWidth);
    ~TrackRender() override;

    void render() const override;
    void renderDynamic() const override;
    GTCube getBoundingBox() const override;
    void projectionChanged(const GTProjection& projection) override;
    void zScaleChanged(float oldScale, float newScale) override;
    void select() const override;
    void rebuildGLObject() override;
    // "Point N" for the segment that starts at fix N; throws std::out_of_range past the end.
    SelectionResult getSelectedItem(unsigned id) const override;
    void pickingPerformed(unsigned id) override;
    virtual void setTrack(Track* t);
    // The track's fixes show other altitudes: drawn anew, the picked fix kept.
    void altitudesChanged() { listDirty = true; }

    Track* getTrack() const { return track; }
    // Copies the drawing attributes (not the track, the selection or the scene links).
    void setAttributesFrom(const TrackRender& other);

    void setUseVarioGradient(bool b);
    bool isUsingVarioGradient() const { return useVarioGradient; }
    void setVarioGradient(const GTColorGradient& g);
    const GTColorGradient& getVarioGradient() const { return varioGradient; }
    void setSelectedColor(const GTColor& c) { selectedColor = c; }
    const GTColor& getSelectedColor() const { return selectedColor; }
    void setNotSelectedColor(const GTColor& c) { notSelectedColor = c; }
    const GTColor& getNotSelectedColor() const { return notSelectedColor; }
    void setPointColor(const GTColor& c) { pointColor = c; }
    const GTColor& getPointColor() const { return pointColor; }
    void setSelectedWidth(float w) { selectedWidth = w; }
    float getSelectedWidth() const { return selectedWidth; }
    void setNotSelectedWidth(float w) { notSelectedWidth = w; }
    float getNotSelectedWidth() const { return notSelectedWidth; }
    void setPointSize(float s) { pointSize = s; }
    float getPointSize() const { return pointSize; }
    void setDisplayShadow(bool b) { displayShadow = b; }
    bool getDisplayShadow() const { return displayShadow; }
    const GTColor& getShadowColor() const { return shadowColor; }
    unsigned getSelectedPoint() const { return selectedPoint; }
    // A fix marked while the track is not selected: where a flight replayed beside the
    // selected one is at the common time. -1 (the default) marks nothing.
    void setReplayPoint(int index);
    int getReplayPoint() const { return replayPoint; }

    // Colour of fix i when coloured by vertical speed: the colour of the segment that starts
    // at it (the last fix takes the colour of the last segment).
    GTColor getFixColor(unsigned i) const;
    // Scene position of fix i in the air (or on the ground for the shadow); throws
    // std::out_of_range past the end.
    GTPoint getScenePoint(unsigned i, bool inAir) const;

  private:
    void createGLList() const;
    void sendVertexForPoint(unsigned i, bool inAir) const;

    GTColor shadowColor;
    GTColorGradient varioGradient;
    bool useVarioGradient = false;
    bool displayShadow = true;
    GTColor pointColor;
    float pointSize = 7.0f;
    GTColor selectedColor;
    GTColor notSelectedColor;
    float selectedWidth = 1.0f;
    float notSelectedWidth = 1.0f;
    Track* track = nullptr;
    unsigned selectedPoint = 0;
    int replayPoint = -1;
    mutable unsigned listNum = 0;
    mutable bool listIsSet = false;
    // The lists are compiled at the next draw, when a context is current.
    mutable bool listDirty = false;
    // Scene positions of the fixes in the air, for picking.
    mutable std::vector<GTPoint> pickPoints;
};
