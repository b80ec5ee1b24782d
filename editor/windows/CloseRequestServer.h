#pragma once
// Listens on the editor's private channel for the main program's requests: to
// save and close (the frame's answer is sent back), and to bring the window to
// the front.

#include <QObject>
#include <functional>

class QLocalServer;

class CloseRequestServer : public QObject {
  Q_OBJECT

 public:
  // `answer` gives 1 when the strategy file was written, else 0; `raise` brings
  // the editor's window to the front.
  CloseRequestServer(std::function<int()> answer, std::function<void()> raise, QObject* parent = nullptr);
  ~CloseRequestServer() override;

  // Listens at the socket of this process; false when there is no private
  // folder or the socket cannot be made (the editor then runs without it).
  bool Listen();
  QString SocketPath() const;

 private:
  void OnConnection();

  std::function<int()> answer_;
  std::function<void()> raise_;
  QLocalServer* server_ = nullptr;
};
