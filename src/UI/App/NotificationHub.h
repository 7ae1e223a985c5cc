// The one place where panels post notices to each other ("RefreshView",
// "COORDINATES_FORMAT", "ImageDownloaded", "ImageCalibrated"). Listeners
// connect to `notified` and compare the name.
#pragma once

#include <QObject>
#include <QString>

class NotificationHub : public QObject {
    Q_OBJECT
  public:
    static constexpr const char* REFRESH_VIEW = "RefreshView";
    static constexpr const char* COORDINATES_FORMAT = "COORDINATES_FORMAT";
    static constexpr const char* IMAGE_DOWNLOADED = "ImageDownloaded";
    static constexpr const char* IMAGE_CALIBRATED = "ImageCalibrated";

    static NotificationHub& instance();

    // Delivers `name` to every listener, synchronously, on the calling thread.
    void post(const QString& name);

  signals:
    void notified(const QString& name);

  private:
    NotificationHub() = default;
};
