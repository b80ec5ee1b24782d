#pragma once
// What the equity-curve pane draws of a strategy: the curves (the portfolio and
// one per market, one per stress-test run, or the bar-by-bar equity), their
// extremes, the segment boundaries and the pieces of the segment legend. The
// widget maps these through EquityAxes and paints them.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/model/VisualThemes.h"

class GPGenome;

// h, s and v in 0..1; each channel the integer part of the component times 256.
Colour HsvToColour(double h, double s, double v);

struct EquityCurve {
  std::vector<double> xs, ys;
};

struct EquitySeries {
  EquityCurve first;  // the portfolio, the detailed curve or stress-test run 0
  double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
  std::int32_t groups = 1;
  bool detailed = false;
};

// The first curve and the extremes that hold every curve drawn.
EquitySeries PrepareEquitySeries(const GPGenome& strategy);
// The closed-trade equity of one market (or stress-test run): x is the trade's
// place in the whole list, so market curves line up with the portfolio.
EquityCurve GroupCurve(const GPGenome& strategy, std::int32_t group);

// The groups owning at least one trade, in increasing order.
std::vector<std::int32_t> CurveKeys(const GPGenome& strategy);
// Curves drawn: the portfolio first, then one per market when several traded.
std::int32_t CurveCount(const GPGenome& strategy, bool detailed);
// Label of curve k: "Portfolio" over several symbols, else the market's symbol.
std::wstring CurveLabel(const GPGenome& strategy, std::int32_t k);

// The two segment boundaries as x values (trade counts, or exit dates while the
// detailed curve is drawn) and whether each is drawn.
struct SegmentBoundaries {
  double b1 = 0.0, b2 = 0.0;
  bool line1 = false, line2 = false;
};
SegmentBoundaries EquityBoundaries(const GPGenome& strategy, bool detailed);

// The colours of the segments under a theme.
struct EquityColours {
  Colour testGrey, trainingBlue;
};
EquityColours EquitySegmentColours(int visualThemeId);
inline constexpr Colour kEquityGreen = Rgb(102, 204, 102);
inline constexpr Colour kEquityRed = Rgb(204, 102, 102);
inline constexpr Colour kLegendProfit = Rgb(66, 169, 127);
inline constexpr Colour kLegendLoss = Rgb(204, 76, 51);

struct LegendPiece {
  std::wstring text;
  Colour colour;
};
// "Training | Test | Validation" (or "OOS Pre | In-Sample | OOS Post"), each
// segment that has trades in its colour.
std::vector<LegendPiece> SegmentLegend(const GPGenome& strategy, const EquityColours& colours);

// "Closed Trade Equity vs. Trade Number (<first> to <last>)" and its variants.
std::wstring EquityTitle(const GPGenome& strategy, bool detailed);
