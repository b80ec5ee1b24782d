/*
 * Edits a strategy through the Conditions, Orders, Options and Position Sizing tabs and their
 * dialogs, and checks the document behind them. SetUp starts the program and answers message boxes
 * and modal dialogs itself, so that no test waits for a user. Data goes both ways: a test works a
 * widget and reads the genome, or writes the genome and calls RefreshTabs so that the widgets
 * follow. One test carries an edited strategy through saving, reloading and compiling the
 * generated code.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <iterator>
#include <memory>

#include "editor/frame/CodeTypeGallery.h"
#include "editor/windows/tabs/OrdersTab.h"
#include "platform/WideString.h"
#include "rules/CodeTypeQueries.h"
#include "testsupport/ExternalCompiler.h"

#include "editor/windows/EditorApp.h"
#include "editor/windows/EditorFrame.h"
#include "editor/windows/tabs/ConditionsTab.h"
#include "editor/windows/tabs/OperandDialogs.h"
#include "genome/OrderListQueries.h"
#include "genome/QWGenome.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompts.h"
#include "testsupport/ScratchFolder.h"
#include "editor/windows/tests/EditorAppFixture.h"
#include "ui/ModalRun.h"

namespace {

// Binary mode keeps line endings as they are on disk, so that two saves can be compared byte for
// byte. A file that cannot be opened gives an empty string.
std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class EditorTabsTest : public EditorAppFixture {
 protected:
  void SetUp() override {
    EditorAppFixture::SetUp();
    StartApp();
    // Answers Yes to each question, so a test that expects an edit to be refused cannot depend on
    // a No.
    platform::SetMessageBoxHandler([this](std::wstring_view, std::wstring_view text, int) {
      boxes.emplace_back(text);
      return platform::kIdYes;
    });
    platform::SetMainWindowTextHandler([this](std::wstring_view text) { posted.emplace_back(text); });
    // The dialog is recorded as "objectName:title" before the test's own function runs. With modal
    // unset the dialog counts as accepted, with whatever values it opened with.
    ui::SetModalHandler([this](QDialog& dialog) {
      dialogs.push_back(dialog.objectName() + ":" + dialog.windowTitle());
      return modal ? modal(dialog) : int(QDialog::Accepted);
    });
  }
  // The search is limited to one tab or page because pages share object names, such as "include"
  // or "kindLimit". The result is null when either the parent or the child is missing. Look a grid
  // cell up again after an edit, since refilling the rows replaces its widget.
  template <typename T>
  T* Find(const char* parent, const QString& name) const {
    // Rows refilled by an edit leave their old cell widgets to a deferred delete.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidget* scope = frame->findChild<QWidget*>(QLatin1String(parent));
    return scope != nullptr ? scope->findChild<T*>(name) : nullptr;
  }
  EditorDocument& document() { return app->Document(); }
  // This is the live genome. Writing to it goes around the tabs, so a RefreshTabs call has to
  // follow before the widgets are checked.
  QWGenome& genome() { return document().doc.genome; }

  std::vector<std::wstring> boxes, posted;
  std::vector<QString> dialogs;
  // Set by a test to act inside a dialog or to cancel it; its result becomes the dialog's result.
  std::function<int(QDialog&)> modal;
};

TEST_F(EditorTabsTest, AnEmptyStrategyShowsOneInvalidConditionRow) {
  auto* grid = Find<QTableWidget>("conditionsTab", "conditionsGrid");
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(Find<QComboBox>("conditionsTab", "type_0")->currentText(), "Cond1");
  EXPECT_EQ(Find<QComboBox>("conditionsTab", "lhs_0")->currentText(), "None");
  EXPECT_EQ(Find<QComboBox>("conditionsTab", "rhs_0")->currentText(), "None");
  // The yellow marks the cell of a condition that is not yet valid, in step with the "Invalid"
  // preview below.
  EXPECT_EQ(grid->item(0, 1)->background().color(), QColor(255, 255, 100));
  EXPECT_EQ(Find<QLabel>("conditionsTab", "preview")->text(), "Invalid");
  // Showing the placeholder row must not count as an edit, or a new strategy would ask to be
  // saved.
  EXPECT_FALSE(document().modified);
}

TEST_F(EditorTabsTest, EditingTheLastRowAppendsARowAndOffersOnlyRowsAbove) {
  auto* lhs = Find<QComboBox>("conditionsTab", "lhs_0");
  // Qt emits textActivated only for a user's choice, not when code sets the current text, so the
  // test emits the signal itself.
  emit lhs->textActivated(QStringLiteral("Close"));
  ASSERT_FALSE(dialogs.empty());
  EXPECT_EQ(dialogs.front(), "CondIndInputsDlg:Indicator: Select Inputs...");
  // The new strategy defines no market for the operand's series: asked, then the markets.
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.front(), L"Please enter the symbol information for data series 1");
  EXPECT_EQ(dialogs.back(), "MarketsDlg:Market Symbols");
  auto* grid = Find<QTableWidget>("conditionsTab", "conditionsGrid");
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_TRUE(document().modified);
  EXPECT_EQ(Find<QComboBox>("conditionsTab", "lhs_0")->currentText(), "Close");
  // A row must not refer to itself, so Cond1 is missing from the choices of row 0 but is offered
  // in row 1 below it.
  EXPECT_EQ(Find<QComboBox>("conditionsTab", "lhs_0")->findText("Cond1"), -1);
  EXPECT_GE(Find<QComboBox>("conditionsTab", "lhs_1")->findText("Cond1"), 0);

  // A cancelled inputs dialog leaves the operand as it was.
  modal = [](QDialog&) { return int(QDialog::Rejected); };
  emit Find<QComboBox>("conditionsTab", "lhs_0")->textActivated(QStringLiteral("Simple Mov Ave"));
  // 22 is the node type of Close, the operand chosen earlier; accepting the dialog would have
  // replaced it with the average.
  EXPECT_EQ(document().doc.statements[0].lhs.nodeType, 22);
}

TEST_F(EditorTabsTest, AbsOfAnAverageIsRefusedAndErrorsAreExplained) {
  CodeLogic average;
  average.Reset(kStmtVariable);
  average.lhs.kind = kSpecNode;
  average.lhs.nodeType = 7;  // Simple Mov Ave of Close
  average.lhs.inputKind = kInputNode;
  average.lhs.inputNodeType = 22;
  average.lhs.intParam1 = 20;
  // The list is rebuilt with an average in row 0, which has no price difference to take an
  // absolute value of, and a blank statement in row 1, whose left-hand side is undefined. Each
  // serves one of the two checks below.
  document().doc.statements.RemoveAll();
  document().doc.statements.Add(average);
  document().doc.statements.Add(CodeLogic());
  // Statements added directly have no texts yet; these are brought up to date before the tabs are
  // refreshed from them.
  document().UpdateStatementTexts();
  frame->RefreshTabs(0);
  auto* tab = frame->findChild<ConditionsTab*>("conditionsTab");
  ASSERT_NE(tab, nullptr);
  tab->ClickCell(0, 2);
  ASSERT_FALSE(posted.empty());
  EXPECT_EQ(posted.back(), L"Absolute value can only be applied to a price difference.");
  // The refused click must leave the stored flag alone as well as post the message.
  EXPECT_EQ(document().doc.statements[0].absValue, 0);

  posted.clear();
  // The selected row decides which statement is explained. It is the second row, yet the message
  // says Condition1, because the row above it holds a variable.
  Find<QTableWidget>("conditionsTab", "conditionsGrid")->selectRow(1);
  tab->ExplainErrors();
  ASSERT_FALSE(posted.empty());
  EXPECT_EQ(posted.front(), L"-- Error in Condition1 -- Left-hand side undefined. Left-hand side must not be \"None\".");
}

TEST_F(EditorTabsTest, MarketsDialogHidesSeriesAlreadyTaken) {
  GPMarkets markets;
  // Three rows take three different series. In the row with index 1, Data3 is hidden because
  // another row holds it, while the row's own Data2 has to stay on offer.
  for (int series : {0, 1, 2}) {
    MarketData market;
    market.used = 1;
    market.dataSeries = series;
    markets.markets.Add(market);
  }
  markets.UpdateIncluded();
  // The dialog is built but not run; its combo boxes are already filled by the constructor.
  MarketsDialog dialog(markets);
  auto* series = dialog.findChild<QComboBox*>("series_1");
  ASSERT_NE(series, nullptr);
  EXPECT_EQ(series->findText("Data3"), -1);
  EXPECT_GE(series->findText("Data2"), 0);
  EXPECT_GE(series->findText("Primary"), 0);
  EXPECT_EQ(dialog.windowTitle(), "Market Symbols");
}

TEST_F(EditorTabsTest, OrdersPagesWriteTheEntryAndTheExits) {
  genome().CodeSettings.MarketSides = 0;
  frame->RefreshTabs(0);
  auto* include = Find<QCheckBox>("longEntryPage", "include");
  ASSERT_NE(include, nullptr);
  // The click tries to untick the only side that has an entry. The box must spring back to ticked
  // and the reason must be posted.
  include->click();
  EXPECT_TRUE(include->isChecked());
  ASSERT_FALSE(posted.empty());
  EXPECT_EQ(posted.back(), L"Must have an entry for at least one side of market.");

  EXPECT_EQ(Find<QRadioButton>("longEntryPage", "methodFixed")->text(), "Fixed amount from close. Fixed amount:");
  EXPECT_EQ(Find<QRadioButton>("longEntryPage", "methodPercent")->text(), "Percentage of close. Percentage:");
  EXPECT_EQ(Find<QRadioButton>("shortEntryPage", "methodCalculated")->text(), "Calculated price:");
  Find<QRadioButton>("longEntryPage", "kindLimit")->click();
  // A long limit order lies below the close, hence the minus sign; the stop order chosen next lies
  // above it, hence the plus.
  EXPECT_EQ(Find<QLabel>("longEntryPage", "sign")->text(), " - ");
  Find<QRadioButton>("longEntryPage", "kindStop")->click();
  // The entry is the order at index 0, so choosing another kind changes that order's type in
  // place.
  EXPECT_EQ(genome().LongOrders[0].type, 18);
  EXPECT_EQ(Find<QLabel>("longEntryPage", "sign")->text(), " + ");

  // Accepting the details dialog is enough to add the stop: the order must then exist and the
  // page's box must be ticked, although the box itself was not clicked.
  modal = [](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Protective Stop");
    return int(QDialog::Accepted);
  };
  Find<QAbstractButton>("longExitPage", "stopDetails")->click();
  // Index 0 belongs to the entry, so a stop that was found has to lie above 0.
  EXPECT_GT(FindProtectiveStop(genome().LongOrders), 0);
  EXPECT_TRUE(Find<QCheckBox>("longExitPage", "stop")->isChecked());

  Find<QCheckBox>("shortExitPage", "endOfDay")->click();
  EXPECT_GT(FindOrderOfType(kExitEndOfDay, genome().ShortOrders), 0);
}

TEST_F(EditorTabsTest, OptionsListAndSizing) {
  auto* options = Find<QTableWidget>("optionsTab", "logicOptions");
  ASSERT_NE(options, nullptr);
  ASSERT_EQ(options->rowCount(), 13);
  EXPECT_EQ(options->item(0, 0)->text(), "Wait for exit before entering new trade");
  // Starts with the timed exit off, so that option 8, which depends on it, is disabled and
  // choosing Yes is a real change. Setting a combo box to the index it already has would emit no
  // change signal.
  genome().CodeSettings.ExitAtTime = 0;
  frame->RefreshTabs(0);
  auto* exitTime = Find<QComboBox>("optionsTab", "option_7");
  ASSERT_NE(exitTime, nullptr);
  EXPECT_FALSE(Find<QWidget>("optionsTab", "option_8")->isEnabled());
  exitTime->setCurrentIndex(0);  // Yes
  // One option on this tab adds an exit order to both sides, which the Orders tab then has to show
  // without a refresh by the test.
  EXPECT_GT(FindOrderOfType(kExitAfterTime, genome().LongOrders), 0);
  EXPECT_GT(FindOrderOfType(kExitAfterTime, genome().ShortOrders), 0);
  EXPECT_TRUE(Find<QWidget>("optionsTab", "option_8")->isEnabled());
  EXPECT_TRUE(Find<QCheckBox>("shortExitPage", "time")->isChecked()) << "the Orders tab shows the new exits";

  // Gives the strategy five weights to randomize; with none, the loop below would have nothing to
  // check.
  genome().NNWeights.SetSize(5);
  Find<QAbstractButton>("optionsTab", "randomize")->click();
  for (double w : genome().NNWeights) {
    EXPECT_GE(w, -1.0);
    EXPECT_LE(w, 1.0);
  }

  // The stored method number is not the button's position: 7 belongs to the first button,
  // method_0.
  genome().CodeSettings.SizingMethod = 7;
  frame->RefreshTabs(0);
  EXPECT_TRUE(Find<QRadioButton>("sizingTab", "method_0")->isChecked());
  // A delta never set (0) asks nothing when its box is only passed through.
  genome().CodeSettings.FixedRatioParam = 0.0;
  frame->RefreshTabs(0);
  auto* delta = Find<QLineEdit>("sizingTab", "fixedRatioDelta");
  // The number of boxes so far is kept, because earlier steps may have shown some; only a new one
  // would mean that a question was asked.
  const std::size_t asked = boxes.size();
  emit delta->editingFinished();
  EXPECT_EQ(boxes.size(), asked);
  // Written without a refresh, so the field does not show it yet. When the typed 0 is refused, the
  // field must be filled from the genome again, and it reads "5000.00".
  genome().CodeSettings.FixedRatioParam = 5000.0;
  delta->setText("0");
  emit delta->editingFinished();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(genome().CodeSettings.FixedRatioParam, 5000.0);
  EXPECT_EQ(delta->text(), "5000.00");
}

TEST_F(EditorTabsTest, AStrategyEditedThroughTheTabsSavesAndReloadsTheSame) {
  // These three choices make the condition Close > Open. Each combo box is looked up just before
  // its signal, since the previous choice may have refilled the row.
  emit Find<QComboBox>("conditionsTab", "lhs_0")->textActivated(QStringLiteral("Close"));
  emit Find<QComboBox>("conditionsTab", "op_0")->textActivated(QStringLiteral(" > "));
  emit Find<QComboBox>("conditionsTab", "rhs_0")->textActivated(QStringLiteral("Open"));
  Find<QRadioButton>("longEntryPage", "kindLimit")->click();
  Find<QCheckBox>("longExitPage", "endOfWeek")->click();
  Find<QRadioButton>("sizingTab", "method_2")->click();
  document().Regenerate();
  // The code names the file it was made for: the second save of the reopened file
  // writes the same bytes as the first.
  const std::filesystem::path file = scratch.path() / "edited.gpcode";
  std::wstring error;
  ASSERT_TRUE(document().Save(file, error));
  std::string saved;
  // Round 0 reopens the file, saves it and keeps those bytes; round 1 does the same again, and its
  // result is compared with them. The save before the loop is not part of the comparison.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(frame->OpenDocument(QString::fromStdString(file.string())));
    ASSERT_TRUE(document().Save(file, error));
    if (round == 0) saved = Bytes(file);
  }
  EXPECT_TRUE(Bytes(file) == saved);
  EXPECT_EQ(Find<QComboBox>("conditionsTab", "op_0")->currentText(), " > ");
  EXPECT_TRUE(Find<QRadioButton>("longEntryPage", "kindLimit")->isChecked() ||
              genome().CodeSettings.MarketSides == 1);

  // The reopened strategy written as NinjaScript 8 compiles against the platform's interface.
  frame->ChooseCodeType(GalleryItemOfCodeType(kCodeNT8));
  ASSERT_EQ(genome().CodeTextType, kCodeNT8);
  const std::string mcs = codegen_test::FindProgram("mcs");
  ASSERT_FALSE(mcs.empty()) << "mcs is missing: install the Debian package mono-mcs (scripts/test does)";
  const std::string api = std::string(VARKEL_TESTDATA_DIR) + "/codegen/ninjascript/NinjaTrader8Api.cs";
  // The platform's interface is compiled along with the strategy as a second source file, so its
  // types resolve without the platform installed. A library target is used because a strategy has
  // no entry point. The names in braces are placeholders for CompileSource to fill in.
  const codegen_test::CompileResult compiled = codegen_test::CompileSource(
      mcs, {"-target:library", "-nologo", "-warn:0", "-out:{folder}/strategy.dll", api, "{source}"}, "Strategy.cs",
      platform::ToUtf8(genome().CodeText));
  // On failure both the compiler's messages and the generated code are printed, since the messages
  // refer to positions in that code.
  EXPECT_TRUE(compiled.passed) << compiled.messages << platform::ToUtf8(genome().CodeText);
}

TEST_F(EditorTabsTest, EveryTabAndDialogHasItsHelpImage) {
  std::vector<std::wstring> opened;
  platform::SetHelpTopicHandler([&](std::wstring_view topic) { opened.emplace_back(topic); });
  const std::pair<const char*, const wchar_t*> tabs[] = {{"conditionsTab", L"Conditions_VarsAndCond.htm"},
                                                         {"ordersTab", L"Orders_TradingOrders.htm"},
                                                         {"optionsTab", L"Options_StratLogic.htm"},
                                                         {"sizingTab", L"PosSizing_BasicSettings.htm"}};
  for (const auto& [tab, topic] : tabs) {
    auto* help = Find<QToolButton>(tab, QStringLiteral("help"));
    ASSERT_NE(help, nullptr) << tab;
    EXPECT_TRUE(help->text().isEmpty()) << tab;
    EXPECT_FALSE(help->icon().isNull()) << tab;
    EXPECT_FALSE(help->toolTip().isEmpty()) << tab;
    // Emptied for each tab, so the comparison proves that one click opens exactly one topic and
    // that it is this tab's own.
    opened.clear();
    help->click();
    EXPECT_EQ(opened, std::vector<std::wstring>{topic}) << tab;
  }
  ConstantValueDialog constant(1.5);
  opened.clear();
  constant.findChild<QToolButton*>("help")->click();
  EXPECT_EQ(opened, std::vector<std::wstring>{L"Conditions_Specifying.htm"});
  // The handler refers to the local vector, so it is removed before the vector goes out of scope;
  // the fixture clears it only after the test body has ended.
  platform::SetHelpTopicHandler({});
}

TEST_F(EditorTabsTest, TheTabsAreDrawnInTheirFonts) {
  const QFont page = Find<QWidget>("ordersTab", "longExitPage")->font();
  // QFont::family returns the family that was asked for, not the one matched on the system, so
  // this holds even where Helvetica is not installed.
  EXPECT_EQ(page.family(), "Helvetica");
  EXPECT_EQ(page.pointSize(), 12);
  EXPECT_EQ(page.weight(), QFont::Medium);
  EXPECT_EQ(Find<QCheckBox>("longExitPage", "stop")->font().weight(), QFont::Medium);
  const QFont preview = Find<QLabel>("conditionsTab", "preview")->font();
  EXPECT_EQ(preview.family(), "Helvetica");
  EXPECT_EQ(preview.weight(), QFont::Medium);
  EXPECT_EQ(Find<QRadioButton>("sizingTab", "method_3")->font().weight(), QFont::Medium);
}

TEST_F(EditorTabsTest, ARightClickOnTheOrdersTabOffersCutCopyAndPasteForTheField) {
  frame->show();
  QApplication::setActiveWindow(frame);
  // Keyboard focus needs an active window. Without this wait focusWidget() could still be null
  // when it is checked below.
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  auto* tab = frame->findChild<OrdersTab*>("ordersTab");
  ASSERT_NE(tab, nullptr);
  {
    // Nothing typed in: nothing to cut, copy or paste into.
    std::unique_ptr<QMenu> menu(tab->MakeEditMenu(nullptr));
    // The menu was made without a parent, so the test owns it and frees it at the end of this
    // block.
    EXPECT_EQ(menu->objectName(), "My menu");
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[0]->text(), "Cu&t");
    EXPECT_EQ(menu->actions()[1]->text(), "&Copy");
    EXPECT_EQ(menu->actions()[2]->text(), "&Paste");
    for (QAction* action : menu->actions()) EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
  }
  // The field's tab and then its page are brought to the front, because a widget on a hidden page
  // cannot take the focus.
  frame->findChild<QTabWidget*>("editorTabs")->setCurrentIndex(1);
  frame->findChild<QTabWidget*>("orderPages")->setCurrentIndex(2);
  auto* percent = Find<QLineEdit>("longExitPage", "trailPercent");
  percent->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), percent);
  percent->setText("25");
  // Copy and Cut need selected text, so the selection is made before the second menu is built for
  // the focused field.
  percent->selectAll();
  std::unique_ptr<QMenu> menu(tab->MakeEditMenu(nullptr));
  EXPECT_TRUE(menu->findChild<QAction*>("command_57635")->isEnabled());
  // This entry is Copy: the clipboard must hold the selected "25" afterwards.
  menu->findChild<QAction*>("command_57634")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "25");
  frame->hide();
}

}  // namespace
