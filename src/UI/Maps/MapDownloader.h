// One map download over HTTP: the single image of a street map or WMS service, or the
// tiles of the web map tile service (at most two requests at a time, through a disk
// cache). The reply goes to a hidden temporary name in the Maps folder and becomes the
// map's file only when complete and read whole by GDAL; a cancelled or failed download
// leaves nothing behind. Replies larger than the image can explain, more than five
// redirects and stalls beyond the time-out fail.
#pragma once

#include "Maps/TileMapsDownload.h"

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>
#include <vector>

class MapsDownload;
class QNetworkAccessManager;
class QNetworkReply;

class MapDownloader : public QObject {
    Q_OBJECT
  public:
    static constexpr int MAX_REDIRECTS = 5;
    static constexpr int TILES_AT_ONCE = 2;

    // tileCache: the folder of cached tiles (for the tile service).
    MapDownloader(const QString& tileCache, QObject* parent = nullptr);
    ~MapDownloader() override;

    // Stall time-out [ms] (60 s by default).
    void setTimeout(int ms) { timeoutMs = ms; }
    static QByteArray userAgent();

    // Starts downloading into the service's output folder; false (and failed emitted) when
    // it cannot start. The service must outlive the download.
    // tileSource: the same service when it downloads tiles at one zoom (else null).
    bool start(MapsDownload& service, TileMapsDownload* tileSource = nullptr);
    bool isRunning() const { return running; }
    // Stops at once and removes what was written.
    void cancel();

  signals:
    // received of total bytes or tiles; total 0 when unknown.
    void progress(qint64 received, qint64 total, const QString& text);
    // The side file of the new map (output folder + "/" + file name + ".vrt").
    void finished(const QString& sideFile);
    // The alert's text.
    void failed(const QString& message);

  private:
    QNetworkReply* get(const QUrl& url, qint64 maxBytes, QFile* into);
    void imageReplyDone(QNetworkReply* reply);
    void startNextTiles();
    void tileReplyDone(QNetworkReply* reply, std::size_t index);
    void assembleTiles();
    // Puts the checked temporary file in place, writes the side file and reports.
    void complete(const QString& temporary);
    void fail(const QString& description, const QUrl& url);
    void cleanUp();

    QString cacheRoot;
    int timeoutMs = 60000;
    std::unique_ptr<QNetworkAccessManager> network;
    MapsDownload* service = nullptr;
    TileMapsDownload* tileService = nullptr;
    bool running = false;
    QString finalPath;
    QString temporaryPath;
    std::unique_ptr<QFile> output;
    std::vector<QPointer<QNetworkReply>> replies;
    // Tiles: the keys, their cache files, which are done, the next one to ask for.
    std::vector<TileMapsDownload::TileKey> tiles;
    std::vector<QString> tileFiles;
    std::vector<QString> fetchedTiles;
    std::size_t nextTile = 0;
    std::size_t tilesDone = 0;
    std::vector<std::unique_ptr<QFile>> tileOutputs;
};
