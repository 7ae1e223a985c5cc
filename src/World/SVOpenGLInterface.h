// The host of an SVOpenGLObject: a view that owns an OpenGL context and redraws on request.
#pragma once

class SVOpenGLObject;

class SVOpenGLInterface {
  public:
    SVOpenGLInterface() = default;
    SVOpenGLInterface(const SVOpenGLInterface&) = delete;
    SVOpenGLInterface& operator=(const SVOpenGLInterface&) = delete;
    virtual ~SVOpenGLInterface() = default;

    // Schedules a redraw; the host later calls the object's drawing operations with its
    // context current.
    virtual void refresh() = 0;

    SVOpenGLObject* getOpenGLObject() const { return obj; }
    // Hosts the object: it also points the object back at this host.
    void setOpenGLObject(SVOpenGLObject* object);

  protected:
    SVOpenGLObject* obj = nullptr;
};
