#include "ui/HelpButton.h"

#include <QStyle>
#include <QToolButton>

#include "platform/UserPrompts.h"

namespace ui {

QToolButton* MakeHelpButton(QWidget* parent, const QString& tooltip, std::wstring topic) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QStringLiteral("help"));
  button->setIcon(button->style()->standardIcon(QStyle::SP_DialogHelpButton));
  button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  button->setAutoRaise(true);
  button->setToolTip(tooltip);
  QObject::connect(button, &QToolButton::clicked, button, [topic = std::move(topic)] { platform::OpenHelpTopic(topic); });
  return button;
}

}  // namespace ui
