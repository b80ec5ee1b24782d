// What every order piece shares: input names per side, the declaration line per
// platform and the parallel input lists.

#include <algorithm>

#include "codegen/CodeWriter.h"
#include "core/UtilitiesNumberText.h"
#include "genome/QWGenome.h"
#include "platform/WideString.h"
#include "rules/ParameterValues.h"

// Builds the names and declaration lines of the inputs that order code reads. A side carries an L
// or S letter unless the genome is one-sided for it, so the base EntFr becomes EntFrL or EntFrS.
// Order pieces first reserve a name with UniqueOrderInputName, then hand it to one of the Add
// methods, which end in AddOrderInput and its wording for CodeType.
bool CodeWriter::SideLettered(std::int32_t side) const { return Genome->IsOneSided(side) == 0; }

bool CodeWriter::ShortSharesLongInputs() const {
  // MarketSides 1 is short-only code, which has no long inputs to read, so it must declare its own
  // even when the build was symmetric.
  const GPSettings& build = Genome->BuildSettings;
  return Genome->CodeSettings.MarketSides != 1 && build.MarketSides == 2 && build.LongShortSymmetry != 0;
}

std::wstring CodeWriter::SidedName(const std::wstring& base, std::int32_t side) const {
  if (!SideLettered(side)) return base;
  return base + (side == 0 ? L"L" : L"S");
}

std::wstring CodeWriter::SideSuffix(std::int32_t side) const {
  if (!SideLettered(side)) return {};
  return side == 0 ? L", long trades" : L", short trades";
}

std::wstring CodeWriter::UniqueOrderInputName(const std::wstring& name) {
  auto taken = [&](const std::wstring& candidate) {
    return std::find(OrderInputNamesTaken.begin(), OrderInputNamesTaken.end(), candidate) !=
           OrderInputNamesTaken.end();
  };
  std::wstring unique = name;
  // Numbering starts at 2: with MMFr taken, the loop tries MMFr2, then MMFr3. Each result is
  // recorded, so call this once per input and keep the returned name.
  for (std::int32_t n = 2; taken(unique); ++n) unique = name + platform::FormatW(L"%d", n);
  OrderInputNamesTaken.push_back(unique);
  return unique;
}

void CodeWriter::AddOrderInput(const std::wstring& name, bool isReal, const std::wstring& value,
                               const std::wstring& minimum, const std::wstring& maximum, double low, double high,
                               const std::wstring& description) {
  const std::wstring type = isReal ? L"double" : L"int";
  // Stays empty for a code type outside the branches below, and AddInput is still called. Only the
  // AFL text spells out minimum and maximum; low and high go to AddInput for every type.
  std::wstring line;
  if (CodeType == kCodeMQL4) line = L"extern " + type + L" " + name + L" = " + value + L";";
  else if (IsEasyLanguageCode(CodeType)) line = name + L" (" + value;
  else if (IsNinjaScriptCode(CodeType)) line = L"private " + type + L" " + NinjaFieldName(name) + L" = " + value + L";";
  else if (CodeType == kCodeAFL)
    line = name + L" = Param(\"" + name + L"\", " + value + L", " + minimum + L", " + maximum + L");";
  AddInput(line, name, low, high, description);
}

void CodeWriter::AddRangedRealInput(const std::wstring& name, double value, GPValType valType,
                                    const std::wstring& description) {
  double minimum = 0.0;
  double maximum = 0.0;
  GetValueRange(valType, 2, Genome->CodeSettings, CodeType, value, minimum, maximum);
  // The range is widened to hold the value itself: 7 with a range of 1 to 5 gives 1 to 7.
  minimum = std::min(minimum, value);
  maximum = std::max(maximum, value);
  AddOrderInput(name, true, FormatAutoDecimals(value), FormatAutoDecimals(minimum), FormatAutoDecimals(maximum),
                minimum, maximum, description);
}
