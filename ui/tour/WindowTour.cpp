/*
 * Walks through dialogs without a user. ModalTour installs a handler that shows, settles, visits
 * and hides each dialog it is given, running the matching step before hiding. A step that opens
 * another dialog through RunModal reenters the handler while the outer dialog is still shown.
 */
#include "ui/tour/WindowTour.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QWidget>

#include "ui/ModalRun.h"

namespace ui {

void UseTourFont() {
  QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
  // The faces the windows name for themselves, whatever stands in for them on a machine.
  for (const char* face : {"Helvetica", "Arial", "Segoe UI"})
    QFont::insertSubstitution(QLatin1String(face), QStringLiteral("DejaVu Sans"));
}

void Settle() {
  // Handling one event can post others, hence several rounds.
  for (int i = 0; i < 3; ++i) {
    QApplication::sendPostedEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // windows closed by deleteLater
    QApplication::processEvents();
  }
}

void ClickNamed(QWidget& window, const QString& name) {
  auto* button = window.findChild<QAbstractButton*>(name);
  if (button != nullptr && button->isVisible() && button->isEnabled()) button->click();
}

ModalTour::ModalTour(TourVisit visit, std::map<QString, Step> steps)
    : visit_(std::move(visit)), steps_(std::move(steps)) {
  // The handler holds `this`, so the object cannot be copied and its destructor must clear the
  // handler.
  SetModalHandler([this](QDialog& dialog) {
    dialog.show();
    Settle();
    const QString title = dialog.windowTitle();
    // The visit comes before the step, so the visitor sees the dialog as it opened.
    visit_(title.isEmpty() ? dialog.objectName() : title, dialog);
    const auto step = steps_.find(dialog.objectName());
    if (step != steps_.end()) step->second(dialog);
    dialog.hide();
    return static_cast<int>(QDialog::Rejected);
  });
}

ModalTour::~ModalTour() { SetModalHandler(nullptr); }

}  // namespace ui
