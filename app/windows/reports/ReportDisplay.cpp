/*
 * Turns a project into report lines, lays them out in a Report model and paints that model in a
 * scroll area. UpdateReport and UpdateReportOf generate lines_, LayOut fits them to the viewport,
 * and SyncScrollBars copies the model's scroll state to the Qt bars; scrolling by the user goes
 * the other way, through scrollContentsBy. The flag syncing_ keeps these two directions from
 * feeding each other. Printing borrows the same report_ and lines_, so the screen layout has to be
 * rebuilt afterwards.
 */
#include "app/windows/reports/ReportDisplay.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>

#include "app/frame/ThemeColours.h"
#include "app/windows/reports/QtReportCanvas.h"
#include "files/CVarkelDoc.h"
#include "platform/UserPrompts.h"
#include "ui/ModalRun.h"
#include "reports/BuildReport.h"
#include "reports/PerformanceReport.h"
#include "reports/ReportExport.h"
#include "ui/model/MessageLines.h"

namespace {

// The colour is packed with red in the lowest byte: 0x336699 gives red 0x99, green 0x66 and blue
// 0x33.
QColor ToQColor(std::uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

ReportDisplay::ReportDisplay(Kind kind, QWidget* parent) : QAbstractScrollArea(parent), kind_(kind) {
  setObjectName(kind == BuildReport ? QStringLiteral("buildDisplay") : QStringLiteral("perfDisplay"));
  viewport()->setObjectName(QStringLiteral("reportViewport"));
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  screen_.topMargin = 15;  // the model's own 45 is for printing
}

std::wstring ReportDisplay::Title() const {
  return kind_ == BuildReport ? L"Build Report" : L"Performance Report";
}

void ReportDisplay::UpdateReport(CVarkelDoc* document) {
  if (document == nullptr) {
    UpdateReportOf(nullptr);
    return;
  }
  const ReportProject project = ReportProjectOf(*document);
  UpdateReportOf(&project);
  // Set last, because UpdateReportOf clears document_. CommandEnabled reads the run flags through
  // this pointer, so the document must stay alive until another update replaces it.
  document_ = document;
}

void ReportDisplay::UpdateReportOf(const ReportProject* project) {
  document_ = nullptr;
  hasDocument_ = project != nullptr;
  // lines_ and the layout stay as they were; with hasDocument_ false, paintEvent stops after the
  // background and the commands other than Help are disabled.
  if (project == nullptr) {
    viewport()->update();
    return;
  }
  lines_.clear();
  if (kind_ == BuildReport)
    GenerateBuildReport(*project, lines_);
  else
    GeneratePerformanceReport(*project, lines_);
  LayOut();
}

void ReportDisplay::LayOut() {
  // The screen values go in before Layout, since a print pass works on the same report_ and may
  // have left others there.
  ApplyLayoutValues(report_, screen_);
  report_.Layout(lines_, viewport()->height(), viewport()->width(), QtReportMetrics());
  SyncScrollBars();
  viewport()->update();
}

void ReportDisplay::SyncScrollBars() {
  // setRange and setValue can call scrollContentsBy at once; the flag makes it return, so
  // half-updated bars are not read back into the model.
  syncing_ = true;
  const QSize size = viewport()->size();
  setVerticalScrollBarPolicy(report_.VerticalBarShown(size.height()) ? Qt::ScrollBarAlwaysOn
                                                                     : Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(report_.HorizontalBarShown(size.width()) ? Qt::ScrollBarAlwaysOn
                                                                        : Qt::ScrollBarAlwaysOff);
  auto apply = [](QScrollBar* bar, const ReportScroll& s) {
    // Keeps the maximum from falling below the minimum: with nMin 0 and a limit of -20 the range
    // becomes 0 to 0.
    bar->setRange(s.nMin, std::max(s.nMin, s.Limit()));
    bar->setPageStep(std::max(1, s.nPage));
    bar->setValue(s.nPos);
  };
  apply(verticalScrollBar(), report_.vertScroll);
  apply(horizontalScrollBar(), report_.horzScroll);
  syncing_ = false;
}

void ReportDisplay::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const ThemeColours& colours = CurrentThemeColours();
  painter.fillRect(viewport()->rect(), ToQColor(colours.WindowBackColour));
  if (!hasDocument_) return;
  painter.setPen(ToQColor(colours.ReportTextColour));
  QtReportCanvas canvas(painter, viewport()->height());
  // Scrolling down moves the origin of the text up: a top margin of 15 and a vertical offset of
  // 100 start the report at y = -85.
  report_.Draw(canvas, report_.horzOffset, report_.topMargin - report_.vertOffset, viewport()->height());
}

void ReportDisplay::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  report_.OnSize(viewport()->height(), viewport()->width());
  SyncScrollBars();
  viewport()->update();
}

void ReportDisplay::scrollContentsBy(int, int) {
  if (syncing_) return;
  syncing_ = true;
  // Comparing each bar with the model's position picks out the one that moved; the other axis is
  // left alone.
  if (verticalScrollBar()->value() != report_.vertScroll.nPos)
    report_.OnVScroll(ScrollThumbPosition, verticalScrollBar()->value(), viewport()->height());
  if (horizontalScrollBar()->value() != report_.horzScroll.nPos)
    report_.OnHScroll(ScrollThumbPosition, horizontalScrollBar()->value(), viewport()->width());
  syncing_ = false;
  viewport()->update();
}

bool ReportDisplay::CommandEnabled(int command) const {
  // Help needs no report. The other commands need one and are off during a run, which either the
  // document's flags or the running_ query can report; a project passed without a document has
  // just the query.
  if (command == kCommandHelp) return true;
  const bool documentRuns = document_ != nullptr && (document_->buildRunning != 0 || document_->evalRunning != 0);
  return hasDocument_ && !documentRuns && !(running_ && running_());
}

QMenu* ReportDisplay::ContextMenu() {
  if (menu_ == nullptr) {
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("reportMenu"));
    auto add = [this](int command, const QString& text) {
      QAction* action = menu_->addAction(text, this, [this, command] { RunCommand(command); });
      action->setObjectName(QStringLiteral("command_%1").arg(command));
    };
    add(kCommandCopy, QStringLiteral("&Copy"));
    menu_->addSeparator();
    add(kCommandSave, QStringLiteral("&Save to File..."));
    add(kCommandPrint, QStringLiteral("&Print..."));
    menu_->addSeparator();
    add(kCommandHelp, QStringLiteral("&Help..."));
  }
  // The menu is built once, but its enabled states are worked out on each call. The prefix
  // "command_" has 8 characters, so mid(8) turns "command_57634" into 57634; naming the actions
  // differently would break this.
  for (QAction* action : menu_->actions())
    if (!action->isSeparator())
      action->setEnabled(CommandEnabled(action->objectName().mid(8).toInt()));
  return menu_;
}

void ReportDisplay::contextMenuEvent(QContextMenuEvent* event) { ContextMenu()->popup(event->globalPos()); }

void ReportDisplay::RunCommand(int command) {
  // Checked again here, because a run may have started while the menu was open, and a caller need
  // not come through the menu.
  if (!CommandEnabled(command)) return;
  switch (command) {
    case kCommandCopy: Copy(); break;
    case kCommandSave: ExportReport(report_, L"Save to File"); break;
    case kCommandPrint: Print(); break;
    case kCommandHelp:
      platform::OpenHelpTopic(kind_ == BuildReport ? L"Results_BuildReport.htm" : L"Results_PerfReport.htm");
      break;
    default: break;
  }
}

void ReportDisplay::Copy() {
  const std::wstring text = ReportPlainText(report_);
  // Empty text leaves the clipboard as it was.
  if (text.empty()) return;
  platform::CopyTextToClipboard(this, text);
}

void ReportDisplay::Print() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer);
  dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
  dialog.setObjectName(QStringLiteral("printDialog"));
  if (ui::RunModal(dialog) != QDialog::Accepted) return;
  PrintTo(printer);
}

void ReportDisplay::PrintTo(QPrinter& printer) {
  const std::wstring caption = L"Print " + Title();
  printer.setDocName(QString::fromStdWString(Title()));
  printer.setFullPage(true);
  report_.printing = 1;
  // A resolution of 0 or less is replaced by 1, so the scale never becomes zero. At 600 dpi the
  // factor is 600 / 1440, so 1440 units cover 600 pixels, which is one inch.
  const double dpiX = printer.logicalDpiX() > 0 ? printer.logicalDpiX() : 1;
  const double dpiY = printer.logicalDpiY() > 0 ? printer.logicalDpiY() : 1;
  report_.pageBottom = PrintPageBottom(printer.paperRect(QPrinter::DevicePixel).height(), dpiY);
  QPainter painter;
  if (!painter.begin(&printer)) {
    platform::ShowMessageBox(caption, L"Printer wouldn't initalize", platform::kMbOkCancel,
                             platform::kMbIconExclamation);
  } else {
    // One logical unit is one twip.
    painter.scale(dpiX / 1440.0, dpiY / 1440.0);
    painter.setPen(Qt::black);
    // The -1 marks the clip bottom as unknown; page breaks asked of the canvas reach the printer
    // through the callback.
    QtReportCanvas canvas(painter, -1, [&printer] { printer.newPage(); });
    PrintReportPages(report_, lines_, canvas, MessageTimeStamp());
    painter.end();
  }
  // Reached also when the printer could not start. LayOut then brings back the screen values and
  // fits the lines to the viewport again.
  report_.printing = 0;
  LayOut();
}

void UpdateReportDisplays(QWidget& frame, CVarkelDoc* document) {
  // findChildren searches the whole widget tree under frame, so displays nested inside other panes
  // are reached too.
  for (ReportDisplay* display : frame.findChildren<ReportDisplay*>()) display->UpdateReport(document);
}
