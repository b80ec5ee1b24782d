#pragma once
// Listens on the editor's private channel for the main program's close request
// and sends back the frame's answer.

#include <QObject>
#include <functional>

class QLocalServer;

class CloseRequestServer : public QObject {
  Q_OBJECT

 public:
  // `answer` gives 1 when the strategy file was written, else 0.
  CloseRequestServer(std::function<int()> answer, QObject* parent = nullptr);
  ~CloseRequestServer() override;

  // Listens at the socket of this process; false when there is no private
  // folder or the socket cannot be made (the editor then runs without it).
  bool Listen();
  QString SocketPath() const;

 private:
  void OnConnection();

  std::function<int()> answer_;
  QLocalServer* server_ = nullptr;
};
