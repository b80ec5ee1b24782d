/*
 * Takes a strategy through its life in the editor: reset, load, ready, regenerate and save. New
 * and opened strategies both start from Reset and finish in Ready, which rebuilds the descriptors,
 * generates code and returns the findings of the code-type check. Open falls back to a new
 * strategy when it refuses a file. Later changes raise the modified flag, which a successful Save
 * or another Ready clears.
 */
#include "editor/document/EditorDocument.h"

#include <system_error>

#include "editor/check/CodeTypeCheck.h"
#include "editor/frame/CodeTypeGallery.h"
#include "editor/statements/StatementText.h"
#include "files/GPCodeFile.h"
#include "platform/ArchiveException.h"
#include "platform/Paths.h"
#include "platform/WideString.h"

namespace {

// Open compares the loader's error text with this string to tell a refused file from a damaged
// one. It must match exactly, final newline included, or such a file would be treated as damaged.
constexpr const wchar_t* kVersionText = L".gpcode file version not read or bad version number.\n";

}  // namespace

std::wstring FileNamePart(const std::wstring& path) {
  const std::size_t slash = path.rfind(L'/');
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// A name without a slash and one whose only slash comes first, such as "/a", both give an empty
// folder.
std::wstring FolderPart(const std::wstring& path) {
  const std::size_t slash = path.rfind(L'/');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

EditorDocument::EditorDocument() : doc(kEditorProgramVersion) {
  // Reset does not touch this setting, so it is made once here.
  doc.labelCodeByBuildSettings = false;
  Reset();
}

void EditorDocument::Reset() {
  doc.fileVersion = kGPCodeFileVersion;
  doc.programVersion = kEditorProgramVersion;
  // Clearing comes before the genome's time and version fields are set below, so that those values
  // survive it.
  doc.genome.Clear();
  doc.statements.RemoveAll();
  doc.longEntryCond = doc.shortEntryCond = doc.longExitCond = doc.shortExitCond = 0;
  doc.errorText.clear();
  doc.pathName.clear();
  networkFromFile = 0;
  damagedFile = false;
  doc.genome.CreatedTime = platform::DateTime::Now();
  doc.genome.Version = kEditorProgramVersion;
  doc.genome.EditorVersion = kGPCodeFileVersion;
  doc.genome.EditedInEditor = 1;
  modified = false;
  title = kDefaultDocumentTitle;
}

std::vector<std::wstring> EditorDocument::NewStrategy() {
  Reset();
  return Ready(false, {});
}

OpenOutcome EditorDocument::Open(const std::filesystem::path& file, std::vector<std::wstring>& findings,
                                 std::wstring& error) {
  error.clear();
  Reset();
  const std::wstring path = platform::FromNativePath(file);
  std::error_code code;
  const auto size = std::filesystem::file_size(file, code);
  OpenOutcome outcome = OpenOutcome::kOpened;
  if (code) {
    error = L"An unknown error occurred while accessing " + path + L".";
    findings = NewStrategy();
    return OpenOutcome::kRefused;
  }
  // An empty file is a strategy not yet written: it opens as the reset one.
  if (size > 0 && !LoadGPCodeFile(doc, file)) {
    // Tested before NewStrategy runs, because its Reset empties errorText.
    if (doc.errorText == kVersionText) {
      error = L"An unknown error occurred while accessing " + path + L".";
      findings = NewStrategy();
      return OpenOutcome::kRefused;
    }
    error = doc.errorText;
    outcome = OpenOutcome::kDamaged;
  }
  // Reset emptied the path, so it is set again here, for a damaged file too.
  doc.pathName = path;
  title = FileNamePart(path);
  damagedFile = outcome == OpenOutcome::kDamaged;
  if (outcome == OpenOutcome::kOpened && doc.genome.IsDNN == 0 && doc.genome.CodeSettings.IncludeDNN != 0)
    networkFromFile = 1;
  findings = Ready(true, path);
  return outcome;
}

// The order matters: descriptors follow the code settings, and the texts and code are made after
// them. A new strategy has no statements, so its texts are skipped. Clearing modified last keeps a
// freshly readied strategy from counting as edited.
std::vector<std::wstring> EditorDocument::Ready(bool opened, const std::wstring& path) {
  doc.RebuildNodeDescriptors(doc.genome.CodeSettings);
  if (opened) UpdateStatementTexts();
  doc.GenerateCode(L"", path);
  modified = false;
  return CheckStrategyCodeType(doc.genome);
}

bool EditorDocument::Save(const std::filesystem::path& file, std::wstring& error) {
  try {
    SaveGPCodeFile(doc, file);
  } catch (const platform::ArchiveException& failure) {
    // On failure the title, modified and damagedFile keep their values, so the document still
    // counts as unsaved.
    error = platform::FromUtf8(failure.what());
    return false;
  }
  title = FileNamePart(doc.pathName);
  modified = false;
  damagedFile = false;
  return true;
}

void EditorDocument::UpdateStatementTexts() { DescribeStatements(codeType(), doc.statements, doc.genome.BuildMarkets); }

std::vector<std::wstring> EditorDocument::Regenerate() {
  const std::wstring before = doc.genome.CodeText;
  doc.GenerateCode(L"", L"");
  std::vector<std::wstring> findings = CheckStrategyCodeType(doc.genome);
  // The flag is only raised here; unchanged code does not clear an earlier edit.
  if (doc.genome.CodeText != before) modified = true;
  return findings;
}

bool EditorDocument::ChooseCodeType(std::int32_t galleryItem, std::vector<std::wstring>& findings) {
  const std::int32_t chosen = CodeTypeOfGalleryItem(galleryItem);
  if (chosen < 0) return false;
  // Choosing the current type again skips the rebuild but still regenerates and checks the code.
  if (chosen != codeType()) {
    doc.genome.CodeSettings.CodeType = chosen;
    doc.RebuildNodeDescriptors(doc.genome.CodeSettings);
    UpdateStatementTexts();
    modified = true;
  }
  findings = Regenerate();
  return true;
}
