/*
 * Builds a tool button that shows the theme's help picture, or the style's standard one when the
 * theme has none.
 */
#include "ui/HelpButton.h"

#include <QStyle>
#include <QToolButton>

#include "platform/UserPrompts.h"
#include "ui/Icons.h"

namespace ui {

QToolButton* MakeHelpButton(QWidget* parent, const QString& tooltip, std::wstring topic) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QStringLiteral("help"));
  const QIcon themed = ThemeIcon(QStringLiteral("help-browser"));
  button->setIcon(themed.isNull() ? button->style()->standardIcon(QStyle::SP_DialogHelpButton) : themed);
  button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  button->setAutoRaise(true);
  button->setToolTip(tooltip);
  // The lambda owns the topic text, so it stays valid for as long as the button can be clicked.
  QObject::connect(button, &QToolButton::clicked, button, [topic = std::move(topic)] { platform::OpenHelpTopic(topic); });
  return button;
}

}  // namespace ui
