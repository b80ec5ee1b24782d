#pragma once
// The small "Select column label" dialog that opens beside a clicked column
// heading and offers the labels the column may take.

#include <QDialog>
#include <QPoint>
#include <QStringList>

class QListWidget;

class DataLabels : public QDialog {
  Q_OBJECT

 public:
  DataLabels(const QStringList& labels, const QPoint& topLeft, QWidget* parent = nullptr);
  // The list selection when applied; -1 when nothing was selected.
  int selected() const { return selected_; }

 private:
  QListWidget* list_;
  int selected_ = -1;
};
