/*
 * Answers one-line requests on a local socket named for this process. `Listen` opens the socket,
 * and `OnConnection` takes the waiting clients and sets up the reading of each. A complete line is
 * compared with the two known requests: one runs `answer_` and reports whether the strategy was
 * saved, the other runs `raise_` and confirms. Any other line ends the connection.
 */
#include "editor/windows/CloseRequestServer.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

#include "files/EditorChannel.h"

CloseRequestServer::CloseRequestServer(std::function<int()> answer, std::function<void()> raise, QObject* parent)
    : QObject(parent), answer_(std::move(answer)), raise_(std::move(raise)), server_(new QLocalServer(this)) {
  // Restricts the socket to the user running the editor. Qt applies this when listening starts, so
  // it has to be set before `Listen`.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &CloseRequestServer::OnConnection);
}

CloseRequestServer::~CloseRequestServer() { server_->close(); }

bool CloseRequestServer::Listen() {
  const std::filesystem::path path = EditorChannelPath(::getpid());
  if (path.empty()) return false;
  const QString name = QString::fromStdString(path.string());
  QLocalServer::removeServer(name);  // a socket left by an earlier process of this id
  return server_->listen(name);
}

QString CloseRequestServer::SocketPath() const { return server_->fullServerName(); }

void CloseRequestServer::OnConnection() {
  // One signal can stand for several waiting clients, so they are taken until none is left.
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      // A request may arrive in pieces. Without a line break the code waits for more, up to 64
      // bytes.
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > 64) socket->disconnectFromServer();  // not our client
        return;
      }
      const QByteArray line = socket->readLine(64);
      // The line still has its line break, so the request constants must contain it to match.
      const auto is = [&line](std::string_view request) {
        return line == QByteArray(request.data(), static_cast<qsizetype>(request.size()));
      };
      std::string_view reply;
      if (is(kCloseRequestLine)) {
        reply = answer_() != 0 ? kCloseAnswerSaved : kCloseAnswerNotSaved;
      } else if (is(kRaiseRequestLine)) {
        if (raise_) raise_();
        reply = kRaiseAnswer;
      } else {
        socket->disconnectFromServer();
        return;
      }
      socket->write(reply.data(), static_cast<qint64>(reply.size()));
      socket->flush();
    });
  }
}
