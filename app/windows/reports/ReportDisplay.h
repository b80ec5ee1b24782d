#pragma once
// The display of the Build Report and Performance Report panes: the report of the
// selected strategy as formatted, scrollable text, with Copy, Save to File, Print
// and Help on its context menu. The text model (app/reports) lays out, scrolls,
// exports and prints; this widget only shows it and runs its commands.

#include <QAbstractScrollArea>
#include <functional>
#include <string>
#include <vector>

#include "reports/Report.h"
#include "reports/ReportPrint.h"
#include "reports/ReportProject.h"

class CVarkelDoc;
class QMenu;
class QPrinter;

class ReportDisplay : public QAbstractScrollArea {
  Q_OBJECT

 public:
  enum Kind { BuildReport, PerformanceReport };

  static constexpr int kCommandCopy = 57634;
  static constexpr int kCommandSave = 32803;
  static constexpr int kCommandPrint = 32804;
  static constexpr int kCommandHelp = 32805;

  explicit ReportDisplay(Kind kind, QWidget* parent = nullptr);

  // Regenerates the report of the document's selected strategy (the active
  // list's selected member); null keeps the lines but shows nothing and disables
  // Copy, Save and Print. Copy, Save and Print are also off while the document
  // runs a build, an evaluation or a significance test.
  void UpdateReport(CVarkelDoc* document);
  // The same for a project the caller assembled; it has no run flags of its own.
  void UpdateReportOf(const ReportProject* project);
  // Whether a build or an evaluation (or significance test) runs now.
  void SetRunningQuery(std::function<bool()> running) { running_ = std::move(running); }

  bool CommandEnabled(int command) const;
  void RunCommand(int command);
  // The context menu as right-clicking shows it (object name "reportMenu").
  QMenu* ContextMenu();

  // The print pass on a printer the user has chosen; reports a printer that
  // cannot start, then puts the screen layout back.
  void PrintTo(QPrinter& printer);

  const std::vector<std::wstring>& Lines() const { return lines_; }
  const Report& TextModel() const { return report_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void LayOut();
  void SyncScrollBars();
  void Copy();
  void Print();
  std::wstring Title() const;

  Kind kind_;
  bool hasDocument_ = false;
  const CVarkelDoc* document_ = nullptr;
  std::function<bool()> running_;
  Report report_;
  std::vector<std::wstring> lines_;
  ReportLayoutValues screen_;
  QMenu* menu_ = nullptr;
  bool syncing_ = false;
};

// Feeds every report display under `frame` (the Build Report and Performance
// Report panes) with the document's selected strategy; null: no project open.
void UpdateReportDisplays(QWidget& frame, CVarkelDoc* document);
