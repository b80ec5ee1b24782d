/*
 * Provides the shared frame and input checks of the settings pop-ups. A derived constructor makes
 * its boxes with Check, Edit and Button and finishes with AddButtonRow; OK then runs accept, which
 * closes the dialog only if the derived Store succeeds. ReadInt and ReadReal let a Store fetch
 * numbers, and both leave a bad entry to Refused, which prompts and puts the focus back.
 * MakeArrows stands apart and only reports clicks to its callback.
 */
#include "app/windows/settings/SettingsPopup.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <climits>

#include "app/dialogs/FieldCheck.h"
#include "platform/UserPrompts.h"
#include "ui/HelpButton.h"

SettingsPopup::SettingsPopup(int templateId, const QString& helpTopic, const QString& helpTip, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("dialog_%1").arg(templateId));
  // AddButtonRow reads these two properties back, so they must be set before it runs.
  setProperty("helpTopic", helpTopic);
  setProperty("helpTip", helpTip);
  // Closing only hides the dialog; whoever opens it arranges the deletion, as SettingsPopupHost
  // does through the finished signal.
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void SettingsPopup::AddButtonRow(QBoxLayout* layout, int helpId) {
  auto* row = new QHBoxLayout;
  auto* help =
      ui::MakeHelpButton(this, property("helpTip").toString(), property("helpTopic").toString().toStdWString());
  help->setObjectName(QStringLiteral("button_%1").arg(helpId));
  row->addWidget(help);
  row->addStretch();
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("button_ok"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("button_cancel"));
  connect(ok, &QPushButton::clicked, this, &SettingsPopup::accept);
  connect(cancel, &QPushButton::clicked, this, &SettingsPopup::reject);
  row->addWidget(ok);
  row->addWidget(cancel);
  layout->addLayout(row);
}

void SettingsPopup::ShowBelow(QWidget* anchor) {
  // Changing the window flags hides a visible widget, so this comes before show(). adjustSize()
  // must come early too, because the position below depends on the final width and height.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  adjustSize();
  if (anchor != nullptr) {
    QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height()));
    if (const QScreen* screen = anchor->screen()) {
      const QRect area = screen->availableGeometry();
      // Keeps the right and bottom edges on the screen. With area.right() at 1919 and a width of
      // 300, an anchor at x 1700 gives min(1700, 1619) = 1619.
      at.setX(std::min(at.x(), area.right() - width()));
      at.setY(std::min(at.y(), area.bottom() - height()));
    }
    move(at);
  }
  show();
  raise();
  activateWindow();
}

void SettingsPopup::accept() {
  if (Store()) QDialog::accept();
}

QCheckBox* SettingsPopup::Check(int id, const QString& text) {
  auto* box = new QCheckBox(text, this);
  box->setObjectName(QStringLiteral("check_%1").arg(id));
  return box;
}

QLineEdit* SettingsPopup::Edit(int id, int width) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QStringLiteral("edit_%1").arg(id));
  edit->setMaximumWidth(width);
  return edit;
}

QPushButton* SettingsPopup::Button(int id, const QString& text) {
  auto* button = new QPushButton(text, this);
  button->setObjectName(QStringLiteral("button_%1").arg(id));
  return button;
}

// An empty prompt means the check passed. Otherwise the text is selected, so that typing replaces
// the bad entry, and true makes the calling reader fail.
bool SettingsPopup::Refused(QLineEdit* edit, const std::wstring& prompt) {
  if (prompt.empty()) return false;
  platform::ShowMessageBox(QCoreApplication::applicationName().toStdWString(), prompt, platform::kMbOk,
                           platform::kMbIconExclamation);
  edit->setFocus();
  edit->selectAll();
  return true;
}

bool SettingsPopup::ReadInt(QLineEdit* edit, int& value, int min, int max) {
  return !Refused(edit, CheckInteger(edit->text().toStdWString(), value, min, max));
}

bool SettingsPopup::ReadReal(QLineEdit* edit, double& value) {
  return !Refused(edit, CheckNumber(edit->text().toStdWString(), value));
}

void SettingsPopup::SetInt(QLineEdit* edit, int value) { edit->setText(QString::number(value)); }

QWidget* MakeArrows(QWidget* parent, int id, std::function<void(int step)> step) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("spin_%1").arg(id));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* up = new QToolButton(box);
  up->setObjectName(QStringLiteral("spin_%1_up").arg(id));
  up->setArrowType(Qt::UpArrow);
  auto* down = new QToolButton(box);
  down->setObjectName(QStringLiteral("spin_%1_down").arg(id));
  down->setArrowType(Qt::DownArrow);
  up->setAutoRepeat(true);
  down->setAutoRepeat(true);
  up->setFixedSize(16, 11);
  down->setFixedSize(16, 11);
  layout->addWidget(up);
  layout->addWidget(down);
  // `box` is the context object, so the connections end with it; each lambda holds its own copy of
  // `step`.
  QObject::connect(up, &QToolButton::clicked, box, [step] { step(1); });
  QObject::connect(down, &QToolButton::clicked, box, [step] { step(-1); });
  return box;
}
