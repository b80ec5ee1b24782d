// Files that list their newest bar first are turned round after reading.
#include "data/GPPrices.h"

std::int32_t GPPrices::ReverseIfDescending() {
  if (rawCount < 1 || rawDates.count < rawCount) return 0;
  for (std::int32_t i = 0; i + 1 < rawCount; ++i) {
    const platform::DateTime& earlier = rawDates[i];
    const platform::DateTime& later = rawDates[i + 1];
    if (!(later < earlier) || later == earlier) return 0;
  }
  rawDates.Reverse();
  for (auto* series : {&rawOpen, &rawHigh, &rawLow, &rawClose, &rawVolume, &rawUpVolume, &rawDownVolume})
    series->Reverse();
  for (CustInd& indicator : symbol.CustInds) indicator.RawValues.Reverse();
  return 1;
}
