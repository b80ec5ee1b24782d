#pragma once
// The Options tab: the thirteen strategy logic options as a two-column property
// list, and the strategy's network (inputs chosen among the Conditions table's
// variables, hidden nodes, look-back and the weight commands).

#include <memory>

#include "editor/windows/tabs/EditorTab.h"

class NetworkSettings;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTableWidget;
namespace ui {
class ListBox;
}

class OptionsTab : public EditorTab {
  Q_OBJECT

 public:
  OptionsTab(EditorDocument& document, QWidget* parent = nullptr);
  ~OptionsTab() override;
  void Refresh(int hint) override;

  void AddInputs();
  void RemoveInputs();

 private:
  void BuildLogicList();
  void EnableDependents();
  void FillVariableLists();
  void ShowNetworkValues();
  void WeightCommand(void (NetworkSettings::*command)());
  void Stored(bool changed);

  std::unique_ptr<NetworkSettings> network_;
  QTableWidget* options_ = nullptr;
  QLabel* description_ = nullptr;
  QCheckBox* include_ = nullptr;
  QLineEdit* hidden_ = nullptr;
  QLineEdit* lookback_ = nullptr;
  QLineEdit* setAll_ = nullptr;
  ui::ListBox* available_ = nullptr;
  ui::ListBox* inputs_ = nullptr;
  bool filling_ = false;
};
