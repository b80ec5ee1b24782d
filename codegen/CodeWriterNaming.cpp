// Indentation, strategy (class) names and the platforms' bar-period texts.

#include <array>

#include "codegen/CodeWriter.h"
#include "core/RandomInt.h"
#include "genome/QWGenome.h"
#include "platform/WideString.h"

namespace {

constexpr std::wstring_view kLetters = L"abcdefghijklmnopqrstuvwxyz";
constexpr std::wstring_view kLettersDigits = L"abcdefghijklmnopqrstuvwxyz0123456789";

// What lies before the last "." and after the last "\" of a path.
std::wstring BaseName(std::wstring name) {
  if (const std::size_t dot = name.rfind(L'.'); dot != std::wstring::npos) name.resize(dot);
  if (const std::size_t slash = name.rfind(L'\\'); slash != std::wstring::npos) name.erase(0, slash + 1);
  return name;
}

bool IsIn(std::wstring_view set, wchar_t c) { return set.find(c) != std::wstring_view::npos; }

// A class name: a letter or "_" first, then letters and digits, every run of
// other characters one "_".
std::wstring Sanitize(const std::wstring& name) {
  const std::wstring lower = platform::ToLowerW(name);
  std::wstring source = name;
  std::wstring lowered = lower;
  if (lowered.empty() || !IsIn(kLetters, lowered[0])) {
    source.insert(source.begin(), L'_');
    lowered.insert(lowered.begin(), L'_');
  }
  std::wstring result(1, source[0]);
  bool separated = source[0] == L'_';
  for (std::size_t i = 1; i < source.size(); ++i) {
    if (IsIn(kLettersDigits, lowered[i])) {
      result += source[i];
      separated = false;
    } else if (!separated) {
      result += L'_';
      separated = true;
    }
  }
  if (result == L"_") {
    for (int i = 0; i < 5; ++i) result += kLettersDigits[static_cast<std::size_t>(RandomInt(0, 35))];
  }
  return result;
}

}  // namespace

std::wstring CodeWriter::Indent(std::int32_t level) {
  std::wstring text;
  for (std::int32_t i = 0; i < level; ++i) text += L"    ";
  return text;
}

std::wstring CodeWriter::Spaces(std::int32_t count) { return count > 0 ? std::wstring(count, L' ') : std::wstring(); }

std::wstring CodeWriter::IfBlockOpen(std::int32_t level) const {
  if (IsEasyLanguageCode(CodeType)) return L" then begin\r\n";
  if (CodeType == kCodeMQL4 || CodeType == kCodeAFL) return L") {\r\n";
  if (IsNinjaScriptCode(CodeType)) return L")\r\n" + Indent(level) + L"{\r\n";
  return {};
}

void CodeWriter::MakeStrategyName(const std::wstring& projectName) {
  if (!StrategyName.empty()) return;
  const std::wstring base = BaseName(projectName);
  StrategyName = Sanitize(platform::FormatW(L"%ls_%d_%d_%d", base.c_str(), Genome->MemberNumber,
                                            Genome->InputCount, Genome->BarsBack));
}

void CodeWriter::SetStrategyNameFromFile(const std::wstring& fileName) {
  if (fileName.empty()) return;
  StrategyName = Sanitize(BaseName(fileName));
}

std::wstring CodeWriter::NinjaPeriodTypeText(std::int32_t barType, std::int32_t codeType) {
  static constexpr std::array<const wchar_t*, 6> kBase = {L"PeriodType.Minute", L"PeriodType.Day",
                                                          L"PeriodType.Week",   L"PeriodType.Month",
                                                          L"PeriodType.Tick",   L"PeriodType.Range"};
  const std::wstring base =
      barType >= 0 && barType < static_cast<std::int32_t>(kBase.size()) ? kBase[barType] : L"PeriodType.Unknown";
  if (codeType == kCodeNT7) return base;
  if (codeType == kCodeNT8) return L"Data.Bars" + base;
  return L"PeriodType.BadNinjaVersion";
}

std::wstring CodeWriter::AflTimeFrameText(std::int32_t barType, double barSize, double divisor) {
  switch (barType) {
    case 0: return platform::FormatW(L"%d * in1Minute", static_cast<int>(barSize));
    case 1: return L"inDaily";
    case 2: return L"inWeekly";
    case 3: return L"inMonthly";
    case 4: return platform::FormatW(L"%d", static_cast<int>(barSize));
    case 5: return platform::FormatW(L"%d", static_cast<int>(divisor > 0.0 ? barSize / divisor : barSize));
    default: return L"Unknown";
  }
}

void NinjaPlotColors(StringList& names) {
  for (const wchar_t* colour :
       {L"Blue", L"Red", L"Orange", L"Green", L"Yellow", L"Gray", L"Purple", L"Tan", L"DarkBlue", L"DarkOrange",
        L"DarkGreen", L"DarkGray", L"GreenYellow", L"Crimson", L"Indigo", L"LightBlue", L"LightGreen", L"LightGray",
        L"Lime", L"Maroon", L"MediumBlue"})
    names.emplace_back(colour);
}

std::wstring CodeTypeName(std::int32_t codeType) {
  static constexpr std::array<const wchar_t*, 11> kNames = {
      L"TradeStation 6 or newer", L"TradeStation 2000i", L"MetaTrader 4 (MQL4)", L"AmiBroker (AFL)",
      L"NinjaTrader 7",           L"MetaTrader 5 (MQL5)", L"TradeNavigator",     L"eSignal",
      L"NinjaTrader 8",           L"MultiCharts64",       L"Unknown"};
  if (codeType < 0 || codeType >= kCodeTypeCount) return L"Unknown";
  return kNames[static_cast<std::size_t>(codeType)];
}

std::wstring PlotIndicatorText(const std::wstring& text) {
  std::wstring result = text;
  const std::size_t open = result.find(L'[');
  const std::size_t close = result.find(L']');
  if (open != std::wstring::npos && close != std::wstring::npos && open < close) result.erase(open, close - open + 1);
  const std::size_t dot = result.find(L'.');
  const std::size_t paren = result.find(L')');
  if (dot != std::wstring::npos && (paren == std::wstring::npos || paren <= dot)) result.resize(dot);
  return result;
}
