/*
 * Drives the editor's window through its named widgets and hands each state it brings up to
 * `visit`. It first goes through the tabs, taking the order pages one by one, and then opens
 * dialogs by clicks, choices and commands. The extra steps for two of the dialogs are registered
 * before any dialog opens, because a modal dialog holds up the code that opened it. A widget that
 * is not found is passed over quietly, so renaming one can drop views from the tour without an
 * error.
 */
#include "editor/tour/EditorTour.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QTabWidget>

#include "editor/windows/EditorFrame.h"

namespace {

// Chooses the entry of a drop-down as a user would, so that what the choice opens opens.
void Choose(QWidget& window, const QString& name, const QString& text) {
  auto* combo = window.findChild<QComboBox*>(name);
  if (combo == nullptr) return;
  const int index = combo->findText(text);
  if (index < 0) return;
  combo->setCurrentIndex(index);
  // Qt sends these two signals only when a user picks an entry, not when the index is set by code,
  // so they are sent by hand. Slots connected to them would not run otherwise.
  emit combo->activated(index);
  emit combo->textActivated(text);
}

}  // namespace

void TourEditor(EditorFrame& frame, const ui::TourVisit& visit) {
  ui::Settle();
  auto* tabs = frame.findChild<QTabWidget*>(QStringLiteral("editorTabs"));
  auto* orderPages = frame.findChild<QTabWidget*>(QStringLiteral("orderPages"));
  if (tabs == nullptr || orderPages == nullptr) return;
  for (int t = 0; t < tabs->count(); ++t) {
    tabs->setCurrentIndex(t);
    ui::Settle();
    // The tab that holds the order pages is not visited as a whole. The loop below visits it once
    // for each page instead.
    if (tabs->widget(t)->findChild<QTabWidget*>(QStringLiteral("orderPages")) == nullptr) {
      visit(tabs->tabText(t) + QStringLiteral(" Tab"), frame);
      continue;
    }
    for (int p = 0; p < orderPages->count(); ++p) {
      orderPages->setCurrentIndex(p);
      ui::Settle();
      visit(QStringLiteral("Orders Tab, ") + orderPages->tabText(p), frame);
    }
  }

  std::map<QString, ui::ModalTour::Step> steps;
  steps[QStringLiteral("MarketsDlg")] = [&visit](QDialog& dialog) {
    ui::ClickNamed(dialog, QStringLiteral("add"));  // a market's row, with its drop-downs
    ui::Settle();
    visit(dialog.windowTitle() + QStringLiteral(", a market added"), dialog);
  };
  steps[QStringLiteral("ribbonCustomize")] = [&visit](QDialog& dialog) {
    // The Quick Access Toolbar's page, with every command listed.
    auto* pages = dialog.findChild<QListWidget*>(QStringLiteral("pages"));
    if (pages == nullptr) return;
    pages->setCurrentRow(1);
    Choose(dialog, QStringLiteral("toolbarCommandGroups"), QStringLiteral("All Commands"));
    ui::Settle();
    visit(dialog.windowTitle() + QStringLiteral(", Quick Access Toolbar"), dialog);
  };
  // It stays in scope until the function ends, so it is in place for all the dialogs opened below.
  // The steps refer to `visit`, which lasts as long.
  ui::ModalTour modal(visit, std::move(steps));
  // The loop above left the last tab in front. The controls used next belong to the first tab.
  tabs->setCurrentIndex(0);
  ui::Settle();
  ui::ClickNamed(frame, QStringLiteral("markets"));
  Choose(frame, QStringLiteral("lhs_0"), QStringLiteral("Simple Mov Ave"));  // its inputs
  Choose(frame, QStringLiteral("rhs_0"), QStringLiteral("Constant"));
  tabs->setCurrentIndex(1);
  for (const char* page : {"longEntryPage", "longExitPage"}) {
    QWidget* shown = orderPages->findChild<QWidget*>(QLatin1String(page));
    if (shown == nullptr) continue;
    orderPages->setCurrentWidget(shown);
    ui::Settle();
    ui::ClickNamed(*shown, QStringLiteral("stopDetails"));
    ui::ClickNamed(*shown, QStringLiteral("targetDetails"));
    ui::ClickNamed(*shown, QStringLiteral("kindStop"));
    ui::ClickNamed(*shown, QStringLiteral("methodCalculated"));
    Choose(*shown, QStringLiteral("price1"), QStringLiteral("Simple Mov Ave"));  // the price's inputs
    ui::ClickNamed(*shown, QStringLiteral("kindMarket"));
  }
  // These go through the frame's own command path, so a command that is disabled would open
  // nothing here either.
  frame.RunCommand(editor_cmd::kAbout);
  frame.RunCommand(editor_cmd::kOptions);
}
