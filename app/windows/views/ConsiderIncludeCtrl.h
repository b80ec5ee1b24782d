#pragma once
// The Consider/Include list of the Indicators and Order Types dialogs: rows of
// item number, name and the "X" marks, unavailable items in grey, the marks in
// bold and their palette colours; a heading click sorts. The owner keeps the
// items, toggles the marks on clicks and hands them back with SetItems.

#include "app/views/ConsiderIncludeList.h"
#include "ui/FittedTable.h"

class ConsiderIncludeCtrl : public ui::FittedTable {
  Q_OBJECT

 public:
  ConsiderIncludeCtrl(const QString& nameHeading, bool includeColumn, QWidget* parent = nullptr);

  // Rebuilds the rows; reset when the dialog opens, otherwise the sort and the
  // scroll position stay.
  void SetItems(std::vector<ConsiderIncludeItem> items, bool reset);
  const ConsiderIncludeList& List() const { return list_; }

 signals:
  // A click in a row's cell, with the item shown there.
  void itemCellClicked(int item, int column);

 private:
  void Fill();
  void FitColumns();

  ConsiderIncludeList list_;
  QString nameHeading_;
  bool includeColumn_;
  QFont markFont_;
};
