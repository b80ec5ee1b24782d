#pragma once
// A Help button as the programs draw it: the help image without a caption, a
// tooltip naming its topic, and a click that opens the topic by its file name.

#include <QString>
#include <string>

class QToolButton;
class QWidget;

namespace ui {

// Named "help"; the topic is a help file page such as "Orders_TradingOrders.htm".
QToolButton* MakeHelpButton(QWidget* parent, const QString& tooltip, std::wstring topic);

}  // namespace ui
