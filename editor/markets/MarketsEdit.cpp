/*
 * Replaces the document's markets with an edited copy, after clearing in that copy the data-file
 * names that no longer fit.
 */
#include "editor/markets/MarketsEdit.h"

#include "editor/document/EditorDocument.h"

namespace {

bool SameDefinition(const MarketData& a, const MarketData& b) {
  return a.used == b.used && a.dataSeries == b.dataSeries && a.symbol == b.symbol;
}

}  // namespace

bool ApplyEditedMarkets(EditorDocument& document, GPMarkets edited) {
  GPMarkets& markets = document.doc.genome.BuildMarkets;
  if (edited == markets) return false;
  for (std::int32_t k = 0; k < edited.included.count; ++k) {
    const std::int32_t i = edited.included[k];
    if (i < 0 || i >= edited.markets.count) continue;
    // Markets are compared by position in the full list, so one past the old end counts as changed
    // too.
    if (i < markets.markets.count && SameDefinition(edited.markets[i], markets.markets[i])) continue;
    edited.markets[i].symbol.FileName.clear();
  }
  markets = std::move(edited);
  document.modified = true;
  return true;
}
