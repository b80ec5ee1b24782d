#pragma once
// The frame of every build-settings dialog: a Help button that shows only its
// icon and opens the dialog's help topic, OK and Cancel, the checks of the edit
// boxes with their prompts, and the showing as a pop-up below a ribbon button.
// Only OK writes: a dialog's Store reads the boxes (stopping at the first that
// fails, after its prompt) and writes back what changed.

#include <QDialog>
#include <QString>
#include <climits>
#include <functional>
#include <string>

class QBoxLayout;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class SettingsPopup : public QDialog {
  Q_OBJECT

 public:
  SettingsPopup(int templateId, const QString& helpTopic, const QString& helpTip, QWidget* parent = nullptr);

  // Shows the dialog without a frame just below `anchor`, not modal.
  void ShowBelow(QWidget* anchor);
  void accept() override;

 protected:
  // Reads the boxes and writes back; false keeps the dialog open.
  virtual bool Store() = 0;

  // The help, OK and Cancel row; called last by each dialog's constructor.
  void AddButtonRow(QBoxLayout* layout, int helpId);

  // Children named "<kind>_<id>", as tests find them.
  QCheckBox* Check(int id, const QString& text);
  QLineEdit* Edit(int id, int width = 60);
  QPushButton* Button(int id, const QString& text);

  // The exchange of a box; false after its prompt (shown once, focus to the box).
  bool ReadInt(QLineEdit* edit, int& value, int min = INT_MIN, int max = INT_MAX);
  bool ReadReal(QLineEdit* edit, double& value);
  static void SetInt(QLineEdit* edit, int value);

 private:
  bool Refused(QLineEdit* edit, const std::wstring& prompt);
};

// The arrows beside an edit box: each click gives +1 or -1 to `step`.
QWidget* MakeArrows(QWidget* parent, int id, std::function<void(int step)> step);
