/*
 * Carries out the editor's save and export commands on an EditorDocument. Both strategy saves end
 * in EditorDocument::Save; plain Save turns to Save As when there is no usable file name or the
 * write fails. The two exports share one path: check the code type, choose a file, confirm
 * replacing it, regenerate the code into the genome and write that text out. A cancelled dialog or
 * a declined question ends a command before anything is written.
 */
#include "editor/document/EditorCommands.h"

#include <filesystem>
#include <system_error>

#include "codegen/CodeLiterals.h"
#include "codegen/CodeWriter.h"
#include "genome/QWGenome.h"
#include "rules/CodeTypeQueries.h"
#include "core/UtilitiesNumberText.h"
#include "platform/ArchiveException.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "platform/UserFolders.h"
#include "platform/UserPrompts.h"

namespace {

constexpr const wchar_t* kSaveAsCaption = L"Save Strategy File As";
constexpr const wchar_t* kNinjaCaption = L"Save NinjaScript Strategy";
constexpr const wchar_t* kMT4Caption = L"Save MT4 Strategy";

std::wstring ReplaceQuestion(const std::wstring& path) {
  return L"Are you sure you want to replace contents of " + FileNamePart(path) + L"?";
}

// The error code overload keeps a missing file from throwing. Missing and empty files both count
// as having no content, so the callers replace them without a question.
bool HasContent(const std::wstring& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(platform::ToNativePath(path), error);
  return !error && size > 0;
}

// An empty result means the dialog was cancelled, which the callers test before doing anything
// else.
std::wstring ChooseSaveFile(const std::wstring& title, const std::wstring& folder, const std::wstring& name,
                            const std::wstring& extension, const std::wstring& filter) {
  platform::FileDialogRequest request;
  request.open = false;
  request.title = title;
  request.folder = folder;
  request.fileName = name;
  request.defaultExtension = extension;
  request.filter = filter;
  const std::vector<std::wstring> chosen = platform::ShowFileDialog(request);
  return chosen.empty() ? std::wstring() : chosen.front();
}

// Writes code as a code file, replacing the file only once it is all written.
// Failures go to the Messages pane.
bool WriteCodeFile(const std::wstring& path, const std::wstring& code) {
  const std::string bytes = CodeFileBytes(code);
  try {
    // The writer is local to the try block, so an ArchiveException from opening, writing or
    // committing ends in the same message.
    platform::AtomicFileWriter writer(platform::ToNativePath(path));
    writer.Write(bytes.data(), bytes.size());
    writer.Commit();
  } catch (const platform::ArchiveException&) {
    platform::SendTextToMainWindow(
        L"Saving failed. Possible solutions: (1) change file permissions, (2) close file if currently open.");
    return false;
  }
  return true;
}

// After a failure the document stays modified, because Save clears that flag only once the file is
// written.
bool SaveTo(EditorDocument& document, const std::wstring& path) {
  std::wstring error;
  if (document.Save(platform::ToNativePath(path), error)) return true;
  platform::ShowMessageBox(kSaveAsCaption,
                           L"Can't open file. Possible reasons: (1) file is already open or (2) don't have permission.",
                           platform::kMbOkCancel, platform::kMbIconExclamation);
  return false;
}

// A folder that cannot be queried counts as absent, so callers fall back instead of failing.
bool IsFolder(const std::wstring& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_directory(platform::ToNativePath(path), error);
}

}  // namespace

// The name is built from kEditorVersion, so a version change that shows in these digits moves the
// editor to another section, and folders remembered under the old one are no longer found.
std::wstring EditorSettingsSection() { return L"Settings" + FormatVersionDigits(kEditorVersion, 3, 1); }

platform::SettingsStore MakeEditorSettings() { return platform::SettingsStore(L"Quenlor Software", L"QuenlorEditor"); }

bool SaveStrategyFileAs(EditorDocument& document) {
  const std::wstring path =
      ChooseSaveFile(kSaveAsCaption, FolderPart(document.path()), document.path(), L"gpcode",
                     L"Quenlor Editor Files (*.gpcode)|*.gpcode|All Files (*.*)|*.*||");
  if (path.empty()) return false;
  // The question appears only when the file has content, and any answer but Yes cancels the whole
  // save.
  if (HasContent(path) && platform::ShowMessageBox(kSaveAsCaption, ReplaceQuestion(path), platform::kMbYesNo,
                                                   platform::kMbIconQuestion) != platform::kIdYes)
    return false;
  return SaveTo(document, path);
}

bool SaveStrategy(EditorDocument& document) {
  const std::wstring name = FileNamePart(document.path());
  // The comparison covers the whole file name: "Strategy" without an extension goes to Save As,
  // while "Strategy.gpcode" is saved in place.
  if (name.empty() || name == kDefaultDocumentTitle) return SaveStrategyFileAs(document);
  // Declining ends the command without offering Save As. A successful save clears damagedFile, so
  // the question does not return for the next one.
  if (document.damagedFile &&
      platform::ShowMessageBox(L"Save Strategy",
                               name + L" could not be read completely when it was opened. Saving replaces it with "
                                      L"the strategy as shown. Save anyway?",
                               platform::kMbYesNo, platform::kMbIconExclamation) != platform::kIdYes)
    return false;
  std::wstring error;
  if (document.Save(platform::ToNativePath(document.path()), error)) return true;
  // The file could not be written, so the user gets the chance to pick another place.
  return SaveStrategyFileAs(document);
}

// A save that fails or is cancelled also answers 0, and the document then remains modified.
int AnswerCloseRequest(EditorDocument* document) {
  if (document == nullptr || !document->modified) return 0;
  if (platform::ShowMessageBox(L"Quenlor Editor", L"Save changes to " + document->title + L"?", platform::kMbYesNo,
                               platform::kMbIconQuestion) != platform::kIdYes)
    return 0;
  return SaveStrategy(*document) ? 1 : 0;
}

std::wstring NinjaScriptFolder(std::int32_t codeTextType, const platform::SettingsStore& settings) {
  // Type 4 goes with NinjaTrader 7 and type 8 with NinjaTrader 8. Each has its own settings key
  // and default folder, so choosing a folder for one does not affect the other.
  if (codeTextType != 4 && codeTextType != 8) return {};
  const std::wstring remembered =
      settings.GetString(EditorSettingsSection(), codeTextType == 4 ? L"NinjaStratPath" : L"Ninja8StratPath", L"");
  // The remembered folder may have been deleted or moved since it was stored, so it is used only
  // if it still exists.
  if (IsFolder(remembered)) return remembered;
  const std::wstring platformFolder =
      platform::DocumentsFolder() +
      (codeTextType == 4 ? L"/NinjaTrader 7/bin/Custom/Strategy" : L"/NinjaTrader 8/bin/Custom/Strategies");
  return IsFolder(platformFolder) ? platformFolder : std::wstring();
}

void SaveNinjaScriptStrategy(EditorDocument& document, platform::SettingsStore& settings) {
  // This is the type the current code text was written for, which can differ from the type in the
  // code settings.
  const std::int32_t codeTextType = document.codeTextType();
  if (codeTextType != 4 && codeTextType != 8) return;
  QWGenome& genome = document.doc.genome;
  // This writer only supplies the file name suggested in the dialog; the exported code comes from
  // GenerateCode below.
  CodeWriter namer(&genome);
  // The writer cuts names at backslashes only: give it the file's name alone.
  namer.MakeStrategyName(FileNamePart(document.path()));
  const std::wstring path =
      ChooseSaveFile(kNinjaCaption, NinjaScriptFolder(codeTextType, settings), namer.StrategyName, L"cs",
                     L"NinjaTrader (NinjaScript) (*.cs)|*.cs|All Files (*.*)|*.*||");
  if (path.empty()) return;
  if (HasContent(path) && platform::ShowMessageBox(kNinjaCaption, ReplaceQuestion(path), platform::kMbYesNo,
                                                   platform::kMbIconQuestion) != platform::kIdYes)
    return;
  // Stored once the user has settled on a file but before the write, so the folder is remembered
  // even if writing fails.
  settings.WriteString(EditorSettingsSection(), codeTextType == 4 ? L"NinjaStratPath" : L"Ninja8StratPath",
                       FolderPart(path));
  // The class is named after the file; the pane keeps showing the code it shows.
  document.doc.GenerateCode(FileNamePart(path));
  // genome refers to the document's own genome, so CodeText is already the text generated on the
  // line above.
  WriteCodeFile(path, genome.CodeText);
}

void SaveMT4Strategy(EditorDocument& document) {
  // The export does nothing unless the current code text is MQL4.
  if (document.codeTextType() != kCodeMQL4) return;
  const std::wstring path = ChooseSaveFile(kMT4Caption, L"", L".mq4", L"mq4",
                                           L"MetaTrader (MT4) (*.mq4)|*.mq4|All Files (*.*)|*.*||");
  if (path.empty()) return;
  if (HasContent(path) && platform::ShowMessageBox(kMT4Caption, ReplaceQuestion(path), platform::kMbYesNo,
                                                   platform::kMbIconQuestion) != platform::kIdYes)
    return;
  // The code of the strategy as it stands, not what was generated before the last edits.
  document.doc.GenerateCode(L"");
  // GenerateCode leaves its result in CodeText, so it has to run before this write.
  WriteCodeFile(path, document.doc.genome.CodeText);
}
