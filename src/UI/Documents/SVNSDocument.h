// The desktop document around one core document: reading it from a file's
// bytes with the format of its type, writing it back, and the edited mark.
#pragma once

#include "Document/DocumentFormat.h"
#include "Toolkit/GTObservable.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <map>
#include <memory>

class SVDocument;

class SVNSDocument : public QObject {
    Q_OBJECT
  public:
    enum SaveWarning { NoWarning, NotCreatedWithSkyvell, WaypointsNotSupported };
    static const char* warningText(SaveWarning w);

    // A new, empty, untitled document of the given type.
    explicit SVNSDocument(const QString& typeName = DocumentFormat::GPX_TYPE, QObject* parent = nullptr);
    ~SVNSDocument() override;
    SVNSDocument(const SVNSDocument&) = delete;
    SVNSDocument& operator=(const SVNSDocument&) = delete;

    static SVNSDocument* documentForCoreDocument(const SVDocument* doc);
    // Document type of a file, from its extension or else its first bytes ("" when
    // neither tells, or when the path is not a regular file).
    static QString typeForFileName(const QString& path);
    // The same from the file's first bytes, already read.
    static QString typeForFileName(const QString& path, const QByteArray& firstBytes);
    static QString extensionForType(const QString& typeName);

    // Replaces the content with the document the type's format reads from
    // `data`; false (content unchanged) when there is no format or it fails.
    bool readFromData(const QByteArray& data, const QString& typeName);
    // The file content in the given type; empty without a format.
    QByteArray dataOfType(const QString& typeName);

    // Whole-file helpers: reading sets the file name and type, and refuses anything but a
    // regular file (a FIFO, a folder) with the reason in `error`; writing goes through a
    // temporary file in the same folder, then renames it.
    bool readFromFile(const QString& path, QString* error = nullptr);
    bool writeToFile(const QString& path, const QString& typeName, QString* error = nullptr);

    // What a plain save, or a save to a chosen type, must warn about first.
    SaveWarning warningForSave() const;
    SaveWarning warningForSaveAs(const QString& typeName) const;

    SVDocument* coreDocument() const { return doc.get(); }
    const QString& fileName() const { return path; }
    const QString& fileType() const { return type; }
    QString displayName() const;
    bool isEdited() const { return edited; }
    void setEdited(bool e);
    unsigned waypointCount() const;

  signals:
    void editedChanged(bool edited);
    void changed();

  private:
    class UIObserver : public GTObserver {
      public:
        explicit UIObserver(SVNSDocument* owner) : owner(owner) {}
        void update(GTObservable* source, const char* change) override;

      private:
        SVNSDocument* owner;
    };

    void adopt(SVDocument* newDoc);
    // Adopts a document just read as the content, of the given type, and announces it.
    void takeContent(SVDocument* loaded, const QString& typeName);

    static std::map<const SVDocument*, SVNSDocument*> registry;

    std::unique_ptr<SVDocument> doc;
    UIObserver observer{this};
    QString path;
    QString type;
    bool edited = false;
};
