#pragma once
// The standard pictures of both programs come from a freedesktop icon theme:
// the desktop's own, or Debian's Adwaita when the desktop names none (as on a
// bare X server or Qt's offscreen platform). A command the theme has no
// picture for keeps its lettered square.

#include <QIcon>
#include <QString>

namespace ui {

// Chooses the theme; the first ThemeIcon does it when no one did before.
void UseIconTheme();

// The theme's picture of a freedesktop icon name; null when the theme has none.
QIcon ThemeIcon(const QString& name);

}  // namespace ui
