#pragma once
// The "Indicators" and "Order Types" pop-ups: a table of rows with Consider and
// Include marks that a click toggles.

#include "app/dialogs/BuildListModel.h"
#include "app/dialogs/ProjectAccess.h"
#include "app/windows/settings/SettingsPopup.h"

class QTableWidget;

class BuildListDlg : public SettingsPopup {
  Q_OBJECT
 public:
  enum Kind { kIndicators, kOrderTypes };
  // Opening the indicators refreshes the project's custom indicators from its
  // build markets, which stays even when the dialog is cancelled.
  BuildListDlg(Kind kind, ProjectAccess project, QWidget* parent = nullptr);

  const BuildListModel& Model() const { return model_; }

 protected:
  bool Store() override;

 private:
  void Fill();
  void CellClicked(int row, int column);
  ProjectAccess project_;
  BuildListModel model_;
  QTableWidget* table_;
};
