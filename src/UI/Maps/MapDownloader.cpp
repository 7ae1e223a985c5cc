#include "UI/Maps/MapDownloader.h"

#include "Maps/MapsDownload.h"
#include "SVClasses/Skyvell.h"
#include "Toolkit/Exceptions.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
QString describe(QNetworkReply* reply) {
    // A stall ends in the transfer time-out, which Qt reports as a cancel.
    return reply->error() == QNetworkReply::OperationCanceledError
               ? QObject::tr("The server stopped answering (time-out)")
               : reply->errorString();
}

// Hidden from the map library (it passes over names beginning with ".").
QString hiddenTemporary(const QString& finalPath, const QString& suffix) {
    const QFileInfo info(finalPath);
    return info.dir().filePath("." + info.fileName() + suffix);
}
}  // namespace

MapDownloader::MapDownloader(const QString& tileCache, QObject* parent)
    : QObject(parent), cacheRoot(tileCache), network(std::make_unique<QNetworkAccessManager>()) {}

MapDownloader::~MapDownloader() { cancel(); }

QByteArray MapDownloader::userAgent() {
    return QByteArray("Skyvell/") + QByteArray::fromStdString(Skyvell::getVersion()) + " (flight viewer; map download)";
}

QNetworkReply* MapDownloader::get(const QUrl& url, qint64 maxBytes, QFile* into) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(MAX_REDIRECTS);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    QNetworkReply* reply = network->get(request);
    replies.emplace_back(reply);
    // Written as it arrives, never beyond what the image can explain.
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, into, maxBytes] {
        const QByteArray chunk = reply->readAll();
        if (into->size() + chunk.size() > maxBytes) {
            reply->setProperty("tooLarge", true);
            reply->abort();
            return;
        }
        if (into->write(chunk) != chunk.size()) {
            reply->setProperty("writeFailed", true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, maxBytes] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > maxBytes) {
            reply->setProperty("tooLarge", true);
            reply->abort();
        }
    });
    return reply;
}

bool MapDownloader::start(MapsDownload& aService, TileMapsDownload* tileSource) {
    if (running) return false;
    service = &aService;
    tileService = tileSource;
    const QString url = QString::fromStdString(service->getURLToDownload());
    finalPath = QDir(QString::fromStdString(service->getOutputPath()))
                    .filePath(QString::fromStdString(service->getOutputFileName()));
    if (url.isEmpty()) {
        emit failed(tr("Download initialization failed. (%1)").arg(QString::fromStdString(service->getOutputPath())));
        return false;
    }
    running = true;
    if (tileService) {
        try {
            tileService->checkTileCount();
        } catch (const Exception& e) {
            running = false;
            emit failed(QString::fromStdString(e.what()));
            return false;
        }
        tiles = tileService->tiles();
        tileFiles.clear();
        fetchedTiles.clear();
        tileOutputs.clear();
        tileOutputs.resize(tiles.size());
        for (const auto& key : tiles)
            tileFiles.push_back(QString::fromStdString(tileService->tileCacheFile(cacheRoot.toStdString(), key)));
        nextTile = 0;
        tilesDone = 0;
        emit progress(0, static_cast<qint64>(tiles.size()), tr("Waiting for response..."));
        startNextTiles();
        return true;
    }
    temporaryPath = hiddenTemporary(finalPath, ".download");
    output = std::make_unique<QFile>(temporaryPath);
    if (!output->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        running = false;
        emit failed(tr("Download initialization failed. (%1)").arg(QString::fromStdString(service->getOutputPath())));
        return false;
    }
    emit progress(0, 0, tr("Waiting for response..."));
    QNetworkReply* reply = get(QUrl(url), service->getMaxReplyBytes(), output.get());
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this](qint64 got, qint64 total) { emit progress(got, total > 0 ? total : 0, QString()); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { imageReplyDone(reply); });
    return true;
}

void MapDownloader::imageReplyDone(QNetworkReply* reply) {
    reply->deleteLater();
    if (!running) return;
    output->close();
    if (reply->property("tooLarge").toBool())
        return fail(tr("The reply is larger than the image asked for"), reply->url());
    if (reply->error() != QNetworkReply::NoError) return fail(describe(reply), reply->url());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300) return fail(tr("HTTP status %1").arg(status), reply->url());
    complete(temporaryPath);
}

void MapDownloader::startNextTiles() {
    int active = 0;
    for (const auto& r : replies)
        if (r && r->isRunning()) ++active;
    while (running && active < TILES_AT_ONCE && nextTile < tiles.size()) {
        const std::size_t i = nextTile++;
        const QFileInfo cached(tileFiles[i]);
        if (cached.isFile() && cached.size() > 0) {
            ++tilesDone;
            continue;
        }
        QDir().mkpath(cached.path());
        tileOutputs[i] = std::make_unique<QFile>(tileFiles[i] + ".part");
        if (!tileOutputs[i]->open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(tr("Could not write the tile cache"), QUrl::fromLocalFile(cached.path()));
        QNetworkReply* reply = get(QUrl(QString::fromStdString(tileService->tileURL(tiles[i]))),
                                   TileMapsDownload::getMaxTileBytes(), tileOutputs[i].get());
        connect(reply, &QNetworkReply::finished, this, [this, reply, i] { tileReplyDone(reply, i); });
        ++active;
    }
    emit progress(static_cast<qint64>(tilesDone), static_cast<qint64>(tiles.size()),
                  tr("%1 of %2 tiles").arg(tilesDone).arg(tiles.size()));
    if (running && tilesDone == tiles.size()) assembleTiles();
}

void MapDownloader::tileReplyDone(QNetworkReply* reply, std::size_t i) {
    reply->deleteLater();
    if (!running) return;
    tileOutputs[i]->close();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->property("tooLarge").toBool()) return fail(tr("The reply is larger than a map tile"), reply->url());
    if (reply->error() != QNetworkReply::NoError) return fail(describe(reply), reply->url());
    if (status >= 300) return fail(tr("HTTP status %1").arg(status), reply->url());
    QFile::remove(tileFiles[i]);
    if (!QFile::rename(tileOutputs[i]->fileName(), tileFiles[i]))
        return fail(tr("Could not write the tile cache"), reply->url());
    tileOutputs[i].reset();
    fetchedTiles.push_back(tileFiles[i]);
    ++tilesDone;
    startNextTiles();
}

void MapDownloader::assembleTiles() {
    temporaryPath = hiddenTemporary(finalPath, ".download.tif");
    std::vector<std::string> files;
    for (const QString& f : tileFiles) files.push_back(f.toStdString());
    try {
        tileService->writeAssembledImage(files, temporaryPath.toStdString());
    } catch (const Exception& e) {
        // A tile the server sent that is no image is not kept for the next time.
        for (const QString& f : fetchedTiles) QFile::remove(f);
        return fail(QString::fromStdString(e.what()), QUrl(QString::fromStdString(tileService->getURLToDownload())));
    }
    complete(temporaryPath);
}

void MapDownloader::complete(const QString& temporary) {
    const QUrl url(QString::fromStdString(service->getURLToDownload()));
    try {
        service->checkDownloadedImage(temporary.toStdString());
    } catch (const Exception& e) {
        return fail(QString::fromStdString(e.what()), url);
    }
    QFile::remove(finalPath);
    QFile::remove(finalPath + ".vrt");
    if (!QFile::rename(temporary, finalPath)) return fail(tr("Could not store the map in the Maps folder"), url);
    try {
        service->processDownloadedFile();
    } catch (const Exception& e) {
        QFile::remove(finalPath);
        QFile::remove(finalPath + ".vrt");
        return fail(QString::fromStdString(e.what()), url);
    }
    running = false;
    replies.clear();
    emit progress(1, 1, QString());
    emit finished(finalPath + ".vrt");
}

void MapDownloader::fail(const QString& description, const QUrl& url) {
    cleanUp();
    emit failed(tr("Download failed! Error - %1 %2").arg(description, url.toString()));
}

void MapDownloader::cancel() {
    if (running) cleanUp();
}

void MapDownloader::cleanUp() {
    running = false;
    for (auto& r : replies)
        if (r) {
            r->disconnect(this);
            r->abort();
            r->deleteLater();
        }
    replies.clear();
    if (output) {
        output->close();
        output->remove();
        output.reset();
    }
    for (auto& f : tileOutputs)
        if (f) {
            f->close();
            f->remove();
        }
    tileOutputs.clear();
    if (!temporaryPath.isEmpty()) QFile::remove(temporaryPath);
    temporaryPath.clear();
}
