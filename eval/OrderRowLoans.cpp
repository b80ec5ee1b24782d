#include "eval/OrderRowLoans.h"

#include <algorithm>
#include <utility>

#include "eval/OrderNodeKey.h"
#include "genome/GPGenome.h"

void OrderRowLoans::Lend(GPArray<GPOrder>& orders, std::int32_t market, std::int32_t bars) {
  if (market < 0) return;
  for (GPOrder& order : orders) {
    if (!ComputesPriceSeries(order.type)) continue;
    OrderPriceSeries& rows = order.priceSeries;
    if (rows.count <= market) {
      rows.SetSize(market + 1);
      if (rows.count <= market) return;
    }
    GPArrayF<double>& row = rows.items[market];
    if (row.items != nullptr && row.capacity >= bars) continue;
    // The last kept row that is large enough: all of a run's rows are of its markets' lengths.
    std::int32_t spare = kept_.count - 1;
    while (spare >= 0 && kept_.items[spare].capacity < bars) --spare;
    if (spare < 0) continue;
    GPArrayF<double> own;
    std::swap(own, row);
    std::swap(row, kept_.items[spare]);
    std::swap(kept_.items[spare], kept_.items[--kept_.count]);  // the emptied place goes past the rows kept
    Keep(own);  // a smaller row the order had stays with the rest
  }
}

void OrderRowLoans::Keep(GPArrayF<double>& row) {
  if (row.items == nullptr || row.capacity <= 0) return;
  if (kept_.count == kept_.capacity) {
    const std::int32_t kept = kept_.count;
    kept_.SetSize(std::max(8, 2 * kept));  // the rows kept are handed over to the larger block
    if (kept_.count == kept) return;        // refused: the row stays where it is
    kept_.count = kept;
  }
  GPArrayF<double>& slot = kept_.items[kept_.count++];
  slot.count = 0;
  std::swap(slot, row);
  slot.count = 0;
}

void OrderRowLoans::TakeBack(GPGenome& genome) {
  for (GPArray<GPOrder>* orders : {&genome.LongOrders, &genome.ShortOrders})
    for (GPOrder& order : *orders)
      for (GPArrayF<double>& row : order.priceSeries) Keep(row);
}
