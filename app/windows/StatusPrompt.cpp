#include "app/windows/StatusPrompt.h"

#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusTipEvent>
#include <QTimer>

#include "app/frame/RibbonLayout.h"
#include "ui/RibbonBar.h"
#include "ui/WideText.h"

namespace {

constexpr int kPromptMs = 4000;

}  // namespace

StatusPrompt::StatusPrompt(QMainWindow* window, QLabel* area, ui::RibbonBar* ribbon)
    : QObject(window), area_(area), clear_(new QTimer(this)) {
  setObjectName(QStringLiteral("statusPrompt"));
  clear_->setObjectName(QStringLiteral("timer4"));
  clear_->setSingleShot(true);
  connect(clear_, &QTimer::timeout, this, [this] {
    if (area_ != nullptr) area_->clear();
  });
  // A ribbon element's tip is its tooltip (title and description); the status
  // bar shows the description alone.
  if (ribbon != nullptr)
    for (int id : ribbon->commandIds())
      if (QWidget* element = ribbon->element(id)) {
        const std::wstring prompt = ribbon::PromptOf(id).description;
        if (!prompt.empty()) element->setStatusTip(ui::Q(prompt));
      }
  window->installEventFilter(this);
}

bool StatusPrompt::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::StatusTip) return QObject::eventFilter(watched, event);
  // Every tip, the empty one of a closed menu too, takes the area and restarts the clock.
  if (area_ != nullptr) area_->setText(static_cast<QStatusTipEvent*>(event)->tip());
  clear_->start(kPromptMs);
  return true;
}
