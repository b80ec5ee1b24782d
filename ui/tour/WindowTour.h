#pragma once
// What the window tours of both programs share: a tour opens each window as a
// user reaches it, at the size it opens at, hands it to a visitor (a test that
// looks for clipped texts, or the screenshot program) and closes it again.

#include <QString>
#include <functional>
#include <map>

class QDialog;
class QWidget;

namespace ui {

using TourVisit = std::function<void(const QString& name, QWidget& window)>;

// Gives every window the same face and size, so that text widths do not depend
// on the fonts a machine has: DejaVu Sans, 9 points, also for the faces the
// windows name themselves.
void UseTourFont();

// Lets pending layout, resize and paint events run, so sizes are final.
void Settle();

// Clicks the button with this object name under `window` when it is shown and enabled.
void ClickNamed(QWidget& window, const QString& name);

// While it lives, each dialog run through RunModal is shown at the size it
// opens at, visited under its caption (or its object name), handed to the
// step kept for its object name, which may open further dialogs, and closed
// with Cancel. Its end leaves no handler set.
class ModalTour {
 public:
  using Step = std::function<void(QDialog& dialog)>;
  ModalTour(TourVisit visit, std::map<QString, Step> steps);
  ~ModalTour();
  ModalTour(const ModalTour&) = delete;
  ModalTour& operator=(const ModalTour&) = delete;

 private:
  TourVisit visit_;
  std::map<QString, Step> steps_;
};

}  // namespace ui
