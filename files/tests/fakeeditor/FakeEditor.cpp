// Stands in for the editor program in the tests of the editor round trip. It is
// started with the strategy file's path and does what its environment says:
//   VARKEL_FAKE_EDITOR_LOG    file that receives one line per argument
//   VARKEL_FAKE_EDITOR_SAVES  files (":"-separated) whose bytes it saves over the
//                             strategy file in turn, as the editor saves (a new
//                             file renamed over the old one), 20 ms apart
//   VARKEL_FAKE_EDITOR_GO     file whose appearance it awaits before saving
//   VARKEL_FAKE_EDITOR_MODE   "exit" (default): end after saving; "wait": run
//                             until ended; "serve": answer close requests
//   VARKEL_FAKE_EDITOR_CLOSE_SAVE  served mode: a file saved before answering "1"
//   VARKEL_FAKE_EDITOR_SILENT  served mode: takes the close request, never answers
// Served, a raise request is answered "1" and logged as the line "raised".
// Without a strategy file (as Open Editor starts it) it only waits or serves.
// Served, it leaves "<socket>.ready" beside its socket once it listens.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "files/EditorChannel.h"

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

void Save(const std::string& source, const std::string& target) {
  std::ifstream in(source, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string temp = target + ".saving";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << bytes.str();
  }
  std::rename(temp.c_str(), target.c_str());
}

void Serve(const std::string& target) {
  const std::filesystem::path path = EditorChannelPath(::getpid());
  const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ::unlink(path.c_str());
  if (::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(server, 1) != 0) return;
  std::ofstream(path.string() + ".ready") << "listening";  // the test connects once this is there
  for (;;) {
    const int client = ::accept(server, nullptr, nullptr);
    if (client < 0) continue;
    std::string line;
    char c = 0;
    while (::recv(client, &c, 1, 0) == 1 && c != '\n') line += c;
    if (line == "close" && !Env("VARKEL_FAKE_EDITOR_SILENT").empty()) continue;  // the request hangs
    if (line == "raise") {
      const std::string log = Env("VARKEL_FAKE_EDITOR_LOG");
      if (!log.empty()) std::ofstream(log, std::ios::app) << "raised\n";
      ::send(client, "1\n", 2, 0);
    }
    if (line == "close") {
      const std::string closeSave = Env("VARKEL_FAKE_EDITOR_CLOSE_SAVE");
      if (!closeSave.empty() && !target.empty()) Save(closeSave, target);
      const char* answer = closeSave.empty() ? "0\n" : "1\n";
      ::send(client, answer, 2, 0);
    }
    ::close(client);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string log = Env("VARKEL_FAKE_EDITOR_LOG");
  if (!log.empty()) {
    std::ofstream out(log, std::ios::app);
    for (int i = 1; i < argc; ++i) out << argv[i] << '\n';
  }
  const std::string mode = Env("VARKEL_FAKE_EDITOR_MODE");
  if (argc < 2 && mode != "wait" && mode != "serve") return 2;
  const std::string target = argc >= 2 ? argv[1] : "";
  const std::string go = Env("VARKEL_FAKE_EDITOR_GO");
  while (!go.empty() && !std::filesystem::exists(go)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::stringstream saves(Env("VARKEL_FAKE_EDITOR_SAVES"));
  for (std::string source; std::getline(saves, source, ':');) {
    if (source.empty() || target.empty()) continue;
    Save(source, target);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (mode == "serve") Serve(target);
  while (mode == "wait" || mode == "serve") std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return 0;
}
