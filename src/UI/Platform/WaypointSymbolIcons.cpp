#include "UI/Platform/WaypointSymbolIcons.h"

#include "World/WaypointsRender.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>

namespace WaypointSymbolIcons {

QString shapeName(int shape) {
    switch (shape) {
    case WaypointsRender::Point: return QCoreApplication::translate("WaypointSymbolIcons", "Point");
    case WaypointsRender::Sphere: return QCoreApplication::translate("WaypointSymbolIcons", "Sphere");
    case WaypointsRender::DoubleCone: return QCoreApplication::translate("WaypointSymbolIcons", "Double cone");
    case WaypointsRender::Line: return QCoreApplication::translate("WaypointSymbolIcons", "Line");
    default: return QString();
    }
}

QIcon shapeIcon(int shape) {
    if (shapeName(shape).isEmpty()) return QIcon();
    QPixmap pix(16, 16);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(230, 60, 40));
    switch (shape) {
    case WaypointsRender::Point: p.drawRect(6, 6, 4, 4); break;
    case WaypointsRender::Sphere: {
        QRadialGradient shade(QPointF(6, 6), 8);
        shade.setColorAt(0, QColor(255, 190, 170));
        shade.setColorAt(1, QColor(180, 40, 25));
        p.setBrush(shade);
        p.drawEllipse(QRectF(2, 2, 12, 12));
        break;
    }
    case WaypointsRender::DoubleCone: {
        const QPointF cone[] = {{8, 1}, {13, 8}, {8, 15}, {3, 8}};
        p.drawPolygon(cone, 4);
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
        break;
    }
    default:
        p.setPen(QPen(QColor(230, 60, 40), 3));
        p.drawLine(QPointF(8, 1), QPointF(8, 15));
        break;
    }
    return QIcon(pix);
}

}  // namespace WaypointSymbolIcons
