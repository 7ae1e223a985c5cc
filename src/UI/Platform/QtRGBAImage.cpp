#include "UI/Platform/QtRGBAImage.h"

#include <QImage>

#include <cstring>

RGBAImage toRGBAImage(const QImage& image) {
    RGBAImage out;
    if (image.isNull()) return out;
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    out.width = rgba.width();
    out.height = rgba.height();
    const std::size_t rowBytes = static_cast<std::size_t>(out.width) * 4;
    out.bytes.resize(rowBytes * static_cast<std::size_t>(out.height));
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.bytes.data() + static_cast<std::size_t>(y) * rowBytes, rgba.constScanLine(y), rowBytes);
    return out;
}
