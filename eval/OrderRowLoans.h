#pragma once
// The price rows of a genome's orders are lent by the worker's workspace for
// a run and taken back after it: the rows are written and read only during a
// run, so a genome (a population holds hundreds, each copied by tournaments
// and breeding) carries none between runs, and a worker writes the same few
// blocks run after run instead of each genome its own, fresh ones.

#include <cstdint>

#include "core/GPArray.h"
#include "rules/GPOrder.h"

class GPGenome;

class OrderRowLoans {
 public:
  // Gives every price order of `orders` a row of at least `bars` elements for
  // market row `market` from the rows kept here, where it has none that large.
  // Nothing is lent where storage is refused: the order's computation then
  // takes storage of its own, as without loans.
  void Lend(GPArray<GPOrder>& orders, std::int32_t market, std::int32_t bars);
  // Takes back every row of the genome's orders, lent or their own: they
  // hold no values a later reader needs.
  void TakeBack(GPGenome& genome);
  std::int32_t RowsKept() const { return kept_.count; }

 private:
  void Keep(GPArrayF<double>& row);
  GPArrayF<GPArrayF<double>> kept_;
};
