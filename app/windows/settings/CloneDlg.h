#pragma once
// "Clone Settings" (modal) over CloneModel; the caller fills it and reads Result().

#include <QDialog>

#include "app/dialogs/CloneModel.h"

class QButtonGroup;
class QLineEdit;

class CloneDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CloneDlg(const CloneSettings& settings, QWidget* parent = nullptr);
  CloneSettings Result() const { return model_.Result(); }
  void accept() override;

 private:
  CloneModel model_;
  QLineEdit* copies_;
  QButtonGroup *exact_, *mutation_, *replacement_;
};
