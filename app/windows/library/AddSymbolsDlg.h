#pragma once
// "Select Symbols" (modal) over AddSymbolsModel: the library's symbols in a grid;
// "Add to Market Symbols" (or a double click) appends the selected rows.

#include <QDialog>

#include "app/dialogs/AddSymbolsModel.h"

namespace ui {
class FittedTable;
}

class AddSymbolsDlg : public QDialog {
  Q_OBJECT
 public:
  AddSymbolsDlg(const SymbolLib& library, const GPMarkets& markets, QWidget* parent = nullptr);

  const AddSymbolsModel& Model() const { return model_; }
  void accept() override;

 private:
  AddSymbolsModel model_;
  ui::FittedTable* grid_;
};
