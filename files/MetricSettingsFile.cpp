/*
 * Converts the three metric lists to text and back, and wraps each direction in a file dialog.
 * Saving builds the whole text in memory before the writer is opened. Loading reads the whole file
 * into one string, which a forward-only reader then consumes line by line, so lists must be parsed
 * in the order they are formatted. One failed step drops the entire result, and a caller never
 * receives partly filled lists.
 */
#include "files/MetricSettingsFile.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>
#include <vector>

#include "core/OutputMessages.h"
#include "core/UtilitiesNumberText.h"
#include "platform/ArchiveException.h"
#include "platform/AtomicFileWriter.h"
#include "platform/UserPrompts.h"
#include "results/MetricIds.h"

namespace {

// The reader's field buffer held 111 characters; a longer field is refused
// rather than cut, so a value is never read as some other number.
constexpr std::size_t kMaxFieldLength = 111;
// A metric-settings file of a few thousand records is far below this.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

// Keeps the low byte of each character, which is enough for the digits, signs, points and commas
// written here.
void AppendLine(std::string& text, const std::wstring& line) {
  for (wchar_t c : line) text.push_back(static_cast<char>(c & 0xFF));
  text += "\r\n";
}

std::wstring Real(double value) { return FormatFixedDecimals(value, 6); }

// The field order must stay the one Reader::Condition reads: operator, metric, segment, then the
// two values.
std::wstring ConditionLine(const FilterRule& rule) {
  return std::to_wstring(rule.Operator) + L"," + std::to_wstring(rule.Metric) + L"," + std::to_wstring(rule.Segment) +
         L"," + Real(rule.Value1) + L"," + Real(rule.Value2);
}

// The text's non-empty lines, up to the first 0 byte.
std::vector<std::string_view> Lines(std::string_view bytes) {
  // Drops the 0 byte the formatter appends, which would otherwise count as one more line.
  if (const auto end = bytes.find('\0'); end != std::string_view::npos) bytes = bytes.substr(0, end);
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find_first_of("\r\n", at);
    const std::size_t stop = end == std::string_view::npos ? bytes.size() : end;
    // In a CR LF pair the LF is found right where the next search starts, giving an empty stretch
    // that is skipped. So "2", CR, LF, "5" yields two lines. The views point into the caller's
    // bytes and must not outlive them.
    if (stop > at) lines.push_back(bytes.substr(at, stop - at));
    at = stop + 1;
  }
  return lines;
}

// A line's fields, each trimmed of blanks, tabs and semicolons, without double
// quotes, percent signs and closing parentheses, "(" read as "-".
bool SplitFields(std::string_view line, std::size_t needed, std::vector<std::string>& fields) {
  fields.clear();
  std::size_t at = 0;
  // Stops at the needed number of fields, which is why extra ones are ignored.
  while (fields.size() < needed) {
    if (at > line.size()) return false;  // the line has fewer fields than the record
    const std::size_t comma = line.find(',', at);
    std::string_view raw = line.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
    // One past the end marks that no field is left, while exactly the end means an empty last
    // field. "5," therefore splits into "5" and "", but "5" fails when two fields are needed.
    at = comma == std::string_view::npos ? line.size() + 1 : comma + 1;
    while (!raw.empty() && (raw.front() == ' ' || raw.front() == '\t' || raw.front() == ';')) raw.remove_prefix(1);
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t' || raw.back() == ';')) raw.remove_suffix(1);
    if (raw.size() > kMaxFieldLength) return false;
    std::string field;
    for (char c : raw) {
      // A percentage in accounting style comes out as a plain number: "(3.5%)" becomes "-3.5".
      if (c == '"' || c == '%' || c == ')') continue;
      field.push_back(c == '(' ? '-' : c);
    }
    fields.push_back(std::move(field));
  }
  return true;
}

// A leading whole number, as atol reads it, within 32 bits; no digits fails.
bool ReadInt(const std::string& field, std::int32_t& value) {
  const char* p = field.c_str();
  // from_chars does not accept a leading plus sign, so it is stepped over here.
  if (*p == '+') ++p;
  long long number = 0;
  const auto [end, ec] = std::from_chars(p, field.c_str() + field.size(), number);
  if (ec != std::errc() || end == p) return false;
  // Parsing into 64 bits first lets 3000000000 be seen and refused instead of wrapping. Text after
  // the digits is ignored, so "12abc" gives 12.
  if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
    return false;
  value = static_cast<std::int32_t>(number);
  return true;
}

// A leading real with "." as its point, as atof reads it in the C locale;
// overflow, underflow and non-finite values fail.
bool ReadReal(const std::string& field, double& value) {
  const char* p = field.c_str();
  if (*p == '+') ++p;
  if (*p != '-' && *p != '.' && (*p < '0' || *p > '9')) return false;  // no "inf" or "nan"
  double number = 0.0;
  const auto [end, ec] = std::from_chars(p, field.c_str() + field.size(), number, std::chars_format::general);
  // The finite test is still needed after the first-character check: "-inf" starts with an allowed
  // minus sign and from_chars accepts it.
  if (ec != std::errc() || end == p || !std::isfinite(number)) return false;
  value = number;
  return true;
}

// Walks the lines once, front to back. Any method returning false ends the parse: the line is
// already used up and the target may be partly written.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : lines_(Lines(bytes)) {}

  // Reads a list's count line, taking a negative count as 0. The limit is applied after that line
  // is consumed, and it also keeps a damaged count from asking for a huge array. With four lines
  // in all, a first count of 3 passes and 4 fails.
  bool Count(std::int32_t& count) {
    if (!Next(1)) return false;
    if (!ReadInt(fields_[0], count)) return false;
    if (count < 0) count = 0;
    // Every record takes a line of its own: a larger count cannot be met.
    return static_cast<std::size_t>(count) <= lines_.size() - next_;
  }

  // The checks run left to right, so values are stored before their ranges are tested; a refused
  // record leaves its values in the entry, which the caller then discards.
  bool Objective(BuildObjective& o) {
    return Next(3) && ReadInt(fields_[0], o.Metric) && ReadInt(fields_[1], o.Kind) && ReadReal(fields_[2], o.Weight) &&
           IsMetricId(o.Metric) && o.Kind >= 0 && o.Kind <= 2;
  }

  bool Condition(FilterRule& r) {
    return Next(5) && ReadInt(fields_[0], r.Operator) && ReadInt(fields_[1], r.Metric) &&
           ReadInt(fields_[2], r.Segment) && ReadReal(fields_[3], r.Value1) && ReadReal(fields_[4], r.Value2) &&
           IsMetricId(r.Metric) && r.Operator >= 0 && r.Operator <= 3 && r.Segment >= 0 && r.Segment <= 3;
  }

  bool Conditions(GPArrayF<FilterRule>& list) {
    std::int32_t count = 0;
    if (!Count(count)) return false;
    list.SetSize(count);
    // SetSize may fall short when memory runs out; without this check the loop would read too few
    // records and the next count would be taken from the wrong line.
    if (list.GetSize() != count) return false;  // no room: nothing is stored
    for (FilterRule& rule : list)
      if (!Condition(rule)) return false;
    return true;
  }

 private:
  // Each call overwrites fields_, so a record's values must be converted before the next line is
  // fetched.
  bool Next(std::size_t fields) {
    if (next_ >= lines_.size()) return false;
    return SplitFields(lines_[next_++], fields, fields_);
  }

  std::vector<std::string_view> lines_;
  std::size_t next_ = 0;
  std::vector<std::string> fields_;
};

}  // namespace

std::string FormatMetricSettings(const MetricLists& lists) {
  std::string text;
  AppendLine(text, std::to_wstring(lists.objectives.GetSize()));
  for (const BuildObjective& o : lists.objectives)
    AppendLine(text, std::to_wstring(o.Metric) + L"," + std::to_wstring(o.Kind) + L"," + Real(o.Weight));
  // Build conditions come before Top Strategies conditions, the order ParseMetricSettings relies
  // on, since nothing in the text names a list. Three empty lists give three "0" lines and the 0
  // byte, 10 bytes in all.
  for (const GPArrayF<FilterRule>* list : {&lists.buildConds, &lists.topConds}) {
    AppendLine(text, std::to_wstring(list->GetSize()));
    for (const FilterRule& rule : *list) AppendLine(text, ConditionLine(rule));
  }
  text.push_back('\0');
  return text;
}

std::optional<MetricLists> ParseMetricSettings(std::string_view bytes) {
  Reader reader(bytes);
  MetricLists lists;
  std::int32_t count = 0;
  if (!reader.Count(count)) return std::nullopt;
  lists.objectives.SetSize(count);
  if (lists.objectives.GetSize() != count) return std::nullopt;
  for (BuildObjective& o : lists.objectives)
    if (!reader.Objective(o)) return std::nullopt;
  if (!reader.Conditions(lists.buildConds) || !reader.Conditions(lists.topConds)) return std::nullopt;
  return lists;
}

bool SaveMetricSettings(const MetricLists& lists) {
  platform::FileDialogRequest request;
  request.open = false;
  request.title = L"Save Metric Settings";
  request.fileName = L".gpmetrics";
  request.defaultExtension = L"gpmetrics";
  request.filter = kMetricSettingsFilter;
  const std::vector<std::wstring> chosen = platform::ShowFileDialog(request);
  if (chosen.empty()) return false;
  const std::filesystem::path path(chosen.front());

  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // A missing file makes file_size report an error, so new and empty files are written without a
  // question.
  if (!error && size > 0) {
    const std::wstring question =
        L"Are you sure you want to replace contents of " + path.filename().wstring() + L"?";
    if (platform::ShowMessageBox(L"Save Metric Settings", question, platform::kMbYesNo, platform::kMbIconQuestion) !=
        platform::kIdYes)
      return false;
  }
  const std::string text = FormatMetricSettings(lists);
  try {
    platform::AtomicFileWriter writer(path);
    // The inner handler covers failures while writing or committing, the outer one a writer that
    // could not be created, so each gets its own advice.
    try {
      writer.Write(text.data(), text.size());
      writer.Commit();
    } catch (const platform::ArchiveException&) {
      PostOutputMessage(L"Saving failed. Please try saving to another file.", 1);
      return false;
    }
  } catch (const platform::ArchiveException&) {
    PostOutputMessage(L"Saving failed. Possible solutions: (1) change file permissions, (2) close file if currently open.",
                      1);
    return false;
  }
  return true;
}

std::optional<MetricLists> LoadMetricSettings() {
  platform::FileDialogRequest request;
  request.open = true;
  request.title = L"Select File of Metric Settings";
  request.fileName = L".gpmetrics";
  request.defaultExtension = L"gpmetrics";
  request.filter = kMetricSettingsFilter;
  const std::vector<std::wstring> chosen = platform::ShowFileDialog(request);
  if (chosen.empty()) return std::nullopt;
  const std::filesystem::path path(chosen.front());

  std::ifstream file(path, std::ios::binary);
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // The size error is tested before is_regular_file reuses the same variable. The last test turns
  // away anything that opens but is not an ordinary file.
  if (!file || error || !std::filesystem::is_regular_file(path, error)) {
    platform::ShowMessageBox(L"Load Metric Settings", L"Can't open selected file. Please try again or select another file.",
                             platform::kMbOkCancel, platform::kMbIconExclamation);
    return std::nullopt;
  }
  if (size == 0) {
    platform::ShowMessageBox(L"Load Metric Settings", L"Metrics settings file is empty.", platform::kMbOk,
                             platform::kMbIconExclamation);
    return std::nullopt;
  }
  std::optional<MetricLists> lists;
  // A file above the limit is never read, and one that shrank since its size was taken fails the
  // read. Both leave the result empty and end in the same message as invalid text.
  if (size <= kMaxFileBytes) {
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (file.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
      lists = ParseMetricSettings(bytes);
  }
  if (!lists)
    platform::ShowMessageBox(L"Load Metric Settings", L"The selected file holds no valid metric settings.",
                             platform::kMbOk, platform::kMbIconExclamation);
  return lists;
}
