#include "UI/Platform/DisplayTime.h"

#include <QDateTime>
#include <QTimeZone>

namespace {
QTimeZone& displayZone() {
    static QTimeZone zone = QTimeZone::systemTimeZone();
    return zone;
}

QDateTime local(long long seconds) {
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds), displayZone());
}
}  // namespace

namespace DisplayTime {

void setTimeZone(const QTimeZone& zone) { displayZone() = zone.isValid() ? zone : QTimeZone::systemTimeZone(); }

void useSystemTimeZone() { displayZone() = QTimeZone::systemTimeZone(); }

QString date(long long seconds) { return local(seconds).toString("yyyy-MM-dd"); }

QString time(long long seconds) { return local(seconds).toString("HH:mm:ss"); }

QString dateTime(long long seconds) { return local(seconds).toString("yyyy-MM-dd HH:mm:ss"); }

}  // namespace DisplayTime
