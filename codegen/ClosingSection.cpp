// The end of a strategy: the blocks the earlier sections left open, the
// NinjaScript end-of-session cancel and property region, and the EasyLanguage
// built-in stop and exit-on-close.

#include <algorithm>

#include "codegen/CodeWriter.h"
#include "core/UtilitiesNumberText.h"
#include "genome/OrderListQueries.h"
#include "genome/QWGenome.h"
#include "platform/WideString.h"

namespace {

bool After(GPOrderType type, const GPArray<GPOrder>& orders) { return FindOrderOfType(type, orders) > 0; }

}  // namespace

// Only appends to CodeText, so it relies on the earlier sections having left exactly the blocks
// open that are closed here. It also uses up the input tables: the NinjaScript properties are made
// from them and they are emptied afterwards, so a section that reads them has to run before this
// one.
void CodeWriter::WriteClosing() {
  QWGenome& genome = *Genome;
  std::wstring& out = CodeText;
  const bool ninja = IsNinjaScriptCode(CodeType);
  const bool nt7 = CodeType == kCodeNT7;

  if (CodeType == kCodeMQL4) out += Indent(2) + BlockEnd + Indent(1) + BlockEnd + BlockEnd;
  // The bar count call is the last statement inside the AFL bar loop, and BlockEnd then closes
  // that loop. SetPositionSize follows outside it because it works on whole arrays, not on one
  // bar.
  if (CodeType == kCodeAFL) {
    out += L"\r\n" + Indent(1) + L"TrackBarsInTrade();\r\n" + BlockEnd;
    // Separate long and short sizes: each entry bar trades its side's size.
    if (EntryPriceVarsUsed != 0) out += L"\r\nSetPositionSize(IIf(Buy, NSharesL, NSharesS), spsShares);\r\n";
  }
  if (ninja) {
    // With a secondary series the order code sits one level deeper (5 instead of 4), so one more
    // block has to be closed before the level 3 one.
    if (SecondarySeries != 0) out += Indent(4) + BlockEnd;
    out += Indent(3) + BlockEnd;
    out += L"\r\n" + Indent(3) + CommentOpen + L"Cancel all orders at end of session" + CommentClose;
    // NinjaScript calls the bar handler for each data series; the test on BarsInProgress keeps the
    // cancel to the bars of the primary one.
    const std::wstring primary = SecondarySeries != 0 ? L"BarsInProgress == 0 && " : L"";
    out += Indent(3) + L"if (" + primary + (nt7 ? L"!Historical" : L"State != State.Historical") +
           L" && LastBarOfSession)\r\n";
    // The margin is 30 seconds: with a session end of 16:00:00 the condition holds once the clock
    // has passed 15:59:30.
    out += Indent(3) + L"{\r\n" + Indent(4) + L"TimeSpan CancelSeconds = new TimeSpan(0, 0, 30);\r\n";
    out += L"\r\n" + Indent(4) + CommentOpen + L"Cancel any open orders within CancelSeconds of end-of-session" +
           CommentClose;
    // NinjaTrader 8 gives the session end as an HHmm number: the end time is the
    // bar's date plus those hours and minutes.
    out += Indent(4) +
           (nt7 ? L"if (DateTime.Now > (" + SessionEndText + L" - CancelSeconds))\r\n"
                : std::wstring(L"if (DateTime.Now > (Time[0].Date.AddHours(SessionEndTime / 100)"
                               L".AddMinutes(SessionEndTime % 100) - CancelSeconds))\r\n"));
    out += Indent(4) + L"{\r\n" + Indent(5) + L"QW_CancelOrders();\r\n" + Indent(4) + BlockEnd + Indent(3) + BlockEnd;
    out += Indent(2) + BlockEnd;

    out += L"\r\n" + Indent(2) + L"#region Properties\r\n";
    // Names, declarations, descriptions and, for NinjaTrader 8, limits are parallel lists filled
    // by AddInput; index i must mean the same input in each, and at() throws if one of them is
    // shorter.
    const std::size_t count = InputNames.size();
    for (std::size_t i = 0; i < count; ++i) {
      std::wstring& decl = InputDecls.at(i);
      // Cuts the first eight characters and takes the word up to the next blank as the type:
      // "private int n" would leave "int n" and give "int". A declaration without a blank after
      // the cut gives an empty type.
      decl.erase(0, std::min<std::size_t>(8, decl.size()));
      const std::size_t blank = decl.find(L' ');
      const std::wstring type = blank == std::wstring::npos ? std::wstring() : decl.substr(0, blank);
      std::wstring& name = InputNames[i];
      const std::wstring& description = InputDescriptions.at(i);
      if (nt7) {
        out += Indent(2) + L"[Description(\"" + description + L"\")]\r\n";
        out += Indent(2) + L"[GridCategory(\"Parameters\")]\r\n";
        out += Indent(2) + L"public " + type + L" " + name + L"\r\n" + Indent(2) + L"{\r\n";
        // NinjaTrader 7 pairs a public property with a lower-case field, the spelling
        // NinjaFieldName gives. The name is lowered in place, so the property line above has to be
        // written first, or property and field would share one name.
        name = platform::ToLowerW(name);
        out += Indent(3) + L"get { return " + name + L"; }\r\n";
        out += Indent(3) + L"set { " + name + L" = value; }\r\n" + Indent(2) + L"}\r\n";
      } else {
        const InLimits& limits = InputLimits.at(i);
        // The comparison is exact: for an int with minimum 1, a maximum of 9999 gives "Range(1,
        // int.MaxValue)", while 500 gives "Range(1, 500)". Limits of int and bool inputs lose
        // their fraction in the cast.
        const bool open = limits.maximum == kNoUpperLimit;
        std::wstring range;
        if (type == L"int" || type == L"bool")
          range = open ? platform::FormatW(L"Range(%d, int.MaxValue)", static_cast<std::int32_t>(limits.minimum))
                       : platform::FormatW(L"Range(%d, %d)", static_cast<std::int32_t>(limits.minimum),
                                           static_cast<std::int32_t>(limits.maximum));
        else
          range = open ? L"Range(" + FormatSignificant(limits.minimum, 6) + L", double.MaxValue)"
                       : L"Range(" + FormatSignificant(limits.minimum, 6) + L", " +
                             FormatSignificant(limits.maximum, 6) + L")";
        out += Indent(2) + L"[NinjaScriptProperty]\r\n" + Indent(2) + L"[" + range + L"]\r\n";
        out += Indent(2) + L"[Display(ResourceType = typeof(Custom.Resource), Name = \"" + name +
               L"\", Description = \"" + description + L"\", Order = " +
               platform::FormatW(L"%d", static_cast<std::int32_t>(i)) +
               L", GroupName = \"NinjaScriptStrategyParameters\")]\r\n";
        out += Indent(2) + L"public " + type + L" " + name + L"\r\n" + Indent(2) + L"{ get; set; }\r\n";
      }
      if (i + 1 < count) out += L"\r\n";
    }
    out += Indent(2) + L"#endregion\r\n" + Indent(1) + BlockEnd + BlockEnd;
  }

  // Done for every code type, before the early returns below.
  InputDecls.clear();
  InputNames.clear();
  InputDescriptions.clear();
  // Swapping with an empty vector also gives back the memory, which clear() would keep.
  std::vector<InLimits>().swap(InputLimits);

  if (!IsEasyLanguageCode(CodeType)) return;
  const std::int32_t buildSides = genome.BuildSettings.MarketSides, codeSides = genome.CodeSettings.MarketSides;
  // Side 0 is long only and 1 short only. A strategy built for one side and written for the other
  // trades neither, so it gets no stop and no exit on close.
  if ((buildSides == 0 && codeSides == 1) || (buildSides == 1 && codeSides == 0)) return;
  const bool managed = ExitsManagedL != 0 || ExitsManagedS != 0;
  const bool usesStop = genome.UsesProtectiveStop() != 0;
  const std::wstring heading = CommentOpen + L"Exit orders" + CommentClose;
  if (usesStop) {
    out += managed ? std::wstring(L"\r\n") : heading;
    // Makes the amount given to SetStopLoss count per contract or per share instead of for the
    // whole position.
    out += CodeType == kCodeTS2000i ? L"SetStopContract;\r\n" : L"SetStopShare;\r\n";
    // A percentage stop needs a price to be a percentage of. In a position that is the entry
    // price; while flat there is none yet, so the close takes its place. AbsText brings its own
    // opening parenthesis, hence the two closing ones.
    if (After(kProtectiveStopPercent, LongOrders) || After(kProtectiveStopPercent, ShortOrders))
      out += IfOpen + MarketPositionText + NotEqualsText + FlatText + IfClose + Indent(1) + L"SetStopLoss(" +
             MMStopText + AbsText + EntryPriceText + L"))\r\nelse\r\n" + Indent(1) + L"SetStopLoss(" + MMStopText +
             AbsText + CloseText + L"));\r\n";
    else
      out += L"SetStopLoss(" + MMStopText + L");\r\n";
  }
  // The heading may appear once: it is written here only when neither managed exits nor the
  // protective stop came before, otherwise a blank line separates the statements.
  const std::wstring lead = !managed && !usesStop ? heading : std::wstring(L"\r\n");
  // End of day wins over end of week, since leaving at each close already covers the last day. The
  // weekly form runs SetExitOnClose only on day 5, which is Friday in EasyLanguage.
  if (After(kExitEndOfDay, LongOrders) || After(kExitEndOfDay, ShortOrders)) {
    out += lead + L"SetExitOnClose;\r\n";
  } else if (After(kExitEndOfWeek, LongOrders) || After(kExitEndOfWeek, ShortOrders)) {
    out += lead + IfOpen + DayOfWeekText() + EqualsText + L"5" + IfBlockOpen(0) + Indent(1) + L"SetExitOnClose;\r\n" +
           BlockEnd + L"\r\n";
  }
}
