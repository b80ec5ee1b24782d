#pragma once
// Fixed-width text metrics and a canvas that records what is drawn, so report
// layouts can be checked to the pixel without a font system.

#include <string>
#include <vector>

#include "reports/Report.h"

// Normal text 10 units per character, bold and heading 12; height = font height.
class FixedMetricsCanvas : public ReportCanvas {
 public:
  struct Drawn {
    int x, y;
    std::wstring text;
    ReportFont font;
  };
  std::vector<Drawn> drawn;
  int pages = 1;

  int TextWidth(const ReportFont& font, std::wstring_view text) const override {
    return static_cast<int>(text.size()) * (font.weight >= 700 ? 12 : 10);
  }
  int TextHeight(const ReportFont& font, std::wstring_view) const override { return font.height; }
  void SetFont(const ReportFont& font) override { font_ = font; }
  void DrawText(int x, int y, std::wstring_view text) override { drawn.push_back({x, y, std::wstring(text), font_}); }
  void NewPage() override { ++pages; }

 private:
  ReportFont font_;
};
