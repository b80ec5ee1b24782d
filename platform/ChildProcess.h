#pragma once
// A program started by this one and kept under its control: started by its
// absolute path with an argument vector (never through a shell), ended together
// with this process, and reaped when it ends so that it leaves no zombie.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

class ChildProcess {
 public:
  ChildProcess() = default;
  // Leaves a running child alone: it still ends with this process.
  ~ChildProcess() = default;
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts `program` (an absolute path) with `arguments` after the program's own
  // name. The child inherits no descriptor beyond standard input, output and
  // error, and is sent SIGTERM when the thread that started it ends (call from
  // the thread that lives as long as the program: the user-interface thread).
  // False, with `error` saying why, when the program cannot be started.
  bool Start(const std::filesystem::path& program, const std::vector<std::string>& arguments, std::string& error);

  // The child's process id; 0 when none was started.
  pid_t Id() const { return pid_; }
  // True while the child runs; once it has ended it is reaped and this stays false.
  bool Running();
  // Ends the child: SIGTERM, up to `graceMs` for it to go, then SIGKILL; waits
  // until it has ended and reaps it.
  void Terminate(int graceMs = 1000);

 private:
  pid_t pid_ = 0;
  bool reaped_ = true;
};

// The folder of the running program's executable file; empty when unknown.
std::filesystem::path ExecutableFolder();

}  // namespace platform
