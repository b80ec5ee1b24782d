/*
 * Lays out marked-up report lines, draws them and turns scroll-bar events into pixel offsets.
 * Layout must come first: it measures text, places lines and table columns, and sets the line
 * height, character width and totals on which drawing, scrolling and resizing depend. Scroll
 * positions count lines or characters while offsets count pixels, and the helpers keep each pair
 * in step. Printing shares the layout and drawing path but leaves the window's scroll ranges alone
 * and breaks pages while it draws.
 */
#include "reports/Report.h"

#include <algorithm>

namespace {

constexpr wchar_t kMeasureText[] = L"All TypqZj1()";

// The position a notification asks for, kept within the bar's range.
std::int32_t NewScrollPosition(const ReportScroll& s, std::int32_t code, std::int32_t thumbPos) {
  // With nMin 1, nMax 40 and nPage 10 the limit is 31, so a page down from 25 stops at 31, not 35.
  // Codes without a case, such as ScrollEnd, keep the position.
  const std::int32_t pos = s.nPos;
  const std::int32_t limit = s.Limit();
  switch (code) {
    case ScrollLineUp: return pos <= s.nMin ? pos : std::max(s.nMin, pos - 1);
    case ScrollLineDown: return pos >= limit ? pos : std::min(limit, pos + 1);
    case ScrollPageUp: return pos <= s.nMin ? pos : std::max(s.nMin, pos - s.nPage);
    case ScrollPageDown: return pos >= limit ? pos : std::min(limit, pos + s.nPage);
    case ScrollThumbPosition:
    // When a page is larger than the range, the limit falls below nMin. The upper bound is raised
    // to nMin because std::clamp requires ordered bounds.
    case ScrollThumbTrack: return std::clamp(thumbPos, s.nMin, std::max(s.nMin, limit));
    case ScrollTop: return s.nMin;
    case ScrollBottom: return limit;
    default: return pos;
  }
}

// Moves the pixel offset in proportion to the position change: the first position
// is offset 0, the last shows the end of the report at the window's edge.
std::int32_t Scroll(ReportScroll& s, std::int32_t& offset, std::int32_t total, std::int32_t client,
                    std::int32_t code, std::int32_t thumbPos) {
  // Going back, the pixels above are shared among the positions above; going forward, the pixels
  // left below are shared among the positions left. With 600 pixels and 30 positions remaining,
  // one step moves 20. The guards on both branches also keep the divisors above zero.
  const std::int32_t pos = s.nPos;
  const std::int32_t next = NewScrollPosition(s, code, thumbPos);
  if (next < pos && pos > s.nMin)
    offset += static_cast<std::int32_t>(static_cast<double>(offset) / (pos - s.nMin) * (next - pos));
  else if (next > pos && s.Limit() > pos)
    offset += static_cast<std::int32_t>(static_cast<double>(total - offset - client) / (s.Limit() - pos) *
                                        (next - pos));
  s.nPos = next;
  return next;
}

void Resize(ReportScroll& s, std::int32_t& offset, std::int32_t total, std::int32_t client, std::int32_t unit) {
  if (client >= total) {
    offset = 0;
    return;
  }
  const std::int32_t oldPage = s.nPage;
  // The unit is zero until a layout has measured the font, hence the guard against division.
  s.nPage = unit > 0 ? client / unit : 0;
  const std::int32_t rest = total - client;
  std::int32_t pos =
      s.nMin + static_cast<std::int32_t>(static_cast<double>(offset) / rest * (s.nMax - oldPage + 1 - s.nMin));
  // Any scrolled offset must map beyond the first position, because Scroll moves back only from a
  // position above nMin. Otherwise a small offset could not be scrolled away.
  if (offset > 0 && pos <= s.nMin + 1) pos = s.nMin + 1;
  s.nPos = pos;
  if (offset > rest) offset = rest;
}

}  // namespace

ReportFont Report::FontOf(std::int32_t style) const {
  switch (style) {
    case ReportNormal: return {faceName, fontHeight, 400};
    case ReportHeading: return {faceName, headingFontHeight, 700};
    default: return {faceName, fontHeight, 700};
  }
}

void Report::Layout(const std::vector<std::wstring>& source, std::int32_t clientHeight, std::int32_t clientWidth,
                    const ReportMetrics& metrics) {
  // The old lines go even when the source is empty; in that case the measurements, totals and
  // scroll ranges keep their earlier values.
  ClearLines();
  lineCount = static_cast<std::int32_t>(source.size());
  if (source.empty()) return;
  lines.resize(source.size());

  const std::int32_t headingTextHeight = metrics.TextHeight(FontOf(ReportHeading), kMeasureText);
  const ReportFont normal = FontOf(ReportNormal);
  lineHeight = lineGap + metrics.TextHeight(normal, kMeasureText);
  charWidth = metrics.TextWidth(normal, L"W");

  contentWidth = 0;
  std::int32_t y = 0;
  std::int32_t carried = ReportNormal;  // the style a line without a code takes
  std::int32_t previous = -1;           // the style of the line before
  std::size_t blockStart = 0;
  bool blockOpen = false;
  std::int32_t maxCells = 0;
  for (std::size_t i = 0; i < source.size(); ++i) {
    ReportMarkupLine parsed = ParseReportLine(source[i], carried, previous);
    // Added before y is stored, so the extra gaps push down this line and not just those after it.
    y += parsed.extraGaps * lineGap;
    if (parsed.tableStart) {
      blockStart = i;
      blockOpen = true;
      maxCells = 0;
    }
    ReportText& line = lines[i];
    line.style = parsed.style;
    line.cellCount = static_cast<std::int32_t>(parsed.cells.size());
    line.tableStart = parsed.tableStart ? 1 : 0;
    line.tableEnd = parsed.tableEnd ? 1 : 0;
    line.y = y;
    // The cells are moved out only after their number has been taken above.
    line.cells = std::move(parsed.cells);
    if (line.cellCount > 0) {
      // Outside a block, further cells simply follow one another.
      const ReportFont font = FontOf(line.style);
      line.columnX.assign(line.cells.size(), 0);
      for (std::size_t c = 1; c < line.cells.size(); ++c)
        line.columnX[c] = line.columnX[c - 1] + metrics.TextWidth(font, line.cells[c - 1]) + 2 * charWidth;
      contentWidth = std::max(contentWidth, metrics.TextWidth(font, line.cells[0]));
    }
    maxCells = std::max(maxCells, line.cellCount);

    // Widths are known only once the whole block has been read, so its rows are placed again here.
    // If the widest first cell is 120 and charWidth is 10, the second column starts at 140.
    // maxCells covers each row since the block began, which keeps the index into colW in range.
    if (line.tableEnd && blockOpen) {
      // Every column but a row's last cell is as wide as its widest cell.
      std::vector<std::int32_t> colW(static_cast<std::size_t>(std::max(0, maxCells - 1)), 0);
      for (std::size_t j = blockStart; j <= i; ++j) {
        const ReportText& row = lines[j];
        const ReportFont font = FontOf(row.style);
        for (std::int32_t c = 0; c + 1 < row.cellCount; ++c)
          colW[c] = std::max(colW[c], metrics.TextWidth(font, row.cells[c]));
      }
      for (std::size_t j = blockStart; j <= i; ++j) {
        ReportText& row = lines[j];
        if (row.cellCount == 0) continue;
        for (std::int32_t c = 1; c < row.cellCount; ++c)
          row.columnX[c] = row.columnX[c - 1] + colW[c - 1] + 2 * charWidth;
        contentWidth = std::max(contentWidth, row.columnX.back() + metrics.TextWidth(FontOf(row.style),
                                                                                     row.cells.back()));
      }
      maxCells = 0;
      blockOpen = false;
    }

    switch (line.style) {
      case ReportHeading: y += headingTextHeight + lineGap; break;
      case ReportSpacer: y += 2 * lineGap; break;
      default: y += lineHeight; break;
    }
    previous = line.style;
    // A spacer does not become the carried style, so text without a code after a blank row resumes
    // the style used before it.
    if (line.style != ReportSpacer) carried = line.style;
  }

  // In print mode pageWidth also stays as set by the caller, and DrawPageHeader aligns to it.
  if (printing) return;
  totalHeight = topMargin + lineGap + lineHeight + y;
  vertScroll.nMin = 1;
  vertScroll.nMax = lineHeight < 1 ? 1 : totalHeight / lineHeight;
  vertScroll.nPage = lineHeight < 1 ? 1 : clientHeight / lineHeight;
  totalWidth = leftMargin + 2 * charWidth + contentWidth;
  horzScroll.nMin = 1;
  horzScroll.nMax = charWidth < 1 ? 1 : totalWidth / charWidth;
  horzScroll.nPage = charWidth < 1 ? 1 : clientWidth / charWidth;
  pageWidth = totalWidth;
}

void Report::Draw(ReportCanvas& canvas, std::int32_t horzOffsetPx, std::int32_t yOrigin, std::int32_t clientHeight,
                  const std::wstring& pageHeader) {
  const std::int32_t clip = canvas.ClipBottom();
  const std::int32_t limit = clip >= 0 ? clip : clientHeight;
  ReportFont current = FontOf(ReportBold);
  canvas.SetFont(current);
  std::int32_t pageOffset = 0;
  for (const ReportText& line : lines) {
    if (line.style != ReportSpacer && !(FontOf(line.style) == current)) {
      current = FontOf(line.style);
      canvas.SetFont(current);
    }
    const std::int32_t y = line.y - pageOffset + yOrigin;
    // A line partly above the top edge is still drawn; in a window, lines wholly outside are
    // skipped.
    if (printing || (-lineHeight < y && y < limit)) {
      for (std::int32_t c = 0; c < line.cellCount; ++c)
        canvas.DrawText(leftMargin - horzOffsetPx + line.columnX[c], y, line.cells[c]);
    }
    // Tested after drawing, so the line that passes pageBottom is the last on its page. If it
    // stood at 760 with a top margin of 45, the offset grows by 715, and a line due at 780 lands
    // at 65 on the next page.
    if (printing && y > pageBottom) {
      canvas.NewPage();
      pageOffset += y - topMargin;
      pageNumber += 1;
      DrawPageHeader(canvas, pageNumber, pageHeader);
      // The page header switched the canvas to the normal font without updating current, so the
      // font has to be restored here.
      canvas.SetFont(current);
    }
  }
}

std::int32_t Report::OnVScroll(std::int32_t code, std::int32_t thumbPos, std::int32_t clientHeight) {
  return Scroll(vertScroll, vertOffset, totalHeight, clientHeight, code, thumbPos);
}

std::int32_t Report::OnHScroll(std::int32_t code, std::int32_t thumbPos, std::int32_t clientWidth) {
  return Scroll(horzScroll, horzOffset, totalWidth, clientWidth, code, thumbPos);
}

void Report::OnSize(std::int32_t clientHeight, std::int32_t clientWidth) {
  Resize(vertScroll, vertOffset, totalHeight, clientHeight, lineHeight);
  Resize(horzScroll, horzOffset, totalWidth, clientWidth, charWidth);
}

void Report::DrawPageHeader(ReportCanvas& canvas, std::int32_t page, const std::wstring& dateTime) {
  const ReportFont font = FontOf(ReportNormal);
  // The text's lower edge sits four line gaps above the top margin: with a margin of 45, a gap of
  // 5 and a height of 12 it is drawn at 13.
  const std::wstring text = dateTime + L" Page " + std::to_wstring(page);
  canvas.SetFont(font);
  canvas.DrawText(pageWidth - canvas.TextWidth(font, text), topMargin - 4 * lineGap - canvas.TextHeight(font, text),
                  text);
}
