// The position-sizing section: the size of the next entry by the chosen method,
// rounded down to a multiple of RoundTo, bounded by MinSize and SizeLimit, and for
// MQL4 turned into lots. Every divisor goes through the platform's absolute value
// so a negative parameter or price cannot flip the size's sign.

#include "codegen/CodeWriter.h"
#include "core/CodeVocabulary.h"
#include "genome/OrderListQueries.h"
#include "genome/QWGenome.h"
#include "platform/WideString.h"

namespace {

// Writes the generated statements that size the next entry, by appending them to CodeText in the
// order they will run. FamilyOf reduces the code type to a language family, on which the three
// writers branch. WritePositionSizing writes the equity statement and the simpler methods itself,
// hands methods 3 and 4 to their own writers together with the indent and the assignment's left
// side, and then adds the steps common to all methods. A nonzero EntryPriceVarsUsed makes those
// steps work on NSharesL and NSharesS instead of NShares.
enum class Family { kEasyLanguage, kMQL4, kAFL, kNinja, kNone };

// Both NinjaScript versions fall into one family, so the places where they differ test CodeType
// again.
Family FamilyOf(std::int32_t codeType) {
  if (IsEasyLanguageCode(codeType)) return Family::kEasyLanguage;
  if (codeType == kCodeMQL4) return Family::kMQL4;
  if (codeType == kCodeAFL) return Family::kAFL;
  if (IsNinjaScriptCode(codeType)) return Family::kNinja;
  return Family::kNone;
}

}  // namespace

// Texts are copied into the output at once, so the vocabulary and, for method 3, the stop size
// texts must be complete before this call.
void CodeWriter::WritePositionSizing() {
  const Family family = FamilyOf(CodeType);
  const bool ninja = family == Family::kNinja;
  const bool mql4 = family == Family::kMQL4;
  const std::int32_t b = mql4 ? 3 : ninja ? 4 + SeriesIndent : 0;
  // In MQL4 this text also declares the variable, so it may be written only once per section;
  // later statements use the bare name.
  const std::wstring target = Indent(b) + (mql4 ? L"double NShares" : L"NShares");
  const std::wstring declare = mql4 ? L"double " : L"";
  const bool separate = EntryPriceVarsUsed != 0;
  std::wstring& out = CodeText;

  out += L"\r\n" + Indent(b) + CommentOpen + L"Position sizing calculations" + CommentClose;

  const std::int32_t method = SizingMethod;
  // Methods 2, 3 and 5 calculate with EquityText. Method 4 needs it only in NinjaScript with a
  // start equity, where profit is equity less the input. AFL needs no statement because its equity
  // text is the input's own name.
  const bool equityStatement = ((method == 2 || method == 3 || method == 5) && family != Family::kAFL) ||
                               (method == 4 && ninja && UseStartEquity != 0);
  if (equityStatement) {
    const std::wstring e = EquityText + L" = " + EquityInputName;
    // When set, the input is an opening balance to which profit so far is added; otherwise the
    // input alone is the equity.
    const bool start = UseStartEquity != 0;
    switch (family) {
      case Family::kEasyLanguage:
        out += e + (start ? L" + NetProfit + OpenPositionProfit;\r\n\r\n" : L";\r\n\r\n");
        break;
      case Family::kMQL4:
        out += Indent(b) + L"double " + e + (start ? L" + TotalProfit(Symbol(), STRATORDERID);\r\n\r\n" : L";\r\n\r\n");
        break;
      case Family::kNinja:
        if (start) {
          const std::wstring perf = CodeType == kCodeNT7 ? L"Performance" : L"SystemPerformance";
          // Gross loss is a negative figure, so the sum is the net result: 900 and -400 give 500.
          out += Indent(b) + e + L" + " + perf + L".AllTrades.TradesPerformance.GrossProfit +\r\n" + Indent(b + 1) +
                 perf + L".AllTrades.TradesPerformance.GrossLoss;\r\n\r\n";
        } else {
          out += Indent(b) + e + L";\r\n";
          // Method 3 writes its MxLoss line next, and the two stay together without a blank line.
          if (method != 3) out += L"\r\n";
        }
        break;
      default:
        break;
    }
  }

  const std::wstring cast = ninja ? L"(int)" : L"";
  // C# does not turn a double into an int by itself. The cast needs parentheses around the whole
  // expression, or it would apply to the first operand only.
  auto openCast = [&]() { return ninja ? L"(int)(" : L""; };
  auto closeCast = [&]() { return ninja ? L")" : L""; };
  switch (method) {
    case 0:
      out += target + L" = " + cast + L"PSParam;\r\n";
      break;
    case 1:
    // Method 1 divides a money amount, method 2 a percentage of equity. With equity 100000,
    // PSParam 2, price 50 and point value 1, method 2 gives 2000/50 = 40.
    case 2: {
      std::wstring priceL, priceS;
      // A result of 1 means that one price serves the entry, and priceS is then not used.
      const bool single = EntryPriceVar(priceL, priceS) == 1;
      auto size = [&](const std::wstring& price) {
        const std::wstring amount = method == 1 ? L"PSParam" : L"(" + EquityText + L" * 0.01 * PSParam)";
        return std::wstring(openCast()) + amount + L"/" + AbsText + price + L" * " + PointValueText + L")" +
               closeCast() + L";\r\n";
      };
      if (single) {
        out += target + L" = " + size(priceL);
      } else {
        out += Indent(b) + declare + L"NSharesL = " + size(priceL);
        out += Indent(b) + declare + L"NSharesS = " + size(priceS);
      }
      break;
    }
    case 3:
      WriteFixedFractionalSizing(b, target);
      break;
    case 4:
      WriteFixedRatioSizing(b, target);
      break;
    case 5:
      // The size starts at 0 so that a zero PSParam skips the division. Otherwise 50000 of equity
      // at 1000 per unit gives 50.
      out += target + L" = 0;\r\n\r\n";
      out += Indent(b) + IfOpen + AbsText + L"PSParam) > 0" + IfClose;
      out += Indent(b + 1) + L"NShares = " + openCast() + EquityText + L"/" + AbsText + L"PSParam)" + closeCast() +
             L";\r\n";
      break;
    default:
      out += target + L" = PSParam;\r\n";
      break;
  }

  // Testing RoundTo also keeps the division below from a zero divisor.
  const std::wstring roundIf = Indent(b) + IfOpen + L"RoundPS" + AndText + L"RoundTo > 0";
  // With RoundTo 25 a size of 137 becomes 5 * 25 = 125. The inner cast makes the quotient a double
  // for Math.Floor.
  auto roundDown = [&](const wchar_t* name) {
    return Indent(b + 1) + name + L" = " + cast + IntText + (ninja ? L"(double)" : L"") + name +
           L"/RoundTo) * RoundTo;\r\n";
  };
  out += L"\r\n";
  if (!separate) {
    out += roundIf + IfClose + roundDown(L"NShares") + L"\r\n";
    // The minimum comes first, so SizeLimit wins if they conflict: MinSize 100 and SizeLimit 50
    // end at 50. Both follow the rounding, so a bound that is no multiple of RoundTo is used as it
    // is.
    out += Indent(b) + L"NShares = " + MaxText + L"NShares, MinSize);\r\n";
    out += Indent(b) + L"NShares = " + MinText + L"NShares, SizeLimit);\r\n";
    if (mql4) out += L"\r\n" + Indent(b) + L"double Lots = NShares/SharesPerLot;\r\n";
    if (family == Family::kAFL) out += L"\r\nSetPositionSize(NShares, spsShares);\r\n";
  } else {
    // Two assignments depend on the condition here, hence a block instead of the one-statement
    // form.
    out += roundIf + IfBlockOpen(b) + roundDown(L"NSharesL") + roundDown(L"NSharesS") + Indent(b) + BlockEnd + L"\r\n";
    for (const wchar_t* name : {L"NSharesL", L"NSharesS"}) {
      out += Indent(b) + name + L" = " + MaxText + name + L", MinSize);\r\n";
      out += Indent(b) + name + L" = " + MinText + name + L", SizeLimit);\r\n";
    }
    if (mql4)
      out += L"\r\n" + Indent(b) + L"double LotsL = NSharesL/SharesPerLot;\r\n" + Indent(b) +
             L"double LotsS = NSharesS/SharesPerLot;\r\n";
    // AFL hands the two sizes over after its bar loop, once the entries are known.
  }
}

// Risks PSParam percent of equity on a trade. Equity 50000, PSParam 2 and a risk of 250 per unit
// give 1000/250 = 4. Outside AFL, the largest loss so far stands in when the stop yields no risk,
// and without either the size stays 0 until the bounds are applied.
void CodeWriter::WriteFixedFractionalSizing(std::int32_t b, const std::wstring& target) {
  const Family family = FamilyOf(CodeType);
  const bool ninja = family == Family::kNinja;
  const bool mql4 = family == Family::kMQL4;
  std::wstring& out = CodeText;

  switch (family) {
    case Family::kMQL4:
      out += Indent(b) + L"double MxLoss = LargestLoss(Symbol(), STRATORDERID, SharesPerLot);\r\n\r\n";
      break;
    case Family::kNinja:
      out += Indent(b) + L"MxLoss = " + (CodeType == kCodeNT7 ? L"Performance" : L"SystemPerformance") +
             L".AllTrades.TradesPerformance.Currency.LargestLoser;\r\n\r\n";
      break;
    case Family::kEasyLanguage:
      // EasyLanguage keeps this maximum itself, so MxLoss must hold its value from bar to bar. A
      // loss of 600 on 200 shares counts as 3.
      out += IfOpen + L"PositionProfit(1) < 0" + AndText + AbsText + L"PositionProfit(1)/MaxShares(1)) > MxLoss" +
             IfClose + Indent(1) + L"MxLoss = " + AbsText + L"PositionProfit(1)/MaxShares(1));\r\n\r\n";
      break;
    default:
      break;
  }

  auto riskStatement = [&](const std::wstring& name, const std::wstring& stopSize, const std::wstring& aflForm) {
    // A side without a stop size gets zero risk, which leads the generated code past its first
    // condition.
    if (stopSize.empty()) return name + L" = 0;\r\n";
    switch (family) {
      case Family::kMQL4:
      case Family::kNinja:
        return name + L" = " + stopSize + L";\r\n";
      case Family::kEasyLanguage:
        // Costs count twice, once for entry and once for exit: 200 with commission 5 and slippage
        // 10 becomes 230.
        return name + L" = " + stopSize + L" + 2 * (Commission + Slippage);\r\n";
      case Family::kAFL:
        return aflForm;
      default:
        return std::wstring();
    }
  };
  auto sized = [&](const std::wstring& name, const wchar_t* risk) {
    const std::wstring amount = L"(" + EquityText + L" * 0.01 * PSParam)/" + AbsText + risk + L")";
    return Indent(b + 1) + name + L" = " + (ninja ? L"(int)(" + amount + L")" : amount);
  };
  // EasyLanguage allows no semicolon before an else, while MQL4 and NinjaScript require one. This
  // is why sized leaves its statement open.
  const std::wstring statementEnd = mql4 || ninja ? L";\r\n" + Indent(b)
                                    : family == Family::kEasyLanguage ? std::wstring(L"\r\n")
                                                                      : std::wstring();
  const std::wstring declare = mql4 ? L"double " : L"";

  // AFL's risk of a side: the price stop's points in money, else the stop's loss.
  auto aflRisk = [&](const std::wstring& name, bool shortSide) {
    const std::wstring& stopSize = shortSide ? StopSizeTextS : StopSizeTextL;
    const GPArray<GPOrder>& orders = shortSide ? ShortOrders : LongOrders;
    const std::wstring pts(shortSide ? CodeVocabulary::StopPtsS : CodeVocabulary::StopPtsL);
    return FindOrderOfType(kProtectiveStopPrice, orders) > 0 ? name + L" = " + pts + L" * " + PointValueText + L";\r\n"
                                                             : name + L" = " + stopSize + L";\r\n";
  };
  // AFL works on whole series, so the size is chosen bar by bar with IIf, and it
  // has no largest-loss fallback: with no risk the size stays as it was.
  auto aflSize = [&](const std::wstring& shares, const std::wstring& risk) {
    return shares + L" = IIf(" + AbsText + risk + L") > 0, (" + EquityText + L" * 0.01 * PSParam)/" + AbsText + risk +
           L"), " + shares + L");\r\n";
  };

  if (EntryPriceVarsUsed != 0) {
    auto sideSizes = [&](const wchar_t* letter, const std::wstring& stopSize, bool last) {
      const std::wstring risk = std::wstring(L"TrRisk") + letter;
      const std::wstring shares = std::wstring(L"NShares") + letter;
      out += Indent(b) + declare + riskStatement(risk, stopSize, aflRisk(risk, *letter == L'S'));
      out += Indent(b) + declare + shares + L" = 0;\r\n\r\n";
      if (family == Family::kAFL) {
        out += aflSize(shares, risk) + (last ? L"" : L"\r\n");
        return;
      }
      out += Indent(b) + IfOpen + AbsText + risk + L") > 0" + IfClose;
      out += sized(shares, risk.c_str()) + statementEnd;
      out += ElseIfOpen + AbsText + L"MxLoss) > 0" + IfClose;
      out += sized(shares, L"MxLoss") + (last ? L";\r\n" : L";\r\n\r\n");
    };
    sideSizes(L"L", StopSizeTextL, false);
    sideSizes(L"S", StopSizeTextS, true);
    return;
  }

  // A single size can use only one stop: the short one when only shorts trade, else the long one,
  // even if both sides trade.
  const bool shortSide = Genome->CodeSettings.MarketSides == 1;
  const std::wstring& stopSize = shortSide ? StopSizeTextS : StopSizeTextL;
  out += Indent(b) + declare + riskStatement(L"TrRisk", stopSize, aflRisk(L"TrRisk", shortSide));
  out += target + L" = 0;\r\n\r\n";
  if (family == Family::kAFL) {
    out += aflSize(L"NShares", L"TrRisk");
    return;
  }
  out += Indent(b) + IfOpen + AbsText + L"TrRisk) > 0" + IfClose;
  out += sized(L"NShares", L"TrRisk") + statementEnd;
  out += ElseIfOpen + AbsText + L"MxLoss) > 0" + IfClose;
  out += sized(L"NShares", L"MxLoss") + L";\r\n";
}

// Lets the size grow with the square root of profit, counted in steps of RoundTo. With MinSize and
// RoundTo 100, PSParam 5000 and profit 15000, the start is 1 step, the root of 1 + 24 is 5, and
// 0.5 * (1 + 5) = 3 steps, or 300.
void CodeWriter::WriteFixedRatioSizing(std::int32_t b, const std::wstring& target) {
  const Family family = FamilyOf(CodeType);
  const bool ninja = family == Family::kNinja;
  const std::wstring& n = EquityInputName;
  // The formula reads the starting size from NShares itself, so the assignment and the division by
  // RoundTo must be written before it.
  const std::wstring square = platform::ReplaceAllW(SquareTemplate, IndInputToken1, L"(2 * NShares - 1)");
  const std::wstring roundIf = Indent(b) + IfOpen + L"RoundPS" + AndText + L"RoundTo > 0" + IfClose;
  const bool start = UseStartEquity != 0;
  std::wstring& out = CodeText;

  out += target + L" = MinSize;\r\n\r\n";
  out += roundIf + Indent(b + 1) +
         (ninja ? L"NShares = (int)" + IntText + L"(double)MinSize/RoundTo);\r\n\r\n"
                : L"NShares = " + IntText + L"MinSize/RoundTo);\r\n\r\n");

  // Avoids a zero divisor and, without a profit, leaves the starting size in place.
  const std::wstring guard = IfOpen + AbsText + L"PSParam) > 0" + AndText;
  auto growth = [&](const std::wstring& profit) {
    return SqrtText + square + L" + 8 * " + profit + L"/" + AbsText + L"PSParam))";
  };
  switch (family) {
    case Family::kMQL4: {
      const std::wstring profit = start ? L"TotalProfit(Symbol(), STRATORDERID)" : n;
      out += Indent(b) + guard + profit + L" > 0" + IfClose;
      out += Indent(b + 1) + L"NShares = 0.5 * (1 + " + growth(profit) + L");\r\n\r\n";
      break;
    }
    case Family::kNinja: {
      const std::wstring profit = start ? L"(" + EquityText + L" - " + n + L")" : n;
      out += Indent(b) + guard + profit + L" > 0" + IfClose;
      out += Indent(b + 1) + L"NShares = (int)(0.5 * (1 + " + growth(profit) + L"));\r\n\r\n";
      break;
    }
    case Family::kEasyLanguage: {
      const std::wstring profit = start ? L"(NetProfit + OpenPositionProfit)" : n;
      out += guard + profit + L" > 0" + IfClose;
      out += Indent(1) + L"NShares = 0.5 * (1 + " + growth(profit) + L");\r\n\r\n";
      break;
    }
    case Family::kAFL:
      // IIf needs a value for both outcomes, so NShares is passed back when the condition fails.
      out += L"NShares = IIf(" + AbsText + L"PSParam) > 0" + AndText + n + L" > 0, 0.5 * (1 + " + growth(n) +
             L"), NShares);\r\n\r\n";
      break;
    default:
      break;
  }
  // Turns steps back into shares under the same condition as the division above; the two must
  // change together.
  out += roundIf + Indent(b + 1) + L"NShares = NShares * RoundTo;\r\n";
}
