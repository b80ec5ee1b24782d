#pragma once
// Runs an outside compiler over generated code: the program by absolute path
// with an argument vector (no shell), the source and the compiler's messages in
// a private scratch folder.

#include <string>
#include <utility>
#include <vector>

namespace codegen_test {

struct CompileResult {
  bool passed = false;
  std::string messages;  // what the compiler printed
};

// The absolute path of a program in the usual system folders; empty when absent.
std::string FindProgram(const std::string& name);

// Writes `source` (UTF-8) to a file named `fileName` in a fresh private folder and
// runs `program` with `arguments`, where "{source}" stands for that file's path
// and "{folder}" for the folder.
CompileResult CompileSource(const std::string& program, const std::vector<std::string>& arguments,
                            const std::string& fileName, const std::string& source);

// Writes each named source into one fresh private folder and runs `program` once
// over them all: the argument "{sources}" stands for every source's path.
CompileResult CompileSources(const std::string& program, const std::vector<std::string>& arguments,
                             const std::vector<std::pair<std::string, std::string>>& sources);

// Compiles as CompileSource does and, when that passed, runs `runner` with
// `runArguments` (the same tokens stand for the same paths); the result is the run's.
CompileResult CompileAndRun(const std::string& program, const std::vector<std::string>& arguments,
                            const std::string& fileName, const std::string& source, const std::string& runner,
                            const std::vector<std::string>& runArguments);

}  // namespace codegen_test
