#pragma once
// The Equity Curve pane: the selected strategy's equity by trade (portfolio and
// markets), by stress-test run, or bar by bar, coloured by data segment. The
// chart is drawn into a kept pixmap; a paint only copies it unless the chart
// must be drawn anew (new results, a resize of more than a pixel).

#include <QPixmap>
#include <QWidget>

#include "app/views/ResultsViewHost.h"

class CVarkelDoc;
class GPGenome;
class QMenu;
class QPainter;

class EquityPane : public QWidget {
  Q_OBJECT

 public:
  explicit EquityPane(QWidget* parent = nullptr);

  void SetHost(ResultsViewHost host) { host_ = std::move(host); }
  void SetDocument(CVarkelDoc* document) { document_ = document; }
  // The chart is drawn anew at the next paint.
  void Redraw();

  bool CommandEnabled(int command) const;
  bool CommandChecked(int command) const;
  void RunCommand(int command);
  QMenu* MakeContextMenu(QWidget* parent);

  // Draws the chart of the project's selected strategy; false when only the
  // background was drawn (no strategy, fewer than two points).
  bool DrawChart(QPainter& painter, const QRect& client) const;
  bool NeedsRedraw() const { return redraw_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void CopyImage();
  void PlotDetailed();

  CVarkelDoc* document_ = nullptr;
  ResultsViewHost host_;
  QPixmap pixmap_;
  bool redraw_ = true;
  int lastWidth_ = 0, lastHeight_ = 0;
};
