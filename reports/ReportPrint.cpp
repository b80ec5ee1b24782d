/*
 * Lays a report out in twips and draws it for the printer, shrinking the font once when the first
 * layout is too wide. The layout values must be applied before each Layout, and contentWidth is
 * read only after it.
 */
#include "reports/ReportPrint.h"

void ApplyLayoutValues(Report& report, const ReportLayoutValues& values) {
  report.topMargin = values.topMargin;
  report.lineGap = values.lineGap;
  report.leftMargin = values.leftMargin;
  report.pageWidth = values.pageWidth;
  report.fontHeight = values.fontHeight;
  report.headingFontHeight = values.headingFontHeight;
  report.faceName = values.faceName;
}

ReportLayoutValues PrintLayoutValues(std::int32_t fontHeight) {
  ReportLayoutValues v;
  v.topMargin = 1152;
  v.lineGap = 72;
  v.leftMargin = 1080;
  v.pageWidth = 11160;
  v.fontHeight = fontHeight;
  v.headingFontHeight = fontHeight;
  v.faceName.clear();
  return v;
}

std::int32_t FitPrintFontHeight(std::int32_t contentWidth) {
  const double inches = contentWidth / 1440.0;
  // Up to 10080 twips (7 inches) the font stays at 200. At 14400 twips, 10 inches, it becomes 7 /
  // 10 * 200 = 140; the cast drops fractions, so rounding never enlarges it.
  if (inches + 0.75 > 7.75) return static_cast<std::int32_t>(7.0 / inches * 20.0 * 10.0);
  return kPrintFontHeight;
}

std::int32_t PrintPageBottom(double physicalHeight, double pixelsPerInchY) {
  // Written as a negation so that NaN is replaced as well as zero and negative values.
  if (!(pixelsPerInchY > 0)) pixelsPerInchY = 1;
  return static_cast<std::int32_t>(physicalHeight / pixelsPerInchY * 1440.0) - 1440;
}

void PrintReportPages(Report& report, const std::vector<std::wstring>& lines, ReportCanvas& printer,
                      const std::wstring& dateTime) {
  ApplyLayoutValues(report, PrintLayoutValues(kPrintFontHeight));
  report.Layout(lines, 0, 0, printer);
  const std::int32_t fitted = FitPrintFontHeight(report.contentWidth);
  if (fitted != kPrintFontHeight) {
    ApplyLayoutValues(report, PrintLayoutValues(fitted));
    report.Layout(lines, 0, 0, printer);
  }
  report.pageNumber = 1;
  report.DrawPageHeader(printer, 1, dateTime);
  report.Draw(printer, 0, report.topMargin, 0, dateTime);
}
