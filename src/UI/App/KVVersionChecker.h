// The update check: asks the version address (a preference, empty by default) whether a
// newer version exists and shows the answer: a panel with the new version's notes and
// Download, Skip This Version and Remind Me Later, or for a check the user asked for, a
// panel saying the running version is up to date. The reply is bounded in size and time;
// a reply that is missing, too large, too slow or malformed is only logged. Only http and
// https addresses are fetched or opened in the browser; nothing of the reply is run.
#pragma once

#include "SVClasses/VersionCheck.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QDialog;
class QLabel;
class QNetworkAccessManager;
class QPushButton;
class QTextBrowser;

class KVVersionChecker : public QObject {
    Q_OBJECT
  public:
    static constexpr int DEFAULT_TIMEOUT_MS = 15000;

    static KVVersionChecker& sharedChecker();
    static QString applicationVersion();
    static QString applicationName();
    // The stored version address ("" when none).
    static QString storedAddress();
    // "major.minor.bugfix" of the running system's kernel.
    static QString systemVersion();

    // The address asked, with the query naming the versions; an address that is not an
    // http or https one makes every check a connection error.
    void setVersionURL(const QString& address);
    QUrl versionURL() const { return url; }
    void setTimeout(int ms) { timeoutMs = ms; }
    void checkVersionUserInitiated(bool userInitiated);

    void downloadUpdate();
    void ignoreUpdate();
    void notifyLater();

    QDialog* updatePanel() const { return updateExistsPanel; }
    QDialog* upToDatePanel() const { return noUpdatePanel; }
    // How the download address reaches the browser; tests replace it.
    void setUrlOpener(std::function<bool(const QUrl&)> opener) { openUrl = std::move(opener); }

  signals:
    // After every check, with what it decided.
    void checked(VersionCheck::Outcome outcome);

  private:
    KVVersionChecker();
    // Fetches at most `limit` bytes within the time-out; `done` gets false on any failure.
    void fetch(const QUrl& address, std::size_t limit, std::function<void(bool ok, const QByteArray& body)> done);
    void replied(bool ok, const QByteArray& body, bool userInitiated);
    void prepareUpdatePanel();
    void buildPanels();

    QNetworkAccessManager* network;
    QUrl url;
    int timeoutMs = DEFAULT_TIMEOUT_MS;
    VersionCheck::Reply reply;
    std::function<bool(const QUrl&)> openUrl;
    QPointer<QDialog> updateExistsPanel;
    QLabel* updateExistsTitle = nullptr;
    QTextBrowser* updateExistsDescription = nullptr;
    QPushButton* downloadB = nullptr;
    QPointer<QDialog> noUpdatePanel;
    QLabel* noUpdateTitle = nullptr;
};
