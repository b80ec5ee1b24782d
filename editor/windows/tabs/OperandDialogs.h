#pragma once
// The two small dialogs of the Conditions tab: the inputs of an indicator operand
// ("Indicator: Select Inputs...") and the value of a constant ("Constant Value").

#include <QDialog>

#include "editor/conditions/OperandInputs.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class OperandInputsDialog : public QDialog {
  Q_OBJECT

 public:
  OperandInputsDialog(OperandInputs& inputs, QWidget* parent = nullptr);

 private:
  OperandInputs& inputs_;
};

class ConstantValueDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ConstantValueDialog(double value, QWidget* parent = nullptr);
  double value() const { return value_; }

 private:
  double value_;
};

// The Markets dialog: the build markets' copy edited in a grid.
class GPMarkets;
class MarketsTable;
namespace ui {
class FittedTable;
}

class MarketsDialog : public QDialog {
  Q_OBJECT

 public:
  MarketsDialog(GPMarkets& markets, QWidget* parent = nullptr);
  ~MarketsDialog() override;

  void FillGrid();
  void DeleteSelectedRows();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FillRow(int row);
  void FillBarSize(int row);

  std::unique_ptr<MarketsTable> table_;
  ui::FittedTable* grid_ = nullptr;
};
