#include "UI/Platform/QtTextRasterizer.h"

#include "UI/Platform/QtRGBAImage.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cmath>

namespace {

// Labels use a plain sans-serif face.
QFont labelFont(float pointSize) {
    QFont font("Helvetica");
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize > 0 ? pointSize : 10.0f);
    return font;
}

QColor toQColor(const float c[4]) {
    auto clamp = [](float v) { return v < 0 ? 0.0f : v > 1 ? 1.0f : v; };
    return QColor::fromRgbF(clamp(c[0]), clamp(c[1]), clamp(c[2]), clamp(c[3]));
}

}  // namespace

void QtTextRasterizer::measure(const std::string& text, float fontSize, int& width, int& height) {
    const QFontMetrics metrics(labelFont(fontSize));
    const QString s = QString::fromUtf8(text.c_str());
    width = s.isEmpty() ? 0 : metrics.horizontalAdvance(s) + 2 * HALO_MARGIN;
    height = s.isEmpty() ? 0 : metrics.height() + 2 * HALO_MARGIN;
}

RGBAImage QtTextRasterizer::render(const std::string& text, float fontSize, const float colour[4],
                                   const float haloColour[4]) {
    RGBAImage out;
    int w = 0;
    int h = 0;
    measure(text, fontSize, w, h);
    if (w <= 0 || h <= 0) return out;
    const QFont font = labelFont(fontSize);
    const QFontMetrics metrics(font);
    const QString s = QString::fromUtf8(text.c_str());
    QImage image(w, h, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QPainterPath path;
        path.addText(HALO_MARGIN, HALO_MARGIN + metrics.ascent(), font, s);
        if (haloColour && haloColour[3] > 0) {
            // Concentric strokes of falling opacity approximate a blurred glow.
            QColor halo = toQColor(haloColour);
            const qreal baseAlpha = halo.alphaF();
            for (int r = HALO_MARGIN; r >= 1; --r) {
                halo.setAlphaF(baseAlpha * (1.0 - (r - 1) / static_cast<qreal>(HALO_MARGIN + 1)) * 0.6);
                painter.setPen(QPen(halo, 2.0 * r, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                painter.setBrush(Qt::NoBrush);
                painter.drawPath(path);
            }
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(toQColor(colour));
        painter.drawPath(path);
    }
    return toRGBAImage(image);
}
