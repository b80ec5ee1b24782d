/*
 * Turns one strategy into the .pnr archive and its companion trades text file. FillPNRDocument
 * starts from the default tables, overrides numbered items with project settings and values
 * derived from the trades, and appends the trades to the sequence. Serialize then writes the
 * version, the market system and the chart format in a fixed order. While storing, the market
 * system may stop to ask the user for the trades file, since the record that follows carries that
 * file's flag, path and column codes. The numbers, types and order of the items are the file
 * format, so none may be moved or dropped.
 */
#include "files/PnrDocument.h"

#include <cmath>
#include <exception>
#include <filesystem>

#include "data/GPSettings.h"
#include "genome/GPGenome.h"
#include "platform/Archive.h"
#include "platform/AtomicFileWriter.h"
#include "platform/DateTime.h"
#include "platform/LocaleUser.h"
#include "platform/Paths.h"
#include "platform/UserPrompts.h"
#include "results/MetricIds.h"

namespace {

constexpr double kTiny = 1.1920929e-07;  // 2^-23
constexpr std::int32_t kOptimDataCount = 34;
constexpr std::int32_t kEmptyRows = 16;
constexpr wchar_t kTradesCaption[] = L"Save Trades File";

// A run of items of one type and default value.
struct ItemRun {
  std::int32_t last;  // the run's last item; it begins after the previous run
  bool isDouble;
  double value;
};

// The analysis scalars, items 1 to 134.
constexpr ItemRun kAnalysisItems[] = {
    {1, true, 0.0},     {2, false, 500},    {4, false, 0},     {5, false, 1},      {6, true, 0.0},
    {11, false, 0},     {12, false, 5},     {13, true, 2.0},   {15, true, 1000.0}, {16, true, 0.5},
    {17, true, 1000.0}, {18, false, 1},     {19, true, 95.0},  {20, false, 1},     {21, true, 2.0},
    {22, true, 5.0},    {23, true, 50.0},   {24, true, 2.0},   {25, true, 25.0},   {26, true, 150.0},
    {28, true, 0.0},    {30, false, 0},     {31, true, 100.0}, {45, false, 0},     {46, true, 0.0},
    {51, false, 0},     {52, true, 0.0},    {54, false, 0},    {55, false, 5000},  {56, true, 0.0},
    {57, false, 0},     {60, true, 0.0},    {61, true, 100.0}, {62, true, 0.0},    {63, false, 1},
    {64, true, 0.0},    {65, false, 1},     {66, false, 0},    {67, false, 1},     {68, false, 0},
    {70, false, 1},     {72, false, 0},     {73, true, 1.0},   {74, false, 0},     {75, false, 1},
    {76, false, 0},     {94, true, 0.0},    {99, false, 0},    {105, true, 0.0},   {109, false, 0},
    {111, true, 0.0},   {113, false, 0},    {115, true, 0.0},  {116, false, 0},    {117, false, 4},
    {121, false, 0},    {122, true, 0.0},   {124, false, 0},   {125, true, 0.0},   {127, false, 0},
    {128, true, 1000.0}, {130, true, 1.0},  {131, false, 0},   {132, true, 0.0},   {133, false, 1},
    {134, false, 3},
};

// An optimisation record, items 1 to 63.
constexpr ItemRun kOptimDataItems[] = {
    {1, true, 0.0},   {3, false, 0},  {4, false, 1},     {5, true, 0.0},  {7, false, 0},  {8, true, 100.0},
    {11, false, 0},   {12, false, 1000}, {13, true, 95.0}, {15, true, 0.0}, {18, false, 0}, {26, true, 0.0},
    {28, false, 1},   {29, false, 0}, {30, false, 1},    {31, false, 0},  {32, false, 1}, {36, false, 0},
    {37, true, 0.0},  {39, false, 0}, {40, true, 0.0},   {52, false, 0},  {53, true, 0.0}, {58, false, 0},
    {59, true, 0.0},  {61, false, 0}, {62, true, 0.0},   {63, false, 0},
};

// Expands the runs into one type and one value per item. With {2, false, 500} followed by {4,
// false, 0}, item 2 becomes 500 and items 3 and 4 become 0. The runs must be in ascending order of
// their last item, and the final run sets how many items the record has.
template <std::size_t N>
PnrScalars MakeScalars(const ItemRun (&runs)[N]) {
  PnrScalars scalars;
  std::int32_t item = 1;
  for (const ItemRun& run : runs) {
    for (; item <= run.last; ++item) {
      scalars.isDouble.push_back(run.isDouble);
      scalars.values.push_back(run.value);
    }
  }
  return scalars;
}

// The chart-format record: fonts, colours (0x00BBGGRR) and sizes.
void StoreChartFormat(platform::Archive& ar) {
  ar.WriteInt32(9);
  ar.WriteInt32(9);
  ar.WriteString(L"");
  ar.WriteString(L"Arial");
  ar.WriteString(L"Arial");
  for (std::int32_t v : {1, 1, 0x800000, 0x808080, 0, 0x00FF00, 30, 30, 1, 0, 0, 0,
                         0,  // never assigned by the product's writer: 0
                         1, 0x0000FF, 30, 1, 0, 0x808080, 0})
    ar.WriteInt32(v);
}

// Writes counts and run starts but not the trades themselves. A sequence reset for 3 trades and
// then given 3 stores 3, 3, 3, 3, 0, 2, three zeros, and the starts 0, 1, 2.
void StoreSequence(const Sequence& sequence, platform::Archive& ar) {
  const auto count = static_cast<std::int32_t>(sequence.trades.size());
  ar.WriteInt32(count);
  ar.WriteInt32(sequence.secondCount);
  ar.WriteInt32(sequence.capacity);
  ar.WriteInt32(static_cast<std::int32_t>(sequence.runStarts.size()));
  ar.WriteInt32(0);
  ar.WriteInt32(sequence.lastIndex);
  for (int i = 0; i < 3; ++i) ar.WriteInt32(0);
  for (std::int32_t start : sequence.runStarts) ar.WriteInt32(start);
}

// The error_code form keeps a missing file from throwing; a missing or empty file counts as
// nothing to replace or to rely on.
bool IsNonEmptyFile(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return !error && size > 0;
}

// "PNRTrades-<month><day><year><hour><minute><second>.csv", no leading zeros.
std::wstring DefaultTradesFileName() {
  const platform::DateTime now = platform::DateTime::Now();
  platform::DateTime::Fields f;
  std::wstring name = L"PNRTrades-";
  if (now.GetFields(f)) {
    for (int part : {f.month, f.day, f.year, f.hour, f.minute, f.second}) name += std::to_wstring(part);
  } else {
    // Without a valid clock reading, each of the six parts becomes -1, so the dialog still gets a
    // name to suggest.
    for (int i = 0; i < 6; ++i) name += L"-1";
  }
  return name + L".csv";
}

}  // namespace

// The values are kept as doubles, which hold an int32 exactly, and the type flag decides the
// stored form. Set never changes that flag, so a fraction given to an integer item is cut off
// here.
void PnrScalars::Store(platform::Archive& ar) const {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (isDouble[i])
      ar.WriteDouble(values[i]);
    else
      ar.WriteInt32(static_cast<std::int32_t>(values[i]));
  }
}

void Analysis::Reset() {
  scalars = MakeScalars(kAnalysisItems);
  optimData = MakeScalars(kOptimDataItems);
}

// The scalars come first, then the rows of one integer and four doubles, all zero, and last the
// same optimisation record repeated.
void Analysis::Store(platform::Archive& ar) const {
  scalars.Store(ar);
  for (std::int32_t row = 0; row < kEmptyRows; ++row) {
    ar.WriteInt32(0);
    for (int k = 0; k < 4; ++k) ar.WriteDouble(0.0);
  }
  for (std::int32_t k = 0; k < kOptimDataCount; ++k) optimData.Store(ar);
}

std::int32_t MarketSystem::WriteTradesFile() {
  platform::FileDialogRequest dialog;
  dialog.open = false;
  dialog.title = L"Select text file for trades";
  dialog.fileName = DefaultTradesFileName();
  dialog.defaultExtension = L"csv";
  dialog.filter = L"Comma Separated Files (*.csv)|*.csv|Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";
  const std::vector<std::wstring> chosen = platform::ShowFileDialog(dialog);
  // Cancel writes nothing: no file appears where the user did not ask for one.
  if (chosen.empty() || chosen.front().empty()) return 0;
  const std::filesystem::path path = platform::ToNativePath(chosen.front());
  if (IsNonEmptyFile(path) &&
      platform::ShowMessageBox(kTradesCaption, L"Are you sure you want to replace contents of " + chosen.front() + L"?",
                               platform::kMbYesNo, platform::kMbIconQuestion) != platform::kIdYes)
    return 0;

  tradesFileFlag = 1;
  // The path is made absolute so that the name in the record does not depend on the current
  // folder.
  tradesFilePath = platform::FromNativePath(std::filesystem::absolute(path));
  // The same column list shapes the text file here and is written into the record by Store, so the
  // two agree.
  columns = TradesFileColumns(sequence);
  const std::string bytes = ComposeTradesFileBytes(sequence, columns);
  // A failure while writing ends in a message and a result of 0, which leaves the pending flag set
  // in Store.
  try {
    platform::AtomicFileWriter writer(path);
    writer.Write(bytes.data(), bytes.size());
    writer.Commit();
  } catch (const std::exception&) {
    platform::ShowMessageBox(kTradesCaption,
                             L"Can't open trades file for writing. Possible reasons: (1) file is already open or (2) "
                             L"don't have permission.",
                             platform::kMbOk, platform::kMbIconExclamation);
    return 0;
  }
  return 1;
}

void MarketSystem::Store(platform::Archive& ar) {
  ar.WriteInt32(0);
  ar.WriteString(L"NA");
  analysis.Store(ar);
  StoreSequence(sequence, ar);
  // Trades need a text file beside the record. If the remembered one is missing or empty, as with
  // the initial path "Undef" when no such file exists, a new one is requested. An empty sequence
  // does not raise the request by itself.
  if (!tradesFilePending && !sequence.trades.empty()) {
    const std::filesystem::path stored = platform::ToNativePath(tradesFilePath);
    if (!IsNonEmptyFile(stored)) tradesFilePending = true;
  }
  // After a cancel the flag stays set, so the next Store asks again; this one still writes the
  // record to its end.
  if (tradesFilePending && WriteTradesFile() != 0) tradesFilePending = false;
  ar.WriteInt32(tradesFileFlag);
  ar.WriteString(tradesFilePath);
  ar.WriteInt32(0);
  ar.WriteDouble(0.0);
  ar.WriteInt32(0);  // blank lines
  ar.WriteInt32(0);  // header lines
  ar.WriteInt32(0);  // header flag
  ar.WriteInt32(1);  // comma
  ar.WriteInt32(0);  // reserved
  ar.WriteInt32(0);  // semicolon
  ar.WriteInt32(0);  // space
  ar.WriteInt32(0);  // tab
  // The count precedes the codes and is 0 when no codes follow.
  ar.WriteInt32(tradesFileFlag != 0 ? static_cast<std::int32_t>(columns.size()) : 0);
  if (tradesFileFlag != 0)
    for (std::int32_t code : columns) ar.WriteInt32(code);
  ar.WriteInt32(localeIds[0]);
  ar.WriteInt32(localeIds[1]);
}

void CPNR3Doc::Serialize(platform::Archive& ar) {
  if (ar.IsLoading()) return;
  ar.SetSchema(kPnrFileVersion);
  ar.WriteInt32(kPnrFileVersion);
  marketSystem.Store(ar);
  StoreChartFormat(ar);
}

void FillPNRDocument(const GPGenome& strategy, const GPSettings& settings, CPNR3Doc& document) {
  MarketSystem& system = document.marketSystem;
  const CMetric& all = strategy.Results.metrics[ResultAllSegs];
  std::int32_t n = all.trades.GetSize();
  // The metric can shorten the trade list but not lengthen it: with 12 trades and a metric of
  // 10.0, n is 10. A count of zero or below gives 0, and without the metric the whole list is
  // used.
  if (all.values.GetSize() > MetricNumTrades) {
    const double counted = std::trunc(all.values[MetricNumTrades]);
    if (counted < n) n = counted > 0 ? static_cast<std::int32_t>(counted) : 0;
  }
  system.sequence.Reset(n);
  Analysis& a = system.analysis;
  // Going back to the defaults first keeps items from an earlier fill out of this one, as several
  // are set below only under a condition.
  a.Reset();
  system.localeIds[0] = static_cast<std::int32_t>(platform::UserDefaultLocaleId());
  system.localeIds[1] = 1033;

  // The point value and the cost per unit, from the first trade that moved.
  double cost = 0.0, pointValue = 1.0;
  // Gross profit is net profit plus costs, and dividing it by the signed move times quantity gives
  // the point value. A short of 2 units from 100 to 98 with costs 10 and net profit 190 gives 200
  // / (-1 * -2 * 2) = 50, and a cost per unit of 5.
  for (std::int32_t i = 0; i < n; ++i) {
    const TradeData& t = all.trades[i];
    const double move = static_cast<double>(t.exitPrice) - t.entryPrice;
    // This guards the divisions below. Written as a negation, it also skips a product that is not
    // a number, along with unchanged prices and quantities of zero or less.
    if (!(std::fabs(move) * t.quantity > kTiny)) continue;
    const double sign = t.direction == 0 ? 1.0 : -1.0;
    cost = t.costs / t.quantity;
    pointValue = (static_cast<double>(t.costs) + t.netProfit) / (sign * move * t.quantity);
    break;
  }
  a.scalars.Set(73, pointValue);
  // With a point value of 1, half the unit cost goes to item 64; otherwise the whole cost goes to
  // item 60. If no trade moved, the starting values 1 and 0 lead to the first branch.
  if (std::fabs(pointValue - 1.0) < kTiny) {
    a.scalars.Set(57, 1);
    a.scalars.Set(64, cost * 0.5);
    a.scalars.Set(65, 0);
  } else {
    a.scalars.Set(57, 0);
    a.scalars.Set(60, cost);
  }
  a.scalars.Set(66, 1);
  a.scalars.Set(74, 1);

  a.scalars.Set(1, settings.StartingEquity);
  a.scalars.Set(55, settings.MaxSize);
  // Without a positive minimum, items 3 and 67 keep their defaults of 0 and 1.
  if (settings.MinSize > 0) {
    a.scalars.Set(3, 1);
    a.scalars.Set(67, settings.MinSize);
  }
  a.scalars.Set(2, settings.MCIterations + 1);
  a.scalars.Set(19, settings.ConfidenceLevel);
  if (settings.RoundSize != 0) {
    a.scalars.Set(68, 1);
    a.scalars.Set(69, settings.SizeIncrement);
  }
  // Item 12 selects the sizing method by the product's own code, which differs from this program's
  // number, and the parameter goes to the item belonging to that method. An unlisted method leaves
  // item 12 at its default of 5.
  switch (settings.SizingMethod) {
    case 0:
      a.scalars.Set(12, 0);
      a.scalars.Set(18, std::trunc(settings.FixedSizeParam));
      break;
    case 1:
      a.scalars.Set(12, 14);
      a.scalars.Set(128, settings.ConstValueParam);
      break;
    case 2:
      a.scalars.Set(12, 11);
      a.scalars.Set(25, settings.EquityPctParam);
      break;
    case 3:
      a.scalars.Set(12, 2);
      a.scalars.Set(13, settings.FixedFracParam);
      break;
    case 4: {
      a.scalars.Set(12, 3);
      a.scalars.Set(14, settings.FixedRatioParam);
      std::int32_t minimum = settings.MinSize;
      // With rounding on, the minimum is expressed in whole increments: 110 with an increment of
      // 25 gives 4. The test for a positive increment also prevents a division by zero.
      if (settings.RoundSize != 0 && settings.SizeIncrement > 0) minimum /= settings.SizeIncrement;
      a.scalars.Set(20, minimum);
      a.scalars.Set(130, 1.0);
      break;
    }
    case 5:
      a.scalars.Set(12, 1);
      a.scalars.Set(17, settings.EquityPerShareParam);
      break;
    default:
      break;
  }
  a.scalars.Set(116, strategy.InputCount);

  for (std::int32_t i = 0; i < n; ++i) {
    const TradeData& t = all.trades[i];
    Trade trade;
    trade.netProfit = t.netProfit;
    // The source risk is per unit, while the sequence holds the risk of the whole trade. A total
    // of exactly zero clears hasRisk below, and the risk column is left out if that is so for
    // every trade.
    trade.risk = static_cast<double>(t.quantity) * t.risk;
    trade.entryPrice = t.entryPrice;
    trade.exitPrice = t.exitPrice;
    trade.stopPrice = t.stopPrice;
    // The size is cut to whole units and loses its sign, so 2.7 becomes 2; the side is carried by
    // direction alone.
    trade.quantity = std::abs(static_cast<std::int32_t>(std::trunc(t.quantity)));
    trade.direction = t.direction == 0 ? 1 : -1;
    trade.symbol = t.symbol;
    trade.entryTime = t.entryDate;
    trade.exitTime = t.exitDate;
    trade.hasNetProfit = 1;
    trade.hasRisk = trade.risk != 0.0 ? 1 : 0;
    trade.hasStop = std::fabs(trade.stopPrice) > kTiny ? 1 : 0;
    system.sequence.AddTrade(trade);
  }
}
