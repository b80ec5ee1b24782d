/*
 * Lets the user edit a copy of the given values, which the caller reads back through Values()
 * after acceptance.
 */
#pragma once
// "Set Properties" (modal) over SetSymPropsModel.

#include <QDialog>

#include "app/dialogs/SetSymPropsModel.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class SetSymPropsDlg : public QDialog {
  Q_OBJECT
 public:
  explicit SetSymPropsDlg(const SetSymPropsModel& values, QWidget* parent = nullptr);
  const SetSymPropsModel& Values() const { return model_; }
  // Overridden so that a bad number keeps the dialog open.
  void accept() override;

 private:
  SetSymPropsModel model_;
  QComboBox* barType_;
  QLineEdit *barSize_, *costs_;
  QCheckBox *primary_, *setBarType_, *setBarSize_, *setCosts_;
};
