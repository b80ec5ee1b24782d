/*
 * Draws the equity curves of the document's selected strategy, with segment boundaries, grid, axis
 * labels and legends, and offers commands to copy, save or refine the chart. Painting works from a
 * cached pixmap that DrawChart fills again when a redraw was requested or the size differs. Both
 * document locks are held while the strategy is read and drawn. Menu state and command execution
 * share CommandEnabled, which refuses everything while a build or evaluation runs.
 */
#include "app/windows/views/EquityPane.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <cmath>

#include "app/frame/CommandIds.h"
#include "app/frame/ThemeColours.h"
#include "app/views/EquityAxes.h"
#include "app/views/EquityChart.h"
#include "app/views/ViewCommandIds.h"
#include "core/OutputMessages.h"
#include "core/UtilitiesLocale.h"
#include "files/CVarkelDoc.h"
#include "genome/GPGenome.h"
#include "platform/EventLock.h"
#include "platform/LocaleUser.h"
#include "results/MetricIds.h"
#include "ui/ThemePalette.h"
#include "ui/WideText.h"

namespace {

// The golden ratio's fractional part. Stepping the hue by it spreads the colours around the circle
// however many curves there are.
constexpr double kHueStep = 0.618033988749895;

// Rounds to a whole number before the locale formatting, so 1234.5 is shown as 1235 with the
// user's separators.
QString Number(double value) {
  return ui::Q(FormatLocaleNumber(std::round(value), 0, 0, platform::UserDefaultLocaleId()));
}

QString DateLabel(double days) { return ui::Q(platform::DateTime(days).Format(L"%#m/%#d/%Y")); }

QFont ChartFont(int pixels) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(pixels);
  font.setBold(true);
  return font;
}

bool Running(const CVarkelDoc* doc) { return doc != nullptr && (doc->buildRunning != 0 || doc->evalRunning != 0); }

}  // namespace

EquityPane::EquityPane(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("equityPane"));
  // Qt no longer clears the background for this widget, so paintEvent has to cover the whole area
  // itself, which its first fill does.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// The flag marks the cached pixmap as out of date. A plain update would paint the old picture
// again.
void EquityPane::Redraw() {
  redraw_ = true;
  update();
}

void EquityPane::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Docking jitter of a pixel does not draw the chart anew.
  if (std::abs(width() - lastWidth_) > 1 || std::abs(height() - lastHeight_) > 1) {
    lastWidth_ = width();
    lastHeight_ = height();
    Redraw();
  }
}

void EquityPane::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const ThemeColours& theme = CurrentThemeColours();
  painter.fillRect(rect(), ToQColor(theme.WindowBackColour));
  if (document_ == nullptr) return;
  platform::EventLock results(document_->resultsLock);
  // The wait for this lock is limited, so the pane cannot hang on it. On failure the background
  // stays and redraw_ keeps its value, so a pending redraw is not lost. Code that needs both locks
  // should take them in this order, since the opposite order could deadlock.
  platform::EventLock chart(document_->equityLock, 1000);
  if (!chart) return;  // the next paint tries again
  // Other repaints, such as after being uncovered, just copy the pixmap.
  if (redraw_ || pixmap_.size() != size()) {
    pixmap_ = QPixmap(size());
    QPainter target(&pixmap_);
    DrawChart(target, QRect(QPoint(0, 0), size()));
    redraw_ = false;
  }
  painter.drawPixmap(0, 0, pixmap_);
}

// Fills the background first, then returns false if there is no strategy, fewer than two points or
// no room for a plot. The caller must hold the document's locks, because the strategy is read
// throughout.
bool EquityPane::DrawChart(QPainter& p, const QRect& client) const {
  const ThemeColours& theme = CurrentThemeColours();
  const QColor back = ToQColor(theme.WindowBackColour), text = ToQColor(theme.PaneTextColour);
  p.fillRect(client, back);
  const GPGenome* strategy = document_ != nullptr ? document_->SelectedStrategy() : nullptr;
  if (strategy == nullptr) return false;
  const EquitySeries series = PrepareEquitySeries(*strategy);
  if (series.first.xs.size() < 2) return false;
  const EquityAxes axes = MakeEquityAxes(series.xMin, series.xMax, series.yMin, series.yMax);

  // The sizes follow the screen resolution in whole pixels: 13 and 16 at 96 dpi, 18 and 22 at 144
  // dpi.
  const QFont labelFont = ChartFont(10 * logicalDpiY() / 96 + 3), titleFont = ChartFont(12 * logicalDpiY() / 96 + 4);
  p.setFont(labelFont);
  const QFontMetrics labels(labelFont);
  // The left margin is measured on the two end values, the longest labels to be expected.
  const int labelWidth = std::max(labels.horizontalAdvance(Number(axes.yHigh)), labels.horizontalAdvance(Number(axes.yLow)));
  const int plotLeft = client.left() + 10 + labelWidth, plotTop = client.top() + 20;
  // With a client of 400 by 300 and labels 50 wide, the plot starts at 60, 20 and measures 330 by
  // 260.
  const int plotWidth = client.width() - 2 * 10 - labelWidth, plotHeight = client.height() - 2 * 20;
  if (plotWidth <= 0 || plotHeight <= 0) return false;  // too small for the margins
  const QRect plot(plotLeft, plotTop, plotWidth, plotHeight);
  p.fillRect(plot, ToQColor(theme.PlotBackColour));
  const auto px = [&](double x) { return EquityPixelX(axes, x, plotLeft, plotWidth); };
  // The values end above a band at the foot of the plot, where the segment
  // legend stands clear of the curves.
  const int legendBand = labels.height() + 6;
  const int valueHeight = std::max(plotHeight - legendBand, 1);
  const auto py = [&](double y) { return EquityPixelY(axes, y, plotTop, valueHeight); };

  // Title.
  p.setFont(titleFont);
  p.setPen(text);
  const QString title = ui::Q(EquityTitle(*strategy, series.detailed));
  const QFontMetrics titles(titleFont);
  p.drawText(plotLeft + plotWidth / 2 - titles.horizontalAdvance(title) / 2,
             plotTop / 2 - titles.height() / 2 + titles.ascent(), title);

  // Segment boundaries.
  const EquityColours colours = EquitySegmentColours(theme.VisualThemeId);
  const bool segmented = strategy->Results.onBuildMarkets != 0, testFirst = strategy->TestFirst != 0;
  const SegmentBoundaries bounds = EquityBoundaries(*strategy, series.detailed);
  // A strategy may lack metrics for a set. The count is checked before indexing, and a missing
  // value counts as 0, which the colour choices below treat as no profit.
  const auto netOf = [&](int set) {
    const CMetric& m = strategy->Results.metrics[set];
    return m.values.count > MetricNetProfit ? m.values[MetricNetProfit] : 0.0;
  };
  const auto tradesOf = [&](int set) {
    const CMetric& m = strategy->Results.metrics[set];
    return m.values.count > MetricNumTrades ? m.values[MetricNumTrades] : 0.0;
  };
  const QColor grey = ToQColor(colours.testGrey), blue = ToQColor(colours.trainingBlue);
  const QColor setTwo = ToQColor(netOf(ResultValidate) > 0.0 ? kEquityGreen : kEquityRed);
  // The 0 is a placeholder for a boundary that is not drawn.
  const int b1 = bounds.line1 ? px(bounds.b1) : 0, b2 = bounds.line2 ? px(bounds.b2) : 0;
  if (bounds.line1) {
    p.setPen(QPen(segmented ? grey : blue, 2));
    p.drawLine(b1, plotTop, b1, plotTop + plotHeight);
  }
  if (bounds.line2) {
    p.setPen(QPen(setTwo, 2));
    p.drawLine(b2, plotTop, b2, plotTop + plotHeight);
  }

  // Grid.
  p.setPen(QPen(QColor(160, 160, 164), 1, Qt::DotLine));
  // Starts one step in and stops before the high end, because the frame drawn last covers the
  // edges.
  for (double y = axes.yLow + axes.stepY; y < axes.yHigh; y += axes.stepY) p.drawLine(plotLeft, py(y), plotLeft + plotWidth, py(y));
  for (double x = axes.xLow + axes.stepX; x < axes.xHigh; x += axes.stepX) p.drawLine(px(x), plotTop, px(x), plotTop + plotHeight);

  // Axis labels.
  p.setFont(labelFont);
  p.setPen(text);
  // With a step of zero the loop would never reach yHigh, so such an axis gets no labels.
  if (axes.stepY > 1.1920928955078125e-07) {
    // Adding the step repeatedly gathers rounding errors. The tolerance of 0.01 still lets the top
    // label through when y lands slightly above yHigh.
    for (double y = axes.yLow; y < axes.yHigh || std::fabs(y - axes.yHigh) <= 0.01; y += axes.stepY) {
      const QString label = Number(y);
      const int top = std::min(py(y) - labels.height() / 2, plotTop + plotHeight - labels.height());
      p.drawText(plotLeft - labels.horizontalAdvance(label) - 3, top + labels.ascent(), label);
    }
  }
  if (axes.xHigh >= axes.xLow && axes.stepX > 0.0) {
    // The end always gets a label, even off the step. From 0 to 100 in steps of 40 the labels are
    // 0, 40, 80 and 100, and the last flag ends the loop.
    for (double x = axes.xLow;; x += axes.stepX) {
      const bool last = x >= axes.xHigh;
      if (last) x = axes.xHigh;
      const QString label = series.detailed ? DateLabel(x) : Number(x);
      // Centred on its value, but pushed left where it would run past the plot's right edge.
      const int left = std::min(px(x) - labels.horizontalAdvance(label) / 2, plotLeft + plotWidth - labels.horizontalAdvance(label));
      p.drawText(left, plotTop + plotHeight + 3 + labels.ascent(), label);
      if (last) break;
    }
  }

  // Curves, clipped to the plot.
  p.save();
  p.setClipRect(plot);
  // True when the validation set alone has trades. The first curve's colour is then green or red
  // by that set's profit instead of the training blue, and hue starts at the matching value.
  const bool only2 = tradesOf(ResultTrain) <= 0 && tradesOf(ResultTest) <= 0 && tradesOf(ResultValidate) > 0;
  double hue = only2 ? (netOf(ResultValidate) > 0.0 ? 0.333333 : 0.0) : 0.666667;
  QColor curveColour = only2 ? setTwo : blue;
  const std::vector<std::int32_t> keys = CurveKeys(*strategy);
  const int count = CurveCount(*strategy, series.detailed);
  const int W = 2, h = labels.height();
  const int legendLines = strategy->StressTested != 0 ? 4 : static_cast<int>(keys.size()) + 3;
  // Leaves room for the expected number of names above the foot of the plot, but never starts
  // above its top. With 5 keys, a text height of 16, a plot top of 20 and a plot height of 260, 8
  // lines of 18 need 144, so the names start at 136.
  int legendY = std::max(plotTop + W, plotTop + plotHeight - legendLines * (h + W));
  EquityCurve curve = series.first;
  const bool has1 = tradesOf(ResultTest) > 0, has2 = tradesOf(ResultValidate) > 0;
  for (int k = 0; k < count; ++k) {
    if (k == 0) {
      const QColor firstColour = segmented ? curveColour : ToQColor(netOf(ResultTrain) > 0.0 ? kEquityGreen : kEquityRed);
      p.setPen(QPen(firstColour, 3));
    } else {
      p.setPen(QPen(curveColour, 2));
    }
    // Each switch allows one pen change along the first curve: A into the test segment, B back out
    // of it when the test comes first, C into the validation segment. Later curves keep one pen
    // throughout.
    bool switchA = true, switchB = false, switchC = true;
    QPoint previous(px(curve.xs[0]), py(curve.ys[0]));
    for (std::size_t i = 0; i < curve.xs.size(); ++i) {
      const QPoint point(px(curve.xs[i]), py(curve.ys[i]));
      if (k == 0) {
        const int x = point.x();
        if (switchA && has1) {
          // With the test segment first, its pen applies from the first point up to b1. If b1 is
          // 200, a point at 180 is grey, and the first one beyond 200 returns to the curve's
          // colour through switchB. Otherwise the change happens on passing b1.
          const bool reached = segmented && testFirst ? x <= b1 : x > b1;
          if (reached) {
            p.setPen(QPen(segmented ? grey : blue, 3));
            switchA = false;
            if (segmented && testFirst && bounds.line1) switchB = true;
          }
        } else if (switchB && x > b1) {
          p.setPen(QPen(curveColour, 3));
          switchB = false;
        }
        // Checked after the other two, so the validation pen wins if one point passes both
        // boundaries.
        if (switchC && has2 && x > b2) {
          p.setPen(QPen(setTwo, 3));
          switchC = false;
        }
      }
      // The pen has already changed, so the line leading to the first point past a boundary
      // carries the new colour. At the first point both ends are the same.
      p.drawLine(previous, point);
      previous = point;
    }
    const QString label = ui::Q(CurveLabel(*strategy, k));
    if (!series.detailed && (strategy->StressTested == 0 || k == 0)) {
      // On the plot's colour, so that a curve passing behind does not run through the name.
      const QRect box(plotLeft + plotWidth - 2 * W - labels.horizontalAdvance(label) - W, legendY,
                      labels.horizontalAdvance(label) + 2 * W, h);
      p.fillRect(box, ToQColor(theme.PlotBackColour));
      p.setPen(curveColour);
      p.drawText(plotLeft + plotWidth - 2 * W - labels.horizontalAdvance(label), legendY + labels.ascent(), label);
      legendY += h + W;
    }
    if (k + 1 < count) {
      // Curve 0 is the series prepared above, so curve k + 1 normally uses key k. For a
      // stress-tested strategy the first key is skipped and curve 1 uses key 1.
      curve = GroupCurve(*strategy, keys[static_cast<std::size_t>(strategy->StressTested != 0 ? k + 1 : k)]);
      // From 0.666667 the next hue is 1.284701, wrapped to 0.284701, and the one after is
      // 0.902735.
      hue += kHueStep;
      if (hue > 1.0) hue -= 1.0;
      curveColour = ToQColor(HsvToColour(hue, 0.5, 0.8));
    }
  }

  // Segment legend.
  int x = plotLeft + 5 * 3;
  const int y = plotTop + plotHeight - h - 3 + labels.ascent();
  for (const LegendPiece& piece : SegmentLegend(*strategy, colours)) {
    p.setPen(ToQColor(piece.colour));
    const QString part = ui::Q(piece.text);
    p.drawText(x, y, part);
    // Each piece begins where the one before ended, so the coloured parts read as a single line.
    x += labels.horizontalAdvance(part);
  }
  // Lifts the clipping before the frame is drawn; its 2-pixel pen lies partly outside the plot and
  // would be cut.
  p.restore();

  p.setPen(QPen(ToQColor(theme.FrameLineColour), 2));
  p.drawRect(plot);
  return true;
}

// Copying and saving need just a document, while the detailed plot also needs a selected strategy.
bool EquityPane::CommandEnabled(int command) const {
  if (document_ == nullptr || Running(document_)) return false;
  if (command == cmd::kPlotDetailed) return document_->SelectedStrategy() != nullptr;
  return command == cmd::kCopy || command == cmd::kSaveEquityText;
}

bool EquityPane::CommandChecked(int command) const {
  // CommandEnabled has confirmed the document and the strategy, so both can be used below without
  // another check.
  if (command != cmd::kPlotDetailed || !CommandEnabled(command)) return false;
  return document_->SelectedStrategy()->KeepEquityCurve != 0;
}

void EquityPane::RunCommand(int command) {
  // Asked again here because a build may have started since the menu was opened.
  if (!CommandEnabled(command)) return;
  if (command == cmd::kCopy) CopyImage();
  else if (command == cmd::kSaveEquityText) document_->SaveEquityCurveToCSV();
  else if (command == cmd::kPlotDetailed) PlotDetailed();
}

void EquityPane::CopyImage() {
  QClipboard* clipboard = QApplication::clipboard();
  if (clipboard == nullptr) {
    PostOutputMessage(L"Problem copying image to clipboard. Clipboard could not be opened.", 1);
    return;
  }
  // Renders the widget through paintEvent, so the copy has the size and theme colours of the pane.
  clipboard->setPixmap(grab());
  PostOutputMessage(L"Image copied to clipboard.", 1);
}

void EquityPane::PlotDetailed() {
  GPGenome* strategy = document_->SelectedStrategy();
  if (strategy == nullptr) return;
  // Flips the request first. Switching it off, or on when bar-by-bar points already exist, needs
  // nothing but a redraw.
  strategy->KeepEquityCurve = strategy->KeepEquityCurve != 0 ? 0 : 1;
  if (strategy->KeepEquityCurve != 0 && strategy->Results.metrics[ResultAllSegs].equityPoints.count == 0) {
    // The bar-by-bar points come from an evaluation; without one the request is withdrawn.
    host_.RunCommand(cmd::kEvaluate);
    // A non-zero evalRunning after the command means that the evaluation has started. If it has
    // not, the flag is put back and the document is not marked as modified.
    if (document_->evalRunning == 0) {
      strategy->KeepEquityCurve = 0;
      return;
    }
  } else {
    Redraw();
  }
  document_->modified = true;
}

// Enabled and checked states are taken at this moment, so a menu is built for each opening. With a
// null parent the caller owns the result.
QMenu* EquityPane::MakeContextMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("EqtyCurve"));
  const std::pair<int, const char*> entries[] = {{cmd::kCopy, "&Copy Equity Curve"},
                                                 {cmd::kSaveEquityText, "&Save to Text File"},
                                                 {cmd::kPlotDetailed, "&Plot Detailed Equity Curve"}};
  for (const auto& [command, label] : entries) {
    QAction* action = menu->addAction(QString::fromUtf8(label));
    action->setObjectName(QStringLiteral("command_%1").arg(command));
    action->setEnabled(CommandEnabled(command));
    if (command == cmd::kPlotDetailed) {
      action->setCheckable(true);
      action->setChecked(CommandChecked(command));
    }
    const int id = command;
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
  }
  return menu;
}

void EquityPane::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = MakeContextMenu(this);
  // The popup call returns while the menu is still open, so the menu has to delete itself on
  // closing; otherwise one would pile up under the pane for each right click.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}
