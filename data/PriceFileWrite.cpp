// The converted bars of a market as text: a comma-separated file or
// tab-separated text on the clipboard.
#include <charconv>
#include <string>

#include "core/OutputMessages.h"
#include "data/GPPrices.h"
#include "platform/ArchiveException.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Paths.h"
#include "platform/UserPrompts.h"
#include "platform/WideString.h"

namespace {

void AppendLowBytes(std::string& text, const std::wstring& wide) {
  for (wchar_t c : wide) text.push_back(static_cast<char>(c & 0xFF));
}

// printf's %.<digits>g in the "C" locale, whatever the process's locale.
void AppendNumber(std::string& text, char delimiter, double value, int digits) {
  char buffer[40];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  text.push_back(delimiter);
  text.append(buffer, result.ptr);
}

// Date and time, then the prices and volumes whose columns the file has (in a
// fixed order, whatever the order of the columns), then every custom indicator.
std::string BarsText(const GPPrices& p, char delimiter) {
  const auto& labels = p.symbol.ColumnLabels;
  const auto has = [&](ColLabels label, const GPArrayF<double>& series, std::int32_t bar) {
    return labels.Contains(label) && bar < series.count;
  };
  std::string text;
  for (std::int32_t i = 0; i < p.barCount && i < p.dates.count; ++i) {
    AppendLowBytes(text, p.dates[i].Format(L"%m/%d/%Y"));
    text.push_back(delimiter);
    AppendLowBytes(text, p.dates[i].Format(L"%H:%M:%S"));
    if (has(ColOpen, p.open, i)) AppendNumber(text, delimiter, p.open[i], 7);
    if (has(ColHigh, p.high, i)) AppendNumber(text, delimiter, p.high[i], 7);
    if (has(ColLow, p.low, i)) AppendNumber(text, delimiter, p.low[i], 7);
    if (has(ColClose, p.close, i)) AppendNumber(text, delimiter, p.close[i], 7);
    if (has(ColUpTickVolume, p.upVolume, i)) AppendNumber(text, delimiter, p.upVolume[i], 10);
    if (has(ColDownTickVolume, p.downVolume, i)) AppendNumber(text, delimiter, p.downVolume[i], 10);
    if (has(ColVolume, p.volume, i)) AppendNumber(text, delimiter, p.volume[i], 10);
    for (const CustInd& indicator : p.symbol.CustInds)
      if (i < indicator.BarValues.count) AppendNumber(text, delimiter, indicator.BarValues[i], 7);
    text += "\r\n";
  }
  return text;
}

}  // namespace

void GPPrices::SaveSymbolDataToFile(const std::wstring& path) {
  try {
    platform::AtomicFileWriter file(platform::ToNativePath(path));
    PostOutputMessage(L"Saving symbol data to file...", 1);
    const std::string text = BarsText(*this, ',');
    file.Write(text.data(), text.size());
    file.Commit();
    PostOutputMessage(platform::FormatW(L"Symbol data saved to %s.", path.c_str()), 1);
  } catch (const platform::ArchiveException& error) {
    // The file there, if any, stays as it was; the user learns why nothing was saved.
    PostOutputMessage(platform::FormatW(L"Symbol data could not be saved to %s. %s.", path.c_str(),
                                        platform::FromUtf8(error.what()).c_str()),
                      1);
  }
}

void GPPrices::CopySymbolDataToClipboard() {
  PostOutputMessage(L"Copying symbol data to clipboard...", 1);
  const std::string text = BarsText(*this, '\t');
  // Each byte as the character of that value, which the clipboard narrows back to the byte.
  std::wstring characters(text.size(), L'\0');
  for (std::size_t i = 0; i < text.size(); ++i) characters[i] = static_cast<unsigned char>(text[i]);
  if (!characters.empty()) platform::CopyTextToClipboard(nullptr, characters);
}
