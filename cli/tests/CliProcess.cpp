/*
 * Starts the program as a child process, collects what it writes through two pipes, and then waits
 * for its exit status. Both pipes are read in one poll loop, because a child that fills an unread
 * pipe would block while the parent waited on the other. The file size limit is set on the calling
 * process just before the spawn, for the child to inherit, and put back just after.
 */
#include "cli/tests/CliProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace cli_test {

CliResult RunCli(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                 const CliSetting& setting) {
  CliResult result;
  int outPipe[2], errPipe[2];
  if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) return result;

  std::vector<std::string> argv = {VARKEL_CLI};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // These pointers lead into the strings of argv, which must stay unchanged until the spawn is
  // done.
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  env.insert(env.end(), setting.environment.begin(), setting.environment.end());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A read of the standard input ends at once instead of waiting on the tester's terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // The child inherits the file size limit, and a signal ignored stays ignored:
  // a write past the limit then fails with EFBIG instead of ending the process.
  rlimit ownLimit {};
  ::getrlimit(RLIMIT_FSIZE, &ownLimit);
  struct sigaction ownAction {};
  if (setting.fileSizeLimit >= 0) {
    rlimit limit = ownLimit;
    // Only the soft limit is lowered; with the hard one kept, the old value can be restored
    // without privileges.
    limit.rlim_cur = static_cast<rlim_t>(setting.fileSizeLimit);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &ownAction);
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // Undone before the spawn's result is looked at, so a failed start restores it too. The limit
  // goes first, so the signal is still ignored while the limit is low.
  if (setting.fileSizeLimit >= 0) {
    ::setrlimit(RLIMIT_FSIZE, &ownLimit);
    ::sigaction(SIGXFSZ, &ownAction, nullptr);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  if (spawned != 0) {
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    // posix_spawn returns the error number itself, so errno isn't used.
    result.err = std::string("could not start varkel-cli: ") + std::strerror(spawned);
    return result;
  }

  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  // Counts the pipes not yet at their end. A pipe ends only when all its write ends are closed,
  // hence the parent's closing of its own copies above.
  int open = 2;
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // poll skips a negative descriptor, which is how a finished pipe drops out. Any event leads
      // to a read, since a hang-up can come without POLLIN.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char block[4096];
      const ssize_t got = ::read(fds[i].fd, block, sizeof block);
      if (got > 0) {
        sinks[i]->append(block, static_cast<std::size_t>(got));
        // The callback gets all the error text so far, so it can see the same line again. The
        // child has not been waited for yet, so its id still belongs to it.
        if (i == 1 && setting.onError) setting.onError(result.err, pid);
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      ::close(fds[i].fd);
      fds[i].fd = -1;
      --open;
    }
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by SIGKILL, signal 9, gives 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace cli_test
