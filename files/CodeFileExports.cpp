// The code-file saves of the selected strategy.
#include <memory>

#include "codegen/CodeLiterals.h"
#include "codegen/CodeWriter.h"
#include "core/SharedGlobals.h"
#include "files/CVarkelDoc.h"
#include "files/ExportFileSave.h"
#include "files/GPCodeDoc.h"
#include "genome/GPGenome.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "platform/UserFolders.h"

namespace {

// The code written from the strategy's rules for its own code type. The code
// text a strategy carries may have come from an imported file; what goes into a
// platform's strategy folder, where it is compiled and run, is always made anew.
std::wstring RegeneratedCode(const GPGenome& strategy, const std::wstring& projectPath) {
  // Works on a copy inside a scratch document, so the strategy keeps its own text and settings.
  // The code type is set before generating, because the copied settings may name another type than
  // the one the strategy's text has.
  GPCodeDoc doc;
  doc.genome = static_cast<const QWGenome&>(strategy);
  doc.genome.CodeSettings.CodeType = strategy.CodeTextType;
  doc.GenerateCode(L"", projectPath);
  return doc.genome.CodeText;
}

// Each of the two code types remembers its own folder, so a save for one does not move the other's
// start folder. Anything but 4 takes the second name; the save lets only 4 and 8 get this far.
const wchar_t* NinjaFolderValue(std::int32_t codeType) {
  return codeType == 4 ? L"NinjaStratPath" : L"Ninja8StratPath";
}

// The remembered folder counts only while it still exists; next comes the platform's usual folder
// under the user's documents, and an empty string when neither is there.
std::wstring NinjaStartFolder(std::int32_t codeType, const platform::SettingsStore& settings) {
  const std::wstring remembered = settings.GetString(kSettingsSection, NinjaFolderValue(codeType), L"");
  if (!remembered.empty() && platform::FolderExists(remembered)) return remembered;
  const std::wstring platformFolder =
      platform::JoinPath(platform::DocumentsFolder(), codeType == 4 ? L"NinjaTrader 7/bin/Custom/Strategy"
                                                                    : L"NinjaTrader 8/bin/Custom/Strategies");
  return platform::FolderExists(platformFolder) ? platformFolder : std::wstring();
}

}  // namespace

void CVarkelDoc::SaveNinjaScriptStrategy(platform::SettingsStore& settings) {
  const GPGenome* selected = SelectedStrategy();
  if (selected == nullptr) return;
  const GPGenome strategy(*selected);
  const std::int32_t codeType = strategy.CodeTextType;
  if (codeType != 4 && codeType != 8) return;
  // The writer takes a non-const pointer, so it gets a copy of its own; only the strategy name it
  // makes is used.
  QWGenome named(strategy);
  CodeWriter namer(&named);
  namer.MakeStrategyName(pathName);
  ExportSaveRequest request{L"Save NinjaScript Strategy", L"cs", namer.StrategyName,
                            L"NinjaTrader (NinjaScript) (*.cs)|*.cs|All Files (*.*)|*.*||",
                            NinjaStartFolder(codeType, settings)};
  const std::filesystem::path written = SaveExportFile(request, CodeFileBytes(RegeneratedCode(strategy, pathName)));
  // The remembered folder changes only after a save that returned a path.
  if (written.empty()) return;
  // Made absolute first: a bare file name has no parent folder, and a relative one would depend on
  // the working directory at the next save.
  settings.WriteString(kSettingsSection, NinjaFolderValue(codeType),
                       platform::FromNativePath(std::filesystem::absolute(written).parent_path()));
}

void CVarkelDoc::SaveMT4Strategy() {
  const GPGenome* selected = SelectedStrategy();
  // With no strategy selected the save still runs, with empty contents, where the NinjaScript save
  // returns early.
  const std::unique_ptr<GPGenome> strategy = selected ? std::make_unique<GPGenome>(*selected) : nullptr;
  ExportSaveRequest request{L"Save MT4 Strategy", L"mq4", L".mq4",
                            L"MetaTrader (MT4) (*.mq4)|*.mq4|All Files (*.*)|*.*||", L""};
  SaveExportFile(request, strategy ? CodeFileBytes(RegeneratedCode(*strategy, pathName)) : std::string());
}
