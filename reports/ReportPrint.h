#pragma once
// Printing a report: the page is measured in twips (1/1440 inch), the report is
// laid out again in printer units, shrunk to fit 7 inches when it is wider, and
// drawn page by page under a dated header.

#include <cstdint>
#include <string>
#include <vector>

#include "reports/Report.h"

// Margins, gap, width, font heights and face that a window or the printer gives
// the report before each layout.
struct ReportLayoutValues {
  std::int32_t topMargin = 15;
  std::int32_t lineGap = 5;
  std::int32_t leftMargin = 15;
  std::int32_t pageWidth = 700;
  std::int32_t fontHeight = kReportFontSize;
  std::int32_t headingFontHeight = kReportLargeFontSize;
  std::wstring faceName = kContentFontFace;
};

void ApplyLayoutValues(Report& report, const ReportLayoutValues& values);

// The print values in twips: 0.8 inch top, 0.05 inch gap, 0.75 inch left, 7.75
// inch page width, both fonts `fontHeight` high, the device's default face.
ReportLayoutValues PrintLayoutValues(std::int32_t fontHeight);

inline constexpr std::int32_t kPrintFontHeight = 200;  // 10 points

// The font height that makes text `contentWidth` twips wide fit 7 inches: 200
// while it fits, else smaller in proportion.
std::int32_t FitPrintFontHeight(std::int32_t contentWidth);

// The page height less one inch, in twips.
std::int32_t PrintPageBottom(double physicalHeight, double pixelsPerInchY);

// The print pass on a canvas in twips: layout, fit to width, header of page 1 and
// the drawing with its page breaks. The caller sets `printing` and pageBottom
// before and restores the screen values afterwards.
void PrintReportPages(Report& report, const std::vector<std::wstring>& lines, ReportCanvas& printer,
                      const std::wstring& dateTime);
