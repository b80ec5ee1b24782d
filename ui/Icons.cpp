#include "ui/Icons.h"

#include <QStandardPaths>
#include <QStringList>

namespace ui {

namespace {
// A name every complete freedesktop theme carries.
const char* const kProbe = "document-open";
}  // namespace

void UseIconTheme() {
  if (!QIcon::themeName().isEmpty() && QIcon::hasThemeIcon(QLatin1String(kProbe))) return;
  // Platforms without a desktop look only among the resources: add the
  // freedesktop folders (~/.local/share/icons, /usr/share/icons, ...).
  QStringList paths = QIcon::themeSearchPaths();
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
    if (!paths.contains(data + QStringLiteral("/icons"))) paths << data + QStringLiteral("/icons");
  QIcon::setThemeSearchPaths(paths);
  const QString previous = QIcon::themeName();
  QIcon::setThemeName(QStringLiteral("Adwaita"));
  if (!QIcon::hasThemeIcon(QLatin1String(kProbe))) QIcon::setThemeName(previous);
}

QIcon ThemeIcon(const QString& name) {
  static const bool chosen = (UseIconTheme(), true);  // also for windows made without the programs' start
  (void)chosen;
  if (name.isEmpty() || !QIcon::hasThemeIcon(name)) return {};
  return QIcon::fromTheme(name);
}

}  // namespace ui
