// Indentation, strategy (class) names and the platforms' bar-period texts.

#include <array>

#include "codegen/CodeWriter.h"
#include "core/RandomInt.h"
#include "genome/QWGenome.h"
#include "platform/WideString.h"

namespace {

// Lower case only: Sanitize looks up the lowered copy of each character, so capitals pass as well.
// A letter outside a to z counts as a separator.
constexpr std::wstring_view kLetters = L"abcdefghijklmnopqrstuvwxyz";
// Sanitize also draws random characters from these 36 by index 0 to 35, so a change in length
// needs a change of that bound.
constexpr std::wstring_view kLettersDigits = L"abcdefghijklmnopqrstuvwxyz0123456789";

// What lies before the last "." and after the last "\" of a path.
std::wstring BaseName(std::wstring name) {
  // The folder part goes second and only a backslash ends it. `C:\sys\Trend.v2.gpw` is first cut
  // to `C:\sys\Trend.v2`, then to `Trend.v2`.
  if (const std::size_t dot = name.rfind(L'.'); dot != std::wstring::npos) name.resize(dot);
  if (const std::size_t slash = name.rfind(L'\\'); slash != std::wstring::npos) name.erase(0, slash + 1);
  return name;
}

bool IsIn(std::wstring_view set, wchar_t c) { return set.find(c) != std::wstring_view::npos; }

// Names a strategy class cannot take: the C# keywords (contextual ones too), and
// the type and namespace names that NinjaScript code names by their simple name,
// which a class of the same name in the strategy's namespace would hide
// (attributes are also looked up with "Attribute" appended).
bool IsReservedClassName(const std::wstring& name) {
  // The comparison respects case, as C# does: "Order" is refused, "order" passes.
  static constexpr std::wstring_view kReserved[] = {
      L"abstract", L"add", L"alias", L"and", L"as", L"ascending", L"async", L"await", L"base", L"bool", L"break",
      L"by", L"byte", L"case", L"catch", L"char", L"checked", L"class", L"const", L"continue", L"decimal",
      L"default", L"delegate", L"descending", L"do", L"double", L"dynamic", L"else", L"enum", L"equals", L"event",
      L"explicit", L"extern", L"false", L"file", L"finally", L"fixed", L"float", L"for", L"foreach", L"from",
      L"get", L"global", L"goto", L"group", L"if", L"implicit", L"in", L"init", L"int", L"interface", L"internal",
      L"into", L"is", L"join", L"let", L"lock", L"long", L"managed", L"nameof", L"namespace", L"new", L"nint",
      L"not", L"notnull", L"nuint", L"null", L"object", L"on", L"operator", L"or", L"orderby", L"out", L"override",
      L"params", L"partial", L"private", L"protected", L"public", L"readonly", L"record", L"ref", L"remove",
      L"required", L"return", L"sbyte", L"scoped", L"sealed", L"select", L"set", L"short", L"sizeof",
      L"stackalloc", L"static", L"string", L"struct", L"switch", L"this", L"throw", L"true", L"try", L"typeof",
      L"uint", L"ulong", L"unchecked", L"unmanaged", L"unsafe", L"ushort", L"using", L"value", L"var", L"virtual",
      L"void", L"volatile", L"when", L"where", L"while", L"with", L"yield",
      L"Attribute", L"Bars", L"BarsPeriodType", L"Brushes", L"Calculate", L"CallingConvention", L"Cbi",
      L"Chart", L"Collections", L"Color", L"ComponentModel", L"Core", L"Custom", L"Data", L"DataAnnotations",
      L"DataSeries", L"DateTime", L"Description", L"Diagnostics", L"Display", L"DllImport", L"Drawing",
      L"Drawing2D", L"DrawingTools", L"FloatingPoint", L"Generic", L"Globalization", L"GridCategory", L"Gui",
      L"IOrder", L"Indicator", L"Indicators", L"Input", L"InteropServices", L"Linq", L"MarketPosition", L"Math",
      L"MaximumBarsLookBack", L"Media", L"NinjaScript", L"NinjaScriptProperty", L"NinjaTrader", L"Order",
      L"PeriodType", L"Position", L"Range", L"Resource", L"Runtime", L"Serialization", L"Series", L"State",
      L"Strategies", L"Strategy", L"SuperDom", L"System", L"Tasks", L"Text", L"Threading", L"TimeSpan", L"Tools",
      L"Windows", L"Xml"};
  // C# resolves `[Range]` to a class named Range or RangeAttribute, so both spellings have to be
  // refused. A name added here belongs in the list above too, since this loop tests only the
  // longer form.
  static constexpr std::wstring_view kAttributes[] = {L"Description", L"Display", L"DllImport", L"GridCategory",
                                                      L"NinjaScriptProperty", L"Range"};
  for (std::wstring_view reserved : kReserved)
    if (name == reserved) return true;
  for (std::wstring_view attribute : kAttributes)
    if (name == std::wstring(attribute) + L"Attribute") return true;
  return false;
}

// A class name: a letter or "_" first, then letters and digits, every run of
// other characters one "_"; "_" before a name the class cannot take.
std::wstring Sanitize(const std::wstring& name) {
  // Tests run on the lowered copy while the output comes from the source, which keeps the user's
  // capitals. The two are read with the same index, so whatever is inserted in one must be
  // inserted in the other.
  const std::wstring lower = platform::ToLowerW(name);
  std::wstring source = name;
  std::wstring lowered = lower;
  // An identifier cannot start with a digit, so "3bars" becomes "_3bars". An empty name becomes
  // "_", which also makes the access to the first character below valid.
  if (lowered.empty() || !IsIn(kLetters, lowered[0])) {
    source.insert(source.begin(), L'_');
    lowered.insert(lowered.begin(), L'_');
  }
  std::wstring result(1, source[0]);
  // A leading "_" counts as a separator already written, so "-abc" gives "_abc" and not "__abc".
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
  // Nothing usable was left, as with "" or "---". Five random characters make a name out of it, so
  // the same input gives a different result on each call.
  if (result == L"_") {
    for (int i = 0; i < 5; ++i) result += kLettersDigits[static_cast<std::size_t>(RandomInt(0, 35))];
  }
  // This test comes last because it must see the finished name. One "_" is enough, as no reserved
  // name starts with that character.
  if (IsReservedClassName(result)) result.insert(result.begin(), L'_');
  return result;
}

}  // namespace

std::wstring CodeWriter::Indent(std::int32_t level) {
  std::wstring text;
  for (std::int32_t i = 0; i < level; ++i) text += L"    ";
  return text;
}

// The guard matters because a negative count would turn into a huge unsigned length in the string
// constructor.
std::wstring CodeWriter::Spaces(std::int32_t count) { return count > 0 ? std::wstring(count, L' ') : std::wstring(); }

// Gives the text from the end of a condition to the start of its block. The level counts only for
// NinjaScript, whose brace stands on a line of its own; the EasyLanguage form closes no bracket.
// Any code type not tested here gets an empty string.
std::wstring CodeWriter::IfBlockOpen(std::int32_t level) const {
  if (IsEasyLanguageCode(CodeType)) return L" then begin\r\n";
  if (CodeType == kCodeMQL4 || CodeType == kCodeAFL) return L") {\r\n";
  if (IsNinjaScriptCode(CodeType)) return L")\r\n" + Indent(level) + L"{\r\n";
  return {};
}

void CodeWriter::MakeStrategyName(const std::wstring& projectName) {
  // The first name stays, whether it was made here or taken from a file, so repeated calls cannot
  // change the class name halfway through.
  if (!StrategyName.empty()) return;
  const std::wstring base = BaseName(projectName);
  // The three numbers tell strategies of one project apart. `My Proj.gpw` with the values 3, 5 and
  // 50 gives "My_Proj_3_5_50". Because digits are present, the random ending in Sanitize is not
  // reached from here.
  StrategyName = Sanitize(platform::FormatW(L"%ls_%d_%d_%d", base.c_str(), Genome->MemberNumber,
                                            Genome->InputCount, Genome->BarsBack));
}

void CodeWriter::SetStrategyNameFromFile(const std::wstring& fileName) {
  // An empty file name leaves the current name alone. Any other one replaces it, even if
  // MakeStrategyName has already set one.
  if (fileName.empty()) return;
  StrategyName = Sanitize(BaseName(fileName));
}

std::wstring CodeWriter::NinjaPeriodTypeText(std::int32_t barType, std::int32_t codeType) {
  static constexpr std::array<const wchar_t*, 6> kBase = {L"PeriodType.Minute", L"PeriodType.Day",
                                                          L"PeriodType.Week",   L"PeriodType.Month",
                                                          L"PeriodType.Tick",   L"PeriodType.Range"};
  // The bar type is the index into the table, so the order of the entries is fixed: 0 is minute, 5
  // is range. Values outside 0 to 5 give the Unknown text instead of reading past the end.
  const std::wstring base =
      barType >= 0 && barType < static_cast<std::int32_t>(kBase.size()) ? kBase[barType] : L"PeriodType.Unknown";
  if (codeType == kCodeNT7) return base;
  // The prefix joins up with the start of the table text: "Data.Bars" and "PeriodType.Day" make
  // "Data.BarsPeriodType.Day".
  if (codeType == kCodeNT8) return L"Data.Bars" + base;
  return L"PeriodType.BadNinjaVersion";
}

std::wstring CodeWriter::AflTimeFrameText(std::int32_t barType, double barSize, double divisor) {
  // Uses the same bar type numbers as NinjaPeriodTypeText. Day, week and month ignore the bar
  // size, and the other sizes lose their fraction in the cast.
  switch (barType) {
    case 0: return platform::FormatW(L"%d * in1Minute", static_cast<int>(barSize));
    case 1: return L"inDaily";
    case 2: return L"inWeekly";
    case 3: return L"inMonthly";
    case 4: return platform::FormatW(L"%d", static_cast<int>(barSize));
    // A range size in price is turned into a number of steps: 2.5 with a divisor of 0.25 gives 10.
    // A divisor of zero or less leaves the size as it is, which avoids the division.
    case 5: return platform::FormatW(L"%d", static_cast<int>(divisor > 0.0 ? barSize / divisor : barSize));
    default: return L"Unknown";
  }
}

void NinjaPlotColors(StringList& names) {
  // The colours are appended in this order; entries already in the list stay.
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
  // The table is indexed by code type, so its order must follow those constants, and it needs at
  // least kCodeTypeCount entries for this check to keep the index inside it.
  if (codeType < 0 || codeType >= kCodeTypeCount) return L"Unknown";
  return kNames[static_cast<std::size_t>(codeType)];
}

std::wstring PlotIndicatorText(const std::wstring& text) {
  std::wstring result = text;
  // Takes out the first bracket pair with its content, which must happen before the dot is looked
  // for, as an index may contain one. "SMA(Close, 20)[1].Value" becomes "SMA(Close, 20).Value".
  const std::size_t open = result.find(L'[');
  const std::size_t close = result.find(L']');
  if (open != std::wstring::npos && close != std::wstring::npos && open < close) result.erase(open, close - open + 1);
  const std::size_t dot = result.find(L'.');
  const std::size_t paren = result.find(L')');
  // Cuts a member access, but only when the first dot follows the first closing bracket or there
  // is none. "SMA(Close, 20).Value" loses ".Value", while the decimal point in "Foo(Close, 2.5)"
  // stays.
  if (dot != std::wstring::npos && (paren == std::wstring::npos || paren <= dot)) result.resize(dot);
  return result;
}
