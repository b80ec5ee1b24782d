#pragma once
// "Build Symbols" / "Evaluation Symbols" (modal) over BuildSymbolsModel: the
// markets table, the date range and, for a build, the segment sliders.

#include <QDialog>
#include <memory>

#include "app/dialogs/BuildSymbolsModel.h"
#include "app/dialogs/ProjectAccess.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QSlider;
class QTableWidget;

class BuildSymSettingsDlg : public QDialog {
  Q_OBJECT
 public:
  BuildSymSettingsDlg(BuildSymbolsModel::Mode mode, ProjectAccess project, QWidget* parent = nullptr);
  ~BuildSymSettingsDlg() override;

  const BuildSymbolsModel& Model() const { return *model_; }
  void accept() override;

 private:
  void FillRows();
  void ShowDates();
  void CellClicked(int row, int column);
  void CellEdited(int row, int column);
  void DeleteSelected();

  ProjectAccess project_;
  std::unique_ptr<BuildSymbolsModel> model_;
  QTableWidget* grid_;
  QGroupBox* dates_;
  QDateEdit *start_, *end_, *trainingEnd_, *testEnd_;
  QSlider *training_, *test_, *validation_;
  QLabel *trainingText_, *testText_, *validationText_;
  QCheckBox* testFirst_;
  bool filling_ = false;
};
