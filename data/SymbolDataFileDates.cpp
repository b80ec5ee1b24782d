#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include "core/OutputMessages.h"
#include "core/UtilitiesLocale.h"
#include "data/DataFileAccess.h"
#include "data/DataFolders.h"
#include "data/DataLine.h"
#include "data/DataLineDates.h"
#include "data/DataTextLines.h"
#include "data/SymbolData.h"
#include "platform/WideString.h"

namespace {

constexpr std::size_t kMaxLineLength = 9999;
constexpr long kTailBytes = 10000;

class DataFile {
 public:
  explicit DataFile(const std::wstring& path) {
    OpenedDataFile opened = OpenDataFile(path);
    problem_ = std::move(opened.problem);
    if (opened.fd >= 0) {
      file_ = ::fdopen(opened.fd, "rb");
      if (file_ == nullptr) {
        problem_ = DataFileReadProblem(path, errno);
        ::close(opened.fd);
      }
    }
  }
  ~DataFile() {
    if (file_ != nullptr) std::fclose(file_);
  }
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  // Why the file did not open.
  const std::wstring& Problem() const { return problem_; }
  // The system's error number of a read that failed; 0 while every read worked.
  int ReadError() const { return readError_; }
  long Position() const { return std::ftell(file_); }
  bool SeekTo(long offset, int origin) {
    firstLine_ = false;
    return std::fseek(file_, offset, origin) == 0;
  }

  // The next line without its line end. False at the end of the file, at a
  // line too long to be data, which ends the reading as the end of the file
  // would, and at a failed read (ReadError).
  bool ReadLine(std::string& line) {
    line.clear();
    if (readError_ != 0) return false;
    for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) {
      if (c == '\n') break;
      if (line.size() >= kMaxLineLength) return false;
      line.push_back(static_cast<char>(c));
    }
    if (std::ferror(file_)) {
      readError_ = errno != 0 ? errno : EIO;
      return false;
    }
    if (line.empty() && std::feof(file_)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (firstLine_) line.erase(0, static_cast<std::size_t>(SkipByteOrderMark(line.c_str()) - line.c_str()));
    firstLine_ = false;
    return true;
  }

  // The next line that is not blank.
  bool ReadDataLine(std::string& line, const char* delimiters) {
    while (ReadLine(line))
      if (!IsBlankLine(line.c_str(), delimiters)) return true;
    return false;
  }

 private:
  std::FILE* file_ = nullptr;
  std::wstring problem_;
  int readError_ = 0;
  bool firstLine_ = true;  // the one line that may begin with a byte-order mark
};

}  // namespace

bool SymbolData::ScanFileDates(const GPArray<std::wstring>& folders) {
  if (FileName.empty()) return false;
  std::wstring path = FileName;
  FindDataFile(path, folders);
  const std::wstring name = DataFileName(path);

  DataFile file(path);
  if (!file.IsOpen()) {
    PostOutputMessage(file.Problem(), 1);
    return false;
  }
  const ParseSettings parse = FileParseSettings();
  const int noTimeColumn = ColumnLabels.Contains(ColTime) ? 0 : 1;
  const auto locale = CreateCrtLocale(static_cast<std::uint32_t>(LocaleId));

  std::string line;
  std::wstring field;
  int timeDigits = 0, error = 0;
  int firstDate = 0, firstTime = 0, lastDate = 0, lastTime = 0;
  bool read = false;
  if (file.ReadDataLine(line, parse.delimiters)) {
    if (IsHeaderLine(line.c_str(), parse)) {
      read = file.ReadLine(line) &&
             (!IsBlankLine(line.c_str(), parse.delimiters) || file.ReadDataLine(line, parse.delimiters));
    } else {
      read = true;
    }
    read = read && ReadLineDateTime(line.c_str(), field, parse, noTimeColumn, timeDigits, firstDate, firstTime,
                                    locale.get(), error);
  }
  if (read) {
    const long afterFirst = file.Position();
    // Only the file's tail is read, whatever its size; a short file is read from its second data line.
    if (!file.SeekTo(-kTailBytes, SEEK_END)) file.SeekTo(afterFirst, SEEK_SET);
    lastDate = firstDate;
    lastTime = firstTime;
    while (file.ReadDataLine(line, parse.delimiters))  // the first may be the tail of a line
      read = ReadLineDateTime(line.c_str(), field, parse, noTimeColumn, timeDigits, lastDate, lastTime, locale.get(),
                              error);
  }
  if (file.ReadError() != 0) {
    PostOutputMessage(DataFileReadProblem(path, file.ReadError()), 1);
    return false;
  }
  if (!read) {
    PostOutputMessage(platform::FormatW(L"Problem reading dates from data file, %s.", name.c_str()), 1);
    return false;
  }

  const bool hhmm = TimesAreHHMM(timeDigits);
  platform::DateTime first = ComposeLineDateTime(firstDate, firstTime, hhmm);
  platform::DateTime last = ComposeLineDateTime(lastDate, lastTime, hhmm);
  if (first.GetStatus() != platform::DateTime::Valid || last.GetStatus() != platform::DateTime::Valid) return false;
  if (!(last >= first)) std::swap(first, last);  // a file listing newest first

  const bool unchanged = FirstDate == first && LastDate == last;  // both were valid and stay within half a second
  FirstDate = first;
  LastDate = last;
  return !unchanged;
}
