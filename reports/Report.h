#pragma once
// The text model behind both report windows: it parses the marked-up lines of a
// report, lays them out (styles, vertical positions, table columns), draws them on
// a canvas (the window or a printer page) and keeps the window's scroll state.
// Measuring and drawing go through the small interfaces below, so the model knows
// nothing of the widget toolkit.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reports/ReportMarkup.h"

struct ReportFont {
  std::wstring face;  // empty: the device's default face of the Swiss family
  std::int32_t height = 12;  // character height in device units
  std::int32_t weight = 400;  // 400 normal, 700 bold
  bool operator==(const ReportFont&) const = default;
};

// Measures text in a font, in the units of the device that will show it.
class ReportMetrics {
 public:
  virtual ~ReportMetrics() = default;
  virtual std::int32_t TextWidth(const ReportFont& font, std::wstring_view text) const = 0;
  virtual std::int32_t TextHeight(const ReportFont& font, std::wstring_view text) const = 0;
};

// Where a report is drawn: a window or a printer.
class ReportCanvas : public ReportMetrics {
 public:
  virtual void SetFont(const ReportFont& font) = 0;
  virtual void DrawText(std::int32_t x, std::int32_t y, std::wstring_view text) = 0;
  // Bottom of the area that needs drawing, or -1 when unknown.
  virtual std::int32_t ClipBottom() const { return -1; }
  // Printers only: ends the page and starts the next one.
  virtual void NewPage() {}
};

// One laid-out line.
struct ReportText {
  std::int32_t style = ReportNormal;
  std::int32_t cellCount = 0;
  std::int32_t tableStart = 0;
  std::int32_t tableEnd = 0;
  std::vector<std::int32_t> columnX;  // x of each cell from the left margin
  std::int32_t y = 0;                 // top of the line from the top of the first line
  std::vector<std::wstring> cells;
};

// A scroll bar's state, counted in lines (vertical) or characters (horizontal).
struct ReportScroll {
  std::int32_t nMin = 1;
  std::int32_t nMax = 10;
  std::int32_t nPage = 2;
  std::int32_t nPos = 1;
  // The last position the thumb can reach.
  std::int32_t Limit() const { return nMax - nPage + 1; }
};

// Scroll-bar notification codes.
enum ReportScrollCode : std::int32_t {
  ScrollLineUp = 0,
  ScrollLineDown = 1,
  ScrollPageUp = 2,
  ScrollPageDown = 3,
  ScrollThumbPosition = 4,
  ScrollThumbTrack = 5,
  ScrollTop = 6,
  ScrollBottom = 7,
  ScrollEnd = 8,
};

// The default sizes before the owning window gives its own.
inline constexpr std::int32_t kReportFontSize = 12;
inline constexpr std::int32_t kReportLargeFontSize = 15;
inline constexpr wchar_t kContentFontFace[] = L"Helvetica";

class Report {
 public:
  std::vector<ReportText> lines;
  std::int32_t lineCount = 0;
  std::int32_t lineHeight = 0;
  std::int32_t charWidth = 0;
  std::int32_t lineGap = 5;
  std::int32_t leftMargin = 15;
  std::int32_t pageWidth = 700;
  std::int32_t fontHeight = kReportFontSize;
  std::int32_t headingFontHeight = kReportLargeFontSize;
  std::wstring faceName = kContentFontFace;
  ReportScroll horzScroll, vertScroll;
  std::int32_t totalHeight = 0, totalWidth = 0;
  std::int32_t horzOffset = 0, vertOffset = 0;
  std::int32_t topMargin = 45;
  std::int32_t pageBottom = 0;
  std::int32_t printing = 0;
  std::int32_t pageNumber = 0;
  std::int32_t contentWidth = 0;

  // The font a style is drawn in; a spacer is measured bold.
  ReportFont FontOf(std::int32_t style) const;

  void ClearLines() { lines.clear(); }

  // Replaces the laid-out lines with the given marked-up lines. Outside print
  // mode also sets the totals and scroll ranges. An empty list changes nothing.
  void Layout(const std::vector<std::wstring>& source, std::int32_t clientHeight, std::int32_t clientWidth,
              const ReportMetrics& metrics);

  // Draws the lines; yOrigin is where line y 0 goes (the window passes topMargin
  // minus vertOffset). While printing, pages break below pageBottom and each new
  // page gets `pageHeader` (the date-time text) as its header.
  void Draw(ReportCanvas& canvas, std::int32_t horzOffsetPx, std::int32_t yOrigin, std::int32_t clientHeight,
            const std::wstring& pageHeader = {});

  // Scroll-bar notifications; both give the new position.
  std::int32_t OnVScroll(std::int32_t code, std::int32_t thumbPos, std::int32_t clientHeight);
  std::int32_t OnHScroll(std::int32_t code, std::int32_t thumbPos, std::int32_t clientWidth);
  // The window's new client size.
  void OnSize(std::int32_t clientHeight, std::int32_t clientWidth);

  bool VerticalBarShown(std::int32_t clientHeight) const { return clientHeight < totalHeight; }
  bool HorizontalBarShown(std::int32_t clientWidth) const { return clientWidth < totalWidth; }

  // "<dateTime> Page <n>", drawn right-aligned to pageWidth above the top margin.
  void DrawPageHeader(ReportCanvas& canvas, std::int32_t page, const std::wstring& dateTime);
};
