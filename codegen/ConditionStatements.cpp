// The statements that evaluate the rule trees on every bar: the variables, the
// conditions and the four results EntCondL, EntCondS, ExCondL and ExCondS. With
// data series other than the primary one, NinjaScript and AFL evaluate every
// variable in its own series' context. Then the trading-time window TimeOK, the
// MQL4 session times and the end-of-session flag EndofSess.

#include <algorithm>

#include "codegen/CodeLiterals.h"
#include "codegen/CodeWriter.h"
#include "core/CodeVocabulary.h"
#include "genome/OrderListQueries.h"
#include "genome/QWGenome.h"
#include "platform/WideString.h"

namespace {

std::wstring V(std::wstring_view name) { return std::wstring(name); }

std::wstring Numbered(std::wstring_view prefix, const wchar_t* letter, std::int32_t number) {
  // The prefix is copied to a string because `%ls` needs a terminating zero, which a string view
  // does not promise. The copy lives until the call returns.
  return platform::FormatW(L"%ls%ls%d", std::wstring(prefix).c_str(), letter, number);
}

bool EndsWith(const std::wstring& text, const std::wstring& tail) {
  // The length test must come first, or the subtraction would wrap round for a text shorter than
  // the tail.
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The statement names the variable as a whole word: followed by a blank, a comma
// or a closing bracket, or at its very end.
bool References(const std::wstring& statement, const std::wstring& name) {
  // The character after the name is what keeps variable 1 from being found inside variable 10.
  // RenameExpandedVariables uses the same three characters and the same end test, so the two must
  // change together.
  for (const wchar_t* next : {L" ", L",", L")"})
    if (statement.find(name + next) != std::wstring::npos) return true;
  return EndsWith(statement, name);
}

// A variable without an entry in the series list belongs to series 1, the primary one.
std::int32_t SeriesOf(const GPArrayF<std::int32_t>& series, std::int32_t i) { return i < series.count ? series[i] : 1; }

}  // namespace

void CodeWriter::WriteConditions() {
  const GPSettings& code = Genome->CodeSettings;
  // 0 stands for long only, 1 for short only and 2 for both, as the entry conditions below use it.
  const std::int32_t sides = code.MarketSides;
  const bool mql4 = CodeType == kCodeMQL4;
  const bool ninja = IsNinjaScriptCode(CodeType);
  const std::int32_t k = SeriesIndent;
  std::wstring& out = CodeText;

  out += L"\r\n" + (mql4 ? Indent(3) : ninja ? Indent(4) : std::wstring()) + CommentOpen +
         L"Entry and exit conditions" + CommentClose;

  // The network's statements come last on their side; the network section writes them.
  const std::int32_t longTotal = static_cast<std::int32_t>(VarStmtsL.size());
  const std::int32_t shortTotal = static_cast<std::int32_t>(VarStmtsS.size());
  // The network's variables sit on the short side only when the strategy is short only, otherwise
  // on the long side. With 8 long statements and NNVarCount 3, five are written here. The lower
  // bound of 0 covers a list shorter than that count.
  const std::int32_t nL = std::max(0, sides == 1 ? longTotal : longTotal - NNVarCount);
  const std::int32_t nS = std::max(0, sides == 1 ? shortTotal - NNVarCount : shortTotal);

  // The list is filled by appending, so text from an earlier run would otherwise be written again.
  AflExpansions.clear();
  if ((ninja || CodeType == kCodeAFL) && SecondarySeries != 0) {
    WriteSeriesVariables(nL, nS);
  } else {
    const std::wstring prefix = mql4 ? Indent(3) + L"double " : ninja ? Indent(4) : std::wstring();
    // In NinjaScript the variables are data series, so a value is stored for the current bar:
    // through Set in version 7, through index 0 in version 8.
    auto assign = [&](const std::wstring& name, const std::wstring& statement) {
      if (CodeType == kCodeNT7) return name + L".Set(" + statement + L");\r\n";
      if (CodeType == kCodeNT8) return name + L"[0] = " + statement + L";\r\n";
      return name + L" = " + statement + L";\r\n";
    };
    for (std::int32_t i = 0; i < nL; ++i) out += prefix + assign(Numbered(CodeVocabulary::Var, L"L", i + 1), VarStmtsL[i]);
    for (std::int32_t i = 0; i < nS; ++i) out += prefix + assign(Numbered(CodeVocabulary::Var, L"S", i + 1), VarStmtsS[i]);
  }

  // The rules may run only on the primary series' bars, after the variables of all series have
  // been assigned. This brace is still open when the function returns, so the trading window and
  // session flags land inside the block, indented by SeriesIndent.
  if (ninja && SecondarySeries != 0) out += Indent(4) + L"if (BarsInProgress == 0)\r\n" + Indent(4) + L"{\r\n";
  const std::wstring prefix = mql4 ? Indent(3) + L"bool " : ninja ? Indent(k + 4) : std::wstring();
  // Writes the numbered conditions and leaves out two: number e, the entry result, and the last
  // one, the exit result. With 6 statements and e = 4 it writes 1, 2 and 3, then 5; statements 4
  // and 6 are written below under their result names.
  auto conditions = [&](const StringList& statements, std::int32_t e, const wchar_t* letter) {
    const std::int32_t n = static_cast<std::int32_t>(statements.size());
    for (std::int32_t i = 0; i <= e - 2 && i < n; ++i)
      out += prefix + Numbered(CodeVocabulary::Cond, letter, i + 1) + L" = " + statements[i] + L";\r\n";
    for (std::int32_t i = std::max(e, 0); i <= n - 2; ++i)
      out += prefix + Numbered(CodeVocabulary::Cond, letter, i + 1) + L" = " + statements[i] + L";\r\n";
  };
  if (!CondStmtsL.empty()) conditions(CondStmtsL, EntryCondCountL, L"L");
  if (!CondStmtsS.empty()) conditions(CondStmtsS, EntryCondCountS, L"S");

  // The results come after the numbered conditions because their statements may refer to them.
  const std::int32_t eL = EntryCondCountL, eS = EntryCondCountS;
  const std::int32_t cL = static_cast<std::int32_t>(CondStmtsL.size());
  const std::int32_t cS = static_cast<std::int32_t>(CondStmtsS.size());
  // The entry result is the last of the entry statements, at index eL - 1. The bounds cover a side
  // without entry statements and a count larger than the list.
  if (eL > 0 && eL - 1 < cL && (sides == 0 || sides == 2))
    out += prefix + V(CodeVocabulary::EntCondL) + L" = " + CondStmtsL[eL - 1] + L";\r\n";
  if (eS > 0 && eS - 1 < cS && (sides == 1 || sides == 2))
    out += prefix + V(CodeVocabulary::EntCondS) + L" = " + CondStmtsS[eS - 1] + L";\r\n";
  // Statements beyond the entry count belong to the exit, and the last of them is its result. When
  // the entry statements fill the list, no exit result is written.
  if (eL < cL) out += prefix + V(CodeVocabulary::ExCondL) + L" = " + CondStmtsL[cL - 1] + L";\r\n";
  if (eS < cS) out += prefix + V(CodeVocabulary::ExCondS) + L" = " + CondStmtsS[cS - 1] + L";\r\n";

  WriteTradingWindow();
  WriteSessionFlags();
}

void CodeWriter::WriteSeriesVariables(std::int32_t longCount, std::int32_t shortCount) {
  const GPSettings& code = Genome->CodeSettings;
  const GPMarkets& markets = Genome->BuildMarkets;
  const std::int32_t sides = code.MarketSides;
  const bool ninja = IsNinjaScriptCode(CodeType);
  const bool afl = CodeType == kCodeAFL;
  std::wstring& out = CodeText;

  GPArrayF<std::int32_t> seriesList;
  BuildSeriesList(seriesList);
  // Counts the entries for the primary series, to decide below whether it gets a block of its own.
  const std::int32_t primaryVariables = SeriesVarSeries.CountOf(1);
  bool opened = false;
  bool blankPending = false;

  // Pass 0 is the primary series and pass p takes entry p - 1 of the list. With a list of 3 and 5
  // the passes handle series 1, 3 and 5.
  for (std::int32_t p = 0; p <= seriesList.count; ++p) {
    const std::int32_t s = p == 0 ? 1 : seriesList[p - 1];
    if (ninja) {
      // Leaving `opened` false makes the next series start with "if"; an "else if" would have
      // nothing before it.
      if (s == 1 && primaryVariables <= static_cast<std::int32_t>(AtrStmts.size())) {
        opened = false;
      } else {
        // BarsInProgress is the position of a series in the order it was added, so p is compared
        // here and not the series number s. The order from BuildSeriesList must therefore match
        // the order in which the strategy adds its series.
        out += Indent(4) + (opened ? L"else if (BarsInProgress == " : L"if (BarsInProgress == ") +
               platform::FormatW(L"%d", p) + L")\r\n" + Indent(4) + L"{\r\n";
        opened = true;
      }
    }

    bool foreign = false, frame = false;
    std::wstring tf;
    if (afl && s != 1) {
      const std::int32_t m = markets.FindMarketForSeries(s - 1, 0);
      std::int32_t primary = markets.FirstPrimaryMarket();
      if (primary < 0) primary = 0;
      // A series without a market of its own (or no markets at all) keeps the
      // primary context rather than reading past the list.
      if (m >= 0 && m < markets.GetNumMarkets() && primary < markets.GetNumMarkets()) {
        const MarketData& market = markets.GetMarket(m);
        const MarketData& first = markets.GetMarket(primary);
        // SetForeign swaps the price arrays for those of another symbol, so the statements that
        // follow read that market until the arrays are restored.
        if (markets.CountPrimaryMarkets() > 1 || market.symbol.Symbol != first.symbol.Symbol) {
          if (blankPending) out += L"\r\n";
          // The symbol comes from the user's data and lands inside a string literal.
          out += L"SetForeign(\"" + AflStringText(market.symbol.Symbol) + L"\");\r\n";
          foreign = true;
          blankPending = false;
        }
        // Minute sizes are compared as whole numbers because AflTimeFrameText also writes them
        // that way; 5.0 and 5.4 would both give the same time frame text.
        const bool otherMinutes = market.barType == 0 && first.barType == 0 &&
                                  static_cast<std::int32_t>(market.barSize) != static_cast<std::int32_t>(first.barSize);
        if (market.barType != first.barType || otherMinutes) {
          // The text is kept because TimeFrameExpand must later name the same interval that
          // TimeFrameSet was given.
          tf = AflTimeFrameText(market.barType, market.barSize, market.symbol.TickSize);
          if (blankPending) out += L"\r\n";
          // The mode has to be set before TimeFrameSet, since it decides how the plain number in
          // that call is read; without it the number would count as seconds.
          if (market.barType == 4) out += L"TimeFrameMode(1);\r\n";
          else if (market.barType == 5) out += L"TimeFrameMode(4);\r\n";
          out += L"TimeFrameSet(" + tf + L");\r\n";
          frame = true;
          blankPending = false;
        }
      }
    }

    // Builds one line that assigns the expanded copy of a variable. RenameExpandedVariables later
    // reads the names back from the start of this line, so its shape must not change.
    auto expansion = [&](const std::wstring& name) {
      return name + V(CodeVocabulary::Exp) + L" = TimeFrameExpand(" + name + L", " + tf + L");\r\n";
    };
    // Only a variable computed in another time frame needs expanding, and only if a statement uses
    // it. The return after the first hit keeps the line from being added twice.
    auto expandIfReferenced = [&](const std::wstring& name, const std::vector<const std::wstring*>& statements) {
      if (!frame) return;
      for (const std::wstring* statement : statements) {
        if (References(*statement, name)) {
          AflExpansions.push_back(expansion(name));
          return;
        }
      }
    };
    auto assign = [&](const std::wstring& name, const std::wstring& statement) {
      if (CodeType == kCodeNT7) out += Indent(5) + name + L".Set(" + statement + L");\r\n";
      else if (CodeType == kCodeNT8) out += Indent(5) + name + L"[0] = " + statement + L";\r\n";
      else if (afl) {
        out += name + L" = " + statement + L";\r\n";
        // Remembers that statements were written since the last blank line, so that the next
        // SetForeign or time frame call is set apart from them.
        blankPending = true;
      }
    };
    // Collects pointers into the list instead of copies; they stay valid only while the list is
    // not resized.
    auto all = [](const StringList& list) {
      std::vector<const std::wstring*> result;
      for (const std::wstring& statement : list) result.push_back(&statement);
      return result;
    };

    // Writes those variables of one side that belong to the current series. The number comes from
    // the place in the whole list, not from a count within the series: if three variables belong
    // to series 1, 3 and 1, the first pass writes numbers 1 and 3 and a later one number 2. The
    // conditions rely on these numbers.
    auto sideVariables = [&](const StringList& vars, const GPArrayF<std::int32_t>& series, const StringList& conds,
                             std::int32_t count, const wchar_t* letter) {
      const std::vector<const std::wstring*> conditions = all(conds);
      for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(vars.size()); ++i) {
        if (SeriesOf(series, i) != s) continue;
        const std::wstring name = Numbered(CodeVocabulary::Var, letter, i + 1);
        assign(name, vars[i]);
        if (afl) expandIfReferenced(name, conditions);
      }
    };
    // Handles the network's variables, which the counts from WriteConditions left out. Helpers are
    // written in whichever series they belong to, inputs only for series other than the primary
    // one.
    auto networkVariables = [&](const StringList& vars, const GPArrayF<std::int32_t>& series, const wchar_t* letter) {
      const std::int32_t size = static_cast<std::int32_t>(vars.size());
      // The inputs on the primary series are written inline and may name a helper.
      std::vector<const std::wstring*> primaryInputs;
      for (std::int32_t i = 0; i < NNInputVars.count; ++i) {
        const std::int32_t j = NNInputVars[i];
        if (j >= 0 && j < size && SeriesOf(series, j) == 1) primaryInputs.push_back(&vars[j]);
      }
      for (std::int32_t i = 0; i < NNHelperVars.count; ++i) {
        const std::int32_t j = NNHelperVars[i];
        // Indexes outside the statement list are passed over, as are helpers of other series.
        if (j < 0 || j >= size || SeriesOf(series, j) != s) continue;
        const std::wstring name = Numbered(CodeVocabulary::Var, letter, j + 1);
        assign(name, vars[j]);
        if (afl) expandIfReferenced(name, primaryInputs);
      }
      for (std::int32_t i = 0; i < NNInputVars.count; ++i) {
        const std::int32_t j = NNInputVars[i];
        // Inputs with s equal to 1 are skipped because their statements are used inline and need
        // no variable.
        if (j < 0 || j >= size || SeriesOf(series, j) != s || s == 1) continue;
        const std::wstring name = Numbered(CodeVocabulary::Var, letter, j + 1);
        assign(name, vars[j]);
        // An input is expanded without looking for a reference first, unlike a helper.
        if (afl && frame) AflExpansions.push_back(expansion(name));
      }
    };

    sideVariables(VarStmtsL, VarSeriesL, CondStmtsL, longCount, L"L");
    // The same choice of side as in WriteConditions: the network uses the long list unless the
    // strategy is short only.
    if (sides == 0 || sides == 2) networkVariables(VarStmtsL, VarSeriesL, L"L");
    sideVariables(VarStmtsS, VarSeriesS, CondStmtsS, shortCount, L"S");
    if (sides == 1) networkVariables(VarStmtsS, VarSeriesS, L"S");

    if (ninja && opened) out += Indent(4) + L"}\r\n";
    if (afl && (foreign || frame)) {
      out += foreign ? L"RestorePriceArrays();\r\n\r\n" : L"TimeFrameRestore();\r\n\r\n";
      blankPending = false;
    }
  }
  if (ninja && opened) out += L"\r\n";
  // The expansions wait until every series has restored the original time frame, because
  // TimeFrameExpand aligns its result with the bars in force when it runs.
  for (const std::wstring& statement : AflExpansions) out += statement;
  if (!AflExpansions.empty()) out += L"\r\n";
  // This has to follow the loop, which searches the statements for the plain names, and precede
  // the conditions, which WriteConditions writes from the changed text.
  if (afl) RenameExpandedVariables();
}

void CodeWriter::RenameExpandedVariables() {
  const bool shortNetwork = Genome->CodeSettings.MarketSides == 1;
  StringList& networkVars = shortNetwork ? VarStmtsS : VarStmtsL;
  std::vector<std::wstring*> statements;
  // The pointers lead to the stored statements, so the renaming below changes the lists themselves
  // and whatever is later written from them.
  for (StringList* list : {&CondStmtsL, &CondStmtsS})
    for (std::wstring& statement : *list) statements.push_back(&statement);
  for (std::int32_t i = 0; i < NNInputVars.count; ++i) {
    const std::int32_t j = NNInputVars[i];
    if (j >= 0 && j < static_cast<std::int32_t>(networkVars.size())) statements.push_back(&networkVars[j]);
  }
  for (const std::wstring& expansion : AflExpansions) {
    // Everything up to the first blank is the expanded name; cutting the suffix from its end gives
    // the plain name to search for.
    const std::wstring renamed = expansion.substr(0, expansion.find(L' '));
    const std::wstring name = renamed.substr(0, renamed.size() - CodeVocabulary::Exp.size());
    for (std::wstring* statement : statements) {
      // The following character is part of the search, so renaming variable 1 leaves variable 10
      // alone. A name at the very end has no such character and is handled by the line after the
      // loop.
      for (const wchar_t* next : {L" ", L",", L")"})
        *statement = platform::ReplaceAllW(*statement, name + next, renamed + next);
      if (EndsWith(*statement, name)) *statement += V(CodeVocabulary::Exp);
    }
  }
}

void CodeWriter::WriteTradingWindow() {
  const GPSettings& code = Genome->CodeSettings;
  // Nothing is written without an entry window, nor for AFL.
  if (code.EntryWindow == 0 || CodeType == kCodeAFL) return;
  const bool mql4 = CodeType == kCodeMQL4;
  std::wstring& out = CodeText;
  const std::wstring p = mql4 ? Indent(3) : IsNinjaScriptCode(CodeType) ? Indent(SeriesIndent + 4) : std::wstring();
  if (mql4) out += L"\r\n" + p + L"bool TimeOK;\r\n";
  const std::wstring s = p + Indent(1) + L"TimeOK = ";
  // The names of the two time inputs depend on the genome's version and must match those the
  // strategy declares.
  const bool older = Genome->Version < 12311;
  const std::wstring first = older ? L"FirstTradeTm" : L"FirstEntryTm";
  const std::wstring last = older ? L"LastTradeTm" : L"LastEntryTm";
  // EasyLanguage allows no ";" before "else".
  const std::wstring end = IsEasyLanguageCode(CodeType) ? L"\r\n" : L";\r\n";

  out += L"\r\n" + p + IfOpen + first + L" < " + last + IfClose;
  // The start belongs to the window and the end does not: with 900 and 1600, 900 passes and 1600
  // fails.
  out += s + TimeText + L" >= " + first + AndText + TimeText + L" < " + last + end;
  out += p + ElseIfOpen + first + L" > " + last + IfClose;
  // A start after the end means a window across midnight, so either half is enough: with 1800 and
  // 200, both 2300 and 100 pass, while 1200 fails.
  out += s + TimeText + L" >= " + first + OrText + TimeText + L" < " + last + end;
  out += p + L"else\r\n";
  // With equal times only that exact time passes. This statement ends the whole chain, so it takes
  // a semicolon in EasyLanguage too.
  out += s + TimeText + EqualsText + first + L";\r\n";
}

void CodeWriter::WriteSessionFlags() {
  QWGenome& genome = *Genome;
  const GPSettings& code = genome.CodeSettings;
  const std::int32_t sides = code.MarketSides;
  const std::int32_t k = SeriesIndent;
  std::wstring& out = CodeText;

  // A time exit counts only on a side that the strategy trades.
  const bool timeExit = ((sides == 0 || sides == 2) && genome.HasTimeExit(0) != 0) ||
                        ((sides == 1 || sides == 2) && genome.HasTimeExit(1) != 0);
  if (CodeType == kCodeMQL4 && timeExit) {
    out += L"\r\n" + Indent(3) + L"datetime StartTime, EndTime;\r\n";
    out += Indent(3) + L"int " + SessionStartText + L" = 0;\r\n";
    out += Indent(3) + L"int " + SessionEndText + L" = 0;\r\n\r\n";
    // The day comes from the previous bar, Time[1], and 0 selects the first session of that day.
    // If the call fails, both times keep the 0 they were declared with.
    out += Indent(3) + IfOpen + L"SymbolInfoSessionQuote(Symbol(), TimeDayOfWeek(Time[1]), 0, StartTime, EndTime)" +
           ThenBegin;
    out += Indent(4) + SessionStartText + L" = DTtoHHMM(StartTime);\r\n";
    out += Indent(4) + SessionEndText + L" = DTtoHHMM(EndTime);\r\n";
    out += Indent(3) + BlockEnd;
  }

  const bool easyLanguage = IsEasyLanguageCode(CodeType);
  if (!easyLanguage && !IsNinjaScriptCode(CodeType)) return;
  bool sessionExit = false;
  // Looks through the orders of both sides for an exit at the end of the day or week.
  for (GPOrderType type : {kExitEndOfDay, kExitEndOfWeek})
    sessionExit = sessionExit || FindOrderOfType(type, LongOrders) > 0 || FindOrderOfType(type, ShortOrders) > 0;
  const bool managed = ExitsManagedL != 0 || ExitsManagedS != 0 || code.WaitForExit != 0;
  // The flag is written when entries per day are limited, or when a session exit meets managed
  // exits or waiting for an exit. Otherwise the function ends here.
  if (code.LimitEntriesPerDay == 0 && !(sessionExit && managed)) return;

  if (easyLanguage) {
    out += L"\r\nEndofSess = false;\r\n";
    // For a compression outside 1 to 4 the flag keeps the false assigned just before.
    out += L"If DataCompression >= 1 and DataCompression <= 4 then\r\n" + Indent(1) + L"EndofSess = (" + TimeText +
           EqualsText + SessionEndText + L");\r\n";
    return;
  }
  // Versions 7 and 8 use different names for the period property and its enumeration, so every
  // comparison below is put together from these two parts.
  const bool nt7 = CodeType == kCodeNT7;
  const std::wstring id = nt7 ? L"BarsPeriod.Id" : L"BarsPeriod.BarsPeriodType";
  const std::wstring type = nt7 ? L"PeriodType." : L"BarsPeriodType.";
  auto is = [&](const wchar_t* period) { return id + L" == " + type + period; };
  out += L"\r\n" + Indent(k + 4) + L"EndofSess = false;\r\n\r\n";
  out += Indent(k + 4) + IfOpen + is(L"Second") + L" || " + is(L"Minute") + L" ||\r\n";
  out += Indent(k + 4) + L"    " + is(L"Day") + L" || " + is(L"Week") + L" ||\r\n";
  out += Indent(k + 4) + L"    " + is(L"Month") + L" || " + is(L"Year") + L")\r\n" + Indent(k + 4) + L"{\r\n";
  // The two sides of the comparison must have the same form. Version 7 converts the session end
  // with ToTime; for version 8 a session end of 1615 times 100 gives 161500, which equals the bar
  // time 16:15:00.
  if (nt7)
    out += Indent(k + 5) + L"EndofSess = (" + TimeText + EqualsText + L"ToTime(" + SessionEndText + L"));\r\n";
  else
    out += Indent(k + 5) + L"EndofSess = " + TimeText + EqualsText + SessionEndText + L" * 100;\r\n";  // HHmmss and HHmm
  out += Indent(k + 4) + BlockEnd;
}
