// The NinjaScript class methods up to the strategy logic: configuration, order
// and position events, and the opening of OnBarUpdate. The bodies left open here
// (OnBarUpdate, the first-tick block and, with secondary series, the primary
// series block) are closed by the sections written after it.

#include "codegen/CodeLiterals.h"
#include "codegen/CodeWriter.h"
#include "core/CodeVocabulary.h"
#include "data/BarTypes.h"
#include "genome/OrderListQueries.h"
#include "genome/QWGenome.h"
#include "platform/WideString.h"

namespace {

// Appends C# source text to CodeText from top to bottom, so the order of the appends is the order
// of the generated class. WriteNinjaMethods first asks BuildSeriesList which secondary series the
// strategy needs, and that list then fixes both the data series statements and the BarsArray
// numbers used by the array variables. NinjaTrader 7 and 8 take different branches wherever their
// APIs differ, chiefly because version 7 configures itself in Initialize and version 8 in the
// states of OnStateChange. Names, input text and stop text are read from members that must be
// filled beforehand.
std::wstring V(std::wstring_view name) { return std::wstring(name); }

}  // namespace

// Collects the secondary series that long or short variables read, each once, in market order.
// That order matters: the position in the list later becomes the BarsArray index, so sorting or
// refilling it differently would bind variables to the wrong bars.
void CodeWriter::BuildSeriesList(GPArrayF<std::int32_t>& seriesList) const {
  const GPMarkets& markets = Genome->BuildMarkets;
  for (std::int32_t i = 0; i < markets.GetNumMarkets(); ++i) {
    if (!markets.IsSecondaryMarket(i)) continue;
    // Variables number their series from one while markets number theirs from zero. A market with
    // dataSeries 1 is looked up as 2; number 1 stands for the primary series.
    const std::int32_t number = markets.GetMarket(i).dataSeries + 1;
    if ((VarSeriesL.Contains(number) || VarSeriesS.Contains(number)) && !seriesList.Contains(number))
      seriesList.Add(number);
  }
}

// Builds the text in one pass and leaves three kinds of block open at most: OnBarUpdate, the
// first-tick test and the primary series test. For other code types it returns before touching
// CodeText. Each conditional block it opens and closes itself tests the same condition at both
// ends, so a change to one test has to be made to the other as well.
void CodeWriter::WriteNinjaMethods() {
  if (!IsNinjaScriptCode(CodeType)) return;
  QWGenome& genome = *Genome;
  const GPSettings& code = genome.CodeSettings;
  const GPMarkets& markets = genome.BuildMarkets;
  const bool nt7 = CodeType == kCodeNT7;
  // Callers add no line break after a comment, so CommentClose has to supply it; otherwise the
  // statement that follows would become part of the comment.
  auto comment = [this](const wchar_t* text) { return CommentOpen + text + CommentClose; };
  const bool usesStop = genome.UsesProtectiveStop() != 0;
  const bool endOfDay = FindOrderOfType(kExitEndOfDay, LongOrders) > 0 || FindOrderOfType(kExitEndOfDay, ShortOrders) > 0;
  const bool dollarStop =
      FindOrderOfType(kProtectiveStopMoney, LongOrders) > 0 || FindOrderOfType(kProtectiveStopMoney, ShortOrders) > 0;
  const std::wstring btAdjust = V(CodeVocabulary::BTAdjust);
  const std::wstring& name = StrategyName;
  std::wstring& out = CodeText;

  // Stays empty without secondary series, and the loops over it then write nothing.
  GPArrayF<std::int32_t> seriesList;
  if (SecondarySeries != 0) BuildSeriesList(seriesList);

  if (nt7) {
    out += L"\r\n" + Indent(2) + L"/// <summary>\r\n";
    out += Indent(2) + L"/// Configure the strategy; called once at start of strategy.\r\n";
    out += Indent(2) + L"/// </summary>\r\n";
    out += Indent(2) + L"protected override void Initialize()\r\n" + Indent(2) + L"{\r\n";
    // These options make version 7 call OnBarUpdate within a bar and leave order handling to the
    // strategy's own QW_ methods, which is why the bar logic below needs a first-tick test.
    out += Indent(3) + comment(L"Set calculation options");
    out += Indent(3) + L"CalculateOnBarClose = false;\r\n";
    out += Indent(3) + L"Unmanaged = true;\r\n";
    out += Indent(3) + (usesStop ? L"PlaceMMExitOnEntry = true;\r\n" : L"PlaceMMExitOnEntry = false;\r\n");
    out += Indent(3) + platform::FormatW(L"BarsRequired = %d;\r\n", genome.BarsBack);
    out += L"\r\n" + Indent(3) + comment(L"Set adjustment for bar references for historical versus real-time");
    out += Indent(3) + L"if (Historical)\r\n" + Indent(4) + btAdjust + L" = 0;\r\n";
  } else {
    // Version 8 spreads the same setup over several states, written as one if/else-if chain. Each
    // branch must therefore start directly after the closing brace of the one before it.
    out += L"\r\n" + Indent(2) + L"protected override void OnStateChange()\r\n" + Indent(2) + L"{\r\n";
    out += Indent(3) + L"if (State == State.SetDefaults)\r\n" + Indent(3) + L"{\r\n";
    out += Indent(4) + L"Description = \"Quenlor Varkel strategy " + name + L"\";\r\n";
    out += Indent(4) + L"Name = \"" + name + L"\";\r\n";
    out += L"\r\n" + Indent(4) + comment(L"Set calculation options");
    out += Indent(4) + L"Calculate = Calculate.OnPriceChange;\r\n";
    out += Indent(4) + L"IsUnmanaged = true;\r\n";
    out += Indent(4) + platform::FormatW(L"BarsRequiredToTrade = %d;\r\n", genome.BarsBack);
    if (endOfDay)
      out += Indent(4) + L"IsExitOnSessionCloseStrategy = true;\r\n" + Indent(4) + L"ExitOnSessionCloseSeconds = 60;\r\n";
    else
      out += Indent(4) + L"IsExitOnSessionCloseStrategy = false;\r\n";
    out += Indent(4) + (usesStop ? L"PlaceMMExitOnEntry = true;\r\n" : L"PlaceMMExitOnEntry = false;\r\n");
    // InputsText goes in whole, so it must already hold finished statements. Only version 8 sets
    // its input defaults here; the Initialize branch does not use this text.
    out += L"\r\n" + Indent(4) + comment(L"Default values of strategy inputs") + InputsText;
    out += Indent(3) + L"}\r\n";
  }

  bool primaryPlots = false;
  // A plot is wanted as soon as one long or short indicator runs on the primary series. Indicator
  // members count series from zero, unlike SeriesVarSeries, where the primary series is 1.
  for (const GPArrayF<IndVars>* members : {&IndMembersL, &IndMembersS})
    for (std::int32_t i = 0; i < members->count; ++i) primaryPlots = primaryPlots || (*members)[i].dataSeries == 0;
  const bool secondary = SecondarySeries != 0;
  // The Configure state is opened only when there is a series or a plot to add. The same condition
  // closes the brace after the plots.
  if (!nt7 && (primaryPlots || secondary)) out += Indent(3) + L"else if (State == State.Configure)\r\n" + Indent(3) + L"{\r\n";
  if (secondary) {
    out += (nt7 ? L"\r\n" + Indent(3) : Indent(4)) + comment(L"Add seconday data series");
    const std::int32_t primaries = markets.CountPrimaryMarkets();
    const std::int32_t firstPrimary = markets.FirstPrimaryMarket();
    for (std::int32_t i = 0; i < seriesList.count; ++i) {
      // Goes back from the one-based series number to the zero-based market number, so list entry
      // 2 looks for dataSeries 1. An entry with no market is passed over.
      const std::int32_t m = markets.FindMarketForSeries(seriesList[i] - 1, -1);
      if (m < 0) continue;
      const MarketData& market = markets.GetMarket(m);
      const std::int32_t type = market.barType;
      // Only intraday, tick and range bars carry their own size; other bar types are added with a
      // period value of 1.
      const std::int32_t size = type == kBarIntraday || type == kBarTick || type == kBarRange
                                   ? static_cast<std::int32_t>(market.barSize)
                                   : 1;
      const std::wstring period = NinjaPeriodTypeText(type, CodeType);
      // The symbol comes from the user's data and lands inside a string literal.
      const std::wstring symbol = CSharpStringText(market.symbol.Symbol);
      // Version 7 names the symbol in each statement. Version 8 names it when there are several
      // primary markets or when the symbol differs from the first primary one. Otherwise the short
      // form is used, which takes the chart's own instrument, so the strategy can be moved to
      // another chart.
      if (nt7) {
        out += Indent(3) + L"Add(\"" + symbol + L"\", " + period + platform::FormatW(L", %d);\r\n", size);
      } else if (primaries > 1 ||
                 (firstPrimary >= 0 && markets.GetMarket(firstPrimary).symbol.Symbol != market.symbol.Symbol)) {
        out += Indent(4) + L"AddDataSeries(\"" + symbol + L"\", " + period + platform::FormatW(L", %d);\r\n", size);
      } else {
        out += Indent(4) + L"AddDataSeries(" + period + platform::FormatW(L", %d);\r\n", size);
      }
    }
  }
  if (primaryPlots) {
    StringList colours;
    NinjaPlotColors(colours);
    out += nt7 ? L"\r\n" + Indent(3) : (secondary ? L"\r\n" : L"") + Indent(4);
    out += comment(L"Plot indicators used in strategy logic");
    // One counter runs through the long and then the short indicators, so short plots carry on
    // with the next colour instead of starting again. The remainder wraps it round: with 5 colours
    // the sixth plot gets the first colour. The colour list must not be empty.
    std::size_t colour = 0;
    auto plots = [&](const GPArrayF<IndVars>& members, const StringList& statements) {
      for (std::int32_t i = 0; i < members.count; ++i) {
        // Indicators on other series are skipped without using up a colour.
        if (members[i].dataSeries != 0) continue;
        const std::int32_t v = members[i].varIndex;
        const std::wstring e =
            v >= 0 && v < static_cast<std::int32_t>(statements.size()) ? PlotIndicatorText(statements[v]) : L"";
        const std::wstring& c = colours[colour++ % colours.size()];
        if (nt7) {
          // The indicator text is written twice, once to set the colour and once to add it to the
          // chart. This relies on NinjaTrader handing back the same cached indicator for identical
          // arguments.
          out += Indent(3) + e + L".Plots[0].Pen.Color = Color." + c + L";\r\n";
          out += Indent(3) + L"Add(" + e + L");\r\n";
        } else {
          out += Indent(4) + e + L".Plots[0].Brush = Brushes." + c + L";\r\n";
          out += Indent(4) + L"AddChartIndicator(" + e + L");\r\n";
        }
      }
    };
    // Each member list goes with the statements of its own side, because varIndex counts within
    // that side's list.
    plots(IndMembersL, VarStmtsL);
    plots(IndMembersS, VarStmtsS);
  }
  if (!nt7 && (primaryPlots || secondary)) out += Indent(3) + L"}\r\n";

  const bool primaryVars = !SeriesVarNames.empty() && SeriesVarSeries.Contains(1);
  const bool secondaryVars = !SeriesVarNames.empty() && SeriesVarSeries.FirstOtherThan(1) != 1;
  // Indent depth for the primary array variables: 3 directly inside Initialize, 4 inside the
  // DataLoaded branch.
  std::int32_t a = 3;
  // Version 8 creates series and reads instrument values once data is loaded, not while
  // configuring. The branch is also opened for secondary series that turn out to need no array
  // variables, which leaves an empty but valid block.
  const bool dataLoaded = !nt7 && ((usesStop && dollarStop) || primaryVars || secondary);
  if (dataLoaded) {
    out += Indent(3) + L"else if (State == State.DataLoaded)\r\n" + Indent(3) + L"{\r\n";
    a = 4;
  }
  // BarsArray[0] is the primary series, so added series start at 1. If the list holds 3 and then
  // 2, series 3 becomes BarsArray[1] and series 2 becomes BarsArray[2].
  auto seriesIndex = [&](std::int32_t n) { return seriesList.Find(n) + 1; };
  if (primaryVars) {
    if (nt7) out += L"\r\n";
    out += Indent(a) + comment(secondary ? L"Allocate array variables for primary series" : L"Allocate array variables");
    for (std::size_t i = 0; i < SeriesVarNames.size(); ++i) {
      if (SeriesVarSeries[static_cast<std::int32_t>(i)] != 1) continue;
      // A version 8 series keeps 256 values by default. A strategy looking back 257 bars or more
      // therefore asks for infinite look-back, while one looking back exactly 256 keeps the
      // cheaper default.
      if (nt7) out += Indent(a) + SeriesVarNames[i] + L" = new DataSeries(this);\r\n";
      else if (genome.BarsBack > 256)
        out += Indent(a) + SeriesVarNames[i] + L" = new Series<double>(this, MaximumBarsLookBack.Infinite);\r\n";
      else
        out += Indent(a) + SeriesVarNames[i] + L" = new Series<double>(this);\r\n";
    }
  }
  // Version 7 is left out because it creates these variables on the first OnBarUpdate call
  // instead.
  if (!nt7 && secondaryVars) {
    if (primaryVars) out += L"\r\n";
    out += Indent(4) + comment(L"Allocate array variables for secondary series");
    for (std::size_t i = 0; i < SeriesVarNames.size(); ++i) {
      const std::int32_t n = SeriesVarSeries[static_cast<std::int32_t>(i)];
      if (n == 1) continue;
      // The one-bar average serves to tie the new series to the bars of BarsArray[n]; a series
      // made with "this" would follow the primary bars.
      out += Indent(4) + SeriesVarNames[i] + L" = new Series<double>(SMA(BarsArray[" +
             platform::FormatW(L"%d", seriesIndex(n)) +
             (genome.BarsBack > 256 ? L"], 1), MaximumBarsLookBack.Infinite);\r\n" : L"], 1));\r\n");
    }
  }
  if (!nt7 && usesStop && dollarStop) {
    if (primaryVars || secondaryVars) out += L"\r\n";
    out += Indent(4) + comment(L"Set size of protective stop for exit on bar of entry");
    // MMStopText is inserted as it stands. WriteLongOrderInputs empties it, so calling that again
    // before this point, without writing the stop again, would leave the assignment without a
    // value.
    out += Indent(4) + V(CodeVocabulary::MMStopOffset) + L" = " + MMStopText + L";\r\n";
  }
  if (dataLoaded) out += Indent(3) + L"}\r\n";
  if (!nt7) {
    // These two branches are written for each version 8 strategy, since they hand the switch to
    // live data and the shutdown to the order helpers.
    out += Indent(3) + L"else if (State == State.Realtime)\r\n" + Indent(3) + L"{\r\n";
    out += Indent(4) + L"QW_OnChangeToRealtime();\r\n" + Indent(3) + L"}\r\n";
    out += Indent(3) + L"else if (State == State.Terminated)\r\n" + Indent(3) + L"{\r\n";
    out += Indent(4) + L"QW_CancelEntriesOnTerminate();\r\n" + Indent(3) + L"}\r\n";
  } else {
    if (endOfDay)
      out += L"\r\n" + Indent(3) + comment(L"Exit trade at end of session") + Indent(3) + L"ExitOnClose = true;\r\n" +
             Indent(3) + L"ExitOnCloseSeconds = 60;\r\n";
    else
      out += L"\r\n" + Indent(3) + comment(L"Trade does not automatically exit at end of session") + Indent(3) +
             L"ExitOnClose = false;\r\n";
    if (usesStop && dollarStop)
      out += L"\r\n" + Indent(3) + comment(L"Set size of protective stop for exit on bar of entry") + Indent(3) +
             V(CodeVocabulary::MMStopOffset) + L" = " + MMStopText + L";\r\n";
  }
  out += Indent(2) + L"}\r\n";

  // Order and position events.
  if (nt7) {
    out += L"\r\n" + Indent(2) + L"/// <summary>\r\n";
    out += Indent(2) + L"/// Manage trading orders; called every time an order changes state.\r\n";
    out += Indent(2) + L"/// </summary>\r\n";
    out += Indent(2) + L"protected override void OnOrderUpdate(IOrder order)\r\n";
  } else {
    out += L"\r\n" + Indent(2) + L"// Manage trading orders; called every time an order changes state.\r\n";
    out += Indent(2) + L"protected override void OnOrderUpdate(Order order, double limitPrice, double stopPrice,\r\n";
    out += Indent(2) + L"                                      int quantity, int filled, double averageFillPrice,\r\n";
    out += Indent(2) +
           L"                                      OrderState orderState, DateTime time, ErrorCode error, string comment)\r\n";
  }
  // The body is the same in both versions; only the signature above differs. The event passes each
  // order change on to QW_ManageOrders.
  out += Indent(2) + L"{\r\n" + Indent(3) + L"QW_ManageOrders(order);\r\n" + Indent(2) + L"}\r\n";
  // The counter exists only for strategies that limit entries per day. It rises when an update
  // leaves a position open, not when the position goes flat, and the session block in OnBarUpdate
  // sets it back to zero.
  if (code.LimitEntriesPerDay != 0) {
    if (nt7) {
      out += L"\r\n" + Indent(2) + L"/// <summary>\r\n";
      out += Indent(2) + L"/// Count entries per session; called every time a position changes state.\r\n";
      out += Indent(2) + L"/// </summary>\r\n";
      out += Indent(2) + L"protected override void OnPositionUpdate(IPosition position)\r\n";
    } else {
      out += L"\r\n" + Indent(2) + L"// Count entries per session; called every time a position changes state.\r\n";
      out += Indent(2) +
             L"protected override void OnPositionUpdate(Position position, double avePrice, int quant, MarketPosition markPos)\r\n";
    }
    out += Indent(2) + L"{\r\n" + Indent(3) + L"if (position.MarketPosition != MarketPosition.Flat)\r\n";
    out += Indent(3) + L"{\r\n" + Indent(4) + EntriesTodayText + L"++;\r\n" + Indent(3) + L"}\r\n" + Indent(2) + L"}\r\n";
  }

  // Start of the bar logic.
  const std::wstring logic =
      L"/// Main strategy logic; called on the first tick or close of each bar for real-time or historical evaluation.\r\n";
  if (nt7) {
    out += L"\r\n" + Indent(2) + L"/// <summary>\r\n" + Indent(2) + logic + Indent(2) + L"/// </summary>\r\n";
  } else {
    // Version 8 uses plain comments instead of XML documentation, so dropping one character turns
    // the three slashes into two.
    out += L"\r\n" + Indent(2) + logic.substr(1);
  }
  out += Indent(2) + L"protected override void OnBarUpdate()\r\n" + Indent(2) + L"{\r\n";
  // The network is set up on bar 0, ahead of the BarsRequiredToTrade test. Were the two swapped,
  // the early return would skip bar 0 and the setup would not run. A failed setup prints a warning
  // and the method carries on.
  if (UsesDNN()) {
    const PRNeuralNet& net = *genome.GetNeuralNet();
    // The path of the weights file ends up between quotes in the generated code, so it passes
    // through CSharpStringText first.
    const std::wstring arguments = platform::FormatW(L"(%d, %d, %d, %d, \"", net.GetNumInputs(), net.GetNumLayers(),
                                                     net.GetNodesPerLayer(), net.lookBack) +
                                   CSharpStringText(net.WeightFilePath()) + L"\");\r\n";
    out += Indent(3) + L"if (CurrentBar < 1)\r\n" + Indent(3) + L"{\r\n";
    out += Indent(4) + V(CodeVocabulary::InitOK) + L" = " + V(CodeVocabulary::DNNInit) + arguments;
    out += L"\r\n" + Indent(4) + L"if (" + V(CodeVocabulary::InitOK) + L" == 0)\r\n" + Indent(4) + L"{\r\n";
    out += Indent(5) + L"Print(\"Warning: DNN initialization failed. Check location of weights file.\");\r\n";
    out += Indent(4) + L"}\r\n" + Indent(3) + L"}\r\n\r\n";
  }
  if (!nt7) out += Indent(3) + L"if (CurrentBar < BarsRequiredToTrade)\r\n" + Indent(4) + L"return;\r\n\r\n";
  if (nt7 && secondary) {
    out += Indent(3) + comment(L"Allocate array variables for secondary series");
    // The flag makes the allocation happen once. Without it each call would replace the series and
    // lose the values stored so far.
    out += Indent(3) + L"if (!" + V(CodeVocabulary::SecondaryDefined) + L")\r\n" + Indent(3) + L"{\r\n";
    for (std::size_t i = 0; i < SeriesVarNames.size(); ++i) {
      const std::int32_t n = SeriesVarSeries[static_cast<std::int32_t>(i)];
      if (n == 1) continue;
      out += Indent(4) + SeriesVarNames[i] + L" = new DataSeries(SMA(BarsArray[" +
             platform::FormatW(L"%d", seriesIndex(n)) + L"], 1));\r\n";
    }
    out += Indent(4) + V(CodeVocabulary::SecondaryDefined) + L" = true;\r\n" + Indent(3) + L"}\r\n\r\n";
  }
  out += Indent(3) + comment(L"Evaluate strategy logic once per bar");
  // OnBarUpdate runs on many ticks of a live bar, so the rules are held to the first one. The
  // brace opened here stays open for the logic that follows.
  out += Indent(3) + (nt7 ? L"if (FirstTickOfBar)\r\n" : L"if (IsFirstTickOfBar)\r\n") + Indent(3) + L"{\r\n";
  out += Indent(4) + comment(L"Adjust bar references when switching to real-time data");
  // On historical data the bar just completed is index 0. Live, the first tick belongs to a new
  // bar, so the completed one is index 1. Adding this offset makes both cases read the same bar.
  out += Indent(4) + btAdjust + (nt7 ? L" = (Historical ? 0 : 1);\r\n" : L" = (State == State.Historical ? 0 : 1);\r\n");
  const std::int32_t k = SeriesIndent;
  // Updates of the added series also call OnBarUpdate, so the session and entry work is held to
  // series 0. The brace has no line break because the next append begins with one.
  if (secondary) out += L"\r\n" + Indent(4) + L"if (BarsInProgress == 0)\r\n" + Indent(4) + L"{";
  out += L"\r\n" + Indent(k + 4) +
         comment(code.LimitEntriesPerDay != 0 ? L"Get session times and reset number of entries this session"
                                              : L"Get session times");
  out += Indent(k + 4) + (nt7 ? L"if (Bars.BarsSinceSession == 0)\r\n" : L"if (Bars.BarsSinceNewTradingDay == 0)\r\n");
  out += Indent(k + 4) + L"{\r\n";
  const std::int32_t sides = code.MarketSides;
  if (nt7) {
    out += Indent(k + 5) + L"Bars.Session.GetNextBeginEnd(BarsArray[0], 0, out " + SessionStartText + L", out " +
           SessionEndText + L");\r\n";
  } else {
    // MarketSides is 0 for long, 1 for short and 2 for both. Only traded sides are asked for a
    // time exit, and the session start is written just when one of them has it.
    const bool timeExit = ((sides == 0 || sides == 2) && genome.HasTimeExit(0)) ||
                          ((sides == 1 || sides == 2) && genome.HasTimeExit(1));
    if (timeExit) out += Indent(k + 5) + SessionStartText + L" = Bars.TradingHours.Sessions[0].BeginTime;\r\n";
    out += Indent(k + 5) + SessionEndText + L" = Bars.TradingHours.Sessions[0].EndTime;\r\n";
  }
  if (code.LimitEntriesPerDay != 0) {
    if (secondary) {
      // With several series the call must name its bars and entry signal, so the empty brackets
      // are replaced by three arguments. Long and short need separate texts because each refers to
      // its own open order.
      const std::wstring longText =
          platform::ReplaceAllW(BarsSinceEntryText, L"()", L"(0, LongOpenOrder.FromEntrySignal, 0)");
      const std::wstring shortText =
          platform::ReplaceAllW(BarsSinceEntryText, L"()", L"(0, ShortOpenOrder.FromEntrySignal, 0)");
      // The count is reset when flat or when the position is at least one bar old. A position
      // entered on this very bar has 0 bars since entry, so its entry still counts towards the new
      // session.
      out += L"\r\n" + Indent(k + 5) + L"if (Position.MarketPosition == MarketPosition.Flat || \r\n";
      if (sides == 2) {
        // The first line of a two-sided test ends in "||" and leaves the outer bracket open for
        // the short line. In the one-sided cases the single line closes it.
        out += Indent(k + 6) + L"(Position.MarketPosition == MarketPosition.Long && " + longText + L" > 0) ||\r\n";
        out += Indent(k + 6) + L"(Position.MarketPosition == MarketPosition.Short && " + shortText + L" > 0))\r\n";
      } else if (sides == 1) {
        out += Indent(k + 6) + L"(Position.MarketPosition == MarketPosition.Short && " + shortText + L" > 0))\r\n";
      } else {
        out += Indent(k + 6) + L"(Position.MarketPosition == MarketPosition.Long && " + longText + L" > 0))\r\n";
      }
    } else {
      out += L"\r\n" + Indent(k + 5) + L"if (Position.MarketPosition == MarketPosition.Flat || " + BarsSinceEntryText +
             L" > 0)\r\n";
    }
    out += Indent(k + 5) + L"{\r\n" + Indent(k + 6) + EntriesTodayText + L" = 0;\r\n" + Indent(k + 5) + L"}\r\n";
  }
  // Orders held over from a session's last bar are placed on the first bar of the next one; the
  // else branch below cancels them on later bars.
  if (endOfDay) {
    out += L"\r\n" + Indent(k + 5) + comment(L"Place order(s) generated on last bar of session (historical testing only)");
    out += Indent(k + 5) + L"QW_PlaceFirstBarOrders();\r\n";
  }
  out += Indent(k + 4) + L"}\r\n";
  if (endOfDay)
    out += Indent(k + 4) + L"else\r\n" + Indent(k + 4) + L"{\r\n" + Indent(k + 5) + L"QW_CancelFirstBarOrders();\r\n" +
           Indent(k + 4) + L"}\r\n";
  // Version 7 compares two DateTime values directly. In version 8 a session end of 1600 becomes
  // 160000, which matches ToTime for a bar stamped 16:00:00.
  out += L"\r\n" + Indent(k + 4) +
         (nt7 ? L"LastBarOfSession = Time[0] == " + SessionEndText
             // ToTime gives HHmmss, the session end is HHmm.
             : L"LastBarOfSession = ToTime(Time[0]) == " + SessionEndText + L" * 100") +
         L";\r\n";
}
