/*
 * Turns a strategy list into what a results grid shows: its columns, cell texts, sort keys, row
 * order and a tab-separated text of the whole table. ResultsColumns describes the columns, and
 * those descriptions then drive both ResultsCellText and ResultsSortKey, so a new column kind
 * needs a case in each. SortedRowOrder yields member indexes in display order, which RowOfMember
 * searches and ResultsTableText prints. The table argument selects the segment whose results are
 * read. Nothing is kept between calls, so columns and order must be built again when the list
 * changes.
 */
#include "app/views/ResultsGrid.h"

#include "build/GPPopulation.h"
#include "genome/GPGenome.h"
#include "network/PRMetricTexts.h"
#include "network/PRMetrics.h"
#include "platform/WideString.h"
#include "results/MetricTable.h"
#include "results/MetricValueText.h"

namespace {

// Key of a fitness that has no results: below every real value.
constexpr double kNoFitness = -2147483647.0;
constexpr std::int32_t kPredictionColumns = 13;  // "Mean Sqr Error" .. "DNN Complexity"

bool ValidTable(std::int32_t table) { return table >= 0 && table < kSegmentCount; }

// The range test runs first, so a bad table number gives false instead of reading outside the
// metrics.
bool TableHasResults(const GPGenome& member, std::int32_t table) {
  return ValidTable(table) && member.Results.metrics[table].hasResults != 0;
}

bool NetworkHasMetrics(const GPGenome& member, std::int32_t table) {
  return ValidTable(table) && member.NeuralNet.results.metrics[table].valid != 0;
}

// The table must already be valid here; just the metric id is checked, and an unknown id counts as
// 0.
double MetricValue(const GPGenome& member, std::int32_t table, std::int32_t id) {
  const GPArrayF<double>& values = member.Results.metrics[table].values;
  return id >= 0 && id < values.count ? values[id] : 0.0;
}

bool OptimisesBarSize(const GPGenome& member) { return member.BuildSettings.TryBarSizes != 0; }

void AddPredictionColumns(std::vector<ResultsColumn>& columns) {
  for (std::int32_t m = 0; m < kPredictionColumns; ++m) {
    // The loop number serves as both the column's id and the index of its name, so the value later
    // read by id matches the title.
    columns.push_back({ResultsColumnKind::PredictionMetric, m, PRMetricName(m), 98, true});
  }
}

}  // namespace

bool IsNetworkMember(const GPGenome& member) { return member.IsDNN != 0; }

// One ordinary strategy is enough to make this false. An empty list gives true and so gets the
// network columns.
bool IsNetworkList(const GPPopulation& list) {
  for (const GPGenome& member : list.members) {
    if (!IsNetworkMember(member)) return false;
  }
  return true;
}

std::vector<ResultsColumn> ResultsColumns(const GPPopulation& list, const GPArrayF<std::int32_t>& metrics,
                                          bool networksInStrategies) {
  const bool networkList = IsNetworkList(list);
  std::vector<ResultsColumn> columns;
  columns.push_back({ResultsColumnKind::Strategy, 0, L"Strategy", 70});
  columns.push_back({ResultsColumnKind::Member, 0, L"Member", 60});
  // A pure network list has its prediction columns in front, while another list can have them at
  // the end, never both. With five metrics a network list has 2 + 13 + 1 + 5 + 4 = 25 columns; an
  // ordinary one has 11, or 25 with the network columns added.
  if (networkList) {
    AddPredictionColumns(columns);
    columns.push_back({ResultsColumnKind::ListFitness, 0, L"DNN Fitness", 90, true});
  }
  for (std::int32_t id : metrics) columns.push_back({ResultsColumnKind::Metric, id, MetricName(id), 85});
  columns.push_back({ResultsColumnKind::MaxBarsBack, 0, L"Max Bars Back", 90});
  columns.push_back({ResultsColumnKind::OptBarSize, 0, L"Opt Bar Size", 75});
  columns.push_back({ResultsColumnKind::Fitness, 0, L"Fitness", 60});
  columns.push_back({ResultsColumnKind::BuildSig, 0, L"Build Sig", 90});
  if (!networkList && networksInStrategies) {
    AddPredictionColumns(columns);
    // Shares its title with the ListFitness column but reads the network's own fitness, where
    // ListFitness reads the strategy results.
    columns.push_back({ResultsColumnKind::NetworkFitness, 0, L"DNN Fitness", 60, true});
  }
  return columns;
}

std::wstring BuildSigText(double significance) {
  // Written as a negated range so that NaN, which fails both comparisons, also ends up as "NA".
  if (!(significance >= 0.0 && significance < 2.0)) return L"NA";
  // The verdict uses the unrounded value: 0.9496 is shown as "0.950 (Fail)", while exactly 0.95
  // passes.
  return platform::FormatW(L"%.3lf", significance) + (significance >= 0.95 ? L" (Pass)" : L" (Fail)");
}

std::wstring ResultsCellText(const GPGenome& member, std::int32_t memberIndex, const ResultsColumn& column,
                             std::int32_t table) {
  switch (column.kind) {
    case ResultsColumnKind::Strategy:
      return platform::FormatW(L"%d", memberIndex + 1);
    case ResultsColumnKind::Member:
      return platform::FormatW(L"%d", member.MemberNumber);
    case ResultsColumnKind::PredictionMetric:
      // This test also rejects an invalid table number, which keeps the indexing on the next line
      // within range.
      if (!NetworkHasMetrics(member, table)) return L"...";
      return FormatPRMetricValue(column.id, member.NeuralNet.results.metrics[table].Value(column.id));
    case ResultsColumnKind::ListFitness:
    case ResultsColumnKind::Fitness:
      if (!TableHasResults(member, table)) return L"NA";
      return platform::FormatW(L"%.3lf", member.Results.fitness[table]);
    case ResultsColumnKind::Metric:
      if (!ValidTable(table)) return L"";
      return FormatMetricValue(column.id, MetricValue(member, table, column.id), 1);
    case ResultsColumnKind::MaxBarsBack:
      return platform::FormatW(L"%d", member.BarsBack);
    case ResultsColumnKind::OptBarSize:
      // The bar size has a meaning just for strategies built with bar sizes being tried.
      return OptimisesBarSize(member) ? platform::FormatW(L"%d", member.OptimalBarSize) : L"NA";
    case ResultsColumnKind::BuildSig:
      return BuildSigText(member.Results.significance);
    case ResultsColumnKind::NetworkFitness:
      if (!NetworkHasMetrics(member, table)) return L"NA";
      return platform::FormatW(L"%.3lf", static_cast<double>(member.NeuralNet.results.fitness[table]));
  }
  // Reached when the kind matches none of the cases.
  return L"";
}

double ResultsSortKey(const GPGenome& member, std::int32_t memberIndex, const ResultsColumn& column,
                      std::int32_t table) {
  switch (column.kind) {
    case ResultsColumnKind::Strategy:
      return memberIndex + 1;
    case ResultsColumnKind::Member:
      return member.MemberNumber;
    case ResultsColumnKind::PredictionMetric:
      return ValidTable(table) ? member.NeuralNet.results.metrics[table].Value(column.id) : 0.0;
    case ResultsColumnKind::ListFitness:
    case ResultsColumnKind::Fitness:
      // A member without results sorts below real fitness values: first in ascending order, last
      // in descending order.
      return TableHasResults(member, table) ? member.Results.fitness[table] : kNoFitness;
    case ResultsColumnKind::Metric:
      return ValidTable(table) ? MetricValue(member, table, column.id) : 0.0;
    case ResultsColumnKind::MaxBarsBack:
      return member.BarsBack;
    case ResultsColumnKind::OptBarSize:
      return OptimisesBarSize(member) ? member.OptimalBarSize : 0.0;
    case ResultsColumnKind::BuildSig: {
      const double s = member.Results.significance;
      // The same range as in BuildSigText, so the cells showing "NA" sort as 0, level with a real
      // significance of 0.
      return s >= 0.0 && s < 2.0 ? s : 0.0;
    }
    case ResultsColumnKind::NetworkFitness:
      return NetworkHasMetrics(member, table) ? member.NeuralNet.results.fitness[table] : kNoFitness;
  }
  return 0.0;
}

bool ResultsCellGains(const GPGenome& member, std::int32_t table) {
  // A net of exactly 0 does not count as a gain.
  return ValidTable(table) && member.NeuralNet.results.metrics[table].Value(kPRNetPoints) > 0.0;
}

std::vector<std::int32_t> SortedRowOrder(const GPPopulation& list, const std::vector<ResultsColumn>& columns,
                                         std::int32_t column, bool ascending, std::int32_t table) {
  std::vector<std::int32_t> order;
  std::vector<double> keys;
  order.reserve(static_cast<std::size_t>(list.members.count));
  keys.reserve(order.capacity());
  for (std::int32_t i = 0; i < list.members.count; ++i) {
    // An unknown column gives every member the key 0, which leaves the rows in list order.
    const bool known = column >= 0 && column < static_cast<std::int32_t>(columns.size());
    const double key = known ? ResultsSortKey(list.members[i], i, columns[column], table) : 0.0;
    // Stable insertion: after every earlier key that does not sort after this one.
    std::size_t at = keys.size();
    while (at > 0 && (ascending ? keys[at - 1] > key : keys[at - 1] < key)) --at;
    // Keys and order are inserted at the same position so that they stay parallel. Keys 5, 3, 5
    // give the order 1, 0, 2 ascending and 0, 2, 1 descending; equal keys keep their list order
    // both ways.
    keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), key);
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), i);
  }
  return order;
}

std::int32_t RowOfMember(const std::vector<std::int32_t>& rowOrder, std::int32_t memberIndex) {
  for (std::size_t r = 0; r < rowOrder.size(); ++r) {
    if (rowOrder[r] == memberIndex) return static_cast<std::int32_t>(r);
  }
  // The index is not in the order, for instance because the member was added after the order was
  // built.
  return -1;
}

std::vector<std::wstring> ResultsTableNames(bool topResults, bool segmentNames) {
  const std::wstring prefix = topResults ? L"Top Strategies, " : L"Population, ";
  if (segmentNames) return {prefix + L"Training", prefix + L"Test", prefix + L"Validation", prefix + L"Combined"};
  // Both sets have four names in the same sequence, so a position means the same table whichever
  // wording is chosen.
  return {prefix + L"OOS Pre", prefix + L"In-Sample", prefix + L"OOS Post", prefix + L"Combined"};
}

std::int32_t TableOfListPosition(std::int32_t position) {
  // Positions 1 to 3 are table numbers already. Others, including a negative one for no selection,
  // fall back to table 0.
  return position >= 1 && position <= 3 ? position : 0;
}

std::wstring ResultsTableText(const GPPopulation& list, const std::vector<ResultsColumn>& columns,
                              const std::vector<std::int32_t>& rowOrder, std::int32_t table) {
  std::wstring text;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (c > 0) text += L'\t';
    text += columns[c].title;
  }
  // The title line is always ended, whereas rows get a break between them and none after the last.
  text += L"\r\n";
  bool first = true;
  for (std::int32_t index : rowOrder) {
    // A list that shrank since the order was built shows no row for the lost members.
    if (index < 0 || index >= list.members.count) continue;
    // A flag is used instead of a row counter because leading rows may have been skipped, and a
    // break before the first printed row would leave an empty line.
    if (!first) text += L"\r\n";
    first = false;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (c > 0) text += L'\t';
      // The member's list index is passed, not its row, so the Strategy column keeps its numbers
      // however the table is sorted.
      text += ResultsCellText(list.members[index], index, columns[c], table);
    }
  }
  return text;
}
