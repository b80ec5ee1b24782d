#pragma once
// "Build Symbols" / "Evaluation Symbols" (modal) over BuildSymbolsModel: the
// markets table, the date range and, for a build, the segment sliders.

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/dialogs/BuildSymbolsModel.h"
#include "app/dialogs/ProjectAccess.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QSlider;
namespace ui {
class FittedTable;
}

// The windows the markets table opens, which live elsewhere; a missing one
// leaves its button disabled.
struct SymbolDialogHooks {
  // The add-symbols dialog over a copy of the markets: the new list after OK
  // with at least one symbol picked.
  std::function<std::optional<GPMarkets>(const GPMarkets&)> addSymbols;
  // Symbol Properties on a market's symbol and the settings copy: true after
  // OK; settingsChanged when the settings copy is to be taken.
  std::function<bool(SymbolData& symbol, GPSettings& settings, bool& settingsChanged)> symbolProperties;
  // Set Properties for the named symbols, filled from the first of them.
  std::function<bool(const std::wstring& names, BuildSymbolsModel::SetAllChoice& choice)> setProperties;
  // Plot Symbol: a chart record in the project and its window.
  std::function<void(const MarketData& market)> plotSymbol;
  // View Data: the market's data between the dates (an unset date: no limit).
  std::function<void(const MarketData& market, const platform::DateTime& start, const platform::DateTime& end)>
      viewData;
};

class BuildSymSettingsDlg : public QDialog {
  Q_OBJECT
 public:
  BuildSymSettingsDlg(BuildSymbolsModel::Mode mode, ProjectAccess project, QWidget* parent = nullptr,
                      SymbolDialogHooks hooks = {});
  ~BuildSymSettingsDlg() override;

  const BuildSymbolsModel& Model() const { return *model_; }
  void accept() override;

 private:
  void FillRows();
  void ShowDates();
  void CellClicked(int row, int column);
  void CellEdited(int row, int column);
  void DeleteSelected();
  void AddSymbols();
  void ViewData();
  void PlotSymbol();
  void Properties();
  void SetAll();
  void ReloadAll();
  std::vector<int> SelectedRows() const;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:

  ProjectAccess project_;
  SymbolDialogHooks hooks_;
  std::unique_ptr<BuildSymbolsModel> model_;
  ui::FittedTable* grid_;
  QGroupBox* dates_;
  QDateEdit *start_, *end_, *trainingEnd_, *testEnd_;
  QSlider *training_, *test_, *validation_;
  QLabel *trainingText_, *testText_, *validationText_;
  QCheckBox* testFirst_;
  bool filling_ = false;
};
