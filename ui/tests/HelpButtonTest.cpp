/*
 * Builds a help button on a plain widget and checks that it shows an icon and a tooltip but no
 * text, and that a click passes its topic to the installed help handler.
 */
#include "ui/HelpButton.h"

#include <gtest/gtest.h>

#include <QToolButton>
#include <QWidget>

#include "platform/UserPrompts.h"

namespace {

TEST(HelpButton, AnImageWithItsTipOpensTheTopic) {
  std::vector<std::wstring> opened;
  platform::SetHelpTopicHandler([&](std::wstring_view topic) { opened.emplace_back(topic); });
  QWidget window;
  QToolButton* help = ui::MakeHelpButton(&window, QStringLiteral("Open help topic for Trading Orders"),
                                         L"Orders_TradingOrders.htm");
  EXPECT_EQ(window.findChild<QToolButton*>("help"), help);
  EXPECT_TRUE(help->text().isEmpty());
  EXPECT_FALSE(help->icon().isNull());
  EXPECT_EQ(help->icon().name(), QStringLiteral("help-browser"));  // the icon theme's, not the style's
  EXPECT_EQ(help->toolTip(), QStringLiteral("Open help topic for Trading Orders"));
  help->click();
  EXPECT_EQ(opened, std::vector<std::wstring>{L"Orders_TradingOrders.htm"});
  // The handler holds a reference to the local vector, so it is cleared before the test ends.
  platform::SetHelpTopicHandler({});
}

}  // namespace
