#pragma once
// The report model's measuring and drawing on Qt: fonts sized in the painter's
// logical units (pixels on screen, twips on the printer).

#include <QFont>
#include <functional>

#include "reports/Report.h"

class QPainter;

QFont ToQFont(const ReportFont& font);

class QtReportMetrics : public ReportMetrics {
 public:
  std::int32_t TextWidth(const ReportFont& font, std::wstring_view text) const override;
  std::int32_t TextHeight(const ReportFont& font, std::wstring_view text) const override;
};

class QtReportCanvas : public ReportCanvas {
 public:
  // `clipBottom` -1 when unknown; `newPage` ends a printer page and starts the next.
  QtReportCanvas(QPainter& painter, std::int32_t clipBottom, std::function<void()> newPage = {});
  std::int32_t TextWidth(const ReportFont& font, std::wstring_view text) const override;
  std::int32_t TextHeight(const ReportFont& font, std::wstring_view text) const override;
  void SetFont(const ReportFont& font) override;
  void DrawText(std::int32_t x, std::int32_t y, std::wstring_view text) override;
  std::int32_t ClipBottom() const override { return clipBottom_; }
  void NewPage() override;

 private:
  QPainter& painter_;
  std::int32_t clipBottom_;
  std::function<void()> newPage_;
  QtReportMetrics metrics_;
};
