#include "UI/App/KVVersionChecker.h"
#include "UI/App/SettingsKeys.h"

#include "SVClasses/Log.h"
#include "SVClasses/Skyvell.h"

#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSysInfo>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

KVVersionChecker& KVVersionChecker::sharedChecker() {
    static KVVersionChecker* checker = new KVVersionChecker;
    return *checker;
}

KVVersionChecker::KVVersionChecker() : network(new QNetworkAccessManager(this)) {
    openUrl = [](const QUrl& u) { return QDesktopServices::openUrl(u); };
}

QString KVVersionChecker::applicationVersion() { return QString::fromStdString(Skyvell::getVersion()); }

QString KVVersionChecker::applicationName() { return "skyvell"; }

QString KVVersionChecker::storedAddress() {
    return QSettings().value(SettingsKeys::VERSION_CHECK_ADDRESS).toString().left(2048);
}

QString KVVersionChecker::systemVersion() {
    const QRegularExpressionMatch m =
        QRegularExpression("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?").match(QSysInfo::kernelVersion());
    if (!m.hasMatch()) return "0.0.0";
    return QString("%1.%2.%3").arg(m.captured(1).toInt()).arg(m.captured(2).toInt()).arg(m.captured(3).toInt());
}

void KVVersionChecker::setVersionURL(const QString& address) {
    if (!VersionCheck::isWebAddress(address.toStdString())) {
        url = QUrl();
        return;
    }
    const std::string q = VersionCheck::query(applicationVersion().toStdString(), systemVersion().toStdString());
    url = QUrl(address + (address.contains('?') ? "&" : "?") + QString::fromStdString(q));
}

void KVVersionChecker::fetch(const QUrl& address, std::size_t limit,
                             std::function<void(bool, const QByteArray&)> done) {
    if (!address.isValid() || !VersionCheck::isWebAddress(address.toString().toStdString())) {
        done(false, QByteArray());
        return;
    }
    QNetworkRequest request(address);
    // A redirect could lead anywhere, a file address included.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* r = network->get(request);
    auto body = std::make_shared<QByteArray>();
    auto finished = std::make_shared<bool>(false);
    auto finish = [r, body, finished, done](bool ok) {
        if (*finished) return;
        *finished = true;
        r->disconnect();
        r->abort();
        r->deleteLater();
        done(ok, *body);
    };
    // The whole transfer, however slowly the bytes trickle in, ends at the deadline.
    QTimer::singleShot(timeoutMs, r, [finish] { finish(false); });
    connect(r, &QNetworkReply::readyRead, r, [r, body, limit, finish] {
        *body += r->read(static_cast<qint64>(limit + 1 - std::min<std::size_t>(limit, body->size())));
        if (static_cast<std::size_t>(body->size()) > limit) finish(false);
    });
    connect(r, &QNetworkReply::finished, r, [r, body, limit, finish] {
        *body += r->read(static_cast<qint64>(limit + 1 - std::min<std::size_t>(limit, body->size())));
        const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        finish(r->error() == QNetworkReply::NoError && status == 200 &&
               static_cast<std::size_t>(body->size()) <= limit);
    });
}

void KVVersionChecker::checkVersionUserInitiated(bool userInitiated) {
    fetch(url, VersionCheck::MAX_REPLY,
          [this, userInitiated](bool ok, const QByteArray& body) { replied(ok, body, userInitiated); });
}

void KVVersionChecker::replied(bool ok, const QByteArray& body, bool userInitiated) {
    reply = ok ? VersionCheck::parse(body.toStdString()) : VersionCheck::Reply();
    const std::string skipped = QSettings().value(SettingsKeys::SKIPPED_VERSION).toString().left(64).toStdString();
    const VersionCheck::Outcome outcome =
        VersionCheck::decide(reply, applicationVersion().toStdString(), skipped, userInitiated);
    buildPanels();
    switch (outcome) {
    case VersionCheck::Outcome::ConnectionError: warning(VersionCheck::CONNECTION_ERROR); break;
    case VersionCheck::Outcome::ShowUpdate: prepareUpdatePanel(); break;
    case VersionCheck::Outcome::ShowUpToDate:
        noUpdateTitle->setText(tr("%1 (%2) is up to date.").arg(applicationName(), applicationVersion()));
        noUpdatePanel->show();
        noUpdatePanel->raise();
        break;
    case VersionCheck::Outcome::Nothing: break;
    }
    emit checked(outcome);
}

void KVVersionChecker::buildPanels() {
    if (updateExistsPanel) return;
    updateExistsPanel = new QDialog;
    updateExistsPanel->setObjectName("updateExistsPanel");
    updateExistsPanel->setWindowTitle(tr("Software Update"));
    auto* column = new QVBoxLayout(updateExistsPanel);
    updateExistsTitle = new QLabel;
    updateExistsTitle->setObjectName("updateExistsTitle");
    updateExistsDescription = new QTextBrowser;
    updateExistsDescription->setObjectName("updateExistsDescription");
    // Links in the notes are not followed: the notes are only read.
    updateExistsDescription->setOpenLinks(false);
    column->addWidget(updateExistsTitle);
    column->addWidget(updateExistsDescription);
    auto* buttons = new QHBoxLayout;
    auto* later = new QPushButton(tr("Remind Me Later"));
    auto* skip = new QPushButton(tr("Skip This Version"));
    downloadB = new QPushButton(tr("Download"));
    later->setObjectName("notifyLater");
    skip->setObjectName("ignoreUpdate");
    downloadB->setObjectName("downloadUpdate");
    buttons->addWidget(later);
    buttons->addStretch();
    buttons->addWidget(skip);
    buttons->addWidget(downloadB);
    column->addLayout(buttons);
    connect(later, &QPushButton::clicked, this, &KVVersionChecker::notifyLater);
    connect(skip, &QPushButton::clicked, this, &KVVersionChecker::ignoreUpdate);
    connect(downloadB, &QPushButton::clicked, this, &KVVersionChecker::downloadUpdate);

    noUpdatePanel = new QDialog;
    noUpdatePanel->setObjectName("noUpdatePanel");
    noUpdatePanel->setWindowTitle(tr("Software Update"));
    auto* noColumn = new QVBoxLayout(noUpdatePanel);
    noUpdateTitle = new QLabel;
    noUpdateTitle->setObjectName("noUpdateTitle");
    auto* ok = new QPushButton(tr("OK"));
    noColumn->addWidget(noUpdateTitle);
    noColumn->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, noUpdatePanel, &QDialog::hide);
}

void KVVersionChecker::prepareUpdatePanel() {
    const QString version = QString::fromStdString(reply.version);
    updateExistsTitle->setText(tr("A new version (%1) of %2 was found!").arg(version, applicationName()));
    downloadB->setEnabled(VersionCheck::isWebAddress(reply.downloadURL));
    updateExistsDescription->clear();
    const QString notes = QString::fromStdString(reply.descriptionURL);
    fetch(QUrl(notes), VersionCheck::MAX_NOTES, [this, notes](bool ok, const QByteArray& body) {
        if (!ok || !updateExistsDescription) return;
        const QString lower = notes.toLower();
        // HTML is laid out as rich text (nothing in it runs); anything else is plain text.
        if (lower.endsWith("html") || lower.endsWith("htm"))
            updateExistsDescription->setHtml(QString::fromUtf8(body));
        else
            updateExistsDescription->setPlainText(QString::fromUtf8(body));
    });
    updateExistsPanel->show();
    updateExistsPanel->raise();
}

void KVVersionChecker::downloadUpdate() {
    updateExistsPanel->hide();
    if (VersionCheck::isWebAddress(reply.downloadURL)) openUrl(QUrl(QString::fromStdString(reply.downloadURL)));
    ignoreUpdate();
}

void KVVersionChecker::ignoreUpdate() {
    if (updateExistsPanel) updateExistsPanel->hide();
    QSettings store;
    store.setValue(SettingsKeys::SKIPPED_VERSION, QString::fromStdString(reply.version));
    store.sync();
}

void KVVersionChecker::notifyLater() {
    if (updateExistsPanel) updateExistsPanel->hide();
    QSettings().remove(SettingsKeys::SKIPPED_VERSION);
}
