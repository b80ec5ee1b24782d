/*
 * Builds a small ribbon and checks that its parts can be found by command id and that user actions
 * come out as signals. One number such as 20 names the widget (command_20), travels in the signal
 * and selects the element to enable or check. Recent files take consecutive ids from a base, and
 * the quick access menu reports which commands to add or drop. The tests look many widgets up by
 * object name, so changing those names in the ribbon breaks them.
 */
#include "ui/RibbonBar.h"

#include "ui/model/RecentFiles.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

class RibbonBarTest : public ::testing::Test {
 protected:
  // No call names its parent: a panel joins the category added last, and buttons and fields the
  // panel added last, so the order of these calls sets the layout.
  void SetUp() override {
    ribbon.setApplicationButton(QStringLiteral("File"), QStringLiteral("F"));
    ribbon.addApplicationMenuItem(10, QStringLiteral("&New"), QStringLiteral("Make one."), true);
    ribbon.addCategory(QStringLiteral("&Build"));
    ribbon.addPanel(QStringLiteral("Run"), QStringLiteral("zb"));
    ribbon.addButton(20, QStringLiteral("&Go"), true, QStringLiteral("Go\nStart it."));
    ribbon.addCheckBox(21, QStringLiteral("&Show"), QString());
    ribbon.beginRow();
    ribbon.addLabel(QStringLiteral("Value: "), QStringLiteral("Enter it."));
    ribbon.addEdit(22, 65, QStringLiteral("Value"));
    ribbon.endRow();
    ribbon.addCategory(QStringLiteral("&View"));
    ribbon.addPanel(QStringLiteral("Kinds"), QStringLiteral("zk"));
    ribbon.addGallery(23, QStringLiteral("Kind"), {QStringLiteral("A"), QStringLiteral("B")},
                      {QStringLiteral("First kind"), QStringLiteral("Second kind")}, 2);
    ribbon.show();
  }
  ui::RibbonBar ribbon;
};

TEST_F(RibbonBarTest, CommandsOfAStandardMeaningTakeTheIconThemesPicture) {
  auto* go = qobject_cast<QToolButton*>(ribbon.element(20));
  ASSERT_NE(go, nullptr);
  // This key identifies the picture the button has before theme icons are set; the check at the
  // end needs a different one.
  const qint64 letter = go->icon().cacheKey();
  // Set after the elements exist, so the theme's pictures must replace icons already in place, on
  // ribbon button 20 and on menu item 10 alike.
  ribbon.setThemeIcons([](int id) {
    return id == 20 ? QStringLiteral("media-playback-start") : id == 10 ? QStringLiteral("document-new") : QString();
  });
  EXPECT_EQ(go->icon().name(), QStringLiteral("media-playback-start"));
  EXPECT_EQ(ribbon.applicationMenu()->actions().front()->icon().name(), QStringLiteral("document-new"));
  // A palette change redraws the letters, not the theme's pictures.
  ribbon.setPalette(QPalette(Qt::darkGreen));
  EXPECT_EQ(go->icon().name(), QStringLiteral("media-playback-start"));
  EXPECT_NE(go->icon().cacheKey(), letter);
}

TEST_F(RibbonBarTest, ElementsAreFoundByTheirCommandAndRaiseIt) {
  QSignalSpy commands(&ribbon, &ui::RibbonBar::commandTriggered);
  auto* go = qobject_cast<QToolButton*>(ribbon.findChild<QWidget*>(QStringLiteral("command_20")));
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go, ribbon.element(20));
  EXPECT_EQ(go->toolTip(), QStringLiteral("Go\nStart it."));
  QTest::mouseClick(go, Qt::LeftButton);
  ribbon.applicationMenu()->actions().front()->trigger();
  ASSERT_EQ(commands.count(), 2);
  EXPECT_EQ(commands.at(0).at(0).toInt(), 20);
  EXPECT_EQ(commands.at(1).at(0).toInt(), 10);

  ribbon.setCommandEnabled(20, false);
  EXPECT_FALSE(go->isEnabled());
  ribbon.setCommandChecked(21, true);
  EXPECT_TRUE(qobject_cast<QCheckBox*>(ribbon.element(21))->isChecked());
  // The key F given in the fixture becomes the mnemonic inside the caption File.
  EXPECT_EQ(ribbon.applicationButton()->text(), QStringLiteral("&File"));
}

TEST_F(RibbonBarTest, CategoriesPanelsEditsAndGalleries) {
  EXPECT_EQ(ribbon.categoryCount(), 2);
  // The category was added as &Build; its name comes back without the mnemonic mark.
  EXPECT_EQ(ribbon.categoryName(0), QStringLiteral("Build"));
  EXPECT_EQ(ribbon.activeCategoryName(), QStringLiteral("Build"));
  EXPECT_EQ(ribbon.panelCaptions(1), QStringList{QStringLiteral("Kinds")});
  EXPECT_EQ(ribbon.findChild<QWidget*>(QStringLiteral("panel_Run"))->property("keyTip").toString(),
            QStringLiteral("zb"));

  QSignalSpy edits(&ribbon, &ui::RibbonBar::editCommitted);
  auto* edit = qobject_cast<QLineEdit*>(ribbon.element(22));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->width(), 65);
  edit->setText(QStringLiteral("100000"));
  // Setting the text by code does not finish the edit, so the signal that Enter or a lost focus
  // would raise is sent by hand.
  emit edit->editingFinished();
  ASSERT_EQ(edits.count(), 1);
  EXPECT_EQ(edits.at(0).at(1).toString(), QStringLiteral("100000"));

  // The gallery is in the second category, so that page is made active before its item is clicked.
  ribbon.setActiveCategory(1);
  QSignalSpy chosen(&ribbon, &ui::RibbonBar::galleryItemChosen);
  auto* second = ribbon.findChild<QToolButton*>(QStringLiteral("command_23_item_1"));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->toolTip(), QStringLiteral("Second kind"));
  QTest::mouseClick(second, Qt::LeftButton);
  ASSERT_EQ(chosen.count(), 1);
  EXPECT_EQ(chosen.at(0).at(1).toInt(), 1);
  ribbon.setGallerySelection(23, 0);
  EXPECT_TRUE(ribbon.findChild<QToolButton*>(QStringLiteral("command_23_item_0"))->isChecked());
}

TEST_F(RibbonBarTest, RecentFilesRaiseTheirCommandsAndKeepTheirWidthWithPins) {
  RecentFiles recent;
  // 20 characters of folder, 200 of name and 8 of extension make 228, far more than a 300 px entry
  // can show.
  const QString longPath = QStringLiteral("/home/user/projects/") + QString(200, QLatin1Char('x')) + ".gpstrat";
  recent.Add(longPath.toStdWString());
  // Added last, so it is listed first; the long path becomes entry 2, and its pin does not move it
  // up.
  recent.Add(L"/p/a.gpstrat");
  recent.SetPinned(longPath.toStdWString(), true);
  // Entry ids count up from the base: the first file raises 57616, the second 57617.
  ribbon.setRecentFiles(QStringLiteral("Recent Documents"), 57616, recent);
  QSignalSpy commands(&ribbon, &ui::RibbonBar::commandTriggered);
  QSignalSpy pins(&ribbon, &ui::RibbonBar::recentPinToggled);
  auto* menu = ribbon.findChild<QMenu*>(QStringLiteral("recentDocuments"));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->title(), QStringLiteral("Recent Documents"));
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("&2 ") + longPath);

  // A program rebuilds the list as it opens the file, as the frames do: the
  // entry clicked is gone while its click is still being handled.
  QObject::connect(&ribbon, &ui::RibbonBar::commandTriggered, &ribbon,
                   [&] { ribbon.setRecentFiles(QStringLiteral("Recent Documents"), 57616, recent); });
  QTest::mouseClick(ribbon.findChild<QPushButton*>(QStringLiteral("recentOpen_57616")), Qt::LeftButton);
  // The menu object must outlive the rebuild, but its actions are read afresh because the old ones
  // may be gone.
  menu->actions().at(1)->trigger();
  ASSERT_EQ(commands.count(), 2);
  EXPECT_EQ(commands.at(0).at(0).toInt(), 57616);
  EXPECT_EQ(commands.at(1).at(0).toInt(), 57617);

  // A long path loses its middle to fit the list's width; the tooltip keeps it whole.
  auto* open = ribbon.findChild<QPushButton*>(QStringLiteral("recentOpen_57617"));
  EXPECT_EQ(open->parentWidget()->width(), 300);
  EXPECT_LT(open->text().size(), longPath.size());
  EXPECT_TRUE(open->text().startsWith(QStringLiteral("&2 /home/")));
  EXPECT_TRUE(open->text().endsWith(QStringLiteral("x.gpstrat")));
  EXPECT_EQ(open->toolTip(), longPath);

  // Looked up after the last rebuild, since earlier widgets for these entries may have been
  // replaced.
  auto* firstPin = ribbon.findChild<QToolButton*>(QStringLiteral("recentPin_57616"));
  auto* secondPin = ribbon.findChild<QToolButton*>(QStringLiteral("recentPin_57617"));
  EXPECT_FALSE(firstPin->isChecked());
  EXPECT_TRUE(secondPin->isChecked());
  // The signal carries the entry's id and the new state; this entry was not pinned, so the click
  // gives true.
  firstPin->click();
  ASSERT_EQ(pins.count(), 1);
  EXPECT_EQ(pins.at(0).at(0).toInt(), 57616);
  EXPECT_TRUE(pins.at(0).at(1).toBool());
}

}  // namespace

namespace {

TEST_F(RibbonBarTest, TheQuickAccessMenuTicksTheToolbarsCommandsAndAsksToCustomize) {
  QSignalSpy toggled(&ribbon, &ui::RibbonBar::quickAccessToggled);
  QSignalSpy requests(&ribbon, &ui::RibbonBar::customizeRequested);
  ribbon.setQuickAccessMenu({10, 20}, {QStringLiteral("New"), QStringLiteral("Go")});
  ribbon.addQuickAccessButton(20, QStringLiteral("Go"), QString());
  QMenu* menu = ribbon.quickAccessMenu();
  ASSERT_NE(menu, nullptr);
  // The menu is not popped up here, so the signal that precedes showing is sent by hand before its
  // entries and ticks are read.
  emit menu->aboutToShow();
  auto* offerNew = menu->findChild<QAction*>(QStringLiteral("quickAccessOffer_10"));
  auto* offerGo = menu->findChild<QAction*>(QStringLiteral("quickAccessOffer_20"));
  ASSERT_TRUE(offerNew != nullptr && offerGo != nullptr);
  EXPECT_FALSE(offerNew->isChecked());
  EXPECT_TRUE(offerGo->isChecked());
  offerNew->trigger();
  offerGo->trigger();
  ASSERT_EQ(toggled.count(), 2);
  // Triggering flips the tick, and the signal carries the wanted state: 10 is to be added, 20 to
  // be removed.
  EXPECT_EQ(toggled[0], (QList<QVariant>{10, true}));
  EXPECT_EQ(toggled[1], (QList<QVariant>{20, false}));
  // The toolbar's buttons stay left of its menu.
  QLayout* row = ribbon.findChild<QWidget*>(QStringLiteral("ribbonTabRow"))->layout();
  EXPECT_LT(row->indexOf(ribbon.quickAccessButton(20)),
            row->indexOf(ribbon.findChild<QWidget*>(QStringLiteral("quickAccessMenuButton"))));
  menu->findChild<QAction*>(QStringLiteral("customizeQuickAccess"))->trigger();
  menu->findChild<QAction*>(QStringLiteral("customizeRibbon"))->trigger();
  ASSERT_EQ(requests.count(), 2);
  // The argument tells the two requests apart: 0 for the toolbar, 1 for the ribbon.
  EXPECT_EQ(requests[0].front().toInt(), 0);
  EXPECT_EQ(requests[1].front().toInt(), 1);
}

}  // namespace
