#pragma once
// "Data File Folders" (modal) over DataFoldersModel: the folders searched for
// data files, in search order, with Add Folder, Delete Folder, Move Up, Move Dn.

#include <QDialog>

#include "app/dialogs/DataFoldersModel.h"

class QListWidget;

class DataFoldersDlg : public QDialog {
  Q_OBJECT
 public:
  explicit DataFoldersDlg(std::vector<std::wstring> folders, QWidget* parent = nullptr);
  const DataFoldersModel& Model() const { return model_; }

 private:
  void FillList();

  DataFoldersModel model_;
  QListWidget* list_;
};
