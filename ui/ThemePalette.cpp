/*
 * Maps the colours of a theme's look to Qt's palette roles and derives the bevel shades and the
 * disabled text from them. Roles are first set for all colour groups, then the disabled group is
 * overridden.
 */
#include "ui/ThemePalette.h"

QColor ToQColor(Colour colour) { return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)); }

QPalette MakeQtPalette(const ThemeLook& look) {
  QPalette p;
  const QColor face = ToQColor(look.face);
  const QColor text = ToQColor(look.text);
  p.setColor(QPalette::Window, face);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, ToQColor(look.window));
  p.setColor(QPalette::AlternateBase, ToQColor(look.highlightFace));
  p.setColor(QPalette::Text, ToQColor(look.windowText));
  p.setColor(QPalette::Button, face);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::Highlight, ToQColor(look.accent));
  p.setColor(QPalette::HighlightedText, ToQColor(look.accentText));
  p.setColor(QPalette::ToolTipBase, ToQColor(look.window));
  p.setColor(QPalette::ToolTipText, ToQColor(look.windowText));
  p.setColor(QPalette::Mid, ToQColor(look.grid));
  // The factors are percentages of brightness: darker(130) divides it by 1.3, so 130 becomes 100,
  // and lighter(115) multiplies it by 1.15, so 200 becomes 230. Midlight thus lies between the
  // face and Light.
  p.setColor(QPalette::Dark, ToQColor(look.grid).darker(130));
  p.setColor(QPalette::Light, face.lighter(115));
  p.setColor(QPalette::Midlight, face.lighter(108));
  p.setColor(QPalette::Shadow, ToQColor(look.grid).darker(180));
  p.setColor(QPalette::PlaceholderText, ToQColor(look.grid));
  const QColor disabled = look.dark ? text.darker(180) : QColor(160, 160, 160);
  // This must follow the calls above, since setColor without a group also writes the disabled one.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, disabled);
  return p;
}
