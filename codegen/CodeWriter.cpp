/*
 * Sets up the writer from the genome and gives the sections their shared way to declare an input.
 * The sizing settings are copied into members that later decisions read, and each declared input
 * goes into parallel lists that are assembled afterwards.
 */
#include "codegen/CodeWriter.h"

#include "genome/QWGenome.h"
#include "platform/WideString.h"

CodeWriter::CodeWriter(QWGenome* genome) : Genome(genome) {
  LongOrders = genome->LongOrders;
  ShortOrders = genome->ShortOrders;
}

// Has to run before NeedsEquityInput, which would otherwise see the default method 0 and answer 0.
void CodeWriter::CopyCodeSettings() {
  const GPSettings& code = Genome->CodeSettings;
  SizingMethod = code.SizingMethod;
  RoundSize = code.RoundSize;
  RoundTo = code.SizeIncrement;
  SizeLimit = code.MaxSize;
  MinSize = code.MinSize;
  UseStartEquity = code.AccumulateEquity;
  SizingParam = code.GetSizingParameter();
  UsePriceBand = code.PriceBandLimits;
}

std::int32_t CodeWriter::NeedsEquityInput(std::int32_t codeType) const {
  switch (SizingMethod) {
    case 2: case 3: case 5:
      return 1;
    case 4:
      // AFL and NinjaScript need the input for method 4 in any case, the others only when
      // UseStartEquity is 0.
      return codeType == kCodeAFL || IsNinjaScriptCode(codeType) || UseStartEquity == 0 ? 1 : 0;
    default:
      return 0;
  }
}

std::wstring CodeWriter::NinjaFieldName(const std::wstring& name) const {
  return CodeType == kCodeNT7 ? platform::ToLowerW(name) : name;
}

void CodeWriter::AddInput(const std::wstring& line, const std::wstring& name, double minimum, double maximum,
                          const std::wstring& description) {
  ++InputCount;
  std::wstring declaration = line;
  // Every EasyLanguage input ends with ","; WriteDeclarations closes the list on
  // the last one, so a count that is off can never close it early.
  if (IsEasyLanguageCode(CodeType) && !declaration.empty() && declaration.back() != L',') declaration += L"),";
  InputDecls.push_back(std::move(declaration));
  // Names and limits are kept for NinjaScript alone, as WriteClosing makes its properties from
  // them.
  if (IsNinjaScriptCode(CodeType)) {
    InputNames.push_back(name);
    InputLimits.push_back({minimum, maximum});
  }
  InputDescriptions.push_back(description);
}
