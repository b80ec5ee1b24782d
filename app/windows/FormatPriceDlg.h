#pragma once
// The Data File Format dialog: the symbol's data file in a grid, whose column
// headings the user clicks to say what each column holds, with the delimiters,
// custom indicators, date and number format and saved file formats beside it.
// The symbol record is written only on an OK whose values all pass.

#include <QDialog>
#include <functional>

#include "data/FormatPriceModel.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
namespace ui {
class VirtualGrid;
}

class FormatPriceDlg : public QDialog {
  Q_OBJECT

 public:
  FormatPriceDlg(SymbolData& target, const SymbolData* initial, bool autoDetect, QWidget* parent = nullptr);

  FormatPriceModel& model() { return model_; }
  void accept() override;

  // Opens the column-label dialog and gives the chosen position, or -1 on Cancel.
  // Tests replace it.
  using LabelChooser = std::function<int(const QStringList& labels, const QPoint& at)>;
  void setLabelChooser(LabelChooser chooser) { chooseLabel_ = std::move(chooser); }

 private:
  // Controls to the model in the exchange order; false when Max Look-back Length or
  // Number of Inputs does not pass (the controls after it are then not read).
  bool ReadControls();
  void WriteControls();
  void FillDataGrid();
  void FillIndicatorGrid();
  void RefreshHeadings();
  void ColumnClicked(int section);

  FormatPriceModel model_;
  LabelChooser chooseLabel_;

  ui::VirtualGrid* dataGrid_;
  ui::VirtualGrid* indicatorGrid_;
  QComboBox* saved_;
  QCheckBox* comma_;
  QCheckBox* semicolon_;
  QCheckBox* tab_;
  QCheckBox* space_;
  QCheckBox* sumTickVolumes_;
  QGroupBox* indicatorGroup_;
  QLineEdit* code_;
  QLabel* codeRefused_;
  QComboBox* returnType_;
  QLineEdit* min_;
  QLineEdit* max_;
  QLineEdit* lookback_;
  QLineEdit* inputs_;
};
