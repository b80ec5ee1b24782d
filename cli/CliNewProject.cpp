// varkel-cli new: a project with the default settings and each price file as a
// build market, the file's columns detected from its heading line.

#include <filesystem>

#include "cli/Cli.h"
#include "files/CVarkelDoc.h"
#include "files/NewProject.h"

int NewProject(const std::string& project, const std::vector<std::string>& dataFiles) {
  CVarkelDoc doc;
  std::vector<std::filesystem::path> files;
  for (const std::string& file : dataFiles) files.push_back(std::filesystem::absolute(file));
  std::wstring error;
  const bool ok = NewProjectFromFiles(doc, files, error);
  PrintWaitingMessages();
  if (!ok) {
    PrintError(error);
    return kExitBadInput;
  }
  return SaveProject(doc, project) ? kExitCompleted : kExitFailed;
}
