// Entry-price names of position sizing and the MQL4 order identifier.

#include "codegen/CodeWriter.h"
#include "core/RandomInt.h"
#include "genome/QWGenome.h"
#include "platform/WideString.h"

// Chooses the price texts used in position sizing and creates the numeric MQL4 identifier.
// EntryPriceVar starts both sides with the close and switches a side to its entry price if its
// first order is not a market order; an empty list counts as market. It returns 0 when both sides
// trade and at least one uses its own price, otherwise 1. NeedsEntryPriceVars decides whether
// sizing variables are split by side.
std::int32_t CodeWriter::EntryPriceVar(std::wstring& longText, std::wstring& shortText) const {
  longText = CloseText;
  shortText = CloseText;
  const GPSettings& build = Genome->BuildSettings;
  const GPSettings& code = Genome->CodeSettings;
  if (build.MarketSides != 2) return 1;
  const bool longMarket = LongOrders.count < 1 || LongOrders[0].type == kEnterAtMarket;
  const bool shortMarket = ShortOrders.count < 1 || ShortOrders[0].type == kEnterAtMarket;
  if (code.MarketSides == 2) {
    if (!longMarket) longText = L"EntPrL";
    if (!shortMarket) shortText = L"EntPrS";
    return longMarket && shortMarket ? 1 : 0;
  }
  if (code.MarketSides == 0 && !longMarket) longText = L"EntPrL";
  if (code.MarketSides == 1 && !shortMarket) shortText = L"EntPrS";
  return 1;
}

std::int32_t CodeWriter::NeedsEntryPriceVars() const {
  const GPSettings& build = Genome->BuildSettings;
  const GPSettings& code = Genome->CodeSettings;
  const bool bothSides = build.MarketSides == 2 && code.MarketSides == 2;
  // Method 3 splits when a stop size text exists without a protective stop and the two sides are
  // not symmetric.
  if (SizingMethod == 3) {
    return (!StopSizeTextL.empty() || !StopSizeTextS.empty()) && Genome->UsesProtectiveStop() == 0 && bothSides &&
                   build.LongShortSymmetry == 0
               ? 1
               : 0;
  }
  if (SizingMethod == 1 || SizingMethod == 2) {
    const bool notMarket = (LongOrders.count > 0 && LongOrders[0].type != kEnterAtMarket) ||
                           (ShortOrders.count > 0 && ShortOrders[0].type != kEnterAtMarket);
    return bothSides && notMarket ? 1 : 0;
  }
  return 0;
}

std::wstring CodeWriter::BuildDateText() const {
  const platform::DateTime today = Now();
  // A leading 1 keeps the identifier ten digits long (and not octal) in every year.
  return platform::FormatW(L"1%02d%02d%02d%03d", today.GetYear() % 100, today.GetMonth(), today.GetDay(),
                           RandomInt(0, 999));
}
