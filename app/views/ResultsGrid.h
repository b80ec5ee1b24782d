#pragma once
// What the Build Results and Top Results grids show: their columns, the text and
// sort key of every cell, the stable row order and the names of the table list.
// The grid widget asks these for every cell it paints and holds no data itself.

#include <cstdint>
#include <string>
#include <vector>

#include "core/GPArray.h"

class GPGenome;
class GPPopulation;

enum class ResultsColumnKind : std::int32_t {
  Strategy,          // member index + 1
  Member,            // member number
  PredictionMetric,  // a network prediction metric (id 0..12)
  ListFitness,       // "DNN Fitness" of a network list: the member's own fitness
  Metric,            // a strategy metric of the project's metric choice (id)
  MaxBarsBack,
  OptBarSize,
  Fitness,
  BuildSig,
  NetworkFitness,  // trailing "DNN Fitness": the network's own fitness
};

struct ResultsColumn {
  ResultsColumnKind kind = ResultsColumnKind::Strategy;
  std::int32_t id = 0;  // metric id for the metric kinds
  std::wstring title;
  std::int32_t width = 0;  // pixels at 96 DPI
  // Prediction-metric and network-fitness cells take the network's colours.
  bool networkColoured = false;
};

// A network member is a deep network built on its own, not a rule strategy.
bool IsNetworkMember(const GPGenome& member);
// Every member is a network member; an empty list counts as one.
bool IsNetworkList(const GPPopulation& list);

// The grid's columns for `list`; `metrics` is the project's metric choice.
std::vector<ResultsColumn> ResultsColumns(const GPPopulation& list, const GPArrayF<std::int32_t>& metrics,
                                          bool networksInStrategies);

// "0.950 (Pass)", "0.949 (Fail)", or "NA" outside 0 <= s < 2.
std::wstring BuildSigText(double significance);

// The text of one cell; table 0..2 a data segment, 3 the combined set.
std::wstring ResultsCellText(const GPGenome& member, std::int32_t memberIndex, const ResultsColumn& column,
                             std::int32_t table);
// The key the rows sort by for that cell.
double ResultsSortKey(const GPGenome& member, std::int32_t memberIndex, const ResultsColumn& column,
                      std::int32_t table);
// Whether a network-coloured cell shows the "gain" background: the network's
// "Net Points" of the table is above 0.
bool ResultsCellGains(const GPGenome& member, std::int32_t table);

// The row order of `list` sorted by column `column` (-1 or beyond the last
// column: every key 0, list order). Stable both ways: equal keys keep list order.
std::vector<std::int32_t> SortedRowOrder(const GPPopulation& list, const std::vector<ResultsColumn>& columns,
                                         std::int32_t column, bool ascending, std::int32_t table);
// The grid row showing member `memberIndex`; -1 when none. After a re-sort the
// grid selects the row of the selected member, so all panes show one strategy.
std::int32_t RowOfMember(const std::vector<std::int32_t>& rowOrder, std::int32_t memberIndex);

// The four entries of the table list. `segmentNames` picks "Training", "Test",
// "Validation" over "OOS Pre", "In-Sample", "OOS Post".
std::vector<std::wstring> ResultsTableNames(bool topResults, bool segmentNames);
// The table a list position chooses: 1, 2 or 3 themselves, anything else 0.
std::int32_t TableOfListPosition(std::int32_t position);

// The shown rows as tab text (header line first), as the grid's Copy Table gives it.
std::wstring ResultsTableText(const GPPopulation& list, const std::vector<ResultsColumn>& columns,
                              const std::vector<std::int32_t>& rowOrder, std::int32_t table);
