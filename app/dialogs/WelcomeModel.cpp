/*
 * Supplies the texts of the welcome window: the example projects with their explanations, and a
 * tip picked at random. Both lists are built on first use and then kept until the program ends, so
 * callers get references into shared, constant data. A tip passes from the list through Tip, which
 * checks the index, to TipText, which adds the heading; NextTipText chooses the index. The file
 * name in an example's entry is meant for ExamplePath, which builds the full path from the
 * program-files folder and the version; nothing here opens the file.
 */
#include "app/dialogs/WelcomeModel.h"

#include "core/RandomInt.h"
#include "core/UtilitiesNumberText.h"

namespace {

// Used only by ExamplePath, where its digits become part of a folder name. A change here can
// therefore change where the examples are looked for, so it has to agree with the folder they are
// installed in.
constexpr int kProgramVersion = 50100;
// Two line feeds end the current line and leave one empty line. This is a plain pointer, and C++
// cannot add two of those, so each text below that uses it starts from a std::wstring.
constexpr const wchar_t* kPara = L"\n\n";

// The list holds 37 entries and has to stay in step with kTipCount in the header, which nothing
// here checks. With more entries than that count, the extra ones at the end would never be drawn;
// with fewer, NextTipText could draw an index past the end and Tip would throw.
const std::vector<std::wstring>& Tips() {
  // The comma between two tips matters: without it the compiler joins the neighbouring literals
  // into one, leaving 36 entries, and index 36 then fails. Some tips contain a per cent sign, so
  // they must not be passed as a printf-style format.
  static const std::vector<std::wstring> tips = {
    L"Including complexity as a build objective will rank the simpler strategy higher when two strategies have equivalent logic but different numbers of inputs.",
    L"Always check the bar type and session times on the Symbol Properties when adding a new symbol. Varkel tries to infer these settings, but they can be changed if necessary.",
    L"The point value (Symbol Properties) should usually be 1.0 for both stocks and forex. For futures, the point value is dependent on the contract and can be obtained from the exchange's web site or from your broker.",
    L"The bid/ask spread is particularly useful for forex trading, where the cost of the trade is often determined from the spread. Set the bid/ask spread in price units on the Symbol Properties window.",
    L"The Costs column on the Build Symbols and Evaluation Symbols windows corresponds to the Cost Type entry on the Symbol Properties window. To change the cost type -- from, say, Amount per Share to Amount per Trade -- double-click the symbol in the table to open the Symbol Properties window.",
    L"Inputs for custom indicators must be specified and are not varied by the program. To have the program consider different input values, provide multiple columns for the custom indicator, one for each input value.",
    L"To include other symbols in the logic for your primary symbol, add the other symbol to the Build Symbols window and change the Series column value to something other than \"Primary\".",
    L"The position size for forex trading is typically 10000 shares for a mini lot (equivalent to 0.1 lots in MetaTrader 4) or 100000 shares for a full-size lot.",
    L"To trade in round lots of, say, 100 shares, set the \"Round position sizing...\" option to 100, set the minimum number of shares to 100, and set the maximum number of shares to a multiple of 100.",
    L"When building a strategy over a new market, it's usually better to select Fixed Size position sizing with a specified size initially, rather than letting the program evolve it. Additional complexity, such as variable position sizing, can be added in subsequent builds.",
    L"The End-of-day exit type (Order Types window) should not be used in most strategies for real-time trading because the exit order will not be placed until the market has already closed, making a fill impossible. Use the entry and exit time options on the Strategy Logic window instead.",
    L"Only one type of entry order can be used in a strategy (and only one entry per trade). If multiple entry order types are checked in the Include column (Order Types window), only the first one with a check mark in the Include column will be used.",
    L"If more than one type of protective stop order is selected in the Include column (Order Types window), the stop order type will be selected randomly from the included ones.",
    L"If more than one type of target exit order is selected in the Include column (Order Types window), the target exit order type will be selected randomly from the included ones.",
    L"It's often better to use a small number of build objectives, such as the ones provided by default, and put the requirements as build conditions.",
    L"Including the MAE (maximum adverse excursion) as a build objective or condition can be an effective way to ensure strategies don't have large open losses before exiting.",
    L"Varkel doesn't directly control leverage in position sizing. However, you can set a build condition (i.e., requirement) for the average or maximum leverage.",
    L"For strategies that trade both long and short, the metrics \"Ratio L/S Profit\" and \"Ratio L/S Trades\" can be used as build conditions or objectives to help guide the population towards strategies with a better balance of long and short-side performance.",
    L"Choosing how much data to build over is a matter of balance. Too little data increases the likelihood that the strategies will be over-fit to the market(s). Too much data makes it more difficult to find strategies that work consistently well over a wide variety of conditions.",
    L"A large number of strategies being saved to the Top Strategies windows suggests the conditions for selecting these strategies (Build Metrics) are not restrictive enough. Try adding new conditions or increasing the requirements for selection.",
    L"Because most forex symbols trade around-the-clock, the End-of-day exit does not usually make sense for forex. Use the entry and exit-time options on Strategy Logic instead.",
    L"When the fixed-size protective stop (\"Protective Stop ($)\") is selected for either consideration or inclusion in strategies, always set the range, such as with the Use Defaults button, on Parameter Ranges.",
    L"To use a fixed-size protective stop (\"Protective Stop ($)\") of a particular size, set the range on Parameter Ranges so that the minimum and maximum are the same.",
    L"To use a percentage protective stop (\"Protective Stop (%)\") of a particular size, set the range on Parameter Ranges so that the minimum and maximum are the same.",
    L"To build better intraday strategies, try limiting the number of entries per day (Strategy Logic).",
    L"When building intraday strategies, try restricting the time ranges for entry and exit using the options on the Strategy Logic window.",
    L"To assess the potential of a new market and/or bar size, try building a population with zero generations. Because the initial population is randomly generated, the number of profitable strategies will give you an idea of how difficult it may be to find profitable strategies on the new data.",
    L"Always enter a value for trading costs or a reasonable bid/ask value. Otherwise, the resulting strategies may have a large number unrealistically short (or even zero-length) trades.",
    L"The position sizing method and/or parameter values can be changed for an existing strategy by making new selections on the Position Sizing menu and re-evaluating the strategy from the Evaluation menu.",
    L"The code type for an existing strategy can be changed by making a new selection on the Evaluation menu and re-evaluating the strategy by clicking the Evaluate button.",
    L"To copy the strategy code to the clipboard, right-click in the code window and select Copy Strategy, which selects and copies in one step.",
    L"The build process is designed to use all available cores on a multi-core computer. If you need to perform other tasks while Varkel is running, try reducing the number of concurrent processes (Program Options, View menu). This will free up processing power for other applications.",
    L"If many of the strategies in the final population are the same, it means the results have converged. Use a Build Termination rule (GP Settings) to stop the build process based on convergence.",
    L"If the results displayed by Varkel don't match the results you get when you run the strategy code in your platform, review the possible reasons outlined in Common Questions, Usage Topics (help files) and/or on the web site in the FAQ list under Support. It's usually something simple.",
    L"Simple strategies are sometimes more robust. To find simpler strategies, set the tree depth to zero. This will effectively remove the entry conditions, so that the only entry logic will be in the entry orders themselves.",
    L"To build more robust strategies, consider building over multiple price series. The different series could represent different markets or different bar sizes for the same market.",
    L"If you have past trading results for a successful strategy but you don't have the strategy logic, try using the performance results as build conditions and \"reverse engineer\" the strategy in Varkel.",
  };
  // The reference stays valid until the program ends, since the vector is static, and C++
  // guarantees a single construction even if several threads arrive at once.
  return tips;
}

}  // namespace

// Each entry ties a button label to a project file and its explanation. The label and file name
// are pointers to literals, which live as long as the program, while the explanation is assembled
// once into a string of its own.
const std::vector<WelcomeExample>& WelcomeModel::Examples() {
  // Declared before the examples because their initializer copies it into each explanation. It
  // begins with its own blank line, so the explanations can append it straight after their last
  // sentence.
  static const std::wstring note =
      std::wstring(kPara) + L"Note: the price data have been artificially" +
      L" generated and don't represent any actual trading vehicle.";
  // Each explanation is added up from left to right, starting with a std::wstring that repeats the
  // button label as a heading. Pieces joined by a plus and literals that merely stand next to each
  // other both run on without a break; only kPara starts a new paragraph. Spaces between sentences
  // must therefore be written inside the pieces.
  static const std::vector<WelcomeExample> examples = {
      {L"Forex Example", L"Forex-Example.gpstrat",
       std::wstring(L"Forex Example") + kPara +
           L"Notice the point value of 1 on Symbol Properties (double-click the symbol in the Market Symbols table)." +
           L" The costs can be set to zero if your broker does not charge commissions. Otherwise, costs are" +
           L" per-share, not per-lot (e.g., 0.003 rather than 30 for a lot size of 10000 shares." +
           L" Set the bid/ask spread to account for normal trading costs." + kPara +
           L"On the Position Sizing window, the position size is 100,000, which represents one lot." +
           L" A mini lot would be 10,000 shares, which would be 0.1 lots in MetaTrader." + kPara +
           L"The different project settings can be seen on the drop-down windows of the Build menu and " +
           L"on the Evaluation and Position Sizing menus." + note},
      {L"Stocks/ETF Example", L"Stock-ETF-Example.gpstrat",
       std::wstring(L"Stocks/ETF Example") + kPara +
           L"Like forex, stocks have a point value of 1, as shown on Symbol Properties (double-click the symbol in "
           L"the Market Symbols table)." +
           L" The costs are per-share, not per-trade and should include commissions and slippage." +
           L" On the Position Sizing menu, 50% of equity is invested per trade (Percent of Equity)." + kPara +
           L"The different project settings can be seen on the drop-down windows of the Build menu " +
           L"and on the Evaluation and Position Sizing menus." + note},
      {L"Futures Example", L"Futures-Example.gpstrat",
       std::wstring(L"Futures Example") + kPara +
           L"Notice the point value of 75 on Symbol Properties (double-click the symbol in the Market Symbols "
           L"table)." +
           L" This represents the dollar value of a full point move in the futures contract (e.g., the point" +
           L" value for E-mini S&P 500 futures is 50). On the Position Sizing menu, fixed size position sizing" +
           L" is being used for some strategies and fixed fractional position sizing for others." + kPara +
           L"The different project settings can be seen on the drop-down windows of the Build menu " +
           L"and on the Evaluation and Position Sizing menus. Look in Top Strategies for other strategies." + note},
  };
  return examples;
}

// The index counts from 0, so the last valid one is 36. The at() call checks it: 37 throws
// std::out_of_range, and so does -1, which the cast turns into a huge unsigned value. The result
// refers to the stored tip and is not a copy.
const std::wstring& WelcomeModel::Tip(int index) { return Tips().at(static_cast<std::size_t>(index)); }

// Returns a new string, so the caller may alter it without touching the stored tip. An index
// outside the list throws from Tip before any text is returned.
std::wstring WelcomeModel::TipText(int index) { return std::wstring(L"Today's Tip...") + kPara + Tip(index); }

// RandomInt takes both bounds as inclusive, hence kTipCount - 1: the draw runs from 0 to 36 and
// can reach the last tip.
std::wstring WelcomeModel::NextTipText() { return TipText(RandomInt(0, kTipCount - 1)); }

// The path is joined as plain text with forward slashes, and nothing checks that the file exists.
// Pass programFiles without a trailing slash, since one is added here, and fileName as a bare name
// with its extension, such as Stock-ETF-Example.gpstrat.
std::wstring WelcomeModel::ExamplePath(const std::wstring& programFiles, const std::wstring& fileName) {
  return programFiles + L"/Quenlor Software/Quenlor Varkel " + FormatVersionDigits(kProgramVersion, 3, 0) +
         L"/Examples/" + fileName;
}
