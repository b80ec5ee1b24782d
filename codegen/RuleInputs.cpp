// The constants, bar shifts and network weights of the rules as strategy inputs,
// then the two times of the trade-entry window.

#include <algorithm>

#include "codegen/CodeWriter.h"
#include "core/CodeVocabulary.h"
#include "core/UtilitiesDateTime.h"
#include "core/UtilitiesNumberText.h"
#include "genome/QWGenome.h"
#include "platform/WideString.h"
#include "rules/ParameterValues.h"
#include "rules/ValueTypeNames.h"

namespace {

constexpr GPValType kShiftValueType = 39;
constexpr GPValType kWeightValueType = 31;

std::wstring Int(std::int32_t value) { return platform::FormatW(L"%d", value); }
std::wstring Real(double value) { return FormatFixedDecimals(value, 4); }

// The declaration of one integer (isReal false) or real input in the code type's
// syntax; `value`, `minimum` and `maximum` already written as text.
std::wstring InputLine(std::int32_t codeType, const std::wstring& name, const std::wstring& field, bool isReal,
                              const std::wstring& value, const std::wstring& minimum, const std::wstring& maximum) {
  // The bounds are used by the AFL syntax alone, and `field` by NinjaScript alone, where the
  // private variable has a different name from the input.
  const wchar_t* type = isReal ? L"double" : L"int";
  if (codeType == kCodeMQL4) return L"extern " + std::wstring(type) + L" " + name + L" = " + value + L";";
  // The parenthesis stays open here; WriteEntryWindowInputs closes it itself for its first input
  // and leaves it open for its last.
  if (IsEasyLanguageCode(codeType)) return name + L" (" + value;
  if (IsNinjaScriptCode(codeType)) return L"private " + std::wstring(type) + L" " + field + L" = " + value + L";";
  if (codeType == kCodeAFL)
    return name + L" = Param(\"" + name + L"\", " + value + L", " + minimum + L", " + maximum + L");";
  // An unknown code type yields an empty declaration.
  return {};
}

}  // namespace

// Reads the value lists that TranslateRules passes through the rule trees, so the rules must be
// translated first. Inputs are added in a fixed order: long side, short side, network weights,
// entry window.
void CodeWriter::WriteRuleInputs() {
  const GPSettings& code = Genome->CodeSettings;
  const GPSettings& build = Genome->BuildSettings;
  InputCount = 0;
  const bool network = Genome->HasNeuralNet() != 0;
  // A network makes the long pass run even when the code trades the short side alone.
  if (code.MarketSides != 1 || network) WriteRuleInputsOfSide(0, false);
  if (code.MarketSides == 1 || code.MarketSides == 2) {
    // With symmetric rules both sides use the same inputs, so the short pass adds just the real
    // values marked as belonging to one side.
    const bool shared = code.MarketSides == 2 && build.MarketSides == 2 && build.LongShortSymmetry != 0;
    WriteRuleInputsOfSide(1, shared);
  }
  if (Genome->GetNumNNInputs() > 0 && code.UseNNIndicator != 0) {
    const std::wstring description = ValueTypeDescription(kWeightValueType, CodeType);
    const std::wstring prefix(CodeVocabulary::Wgt);
    for (std::int32_t i = 0; i < Genome->NNWeights.count; ++i) {
      // Weight names count from 1, so the weight at index 0 ends in "1".
      const std::wstring name = prefix + Int(i + 1);
      AddInput(InputLine(CodeType, name, NinjaFieldName(name), true, Real(Genome->NNWeights[i]), L"-1", L"1"), name,
               -1.0, 1.0, description);
    }
  }
  if (code.EntryWindow != 0) WriteEntryWindowInputs();
}

void CodeWriter::WriteRuleInputsOfSide(std::int32_t side, bool sharedWithLong) {
  const GPSettings& code = Genome->CodeSettings;
  const GPSettings& build = Genome->BuildSettings;
  const GPArrayF<std::int32_t>& ints = side == 0 ? IntValuesL : IntValuesS;
  const GPArrayF<GPValType>& intTypes = side == 0 ? IntTypesL : IntTypesS;
  const GPArrayF<double>& reals = side == 0 ? RealValuesL : RealValuesS;
  const GPArrayF<GPValType>& realTypes = side == 0 ? RealTypesL : RealTypesS;
  const GPArrayF<std::int32_t>& sided = side == 0 ? RealSidedL : RealSidedS;
  const GPArrayF<std::int32_t>& shifts = side == 0 ? ShiftValuesL : ShiftValuesS;
  const std::wstring letter = side == 0 ? L"L" : L"S";
  const std::wstring trades = side == 0 ? L", long trades" : L", short trades";
  // The letter is needed when the build had two independent sides and the code is not limited to
  // this one. Code for both sides then has NL1 and NS1, while long-only code has N1. ShiftText
  // applies the same test to its names, and the two must stay in step or the statements would name
  // undeclared inputs.
  const bool sideNamed = code.MarketSides != side && build.MarketSides == 2 && build.LongShortSymmetry == 0;

  // Widens the standard range so that the current value lies inside it: with a range of 5 to 50
  // and a value of 3, the result is 3 to 50.
  auto range = [&](GPValType type, double value, double& minimum, double& maximum) {
    GetValueRange(type, 2, code, CodeType, value, minimum, maximum);
    minimum = std::min(minimum, value);
    maximum = std::max(maximum, value);
  };

  if (!sharedWithLong) {
    for (std::int32_t k = 0; k < ints.count; ++k) {
      const std::int32_t value = ints[k];
      // A value without a recorded type falls back to the undefined type instead of reading past
      // the end of the type list.
      const GPValType type = k < intTypes.count ? intTypes[k] : kValUndefined;
      double minimum = 0.0, maximum = 0.0;
      range(type, value, minimum, maximum);
      const std::wstring name = L"N" + (sideNamed ? letter : L"") + Int(k + 1);
      std::wstring description = ValueTypeDescription(type, CodeType);
      if (sideNamed) description += trades;
      // The declaration gets bounds cut to whole numbers, so 2.9 is written as 2, while AddInput
      // receives the unrounded ones.
      AddInput(InputLine(CodeType, name, NinjaFieldName(name), false, Int(value),
                         Int(static_cast<std::int32_t>(minimum)), Int(static_cast<std::int32_t>(maximum))),
               name, minimum, maximum, description);
    }
  }
  for (std::int32_t k = 0; k < reals.count; ++k) {
    // Real values carry their own side mark, so the letter here does not depend on `sideNamed`.
    const bool named = k < sided.count && sided[k] == 1;
    // Skipped values still use up their number. If just the third value is marked, the short pass
    // writes XS3, which keeps the name tied to the position in the list.
    if (sharedWithLong && !named) continue;
    const double value = reals[k];
    const GPValType type = k < realTypes.count ? realTypes[k] : kValUndefined;
    double minimum = 0.0, maximum = 0.0;
    range(type, value, minimum, maximum);
    const std::wstring name = L"X" + (named ? letter : L"") + Int(k + 1);
    std::wstring description = ValueTypeDescription(type, CodeType);
    if (named) description += trades;
    AddInput(InputLine(CodeType, name, NinjaFieldName(name), true, Real(value), Real(minimum), Real(maximum)), name,
             minimum, maximum, description);
  }
  // Under symmetry the long pass has already declared the shifts, as it has the integers.
  if (sharedWithLong || shifts.count == 0) return;
  double shiftMinimum = 0.0, shiftMaximum = 0.0;
  // The standard bounds are fetched once, for a value of 1, and the loop widens a copy of them for
  // each shift. kShiftValueType serves the description, not the range.
  GetValueRange(0, 2, code, CodeType, 1.0, shiftMinimum, shiftMaximum);
  std::wstring description = ValueTypeDescription(kShiftValueType, CodeType);
  if (sideNamed) description += trades;
  for (std::int32_t k = 0; k < shifts.count; ++k) {
    const std::int32_t value = shifts[k];
    const double minimum = std::min(shiftMinimum, static_cast<double>(value));
    const double maximum = std::max(shiftMaximum, static_cast<double>(value));
    // The number is the position in the shift list plus one, the same number ShiftText puts into
    // the statement when it appends the shift.
    const std::wstring name = L"Shift" + (sideNamed ? letter : L"") + Int(k + 1);
    AddInput(InputLine(CodeType, name, NinjaFieldName(name), false, Int(value),
                       Int(static_cast<std::int32_t>(minimum)), Int(static_cast<std::int32_t>(maximum))),
             name, minimum, maximum, description);
  }
}

void CodeWriter::WriteEntryWindowInputs() {
  const GPSettings& code = Genome->CodeSettings;
  // Genomes before this version keep the older input names and wording.
  const bool old = Genome->Version < 12311;
  const std::wstring first = old ? L"FirstTradeTm" : L"FirstEntryTm";
  const std::wstring last = old ? L"LastTradeTm" : L"LastEntryTm";
  // This choice must match `line` below, which multiplies by 100 for the same two languages.
  const std::wstring hhmmss = IsNinjaScriptCode(CodeType) || CodeType == kCodeAFL ? L" (HHMMSS)" : L" (HHMM)";
  const std::wstring firstDescription =
      (old ? L"Earliest allowable trade time" : L"Earliest allowable trade entry time") + hhmmss;
  const std::wstring lastDescription =
      (old ? L"Latest allowable trade time" : L"Latest allowable trade entry time") + hhmmss;
  // Times are held as hours and minutes in one number: half past nine is 930, and becomes 93000
  // where seconds are wanted.
  const std::int32_t start = DateTimeToHHMM(code.EntryStartTime);
  const std::int32_t end = DateTimeToHHMM(code.EntryEndTime);

  auto line = [&](const std::wstring& name, std::int32_t hhmm, bool isFirst) -> std::wstring {
    if (CodeType == kCodeMQL4) return L"extern int " + name + L" = " + Int(hhmm) + L";";
    // The first input closes its parenthesis and adds a comma because the last one follows it; the
    // last is left open like the lines of InputLine.
    if (IsEasyLanguageCode(CodeType)) return name + L" (" + Int(hhmm) + (isFirst ? L")," : L"");
    if (IsNinjaScriptCode(CodeType)) return L"private int " + NinjaFieldName(name) + L" = " + Int(hhmm * 100) + L";";
    if (CodeType == kCodeAFL) {
      const std::wstring v = Int(hhmm * 100);
      return name + L" = Param(\"" + name + L"\", " + v + L", " + v + L", " + v + L");";
    }
    return {};
  };
  // The range is on the HHMMSS scale whatever the language. With a window of 930 to 1600 the first
  // time may run from 0 to 160000. Taking the larger of the two keeps the start inside its range
  // even when it is later than the end.
  AddInput(line(first, start, true), first, 0.0, 100.0 * std::max(start, end), firstDescription);
  // For the same window the last time may run from 93000 to 235959.
  AddInput(line(last, end, false), last, std::min(100.0 * start, 235959.0), 235959.0, lastDescription);
}
