/*
 * Gives the report model its text measuring and drawing through Qt. Widths, heights and the
 * painter's font come from ToQFont, so lines are measured with the same font they are drawn in.
 */
#include "app/windows/reports/QtReportCanvas.h"
#include "ui/WideText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>

namespace {
using ui::Q;
}  // namespace

QFont ToQFont(const ReportFont& font) {
  QFont f;
  if (!font.face.empty()) f.setFamily(Q(font.face));
  f.setStyleHint(QFont::SansSerif);
  // Qt accepts only pixel sizes above zero, so a height of 0 or less becomes 1.
  f.setPixelSize(std::max(1, font.height));
  f.setWeight(font.weight >= 700 ? QFont::Bold : QFont::Normal);
  return f;
}

std::int32_t QtReportMetrics::TextWidth(const ReportFont& font, std::wstring_view text) const {
  return QFontMetrics(ToQFont(font)).horizontalAdvance(Q(text));
}

std::int32_t QtReportMetrics::TextHeight(const ReportFont& font, std::wstring_view) const {
  return QFontMetrics(ToQFont(font)).height();
}

QtReportCanvas::QtReportCanvas(QPainter& painter, std::int32_t clipBottom, std::function<void()> newPage)
    : painter_(painter), clipBottom_(clipBottom), newPage_(std::move(newPage)) {}

std::int32_t QtReportCanvas::TextWidth(const ReportFont& font, std::wstring_view text) const {
  return metrics_.TextWidth(font, text);
}

std::int32_t QtReportCanvas::TextHeight(const ReportFont& font, std::wstring_view text) const {
  return metrics_.TextHeight(font, text);
}

void QtReportCanvas::SetFont(const ReportFont& font) { painter_.setFont(ToQFont(font)); }

// With y = 100 and an ascent of 12 the base line lands at 112. SetFont must come first, as the
// ascent is taken from the painter's current font.
void QtReportCanvas::DrawText(std::int32_t x, std::int32_t y, std::wstring_view text) {
  // The model places a line by its top; Qt draws text on its base line.
  painter_.drawText(x, y + QFontMetrics(painter_.font()).ascent(), Q(text));
}

void QtReportCanvas::NewPage() {
  // Without a callback a page break does nothing.
  if (newPage_) newPage_();
}
