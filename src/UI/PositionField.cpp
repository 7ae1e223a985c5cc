#include "UI/PositionField.h"

#include "SVClasses/SVUnits.h"
#include "Toolkit/GTPositionFormater.h"

#include <cmath>
#include <limits>

PositionField::PositionField(bool isLatitude, QWidget* parent) : QLineEdit(parent), latitude(isLatitude) {
    setPlaceholderText(isLatitude ? tr("latitude") : tr("longitude"));
    connect(this, &QLineEdit::textEdited, this, [this] {
        const double v = value();
        setStyleSheet(text().trimmed().isEmpty() || !std::isnan(v) ? QString() : "color: red");
        emit valueEdited(v);
    });
}

double PositionField::value() const {
    int error = GTPositionFormater::PARSE_OK;
    const double v = GTPositionFormater::parse(text().toStdString(), latitude, error);
    return error == GTPositionFormater::PARSE_OK ? v : std::numeric_limits<double>::quiet_NaN();
}

void PositionField::setValue(double degrees) {
    GTPositionFormater formater(GTPositionFormater::DegreeMinuteSecond);
    if (units && units->getPositionFormater().getType() < GTPositionFormater::UTM_Meters)
        formater = units->getPositionFormater();
    setText(std::isnan(degrees) ? QString() : QString::fromStdString(formater.format(degrees, latitude, false)));
    setStyleSheet(QString());
}
