#include "UI/LoopbackHttpServer.h"

#include <QTcpSocket>
#include <QTimer>

LoopbackHttpServer::LoopbackHttpServer(Handler h) : handler(std::move(h)) {
    server.listen(QHostAddress::LocalHost, 0);
    connect(&server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            ++open;
            peak = std::max(peak, open);
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                --open;
                socket->deleteLater();
            });
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

QString LoopbackHttpServer::base() const { return QString("http://127.0.0.1:%1").arg(server.serverPort()); }

void LoopbackHttpServer::serve(QTcpSocket* socket) {
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    const int end = request.indexOf("\r\n\r\n");
    if (end < 0 || socket->property("answered").toBool()) return;
    socket->setProperty("answered", true);
    const QList<QByteArray> lines = request.left(end).split('\n');
    const QString path = QString::fromLatin1(lines.value(0).split(' ').value(1));
    for (const QByteArray& line : lines)
        if (line.toLower().startsWith("user-agent:")) userAgent = line.mid(11).trimmed();
    paths << path;
    const Answer a = handler(path);
    if (a.delayMs > 0)
        QTimer::singleShot(a.delayMs, socket, [this, socket, a] { answer(socket, a); });
    else
        answer(socket, a);
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const Answer& a) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + (a.status < 300 ? " OK" : " Moved") + "\r\n";
    if (!a.redirectTo.isEmpty()) head += "Location: " + a.redirectTo.toLatin1() + "\r\n";
    head += "Content-Type: " + a.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(a.announcedLength ? a.announcedLength : a.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    if (a.stallAfter >= 0) {
        socket->write(a.body.left(a.stallAfter));
        socket->flush();
        return;  // and nothing more
    }
    socket->write(a.body);
    socket->flush();
    socket->disconnectFromHost();
}
