#pragma once
// The Data Format dialog: how one symbol's file writes dates, times and numbers,
// either by a locale or by a custom format, with examples of each and the formats
// saved before. The caller's three values change only on OK.

#include <QDialog>
#include <cstdint>

#include "data/DataFormatEditor.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class DataFormatDlg : public QDialog {
  Q_OBJECT

 public:
  DataFormatDlg(DataFormat& format, std::int32_t& useLocale, std::int32_t& localeId, QWidget* parent = nullptr);

  void accept() override;

 private:
  // Controls to the working copy, in the exchange order; false when a year box
  // does not hold an integer (the fields after it are then not read).
  bool ReadControls();
  void WriteControls();
  void ShowExamples();
  void FormatChanged();
  void YearChanged();

  DataFormat& format_;
  std::int32_t& useLocale_;
  std::int32_t& localeId_;
  DataFormatEditor editor_;
  std::vector<std::int32_t> localeIds_;

  QRadioButton* useLocaleRadio_;
  QRadioButton* useCustomRadio_;
  QComboBox* locales_;
  QComboBox* saved_;
  QLabel* dateLabel_;
  QLabel* timeLabel_;
  QLabel* numberLabel_;
  QCheckBox* twoDigitYear_;
  QLineEdit* yearStart_;
  QLineEdit* yearEnd_;
  QComboBox* dateSeparator_;
  QLineEdit* customDateSeparator_;
  QComboBox* dateOrder_;
  QCheckBox* noTimeSeparator_;
  QComboBox* timeDigits_;
  QComboBox* clock_;
  QComboBox* amSymbol_;
  QLineEdit* customAm_;
  QComboBox* pmSymbol_;
  QLineEdit* customPm_;
  QComboBox* decimalSymbol_;
  QLineEdit* customDecimal_;
  QComboBox* negativeSymbol_;
  QLineEdit* customNegative_;
};
