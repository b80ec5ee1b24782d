#include "ui/DockPane.h"

#include <QChildEvent>
#include <QMainWindow>
#include <QTabBar>

namespace ui {

namespace {

void ShowWhole(QTabBar* tabs) {
  tabs->setElideMode(Qt::ElideNone);
  tabs->setUsesScrollButtons(false);
}

// The main window makes the tab bars of its pane groups as it needs them and
// sets them to cut captions short; each is put right when it is first shown.
class WholeCaptions : public QObject {
 public:
  explicit WholeCaptions(QMainWindow* window) : QObject(window) { window->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ChildPolished)
      if (auto* tabs = qobject_cast<QTabBar*>(static_cast<QChildEvent*>(event)->child())) ShowWhole(tabs);
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

QDockWidget* MakeDockPane(int id, const QString& caption, QWidget* content, QWidget* parent) {
  auto* pane = new QDockWidget(caption, parent);
  pane->setObjectName(QStringLiteral("pane_%1").arg(id));
  pane->setProperty("commandId", id);
  pane->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                    QDockWidget::DockWidgetFloatable);
  pane->setAllowedAreas(Qt::AllDockWidgetAreas);
  pane->setWidget(content);
  return pane;
}

QDockWidget* FindDockPane(const QWidget* window, int id) {
  return window->findChild<QDockWidget*>(QStringLiteral("pane_%1").arg(id));
}

void KeepPaneCaptionsWhole(QMainWindow* window) {
  for (QTabBar* tabs : window->findChildren<QTabBar*>(QString(), Qt::FindDirectChildrenOnly)) ShowWhole(tabs);
  new WholeCaptions(window);
}

}  // namespace ui
