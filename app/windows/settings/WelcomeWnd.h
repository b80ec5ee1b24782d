#pragma once
// "Welcome to Quenlor Varkel" (modeless): the three example projects, the
// quick-start help topic, a random tip and the "Don't display this screen at
// startup." check box.

#include <QWidget>
#include <functional>

#include "app/dialogs/WelcomeModel.h"

class QCheckBox;
class QPlainTextEdit;

class WelcomeWnd : public QWidget {
  Q_OBJECT
 public:
  // `openExample` opens an example project by its path (offering the open-file
  // dialog when it fails) and tells whether a project was opened; `flagChanged`
  // stores the check box at once.
  WelcomeWnd(int dontShowFlag, std::function<bool(const std::wstring& path, const std::wstring& fileName)> openExample,
             std::function<void(int flag)> flagChanged, QWidget* parent = nullptr);

  QString Text() const;
  void ShowNextTip();

 signals:
  void closeRequested(int how);  // 1: Close, 2: Esc

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPlainTextEdit* text_;
  QCheckBox* dontShow_;
};
