#include "UI/Documents/SVNSDocument.h"

#include "Document/DocumentFile.h"
#include "Document/DocumentFormat.h"
#include "Document/DocumentFormats.h"
#include "Document/SVDocument.h"
#include "SVClasses/Log.h"
#include "Toolkit/Exceptions.h"
#include "Toolkit/RegularFile.h"
#include "Tracks/Track.h"
#include "Waypoint/GeoDB.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>
#include <unistd.h>

std::map<const SVDocument*, SVNSDocument*> SVNSDocument::registry;

const char* SVNSDocument::warningText(SaveWarning w) {
    switch (w) {
    case NotCreatedWithSkyvell:
        return "You are trying to save a document that was not created with Skyvell. Some data not supported by "
               "Skyvell might be lost. Do you want to continue?";
    case WaypointsNotSupported:
        return "You are trying to save a document containing waypoints in a format that does not support "
               "waypoints. Do you want to continue?";
    case NoWarning: break;
    }
    return "";
}

SVNSDocument::SVNSDocument(const QString& typeName, QObject* parent) : QObject(parent), type(typeName) {
    adopt(new SVDocument());
}

SVNSDocument::~SVNSDocument() {
    if (doc) {
        doc->removeObserver(&observer);
        registry.erase(doc.get());
    }
}

SVNSDocument* SVNSDocument::documentForCoreDocument(const SVDocument* d) {
    auto it = registry.find(d);
    return it == registry.end() ? nullptr : it->second;
}

QString SVNSDocument::typeForFileName(const QString& p) {
    QByteArray head;
    std::string why;
    // Looked into only when it is a regular file: reading a FIFO or a device could block.
    const int fd = openRegularFile(QFile::encodeName(p).toStdString(), why);
    if (fd >= 0) {
        QFile file;
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            head = file.read(static_cast<qint64>(TYPE_SNIFF_BYTES));
        else
            ::close(fd);
    }
    return typeForFileName(p, head);
}

QString SVNSDocument::typeForFileName(const QString& p, const QByteArray& head) {
    return QString::fromStdString(
        typeNameForFile(QFile::encodeName(p).toStdString(), std::string_view(head.constData(), head.size())));
}

QString SVNSDocument::extensionForType(const QString& typeName) {
    const DocumentFormatInfo* info = formatInfoForType(typeName.toStdString());
    return info ? QString::fromUtf8(info->extension) : QString();
}

void SVNSDocument::adopt(SVDocument* newDoc) {
    if (doc) {
        doc->removeObserver(&observer);
        registry.erase(doc.get());
        doc.reset();
    }
    doc.reset(newDoc);
    registry[doc.get()] = this;
    doc->addObserver(&observer);
}

bool SVNSDocument::readFromData(const QByteArray& data, const QString& typeName) {
    if (data.isEmpty()) return false;
    std::unique_ptr<DocumentFormat> format(formatForType(typeName.toStdString()));
    if (!format) return false;
    SVDocument* loaded = nullptr;
    try {
        loaded = format->getDocForData(data.constData(), static_cast<unsigned>(data.size()));
    } catch (const Exception& e) {
        std::fprintf(stderr, "Exception (%s) while loading data:%s\n", typeid(e).name(), e.what().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Exception while loading data:%s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Exception while loading data\n");
    }
    if (!loaded) return false;
    takeContent(loaded, typeName);
    return true;
}

void SVNSDocument::takeContent(SVDocument* loaded, const QString& typeName) {
    adopt(loaded);
    loaded->loadingFinished();
    type = typeName;
    emit changed();
}

QByteArray SVNSDocument::dataOfType(const QString& typeName) {
    QByteArray bytes;
    std::unique_ptr<DocumentFormat> format(formatForType(typeName.toStdString()));
    if (format) {
        void* data = nullptr;
        unsigned length = 0;
        format->getDataForDoc(doc.get(), data, length);
        if (data) {
            bytes = QByteArray(static_cast<const char*>(data), static_cast<qsizetype>(length));
            std::free(data);
        }
    }
    doc->setCreatedWithThisProgram(true);
    return bytes;
}

bool SVNSDocument::readFromFile(const QString& p, QString* error) {
    // Opened by the core, which refuses anything but a regular file without blocking:
    // QFile would wait for ever on a FIFO.
    std::string typeName;
    std::unique_ptr<SVDocument> loaded;
    QString why;
    try {
        loaded = openDocumentFile(QFile::encodeName(p).toStdString(), &typeName);
    } catch (const UnopenableFileException& e) {
        why = QString::fromStdString(e.reason()) + ".";
        why[0] = why[0].toUpper();
    } catch (const IOException& e) {
        why = QString::fromStdString(e.what());
    } catch (const Exception& e) {
        if (typeName.empty()) {
            why = tr("Unknown document type");
        } else {
            std::fprintf(stderr, "Exception (%s) while loading data:%s\n", typeid(e).name(), e.what().c_str());
            why = tr("The file could not be read as %1").arg(QString::fromStdString(typeName));
        }
    }
    if (!loaded) {
        if (error) *error = why;
        return false;
    }
    takeContent(loaded.release(), QString::fromStdString(typeName));
    path = QFileInfo(p).absoluteFilePath();
    setEdited(false);
    // The content was announced before the name was known; the name counts too.
    emit changed();
    return true;
}

bool SVNSDocument::writeToFile(const QString& p, const QString& typeName, QString* error) {
    const QByteArray bytes = dataOfType(typeName);
    QSaveFile file(p);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    path = QFileInfo(p).absoluteFilePath();
    type = typeName;
    setEdited(false);
    emit changed();
    return true;
}

unsigned SVNSDocument::waypointCount() const { return static_cast<unsigned>(doc->getWaypoints().size()); }

SVNSDocument::SaveWarning SVNSDocument::warningForSave() const {
    if (!doc->isCreatedWithThisProgram()) return NotCreatedWithSkyvell;
    return warningForSaveAs(type);
}

SVNSDocument::SaveWarning SVNSDocument::warningForSaveAs(const QString& typeName) const {
    const DocumentFormatInfo* info = formatInfoForType(typeName.toStdString());
    if (waypointCount() > 0 && info && !info->keepsWaypoints) return WaypointsNotSupported;
    return NoWarning;
}

QString SVNSDocument::displayName() const { return path.isEmpty() ? tr("Untitled") : QFileInfo(path).fileName(); }

void SVNSDocument::setEdited(bool e) {
    if (edited == e) return;
    edited = e;
    emit editedChanged(edited);
}

void SVNSDocument::UIObserver::update(GTObservable*, const char* change) {
    // Which altitude the fixes show is a view of the data: the file keeps both either way.
    if (change && std::strcmp(change, Track::ALTITUDES_CHANGED) == 0) return;
    owner->setEdited(true);
    emit owner->changed();
}
