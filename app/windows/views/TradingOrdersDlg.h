#pragma once
// "Trading Orders": the selected strategy's open positions and its orders for
// the next bar, for trading it by hand. The main window owns the window, links
// the strategy and refills the texts with every results refresh; OK and Cancel
// ask the main window to close it.

#include <QDialog>
#include <functional>

class GPGenome;
class QPlainTextEdit;

class TradingOrdersDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TradingOrdersDlg(QWidget* parent = nullptr);

  // The strategy shown; null empties both texts.
  void SetStrategy(const GPGenome* strategy) { strategy_ = strategy; }
  // Refills both texts from the strategy (call it under the results lock).
  void UpdateOrders();
  // Asked to close: 1 after OK, 2 after Cancel; the main window destroys the window.
  void SetCloseRequest(std::function<void(int)> request) { closeRequest_ = std::move(request); }

  void accept() override;
  void reject() override;

 private:
  const GPGenome* strategy_ = nullptr;
  QPlainTextEdit* positions_;
  QPlainTextEdit* orders_;
  std::function<void(int)> closeRequest_;
};
