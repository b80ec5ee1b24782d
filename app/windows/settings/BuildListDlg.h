#pragma once
// The "Indicators" and "Order Types" pop-ups: a table of rows with Consider and
// Include marks that a click toggles.

#include "app/dialogs/BuildListModel.h"
#include "app/dialogs/ProjectAccess.h"
#include "app/windows/settings/SettingsPopup.h"

class ConsiderIncludeCtrl;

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
  // reset: the rows back in the model's order, as when the dialog opens.
  void Fill(bool reset);
  void ItemClicked(int item, int column);
  ProjectAccess project_;
  BuildListModel model_;
  ConsiderIncludeCtrl* list_;
};
