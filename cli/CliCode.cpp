// varkel-cli code: a strategy of the project written as one platform's code.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "codegen/CodeLiterals.h"
#include "codegen/CodeTypeGaps.h"
#include "codegen/CodeWriter.h"
#include "files/CVarkelDoc.h"
#include "files/GPCodeDoc.h"
#include "platform/ArchiveException.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Paths.h"
#include "platform/WideString.h"
#include "rules/CodeTemplates.h"

namespace {

// The platform's short name on the command line, and the code type it writes.
struct PlatformName {
  const char* name;
  std::int32_t codeType;
};
constexpr PlatformName kPlatforms[] = {
    {"tradestation", 0}, {"tradestation2000i", 1}, {"mt4", 2},  {"amibroker", 3},     {"ninjatrader7", 4},
    {"mt5", 5},          {"tradenavigator", 6},    {"esignal", 7}, {"ninjatrader8", 8}, {"multicharts", 9},
};

// Matches the whole name, case included. A code type of 0 is valid, so -1 stands for no match.
std::int32_t FindCodeType(const std::string& name) {
  for (const PlatformName& p : kPlatforms) {
    if (name == p.name) return p.codeType;
  }
  return -1;
}

}  // namespace

// Checks the platform name before opening the project, then the output path, the strategy number
// and the gaps; no code is written until all of them pass. Unusable arguments return
// kExitBadInput, a strategy that cannot be written returns kExitFailed, and an empty `out` sends
// the code to the standard output.
int WriteProjectCode(const std::string& project, std::int32_t strategy, const std::string& platform,
                     const std::string& out) {
  const std::int32_t codeType = FindCodeType(platform);
  if (codeType < 0) {
    std::string names;
    for (const PlatformName& p : kPlatforms) names += std::string(names.empty() ? "" : ", ") + p.name;
    PrintError(platform::FromUtf8("unknown platform \"" + platform + "\"; one of: " + names));
    return kExitBadInput;
  }
  CVarkelDoc doc;
  if (!OpenProject(doc, project)) return kExitBadInput;
  if (!out.empty() && IsSameFile(out, project)) {
    PrintError(L"the code would replace the project file it is written from");
    return kExitBadInput;
  }
  // The strategy number counts from 1 in whichever list showBuildResults selects: with 5 members,
  // 1 to 5 pass, and 5 reads index 4.
  GPPopulation& list = doc.showBuildResults != 0 ? doc.buildResults : doc.topResults;
  if (strategy < 1 || strategy > list.members.count) {
    PrintError(platform::FormatW(L"strategy %d is not in the project (it holds %d)", strategy, list.members.count));
    return kExitBadInput;
  }
  GPCodeDoc code;
  code.genome = list.members[strategy - 1];
  // The requested code type has to be in place before GenerateCode, which is not given it as an
  // argument.
  code.genome.CodeSettings.CodeType = codeType;
  // A strategy built for another platform may need what this one cannot say:
  // no code rather than code that does not compile or trades otherwise.
  const std::vector<std::wstring> gaps = CodeTypeGaps(code.genome, codeType);
  for (const std::wstring& gap : gaps)
    PrintError(platform::FormatW(L"strategy %d cannot be written for %ls: %ls", strategy,
                                 CodeTypeName(codeType).c_str(), gap.c_str()));
  // The loop has printed every gap by now, so the user sees the whole list at once and not just
  // the first.
  if (!gaps.empty()) return kExitFailed;
  const std::filesystem::path target = out.empty() ? std::filesystem::path() : std::filesystem::absolute(out);
  // With an output path of dir/alpha.txt the name passed is alpha; for the standard output it is
  // empty.
  code.GenerateCode(target.empty() ? L"" : platform::FromNativePath(target.stem()), doc.pathName);
  const std::wstring& text = code.genome.CodeText;
  // Failure is read from the text itself: when it is empty, or holds either marker text anywhere,
  // the command stops here instead of writing out an incomplete strategy.
  if (text.empty() || text.find(kUnknownIndicatorText) != std::wstring::npos ||
      text.find(kUndefinedCustomText) != std::wstring::npos) {
    PrintError(L"The code writer could not write this strategy for " + CodeTypeName(codeType) + L".");
    return kExitFailed;
  }
  const std::string bytes = CodeFileBytes(code.genome.CodeText);
  if (target.empty()) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return kExitCompleted;
  }
  try {
    platform::AtomicFileWriter writer(target);
    writer.Write(bytes.data(), bytes.size());
    writer.Commit();
  } catch (const platform::ArchiveException&) {
    PrintError(L"Unable to write " + platform::FromNativePath(target) + L".");
    return kExitFailed;
  }
  return kExitCompleted;
}
