// The declaration texts of the generated code: the inputs section, the variables
// of the conditions, average true range, order prices and position sizing, and
// the MQL4 globals. The header section places them.

#include <algorithm>

#include "codegen/CodeWriter.h"
#include "core/CodeVocabulary.h"
#include "core/UtilitiesNumberText.h"
#include "genome/OrderListQueries.h"
#include "genome/QWGenome.h"
#include "platform/WideString.h"

namespace {

// Builds the declaration texts for inputs, conditions, average true range, prices, sizing and MQL4
// globals as separate strings, which WriteDeclarationBlocks later joins. WriteDeclarations resets
// them, formats the inputs, then runs WriteCondVars and WriteOrderVars. EasyLanguage needs one
// comma-separated statement per group, so its items are collected open and closed with a semicolon
// at the end, while the other languages get complete lines. NinjaScript series variables are also
// recorded in SeriesVarNames and SeriesVarSeries, whose entries correspond by position.
std::wstring Name(std::wstring_view prefix, const wchar_t* letter, std::int32_t number) {
  return platform::FormatW(L"%ls%ls%d", std::wstring(prefix).c_str(), letter, number);
}

// One EasyLanguage variable statement built item by item.
void AddItem(std::wstring& text, const std::wstring& item) {
  // The statement is left open, without a semicolon, so that more items can follow. Whoever adds
  // the last item has to append the closing semicolon and line break.
  if (text.empty()) text = L"Var:" + CodeWriter::Indent(1) + item;
  else text += L",\r\n" + CodeWriter::Indent(2) + item;
}

}  // namespace

void CodeWriter::WriteDeclarations() {
  // The writers below append to these texts, so without the reset a second run would repeat the
  // declarations.
  InputsText.clear();
  CondVarsText.clear();
  AtrVarsText.clear();
  PriceVarsText.clear();
  SizingVarsText.clear();
  GlobalVarsText.clear();

  const bool easyLanguage = IsEasyLanguageCode(CodeType);
  std::int32_t column = 0;
  // The first pass finds the widest input line, so that the descriptions can start in one column.
  // NinjaScript inputs are written without descriptions and need no column.
  if (!IsNinjaScriptCode(CodeType)) {
    for (const std::wstring& line : InputDecls) {
      std::int32_t width = 0;
      if (CodeType == kCodeMQL4 || CodeType == kCodeAFL) width = static_cast<std::int32_t>(line.size());
      else if (easyLanguage) width = static_cast<std::int32_t>(line.size()) + 8;
      column = std::max(column, width);
    }
  }
  for (std::size_t i = 0; i < InputDecls.size(); ++i) {
    std::wstring line = InputDecls[i];
    // An input without a description gets an empty one. The conditional expression yields a
    // temporary string, which the reference keeps alive for the rest of the loop pass.
    const std::wstring& description = i < InputDescriptions.size() ? InputDescriptions[i] : std::wstring();
    const std::int32_t length = static_cast<std::int32_t>(line.size());
    if (CodeType == kCodeMQL4 || CodeType == kCodeAFL) {
      // With lines of 12 and 20 characters the column is 20, so the padding is 9 and 1 spaces and
      // both descriptions start at the same place.
      InputsText += line + Spaces(column - length + 1) + CommentOpen + description + CommentClose;
    } else if (easyLanguage) {
      // The list is closed once, on its last input.
      if (i + 1 == InputDecls.size() && !line.empty() && line.back() == L',') line.back() = L';';
      // For lines of 12 and 20 characters the column is 28, which gives 28 - 12 - 8 + 1 = 9 spaces
      // and 1 space. Swapping the last comma for a semicolon keeps the length, so the alignment
      // holds.
      const std::wstring row = line + Spaces(column - length - 8 + 1) + CommentOpen + description + CommentClose;
      InputsText += (i == 0 ? L"Inputs: " : Indent(2)) + row;
    } else if (CodeType == kCodeNT7) {
      InputsText += Indent(2) + line + L"\r\n";
    } else if (CodeType == kCodeNT8) {
      // Drops the first 8 characters and then everything up to the next space: \"private int Len =
      // 14;\" becomes \"Len = 14;\". A line that is too short, or has no further space, leaves
      // just the indent and line break.
      std::wstring rest = line.size() > 8 ? line.substr(8) : std::wstring();
      const std::size_t space = rest.find(L' ');
      rest = space == std::wstring::npos ? std::wstring() : rest.substr(space + 1);
      InputsText += Indent(4) + rest + L"\r\n";
    }
  }
  WriteCondVars();
  WriteOrderVars();
}

// Fills CondVarsText for EasyLanguage and NinjaScript and leaves it empty for MQL4 and AFL.
// MarketSides is 0 for long, 1 for short and 2 for both. The order is variables, condition flags,
// combined flags, then session and time flags; the EasyLanguage statement stays open until the
// final branch.
void CodeWriter::WriteCondVars() {
  const bool easyLanguage = IsEasyLanguageCode(CodeType);
  const bool ninja = IsNinjaScriptCode(CodeType);
  if (!easyLanguage && !ninja) return;
  const std::int32_t sides = Genome->CodeSettings.MarketSides;
  const bool longSide = sides == 0 || sides == 2;
  const bool shortSide = sides == 1 || sides == 2;
  std::wstring& text = CondVarsText;

  auto variable = [&](const std::wstring& name, std::int32_t series) {
    if (easyLanguage) {
      // A variable on another series names its data stream, for example \"(0, Data2)\" for series
      // 2.
      AddItem(text, series == 1 ? name + L"     (0)" : name + platform::FormatW(L"     (0, Data%d)", series));
    } else {
      text += Indent(2) + (CodeType == kCodeNT7 ? L"DataSeries " : L"Series<double> ") + name + L";\r\n";
      // Both lists must grow together, because a name and its series number share an index.
      // WriteDeclarationBlocks reads the numbers to detect a secondary series.
      SeriesVarNames.push_back(name);
      SeriesVarSeries.Add(series);
    }
  };
  auto flag = [&](const std::wstring& name, const wchar_t* padding) {
    if (easyLanguage) AddItem(text, name + padding);
    else text += Indent(2) + L"bool " + name + L" = false;\r\n";
  };
  // A variable without a recorded series counts as belonging to the primary series 1.
  auto seriesOf = [](const GPArrayF<std::int32_t>& series, std::int32_t j) { return j < series.count ? series[j] : 1; };

  auto sideVariables = [&](const StringList& vars, const GPArrayF<std::int32_t>& series, const wchar_t* letter,
                           bool networkHere) {
    std::int32_t n = static_cast<std::int32_t>(vars.size());
    // The last NNVarCount statements belong to the network and are not declared by the plain
    // count. With 10 statements and 4 for the network, variables 1 to 6 are declared here, and of
    // the rest just the helpers and certain inputs below.
    if (networkHere) n -= NNVarCount;
    for (std::int32_t k = 1; k <= n; ++k) variable(Name(CodeVocabulary::Var, letter, k), seriesOf(series, k - 1));
    if (!networkHere) return;
    for (std::int32_t i = 0; i < NNHelperVars.count; ++i) {
      // These lists hold zero-based statement indexes while the generated names count from 1,
      // hence j + 1 in the name and j for the series lookup.
      const std::int32_t j = NNHelperVars[i];
      variable(Name(CodeVocabulary::Var, letter, j + 1), seriesOf(series, j));
    }
    if (!ninja) return;
    for (std::int32_t i = 0; i < NNInputVars.count; ++i) {
      const std::int32_t j = NNInputVars[i];
      // NinjaScript network inputs get a series variable of their own just when they are computed
      // on a series other than the primary one.
      if (seriesOf(series, j) != 1) variable(Name(CodeVocabulary::Var, letter, j + 1), seriesOf(series, j));
    }
  };
  // The network variables are attached to one side: the long one whenever longs are traded, and
  // the short one in a short-only strategy. This keeps them from being declared twice when both
  // sides are traded.
  sideVariables(VarStmtsL, VarSeriesL, L"L", sides == 0 || sides == 2);
  if (!VarStmtsS.empty()) sideVariables(VarStmtsS, VarSeriesS, L"S", sides == 1);

  // Entry conditions come first in the list and exit conditions follow. The last condition of each
  // group gets no numbered flag: with 5 conditions, 3 of them for entry, flags 1, 2 and 4 are
  // declared. The combined entry and exit flags are added separately below.
  auto conditionFlags = [&](const StringList& conds, std::int32_t entryCount, const wchar_t* letter) {
    const std::int32_t total = static_cast<std::int32_t>(conds.size());
    for (std::int32_t k = 1; k < entryCount; ++k) flag(Name(CodeVocabulary::Cond, letter, k), L"    (false)");
    if (total - entryCount > 1)
      for (std::int32_t k = entryCount + 1; k < total; ++k) flag(Name(CodeVocabulary::Cond, letter, k), L"    (false)");
  };
  conditionFlags(CondStmtsL, EntryCondCountL, L"L");
  conditionFlags(CondStmtsS, EntryCondCountS, L"S");

  if (longSide) flag(std::wstring(CodeVocabulary::EntCondL), L"  (false)");
  if (shortSide) flag(std::wstring(CodeVocabulary::EntCondS), L"  (false)");
  if (static_cast<std::int32_t>(CondStmtsL.size()) > EntryCondCountL) flag(std::wstring(CodeVocabulary::ExCondL), L"   (false)");
  if (static_cast<std::int32_t>(CondStmtsS.size()) > EntryCondCountS) flag(std::wstring(CodeVocabulary::ExCondS), L"   (false)");

  const bool timeExitL = longSide && Genome->HasTimeExit(0);
  const bool timeExitS = shortSide && Genome->HasTimeExit(1);
  if (CodeType == kCodeNT7) {
    text += Indent(2) + L"DateTime " + SessionStartText + L";\r\n";
    text += Indent(2) + L"DateTime " + SessionEndText + L";\r\n";
  } else if (CodeType == kCodeNT8) {
    if (timeExitL || timeExitS) text += Indent(2) + L"int " + SessionStartText + L";\r\n";
    text += Indent(2) + L"int " + SessionEndText + L";\r\n";
  }

  const GPSettings& code = Genome->CodeSettings;
  const bool sessionExit = [&] {
    for (GPOrderType t : {kExitEndOfDay, kExitEndOfWeek})
      if (FindOrderOfType(t, LongOrders) > 0 || FindOrderOfType(t, ShortOrders) > 0) return true;
    return false;
  }();
  // EndofSess is declared under the cases in which the entry blocks refer to it, waiting for an
  // exit or limiting entries per day, and also for managed exits. A change to those tests in
  // WriteEntryOrders has to be matched here.
  if ((sessionExit && (ExitsManagedL != 0 || ExitsManagedS != 0 || code.WaitForExit != 0)) ||
      code.LimitEntriesPerDay != 0) {
    if (easyLanguage) {
      AddItem(text, L"EndofSess (false)");
    } else {
      text += Indent(2) + L"bool EndofSess = false;\r\n";
      if (code.LimitEntriesPerDay != 0) text += Indent(2) + L"int " + EntriesTodayText + L" = 0;\r\n";
    }
  }
  if (code.EntryWindow != 0) {
    if (easyLanguage) AddItem(text, L"TimeOK    (false)");
    else text += Indent(2) + L"bool TimeOK = false;\r\n";
  }
  if (timeExitL) {
    if (easyLanguage) AddItem(text, L"ExitTimeL (false)");
    else text += Indent(2) + L"bool ExitTimeL = false;\r\n";
  }
  if (timeExitS) {
    // This item adds its comma directly instead of using AddItem. That works because a short time
    // exit requires a traded short side, whose entry flag is already in the text.
    if (easyLanguage) text += L",\r\n" + Indent(2) + L"ExitTimeS (false);\r\n";
    else text += Indent(2) + L"bool ExitTimeS = false;\r\n";
  } else if (easyLanguage) {
    // Without a short time exit the statement is still open here and gets its semicolon now.
    text += L";\r\n";
  }
}

// Fills the texts for average true range, prices and sizing and the MQL4 globals, and sets
// EntryPriceVarsUsed for the entry blocks. Each section has its own language test, since MQL4 and
// AFL take part in some of them and not in others.
void CodeWriter::WriteOrderVars() {
  const bool easyLanguage = IsEasyLanguageCode(CodeType);
  const bool ninja = IsNinjaScriptCode(CodeType);
  const bool mql4 = CodeType == kCodeMQL4;
  const bool afl = CodeType == kCodeAFL;
  const std::int32_t sides = Genome->CodeSettings.MarketSides;
  const bool longSide = sides != 1;
  const bool shortSide = sides != 0;

  if (easyLanguage || ninja) {
    const std::int32_t total = AtrVarCountL + AtrVarCountS;
    std::vector<std::wstring> names;
    // Both the count and the list size bound the loop, so a count larger than the list cannot read
    // past its end.
    for (std::int32_t i = 0; i < AtrVarCountL && i < static_cast<std::int32_t>(AtrVarsL.size()); ++i)
      names.push_back(AtrVarsL[i]);
    for (std::int32_t i = 0; i < AtrVarCountS && i < static_cast<std::int32_t>(AtrVarsS.size()); ++i)
      names.push_back(AtrVarsS[i]);
    for (std::size_t r = 1; r <= names.size(); ++r) {
      const std::wstring& name = names[r - 1];
      if (easyLanguage) {
        // The first row opens the statement and the last one closes it. With one long and two
        // short names, rows 1 and 2 end in a comma and row 3 in a semicolon.
        AtrVarsText += (r == 1 ? L"Var:" + Indent(1) : Indent(2)) + name + L" (0)" +
                       (static_cast<std::int32_t>(r) == total || r == names.size() ? L";\r\n" : L",\r\n");
      } else {
        AtrVarsText += Indent(2) + (CodeType == kCodeNT7 ? L"DataSeries " : L"Series<double> ") + name + L";\r\n";
        SeriesVarNames.push_back(name);
        SeriesVarSeries.Add(1);
      }
    }
    // The names now live in AtrVarsText, so the lists are emptied and another call would find
    // nothing to declare from them.
    AtrVarsL.clear();
    AtrVarsS.clear();

    // The entry price variable is needed for stop and limit entries; market entries are sized from
    // the close instead.
    if (longSide && (HasStopEntry(LongOrders) || HasLimitEntry(LongOrders))) {
      if (easyLanguage) AddItem(PriceVarsText, L"EntPrL   (0)");
      else PriceVarsText += Indent(2) + L"double EntPrL = 0;\r\n";
    }
    if (shortSide && (HasStopEntry(ShortOrders) || HasLimitEntry(ShortOrders))) {
      if (easyLanguage) AddItem(PriceVarsText, L"EntPrS   (0)");
      else PriceVarsText += Indent(2) + L"double EntPrS = 0;\r\n";
    }
  }

  if (mql4) {
    GlobalVarsText = platform::FormatW(L"int MaxBarsBack = %d;\r\n", Genome->BarsBack);
    GlobalVarsText += L"double " + PointValueText + L" = " + FormatFixedDecimals(PointValue, 6) + L";\r\n";
    GlobalVarsText += L"int MaxSlippage = 3;\r\n";
    GlobalVarsText += platform::FormatW(L"double SharesPerLot = %d;\r\n", SharesPerLot);
    // MQL4 takes only constants for globals: the start-up function sets the bar.
    GlobalVarsText += L"datetime LastBarTime = 0;\r\n";
  }

  if (easyLanguage || ninja || mql4 || afl) {
    const std::wstring lineIndent = ninja ? Indent(2) : std::wstring();
    // Adds a variable: the EasyLanguage item, the MQL4 and NinjaScript lines, the AFL lines.
    auto add = [&](const std::wstring& item, const std::vector<std::wstring>& lines,
                   const std::vector<std::wstring>& aflLines) {
      if (easyLanguage) {
        AddItem(PriceVarsText, item);
      } else if (afl) {
        for (const std::wstring& line : aflLines) PriceVarsText += line;
      } else {
        for (const std::wstring& line : lines) PriceVarsText += lineIndent + line;
      }
    };
    const bool usesStop = Genome->UsesProtectiveStop() != 0;
    if (longSide && Genome->HasProfitTarget(0)) add(L"TargPrL  (0)", {L"double TargPrL;\r\n"}, {L"TargPrL = 0;\r\n"});
    if (shortSide && Genome->HasProfitTarget(1)) add(L"TargPrS  (0)", {L"double TargPrS;\r\n"}, {L"TargPrS = 0;\r\n"});
    auto stops = [&](std::int32_t side, bool traded, const wchar_t* l) {
      if (!traded) return;
      const std::wstring s(l);
      // A side with a trailing stop is skipped because the trailing-stop group declares the same
      // stop variable, and a second declaration would clash.
      if (Genome->HasProtectiveStop(side) && !Genome->HasTrailingStop(side)) {
        if ((easyLanguage || afl) && usesStop) return;
        add(s + L"Stop    (0)", {L"double " + s + L"Stop = 0;\r\n"}, {s + L"Stop = 0;\r\n"});
      }
    };
    auto trails = [&](std::int32_t side, bool traded, const wchar_t* l) {
      if (!traded || !Genome->HasTrailingStop(side)) return;
      const std::wstring s(l);
      // One call adds three variables, so the EasyLanguage item contains its own commas between
      // them. For the long side they are LStop, NewLStop and LTrailOn.
      add(s + L"Stop    (0),\r\n" + Indent(2) + L"New" + s + L"Stop (0),\r\n" + Indent(2) + s + L"TrailOn (false)",
          {L"double " + s + L"Stop = 0;\r\n", L"double New" + s + L"Stop = 0;\r\n", L"bool " + s + L"TrailOn = false;\r\n"},
          {s + L"Stop = 0;\r\n", L"New" + s + L"Stop = 0;\r\n", s + L"TrailOn = False;\r\n"});
    };
    stops(0, longSide, L"L");
    trails(0, longSide, L"L");
    stops(1, shortSide, L"S");
    trails(1, shortSide, L"S");
    auto bandFlag = [&](std::wstring_view name) {
      const std::wstring n(name);
      add(n + L"(false)", {L"bool " + n + L" = false;\r\n"}, {n + L" = False;\r\n"});
    };
    // The flags for limit entries follow the same tests as the InBandEn condition in
    // WriteEntryOrders, so a flag tested there is also declared.
    if (UsePriceBand != 0) {
      if (longSide && HasLimitEntry(LongOrders)) bandFlag(CodeVocabulary::InBandEnL);
      if (shortSide && HasLimitEntry(ShortOrders)) bandFlag(CodeVocabulary::InBandEnS);
      if (longSide && HasTargetExit(LongOrders) != 0) bandFlag(CodeVocabulary::InBandExL);
      if (shortSide && HasTargetExit(ShortOrders) != 0) bandFlag(CodeVocabulary::InBandExS);
    }
    // Closes the list shared with the entry prices above. An empty text stays empty, so that
    // WriteDeclarationBlocks leaves out the whole block with its heading.
    if (easyLanguage && !PriceVarsText.empty()) PriceVarsText += L";\r\n";
  }

  // Set before the return below because WriteEntryOrders reads it for MQL4 too, where it decides
  // between Lots and the per-side names.
  EntryPriceVarsUsed = NeedsEntryPriceVars();
  if (!easyLanguage && !ninja) return;
  if (EntryPriceVarsUsed == 0) {
    SizingVarsText = easyLanguage ? L"Var:" + Indent(1) + L"NShares  (0)" : Indent(2) + L"int NShares = 0;\r\n";
  } else {
    SizingVarsText = easyLanguage ? L"Var:" + Indent(1) + L"NSharesL (0),\r\n" + Indent(2) + L"NSharesS (0)"
                                  : Indent(2) + L"int NSharesL = 0;\r\n" + Indent(2) + L"int NSharesS = 0;\r\n";
  }
  // These sizing methods get an equity variable. Method 4 joins them in NinjaScript alone, and
  // just when the start equity is used.
  if (SizingMethod == 2 || SizingMethod == 3 || SizingMethod == 5 ||
      (ninja && SizingMethod == 4 && UseStartEquity != 0)) {
    if (easyLanguage) SizingVarsText += L",\r\n" + Indent(2) + EquityText + L"   (0)";
    else SizingVarsText += Indent(2) + L"double " + EquityText + L" = 0;\r\n";
  }
  if (SizingMethod != 3) {
    // Sizing ends here for methods other than 3, so the EasyLanguage statement is closed at this
    // point.
    if (easyLanguage) SizingVarsText += L";\r\n";
    return;
  }
  if (EntryPriceVarsUsed == 0) {
    SizingVarsText += easyLanguage ? L",\r\n" + Indent(2) + L"TrRisk   (0),\r\n" : Indent(2) + L"double TrRisk = 0;\r\n";
  } else {
    // Separate share counts go with separate risk variables for each side. The EasyLanguage text
    // ends in a comma because MxLoss always follows and closes the statement.
    SizingVarsText += easyLanguage ? L",\r\n" + Indent(2) + L"TrRiskL  (0),\r\n" + Indent(2) + L"TrRiskS  (0),\r\n"
                                   : Indent(2) + L"double TrRiskL = 0;\r\n" + Indent(2) + L"double TrRiskS = 0;\r\n";
  }
  SizingVarsText += easyLanguage ? Indent(2) + L"MxLoss   (0);\r\n" : Indent(2) + L"double MxLoss = 0;\r\n";
}
