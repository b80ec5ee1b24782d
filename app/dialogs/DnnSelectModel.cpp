/*
 * Reads the .gpdnn networks of a folder and presents them as a sortable table. Load fills
 * entries_, which keeps the order of loading, while order_ maps each displayed row to an entry, so
 * sorting rearranges only order_. EntryText builds a cell from the load index and serves both the
 * display and the sort keys. The folder has to be set before Load, which otherwise shows a message
 * and leaves the table empty.
 */
#include "app/dialogs/DnnSelectModel.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/UtilitiesNumberText.h"
#include "data/BarTypes.h"
#include "genome/NodeTexts.h"
#include "platform/Paths.h"
#include "platform/UserFolders.h"
#include "platform/UserPrompts.h"

namespace {

// Cuts after the last slash of either kind; a text without one comes back whole.
std::wstring NameOf(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring Joined(const std::vector<std::wstring>& lines) {
  std::wstring text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? L"\n" : L"") + lines[i];
  return text;
}

// Columns sorted by value rather than as text, so 10 comes after 9. Apart from the train date,
// which SortBy reads from the network, EntryText must give a number for each of them, because
// std::stod throws on other text.
bool IsNumericColumn(int column) { return column == 0 || column == 1 || (column >= 4 && column <= 7); }

}  // namespace

const std::vector<std::wstring>& DnnSelectModel::Headers() {
  static const std::vector<std::wstring> headers = {L"",       L"Train Date", L"Inputs",  L"Markets", L"Layers",
                                                    L"Per Layer", L"Weights", L"Predict", L"Files"};
  return headers;
}

const std::vector<int>& DnnSelectModel::Widths() {
  static const std::vector<int> widths = {35, 75, 250, 250, 50, 75, 75, 50, 200};
  return widths;
}

DnnSelectModel::DnnSelectModel(std::wstring selectedPath, std::wstring folder)
    : selectedPath_(std::move(selectedPath)), folder_(std::move(folder)) {}

void DnnSelectModel::UseDefaultFolderWhenEmpty() {
  if (!folder_.empty()) return;
  const std::filesystem::path made =
      std::filesystem::path(platform::DocumentsFolder()) / L"Quenlor Varkel" / L"DNN Files";
  std::error_code error;
  // The error code keeps a failed creation from throwing. The folder is set either way, and Load
  // leaves an empty list if it cannot be opened.
  std::filesystem::create_directories(made, error);
  folder_ = made.wstring() + L"/";
}

void DnnSelectModel::Load() {
  entries_.clear();
  order_.clear();
  if (folder_.empty()) {
    platform::ShowMessageBox(L"DNN Selection", L"Invalid path to deep neural network (DNN) files.", platform::kMbOk,
                             platform::kMbIconExclamation);
    return;
  }
  std::error_code error;
  std::filesystem::directory_iterator files(std::filesystem::path(folder_), error);
  if (error) return;
  for (const auto& file : files) {
    // The extension must match exactly, including case.
    if (file.path().extension() != ".gpdnn" || !file.is_regular_file(error)) continue;
    Entry entry;
    entry.path = file.path().wstring();
    // A file that does not load is left out, so the row numbers count loaded networks, not files.
    if (!entry.network.LoadFromFile(entry.path)) continue;
    entries_.push_back(std::move(entry));
  }
  for (std::size_t i = 0; i < entries_.size(); ++i) order_.push_back(static_cast<int>(i));
  sortColumn_ = -1;
  ascending_ = true;
}

void DnnSelectModel::ChangeFolder(const std::wstring& folder) {
  if (folder.empty() || folder == folder_) return;
  folder_ = folder;
  Load();
}

// For symbol ES with intraday bars of size 5 and series 0, the line is "ES (", the bar type's
// name, then ", 5 min bars), Primary (Data1)". Series 1 reads "Data2", and series 20 adds no
// series text.
std::wstring DnnSelectModel::MarketLine(const PriceResults& market) {
  const SymbolData& symbol = market.prices.symbol;
  std::wstring line = symbol.Symbol.empty() ? std::wstring() : symbol.Symbol + L" ";
  const std::int32_t barType = market.prices.barType;
  line += L"(" + BarTypeName(barType);
  if (barType == kBarIntraday) line += L", " + std::to_wstring(static_cast<long long>(market.prices.barSize)) + L" min";
  if (barType == kBarRange) line += L", " + FormatSignificant(market.prices.barSize, 5) + L" point";
  line += L" bars)";
  if (market.dataSeries == 0)
    line += L", Primary (Data1)";
  else if (market.dataSeries != 20)
    line += L", Data" + std::to_wstring(market.dataSeries + 1);
  return line;
}

std::wstring DnnSelectModel::CellText(int row, int column) const {
  if (row < 0 || row >= RowCount()) return {};
  return EntryText(order_[static_cast<std::size_t>(row)], column);
}

std::wstring DnnSelectModel::EntryText(int load, int column) const {
  const Entry& e = entries_[static_cast<std::size_t>(load)];
  const PRNeuralNet& net = e.network;
  switch (column) {
    case 0: return std::to_wstring(load + 1);
    case 2: {
      std::vector<std::wstring> lines;
      for (std::int32_t i = 0; i < net.GetNumInputs(); ++i)
        lines.push_back(std::to_wstring(i + 1) + L") " + DescribeInputNodes(net.GetInputTree(i)) + L" ");
      return Joined(lines);
    }
    case 3: {
      std::vector<std::wstring> lines;
      for (const PriceResults& market : net.results.priceResults) lines.push_back(MarketLine(market));
      return Joined(lines);
    }
    case 4: return std::to_wstring(net.GetNumLayers());
    case 5: return std::to_wstring(net.GetNodesPerLayer());
    case 6: {
      // Held in 64 bits so that the products below are not computed in 32. With 10 inputs, 2
      // layers and 8 nodes: (10 + 3 * 8 + 2) * 4 + 1 = 145, times 8 plus 1 gives 1161.
      const std::int64_t inputs = net.GetNumInputs(), layers = net.GetNumLayers(), nodes = net.GetNodesPerLayer();
      return std::to_wstring(inputs == 0 ? 0 : ((inputs + (2 * layers - 1) * nodes + layers) * 4 + 1) * nodes + 1);
    }
    case 7: return std::to_wstring(net.horizon);
    case 8: return NameOf(e.path) + L"\n" + NameOf(net.weightFileName);
    default: return {};
  }
}

double DnnSelectModel::TrainDate(int row) const { return EntryOf(row).network.trainDate; }

// Text lines the row needs: one per input or market, whichever is more, and at least 2 because the
// Files cell has two lines. Five inputs and one market give 5.
int DnnSelectModel::RowLines(int row) const {
  const PRNeuralNet& net = EntryOf(row).network;
  return std::max({net.GetNumInputs(), net.results.priceResults.count, 2});
}

void DnnSelectModel::SortBy(int column) {
  if (column < 0 || column >= kColumns) return;
  // A new column starts ascending; choosing the same one again flips the direction.
  ascending_ = column != sortColumn_ ? true : !ascending_;
  sortColumn_ = column;
  // Sorting starts from the load order, not from the rows as displayed, so equal keys fall back to
  // load order whatever was sorted before. The keys are built once per entry, which spares the
  // comparison from rebuilding cell texts.
  std::vector<int> byLoad(entries_.size());
  std::vector<std::pair<double, std::wstring>> keys(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const int load = static_cast<int>(i);
    byLoad[i] = load;
    if (column == kTrainDateColumn)
      keys[i].first = entries_[i].network.trainDate;
    else if (IsNumericColumn(column))
      keys[i].first = std::stod(EntryText(load, column));
    else
      keys[i].second = EntryText(load, column);
  }
  const bool numeric = IsNumericColumn(column);
  const bool up = ascending_;
  std::stable_sort(byLoad.begin(), byLoad.end(), [&](int a, int b) {
    const auto& x = keys[static_cast<std::size_t>(a)];
    const auto& y = keys[static_cast<std::size_t>(b)];
    // Texts compare by their code units, no locale and no case folding.
    const bool less = numeric ? x.first < y.first : x.second < y.second;
    // Descending order swaps the operands instead of negating less: equal keys must compare false
    // both ways, as std::stable_sort requires, and ties then keep their load order in this
    // direction too.
    const bool greater = numeric ? y.first < x.first : y.second < x.second;
    return up ? less : greater;
  });
  order_ = byLoad;
}

bool DnnSelectModel::Choose(int row) {
  // No row chosen: nothing, rather than the first file of the folder.
  if (row < 0 || row >= RowCount()) return false;
  // Reached only for a valid row, so a false result leaves the earlier path in place.
  selectedPath_ = EntryOf(row).path;
  return true;
}
