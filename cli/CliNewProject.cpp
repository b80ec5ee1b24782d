// varkel-cli new: a project with the default settings and each price file as a
// build market, the file's columns detected from its heading line.

#include <filesystem>

#include "cli/Cli.h"
#include "cli/CliInterrupt.h"
#include "files/CVarkelDoc.h"
#include "files/NewProject.h"
#include "platform/WideString.h"

int NewProject(const std::string& project, const std::vector<std::string>& dataFiles, bool force) {
  for (const std::string& file : dataFiles) {
    // Tested before `force` is looked at, so --force cannot override it.
    if (IsSameFile(project, file)) {
      PrintError(L"the project file would replace its own price file " + platform::FromUtf8(file));
      return kExitBadInput;
    }
  }
  std::error_code error;
  // symlink_status does not follow links, so a link whose target is gone still counts as existing.
  // A path whose status cannot be read is refused too, since its type is not not_found.
  if (!force && std::filesystem::symlink_status(project, error).type() != std::filesystem::file_type::not_found) {
    PrintError(L"the file " + platform::FromUtf8(project) + L" already exists; give --force to replace it");
    return kExitBadInput;
  }
  CVarkelDoc doc;
  std::vector<std::filesystem::path> files;
  for (const std::string& file : dataFiles) files.push_back(std::filesystem::absolute(file));
  std::wstring problem;
  const bool ok = NewProjectFromFiles(doc, files, problem);
  PrintWaitingMessages();
  if (!ok) {
    PrintError(problem);
    return kExitBadInput;
  }
  // Made before the save so that it sees a press caught during SaveProject: the file is completed,
  // then the command returns kExitCancelled.
  InterruptCatcher interrupts;
  if (!SaveProject(doc, project)) return kExitFailed;
  return interrupts.Interrupted() ? kExitCancelled : kExitCompleted;
}
