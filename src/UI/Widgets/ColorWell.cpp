#include "UI/Widgets/ColorWell.h"

#include "Toolkit/Color.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

ColorWell::ColorWell(const QString& name, QWidget* parent) : QPushButton(parent) {
    setObjectName(name);
    setToolTip(tr("Click to choose a colour"));
    setMinimumWidth(60);
    connect(this, &QPushButton::clicked, this, &ColorWell::choose);
    setColor(current);
}

void ColorWell::setColor(const QColor& c) {
    current = c;
    QPixmap swatch(40, 14);
    swatch.fill(c);
    QPainter p(&swatch);
    p.setPen(Qt::black);
    p.drawRect(0, 0, swatch.width() - 1, swatch.height() - 1);
    setIcon(swatch);
    setIconSize(swatch.size());
}

void ColorWell::setColor(const GTColor& c) { setColor(QColor::fromRgbF(c.getRed(), c.getGreen(), c.getBlue(), 1.0f)); }

GTColor ColorWell::gtColor() const {
    return GTColor(static_cast<float>(current.redF()), static_cast<float>(current.greenF()),
                   static_cast<float>(current.blueF()), 1.0f);
}

void ColorWell::choose() {
    QColorDialog dialog(current, this);
    dialog.setObjectName("colorDialog");
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) return;
    setColor(dialog.currentColor());
    emit colorChosen(current);
}
