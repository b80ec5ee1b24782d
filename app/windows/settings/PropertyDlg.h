#pragma once
// "Project Properties" (modal) over ProjectPropertiesModel: the file's facts and
// the project notes. Closing with edited notes asks whether to keep them.

#include <QDialog>
#include <functional>
#include <string>

#include "app/dialogs/ProjectPropertiesModel.h"

class QPlainTextEdit;

class PropertyDlg : public QDialog {
  Q_OBJECT
 public:
  PropertyDlg(const ProjectPropertiesModel& model, std::wstring& projectNotes, std::function<void()> markModified,
              QWidget* parent = nullptr);
  void accept() override;
  void reject() override;

 private:
  void StoreNotes();
  ProjectPropertiesModel model_;
  std::wstring& notes_;
  std::function<void()> markModified_;
  QPlainTextEdit* notesEdit_;
};
