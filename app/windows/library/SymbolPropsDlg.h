#pragma once
// "Symbol Properties" (modal) over SymbolPropsModel: the symbol in a property
// list with "Reload", "Data File Format..." and "View Data...". A new symbol
// opens the data-file format dialog at once; cancelling it cancels the dialog.

#include <QDialog>
#include <functional>

#include "app/dialogs/SymbolPropsModel.h"
#include "data/GPPrices.h"

namespace ui {
class PropertyList;
}

class SymbolPropsDlg : public QDialog {
  Q_OBJECT
 public:
  SymbolPropsDlg(const SymbolData& symbol, const GPSettings& settings, bool newSymbol, QWidget* parent = nullptr);

  SymbolPropsModel& Model() { return model_; }
  ui::PropertyList* List() const { return list_; }

  // The data-file format dialog on the record; true on OK. Tests replace it.
  using FormatRunner = std::function<bool(SymbolData& symbol, bool newSymbol)>;
  void SetFormatRunner(FormatRunner runner) { runFormat_ = std::move(runner); }
  // Loads prices into the View Data window, showing it first.
  void SetViewData(std::function<void(const GPPrices*)> viewData) { viewData_ = std::move(viewData); }

  void OnDataFileFormat();
  void OnReload();
  void OnViewData();

 private:
  void Refill();
  void PropertyChanged(int id, const QString& value);

  SymbolPropsModel model_;
  ui::PropertyList* list_;
  FormatRunner runFormat_;
  std::function<void(const GPPrices*)> viewData_;
};

// Runs Symbol Properties modally on the record and settings; on OK both take the
// dialog's copies (the settings only when it changed them) and true is returned.
bool EditSymbolProperties(QWidget* parent, SymbolData& symbol, GPSettings& settings, bool newSymbol,
                          bool& settingsChanged);
