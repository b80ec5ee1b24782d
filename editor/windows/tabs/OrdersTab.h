/*
 * Declares one widget class for entries and one for exits, and the tab that holds a long and a
 * short page of each. A page widget owns its rules object by value, is redrawn through Fill and
 * emits edited when a user action changed something. OrdersTab passes Refresh down to the pages
 * and their edited signals up.
 */
#pragma once
// The Orders tab: four pages, "Long Entry", "Short Entry", "Long Exit" and "Short
// Exit", each a thin view over its page rules (EntryPage, ExitPage).

#include <memory>

#include "editor/orders/EntryPage.h"
#include "editor/orders/ExitPage.h"
#include "editor/windows/tabs/EditorTab.h"

class PriceFormulaRow;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class QWidget;

class EntryPageWidget : public QWidget {
  Q_OBJECT

 public:
  EntryPageWidget(EditorDocument& document, int side, QWidget* parent);
  void Fill(int hint);

 signals:
  void edited();

 private:
  void Show();
  void After(bool changed);

  EntryPage page_;
  QCheckBox* include_ = nullptr;
  QComboBox* condition_ = nullptr;
  QButtonGroup* kinds_ = nullptr;
  QButtonGroup* methods_ = nullptr;
  QLineEdit* amount_ = nullptr;
  QLineEdit* percent_ = nullptr;
  PriceFormulaRow* formula_ = nullptr;
  QLabel* preview_ = nullptr;
  QWidget* priceBox_ = nullptr;
  bool showing_ = false;
};

class ExitPageWidget : public QWidget {
  Q_OBJECT

 public:
  ExitPageWidget(EditorDocument& document, int side, QWidget* parent);
  void Fill(int hint);
  // Changes made through this reference neither redraw the widgets nor emit edited.
  ExitPage& page() { return page_; }

 signals:
  void edited();

 private:
  void Show();
  void After(bool changed);
  void Details(int kind);

  EditorDocument& document_;
  ExitPage page_;
  // Indexed in the order set by the constructor; boxes 3 to 5 belong to bars_[0] to bars_[2].
  QCheckBox* checks_[10] = {};
  QLineEdit* percent_ = nullptr;
  QLineEdit* floor_ = nullptr;
  QLineEdit* multiplier_ = nullptr;
  QSpinBox* atrLength_ = nullptr;
  QButtonGroup* floorKind_ = nullptr;
  QSpinBox* bars_[3] = {};
  QTimeEdit* time_ = nullptr;
  QComboBox* condition_ = nullptr;
  // True while Show sets the widgets, so the spin box and time handlers ignore the signals this
  // causes.
  bool showing_ = false;
};

class OrdersTab : public EditorTab {
  Q_OBJECT

 public:
  OrdersTab(EditorDocument& document, QWidget* parent = nullptr);
  void Refresh(int hint) override;

 private:
  QTabWidget* pages_ = nullptr;
  EntryPageWidget* longEntry_ = nullptr;
  EntryPageWidget* shortEntry_ = nullptr;
  ExitPageWidget* longExit_ = nullptr;
  ExitPageWidget* shortExit_ = nullptr;
};
