#pragma once
// The order dialogs: the inputs of one price node ("Indicator: Select Inputs...")
// and the stop and target details with their three pricing methods.

#include <QDialog>

#include "editor/orders/StopTargetDetails.h"

class PriceFormulaRow;
class QButtonGroup;
class QLabel;
class QLineEdit;

class PriceInputsDialog : public QDialog {
  Q_OBJECT

 public:
  PriceInputsDialog(PriceNodeInputs& inputs, QWidget* parent = nullptr);

 private:
  PriceNodeInputs& inputs_;
};

// Runs the price-inputs dialog for the order pages: true after OK.
bool AskPriceInputs(PriceNodeInputs& inputs, QWidget* parent);

class StopTargetDialog : public QDialog {
  Q_OBJECT

 public:
  StopTargetDialog(StopTargetDetails& details, QWidget* parent = nullptr);

 private:
  void Show();

  StopTargetDetails& details_;
  QButtonGroup* methods_ = nullptr;
  QLineEdit* amount_ = nullptr;
  QLineEdit* percent_ = nullptr;
  PriceFormulaRow* formula_ = nullptr;
  QLabel* preview_ = nullptr;
};
