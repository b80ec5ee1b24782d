#pragma once
// The About box: the program's name, version, processor count and installed memory.

#include <QDialog>

class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AboutDialog(QWidget* parent = nullptr);
};
