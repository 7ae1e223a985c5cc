#include "UI/Maps/CalibrationSystemBox.h"

#include "Maps/ImageCalibration.h"
#include "Maps/ProjectionMethods.h"
#include "UI/Widgets/PositionField.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {
double plainNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : std::numeric_limits<double>::quiet_NaN();
}
}  // namespace

CalibrationSystemBox::CalibrationSystemBox(ImageCalibration& calibration, QWidget* parent)
    : QGroupBox(tr("Datum and projection"), parent), cal(calibration) {
    auto* form = new QFormLayout(this);
    datum = new QComboBox;
    datum->setObjectName("datum");
    for (const char* d : ImageCalibration::DATUMS) datum->addItem(d);
    form->addRow(tr("Datum:"), datum);
    projection = new QComboBox;
    projection->setObjectName("projection");
    for (const std::string& p : ImageCalibration::projectionChoices()) projection->addItem(QString::fromStdString(p));
    form->addRow(tr("Projection:"), projection);
    utmRow = new QWidget;
    auto* utm = new QHBoxLayout(utmRow);
    utm->setContentsMargins(0, 0, 0, 0);
    zone = new QLineEdit;
    zone->setObjectName("utmZone");
    zone->setPlaceholderText(tr("zone"));
    hemisphere = new QComboBox;
    hemisphere->setObjectName("hemisphere");
    hemisphere->addItems({tr("North"), tr("South")});
    utm->addWidget(new QLabel(tr("Zone:")));
    utm->addWidget(zone);
    utm->addWidget(hemisphere);
    form->addRow(utmRow);
    parameterBox = new QWidget;
    parameterForm = new QFormLayout(parameterBox);
    parameterForm->setContentsMargins(0, 0, 0, 0);
    form->addRow(parameterBox);

    connect(datum, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        cal.setDatum(i);
        emit systemChanged();
    });
    connect(projection, qOverload<int>(&QComboBox::activated), this, &CalibrationSystemBox::projectionChosen);
    connect(zone, &QLineEdit::textEdited, this, &CalibrationSystemBox::utmEdited);
    connect(hemisphere, qOverload<int>(&QComboBox::activated), this, &CalibrationSystemBox::utmEdited);
    refresh();
}

void CalibrationSystemBox::refresh() {
    datum->setCurrentIndex(cal.getDatum());
    projection->setCurrentText(QString::fromStdString(cal.getProjection()));
    const bool isUtm = cal.getProjection() == ImageCalibration::UTM_PROJECTION;
    utmRow->setVisible(isUtm);
    zone->setText(isUtm && cal.getUTMZone() != 0 ? QString::number(cal.getUTMZone()) : QString());
    hemisphere->setCurrentIndex(cal.isUTMNorth() ? 0 : 1);
    rebuildParameters();
}

void CalibrationSystemBox::projectionChosen() {
    cal.setProjection(projection->currentText().toStdString());
    refresh();
    emit systemChanged();
}

void CalibrationSystemBox::utmEdited() {
    bool ok = false;
    const int z = zone->text().trimmed().toInt(&ok);
    cal.setUTMZone(ok && z >= 1 && z <= 60 ? z : 0, hemisphere->currentIndex() == 0);
    emit systemChanged();
}

void CalibrationSystemBox::rebuildParameters() {
    while (parameterForm->rowCount() > 0) parameterForm->removeRow(0);
    for (const std::string& name : cal.getParameterNames()) {
        const auto kind = ProjectionMethods::kindOf(name);
        const double value = cal.getParameter(name);
        const QString label = QString::fromStdString(name);
        if (kind == ProjectionMethods::ParameterKind::Plain) {
            auto* field = new QLineEdit(std::isnan(value) ? QString() : QString::number(value, 'g', 12));
            field->setObjectName(label);
            connect(field, &QLineEdit::textEdited, this, [this, name](const QString& text) {
                cal.setParameter(name, plainNumber(text));
                emit systemChanged();
            });
            parameterForm->addRow(label + ":", field);
        } else {
            auto* field = new PositionField(kind == ProjectionMethods::ParameterKind::Latitude);
            field->setObjectName(label);
            field->setValue(value);
            connect(field, &PositionField::valueEdited, this, [this, name](double v) {
                cal.setParameter(name, v);
                emit systemChanged();
            });
            parameterForm->addRow(label + ":", field);
        }
    }
    parameterBox->setVisible(parameterForm->rowCount() > 0);
}
