/*
 * Shows a strategy's open positions and new orders in two read-only text boxes. The texts are a
 * snapshot: setting another strategy changes nothing on screen until UpdateOrders runs. Closing
 * goes through the owner's callback when one is set, and otherwise the dialog closes itself.
 */
#include "app/windows/views/TradingOrdersDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/views/TradingOrdersText.h"
#include "ui/WideText.h"

namespace {

QPlainTextEdit* ReadOnlyBox(int id, QWidget* parent) {
  auto* box = new QPlainTextEdit(parent);
  box->setObjectName(QStringLiteral("edit_%1").arg(id));
  box->setReadOnly(true);
  return box;
}

QLabel* Label(int id, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QStringLiteral("static_%1").arg(id));
  QFont font = label->font();
  font.setWeight(QFont::Medium);
  label->setFont(font);
  return label;
}

}  // namespace

TradingOrdersDlg::TradingOrdersDlg(QWidget* parent)
    : QDialog(parent), positions_(ReadOnlyBox(1308, this)), orders_(ReadOnlyBox(1310, this)) {
  setObjectName(QStringLiteral("tradingOrders"));
  setWindowTitle(QStringLiteral("Trading Orders"));
  // The window is modeless, so the main window stays usable while the orders are open.
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label(1304, QStringLiteral("Open Positions"), this));
  layout->addWidget(positions_);
  layout->addWidget(Label(1312, QStringLiteral("New Orders"), this));
  layout->addWidget(orders_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("button_1"));
  connect(buttons, &QDialogButtonBox::accepted, this, &TradingOrdersDlg::accept);
  layout->addWidget(buttons);
  resize(420, 360);
  UpdateOrders();
}

// Reads through the strategy pointer, which the dialog does not own. The strategy must stay alive
// during the call, or be set to null before it is destroyed.
void TradingOrdersDlg::UpdateOrders() {
  // The texts end their lines with CR LF; the boxes break lines on LF alone.
  positions_->setPlainText(ui::Q(OpenPositionsText(strategy_)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  orders_->setPlainText(ui::Q(NewOrdersText(strategy_)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TradingOrdersDlg::accept() {
  // The owner may destroy the dialog in answer to the request, so no member may be used after the
  // call.
  if (closeRequest_) closeRequest_(1);
  else QDialog::accept();
}

// Qt also sends the Escape key and the window's close button here, so both reach the owner as 2.
void TradingOrdersDlg::reject() {
  if (closeRequest_) closeRequest_(2);
  else QDialog::reject();
}
