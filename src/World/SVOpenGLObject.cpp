#include "World/SVOpenGLObject.h"

#include "World/SVOpenGLInterface.h"

void SVOpenGLObject::refresh() const {
    if (iface) iface->refresh();
}

void SVOpenGLInterface::setOpenGLObject(SVOpenGLObject* object) {
    obj = object;
    if (obj) obj->setOpenGLInterface(this);
}
