#include "ui/DockPane.h"

namespace ui {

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

}  // namespace ui
