/*
 * Writes source text into a scratch folder, starts a program on it and returns whether it exited
 * with zero, together with what it printed. Each public compile function creates its own folder,
 * and a shared helper fills in the argument tokens, spawns the process, waits for it and reads
 * back its log. Compiling and running share one folder, so the runner can reach what the compiler
 * left there.
 */
#include "testsupport/ExternalCompiler.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "testsupport/ScratchFolder.h"

extern char** environ;

namespace codegen_test {

// The folders are tried in order, so a program present in both /usr/bin and /usr/local/bin
// resolves to the first.
std::string FindProgram(const std::string& name) {
  for (const char* folder : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
    const std::string path = folder + name;
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

namespace {

std::string Substitute(std::string text, const std::string& token, const std::string& value) {
  // The search resumes after the inserted value, so a value that contains the token is not
  // expanded again and cannot loop forever.
  for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
    text.replace(at, token.size(), value);
  return text;
}

// Runs `program` with `arguments` ("{source}" and "{folder}" substituted), its
// output and errors in `result`.
void Run(const std::string& program, const std::vector<std::string>& arguments, const std::filesystem::path& folder,
         const std::string& sourcePath, CompileResult& result, const std::vector<std::string>& extraSources = {}) {
  const std::string logPath = (folder / "messages.txt").string();
  std::vector<std::string> argv = {program};
  for (const std::string& argument : arguments) {
    // This token must be the whole argument, since it grows into one argument per path, or none;
    // the other tokens are also replaced inside longer text.
    if (argument == "{sources}") {
      for (const std::string& path : extraSources) argv.push_back(path);
      continue;
    }
    argv.push_back(Substitute(Substitute(argument, "{source}", sourcePath), "{folder}", folder.string()));
  }
  // Pointers are taken only once argv is complete, since a later push_back could move the strings
  // and leave them dangling. posix_spawn needs the closing null.
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Errors are duplicated from the output opened just before, so both share one file position and
  // do not overwrite each other.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    result.passed = false;
    result.messages = "could not start " + program;
    return;
  }
  int status = 0;
  // A signal can interrupt the wait before the child has ended, so it is repeated.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  std::ifstream log(logPath, std::ios::binary);
  std::stringstream text;
  text << log.rdbuf();
  result.messages = text.str();
  // Death by a signal counts as failure, because no exit code exists then.
  result.passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

CompileResult CompileIn(const ScratchFolder& scratch, const std::string& program,
                        const std::vector<std::string>& arguments, const std::string& fileName,
                        const std::string& source, std::string& sourcePath) {
  CompileResult result;
  const std::filesystem::path& folder = scratch.path();
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  sourcePath = (folder / fileName).string();
  // The temporary stream closes at the end of this statement, so the text is flushed before the
  // program starts.
  std::ofstream(sourcePath, std::ios::binary) << source;
  Run(program, arguments, folder, sourcePath, result);
  return result;
}

}  // namespace

CompileResult CompileSource(const std::string& program, const std::vector<std::string>& arguments,
                            const std::string& fileName, const std::string& source) {
  ScratchFolder scratch;
  std::string sourcePath;
  return CompileIn(scratch, program, arguments, fileName, source, sourcePath);
}

CompileResult CompileSources(const std::string& program, const std::vector<std::string>& arguments,
                             const std::vector<std::pair<std::string, std::string>>& sources) {
  ScratchFolder scratch;
  const std::filesystem::path& folder = scratch.path();
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  std::vector<std::string> paths;
  for (const auto& [name, text] : sources) {
    paths.push_back((folder / name).string());
    std::ofstream(paths.back(), std::ios::binary) << text;
  }
  CompileResult result;
  // There is no single source path here, so "{source}" would become empty text.
  Run(program, arguments, folder, std::string(), result, paths);
  return result;
}

CompileResult CompileAndRun(const std::string& program, const std::vector<std::string>& arguments,
                            const std::string& fileName, const std::string& source, const std::string& runner,
                            const std::vector<std::string>& runArguments) {
  ScratchFolder scratch;
  std::string sourcePath;
  CompileResult result = CompileIn(scratch, program, arguments, fileName, source, sourcePath);
  // A failed compile keeps the compiler's messages; otherwise the second Run truncates the log and
  // replaces both fields of the result.
  if (!result.passed) return result;
  Run(runner, runArguments, scratch.path(), sourcePath, result);
  return result;
}

}  // namespace codegen_test
