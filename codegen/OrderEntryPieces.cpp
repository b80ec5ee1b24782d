// The entries a fixed money amount or a percentage away from the signal bar's
// close: one input, the entry statement and the entry-price statements.

#include "codegen/CodeWriter.h"
#include "core/CodeVocabulary.h"
#include "genome/QWGenome.h"
#include "rules/ValueTypeNames.h"

namespace {

constexpr GPValType kFixedEntryValueType = 40;
constexpr GPValType kPercentEntryValueType = 41;

}  // namespace

void CodeWriter::WriteFixedEntry(std::int32_t index) { WriteOffsetEntryOfSide(index, 0, false); }
void CodeWriter::WriteFixedEntryShort(std::int32_t index) { WriteOffsetEntryOfSide(index, 1, false); }
void CodeWriter::WritePctEntry(std::int32_t index) { WriteOffsetEntryOfSide(index, 0, true); }
void CodeWriter::WritePctEntryShort(std::int32_t index) { WriteOffsetEntryOfSide(index, 1, true); }

void CodeWriter::WriteOffsetEntryOfSide(std::int32_t index, std::int32_t side, bool percent) {
  const GPOrder& order = (side == 0 ? LongOrders : ShortOrders)[index];
  const bool limit = order.type == kEnterAtLimitMoney || order.type == kEnterAtLimitPercent;
  const bool shared = side != 0 && ShortSharesLongInputs();
  // A long stop and a short limit lie above the close.
  const bool above = (side == 0) != limit;
  if (side == 0) EntryOrderL = limit ? EnterLimitL : EnterStopL;
  else EntryOrderS = limit ? EnterLimitS : EnterStopS;

  const std::wstring base = percent ? L"EntryPct" : L"EntrySz";
  const std::wstring name = shared ? base : SidedName(base, side);
  if (!shared) {
    const GPValType valType = percent ? kPercentEntryValueType : kFixedEntryValueType;
    AddRangedRealInput(name, order.amount, valType, ValueTypeDescription(valType, CodeType) + SideSuffix(side));
  }

  const std::wstring sign = above ? L" + " : L" - ";
  const std::wstring price = percent ? CloseText + sign + AbsText + CloseText + L") * " + name + L"/100.0"
                                     : CloseText + sign + name + L"/" + PointValueText;
  const std::wstring var = side == 0 ? L"EntPrL" : L"EntPrS";
  if (CodeType == kCodeMQL4) {
    EntryPriceStmts.push_back(L"double " + var + L" = " + price + L";\r\n");
    // The price rounded to a tick away from the market, where the order can fill.
    EntryPriceStmts.push_back(var + L" = ExactPrice(" + var + (above ? L", 1);\r\n" : L", -1);\r\n"));
  } else {
    EntryPriceStmts.push_back(var + L" = " + price + L";\r\n");
  }
  if (limit && UsePriceBand != 0) {
    const std::wstring flag(side == 0 ? CodeVocabulary::InBandEnL : CodeVocabulary::InBandEnS);
    EntryPriceStmts.push_back(flag + L" = " + AbsText + var + L" - " + CloseText + L") <= " +
                              std::wstring(CodeVocabulary::PriceBandSz) + L";\r\n");
  }
}
