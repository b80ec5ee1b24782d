#pragma once
// The Position Sizing tab: starting equity, the six sizing methods with their
// values, the minimum and maximum size, rounding and accumulated equity, each
// written into the code settings as soon as it is edited.

#include "editor/windows/tabs/EditorTab.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

class SizingTab : public EditorTab {
  Q_OBJECT

 public:
  SizingTab(EditorDocument& document, QWidget* parent = nullptr);
  void Refresh(int hint) override;

 private:
  QLineEdit* Edit(const char* name);
  void Changed(bool changed);

  QRadioButton* methods_[6] = {};
  QLineEdit* values_[6] = {};
  QLineEdit* fixedSize_ = nullptr;
  QLineEdit* minSize_ = nullptr;
  QLineEdit* maxSize_ = nullptr;
  QLineEdit* roundStep_ = nullptr;
  QCheckBox* round_ = nullptr;
  QCheckBox* accumulate_ = nullptr;
};
