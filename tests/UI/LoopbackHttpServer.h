// A small HTTP server on 127.0.0.1 (an ephemeral port) for the download tests: each path
// gets a canned answer (status, headers, body, a stall or a redirect), and the server
// records the requests and how many were open at once.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

class LoopbackHttpServer : public QObject {
  public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/octet-stream";
        // Announced length when not the body's (0: the body's).
        qint64 announcedLength = 0;
        // Send the headers and this many bytes of the body, then nothing more.
        int stallAfter = -1;
        QString redirectTo;
        // Answer only after this many ms.
        int delayMs = 0;
    };
    using Handler = std::function<Answer(const QString& pathAndQuery)>;

    explicit LoopbackHttpServer(Handler handler);
    QString base() const;  // http://127.0.0.1:PORT

    QStringList requests() const { return paths; }
    QByteArray lastUserAgent() const { return userAgent; }
    int mostAtOnce() const { return peak; }
    int openConnections() const { return open; }

  private:
    void serve(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Answer& a);

    QTcpServer server;
    Handler handler;
    QStringList paths;
    QByteArray userAgent;
    int open = 0;
    int peak = 0;
};
