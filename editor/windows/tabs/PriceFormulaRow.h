#pragma once
// The calculated price as the entry pages and the stop and target details lay it
// out: Price 1, the sign, the constant X, "X  (", then on a second line the Abs
// box, Price 2, "-", Price 3, ")", each price and the constant named above it and
// each price with a "..." button for its inputs. The row only shows and reports;
// the page or dialog behind it keeps the order.

#include <QWidget>
#include <cstdint>
#include <vector>

#include "rules/GPNode.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class PriceFormulaRow : public QWidget {
  Q_OBJECT

 public:
  // `constantName` names the X edit ("x" on the entry pages, "constant" in the details).
  PriceFormulaRow(const QString& constantName, QWidget* parent);

  // The node types each price combo offers (exit lists start with "Entry Price").
  void FillPrices(const std::vector<GPNodeType> types[3], bool exit);
  // X is left alone while the user types in it.
  void Show(const std::int32_t positions[3], const std::wstring& sign, const std::wstring& constant, bool abs);

 signals:
  void priceChosen(int price, int position);
  void priceInputsAsked(int price);
  void constantEdited(const QString& text);
  void absClicked(bool on);

 private:
  QComboBox* prices_[3] = {};
  QLabel* sign_ = nullptr;
  QLineEdit* constant_ = nullptr;
  QCheckBox* abs_ = nullptr;
};
