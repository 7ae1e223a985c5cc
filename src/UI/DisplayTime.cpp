#include "UI/DisplayTime.h"

#include <QDateTime>
#include <QTimeZone>

namespace {
QDateTime local(long long seconds) {
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds), QTimeZone::systemTimeZone());
}
}  // namespace

namespace DisplayTime {

QString date(long long seconds) { return local(seconds).toString("yyyy-MM-dd"); }

QString time(long long seconds) { return local(seconds).toString("HH:mm:ss"); }

QString dateTime(long long seconds) { return local(seconds).toString("yyyy-MM-dd HH:mm:ss"); }

}  // namespace DisplayTime
