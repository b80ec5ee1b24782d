#pragma once
// "Select Deep Neural Network (DNN) for Inclusion in Strategies" (modal) over
// DnnSelectModel: the saved networks of a folder in a sortable grid. "Select DNN"
// stays disabled until a row is selected.

#include <QDialog>

#include "app/dialogs/DnnSelectModel.h"

class QLineEdit;
class QPushButton;
namespace ui {
class FittedTable;
}

class DnnSelectDlg : public QDialog {
  Q_OBJECT
 public:
  DnnSelectDlg(const std::wstring& selectedPath, const std::wstring& folder, QWidget* parent = nullptr);

  const DnnSelectModel& Model() const { return model_; }
  void accept() override;

 private:
  void FillGrid();

  DnnSelectModel model_;
  ui::FittedTable* grid_;
  QLineEdit* folder_;
  QPushButton* select_;
};
