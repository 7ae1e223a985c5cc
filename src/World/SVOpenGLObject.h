// Something that can draw itself into the current OpenGL context, hosted by a view.
#pragma once

class SVOpenGLInterface;

class SVOpenGLObject {
  public:
    SVOpenGLObject() = default;
    SVOpenGLObject(const SVOpenGLObject&) = delete;
    SVOpenGLObject& operator=(const SVOpenGLObject&) = delete;
    virtual ~SVOpenGLObject() = default;

    // Draws everything into the current context.
    virtual void display() = 0;

    // Asks the host, when there is one, to schedule a redraw.
    void refresh() const;
    SVOpenGLInterface* getOpenGLInterface() const { return iface; }
    void setOpenGLInterface(SVOpenGLInterface* host) { iface = host; }

  protected:
    SVOpenGLInterface* iface = nullptr;
};
