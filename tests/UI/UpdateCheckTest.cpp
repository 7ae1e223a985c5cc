// The update check against a web server on this machine that answers with each of the
// malformed replies of the sample folder, a huge binary stream and a reply that trickles in
// forever: every check ends within its time-out, a bad reply is a connection error, and
// only an http or https download address is ever opened.
#include "UI/App/Controller.h"
#include "UI/App/KVVersionChecker.h"
#include "UI/App/SettingsKeys.h"
#include "UI/QtTestEnvironment.h"
#include "support/TestSupport.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

using VersionCheck::Outcome;

// Answers every request with `body` (or, for `trickle`, a byte every 200 ms forever).
class ReplyServer : public QObject {
  public:
    QByteArray body;
    bool trickle = false;
    ReplyServer() {
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    if (!s->readAll().contains("\r\n\r\n") || s->property("answered").toBool()) return;
                    s->setProperty("answered", true);
                    if (trickle) {
                        s->write("HTTP/1.0 200 OK\r\nContent-Length: 1000000\r\n\r\n");
                        auto* t = new QTimer(s);
                        connect(t, &QTimer::timeout, s, [s] { s->write("0"); });
                        t->start(200);
                        return;
                    }
                    s->write("HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                             "\r\nConnection: close\r\n\r\n");
                    s->write(body);
                    s->disconnectFromHost();
                });
            }
        });
    }
    QString address() const { return QString("http://127.0.0.1:%1/cgi-bin/vc.pl").arg(server.serverPort()); }

  private:
    QTcpServer server;
};

class UpdateCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        uitest::app();
        QSettings().remove(SettingsKeys::SKIPPED_VERSION);
        checker().setTimeout(3000);
        checker().setUrlOpener([this](const QUrl& u) {
            opened << u;
            return true;
        });
        checker().setVersionURL(server.address());
    }
    void TearDown() override {
        if (checker().updatePanel()) checker().updatePanel()->hide();
        if (checker().upToDatePanel()) checker().upToDatePanel()->hide();
        checker().setTimeout(KVVersionChecker::DEFAULT_TIMEOUT_MS);
    }
    static KVVersionChecker& checker() { return KVVersionChecker::sharedChecker(); }
    // Runs one check; the outcome, or nothing when it did not end in time.
    std::optional<Outcome> check(bool userInitiated) {
        std::optional<Outcome> outcome;
        auto c = QObject::connect(&checker(), &KVVersionChecker::checked, [&](Outcome o) { outcome = o; });
        checker().checkVersionUserInitiated(userInitiated);
        uitest::waitUntil([&] { return outcome.has_value(); });
        QObject::disconnect(c);
        return outcome;
    }

    ReplyServer server;
    QList<QUrl> opened;
};

TEST_F(UpdateCheck, EveryMalformedReplyEndsInTimeAndOpensOnlyWebAddresses) {
    const auto dir = testsupport::sharedData("malformed/http-update");
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << "sample folder missing: " << dir;
    struct Case {
        const char* file;
        Outcome outcome;
        bool opens;
    };
    for (const Case& c :
         {Case{"update-crlf.txt", Outcome::ShowUpdate, true}, Case{"update-empty.txt", Outcome::ConnectionError, false},
          Case{"update-file-url.txt", Outcome::ShowUpdate, false},
          Case{"update-html-page.txt", Outcome::ConnectionError, false},
          Case{"update-huge-version.txt", Outcome::ConnectionError, false},
          Case{"update-many-pipes.txt", Outcome::ConnectionError, false},
          Case{"update-no-pipes.txt", Outcome::ConnectionError, false},
          Case{"update-non-ascii.txt", Outcome::ConnectionError, false},
          Case{"update-nul.txt", Outcome::ConnectionError, false},
          Case{"update-same-version.txt", Outcome::ShowUpToDate, false},
          Case{"update-script-url.txt", Outcome::ShowUpdate, false},
          Case{"update-two-fields.txt", Outcome::ConnectionError, false}}) {
        SCOPED_TRACE(c.file);
        QFile f(QString::fromStdString((dir / c.file).string()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        server.body = f.readAll();
        opened.clear();
        const auto outcome = check(true);
        ASSERT_TRUE(outcome.has_value()) << "the check did not end";
        EXPECT_EQ(*outcome, c.outcome);
        if (*outcome == Outcome::ShowUpdate) {
            ASSERT_TRUE(checker().updatePanel()->isVisible());
            EXPECT_EQ(checker().updatePanel()->findChild<QLabel*>("updateExistsTitle")->text(),
                      "A new version (0.0.19) of skyvell was found!");
            auto* download = checker().updatePanel()->findChild<QPushButton*>("downloadUpdate");
            EXPECT_EQ(download->isEnabled(), c.opens);
            checker().downloadUpdate();  // even when the button is off, nothing else is opened
            EXPECT_EQ(opened.size(), c.opens ? 1 : 0);
            EXPECT_EQ(QSettings().value(SettingsKeys::SKIPPED_VERSION).toString(), "0.0.19");
            checker().notifyLater();
            EXPECT_FALSE(QSettings().contains(SettingsKeys::SKIPPED_VERSION));
        } else {
            EXPECT_TRUE(opened.isEmpty());
        }
        if (*outcome == Outcome::ShowUpToDate) {
            EXPECT_EQ(checker().upToDatePanel()->findChild<QLabel*>("noUpdateTitle")->text(),
                      QString("skyvell (%1) is up to date.").arg(KVVersionChecker::applicationVersion()));
        }
    }
}

TEST_F(UpdateCheck, HugeAndEndlessRepliesAreCutOff) {
    server.body = QByteArray(8 * 1024 * 1024, '\xff');
    auto outcome = check(true);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, Outcome::ConnectionError);

    server.trickle = true;
    outcome = check(true);
    ASSERT_TRUE(outcome.has_value()) << "a reply that never ends was not cut off";
    EXPECT_EQ(*outcome, Outcome::ConnectionError);
}

TEST_F(UpdateCheck, SkippedVersionIsShownOnlyWhenTheUserAsks) {
    server.body = "0.0.19|http://127.0.0.1:9/dl|http://127.0.0.1:9/notes.html";
    QSettings().setValue(SettingsKeys::SKIPPED_VERSION, "0.0.19");
    EXPECT_EQ(check(false), Outcome::Nothing);
    EXPECT_EQ(check(true), Outcome::ShowUpdate);
    server.body = QByteArray(KVVersionChecker::applicationVersion().toUtf8()) + "|http://a/b|http://a/c";
    EXPECT_EQ(check(false), Outcome::Nothing);
}

TEST_F(UpdateCheck, WithoutAnAddressNothingIsAsked) {
    checker().setVersionURL("");
    EXPECT_TRUE(checker().versionURL().isEmpty());
    EXPECT_EQ(check(true), Outcome::ConnectionError);
    checker().setVersionURL("file:///etc/passwd");
    EXPECT_TRUE(checker().versionURL().isEmpty());
}

}  // namespace
