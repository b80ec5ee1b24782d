// The entry blocks: on each bar, the entry order of a side for the next bar when
// its condition and the strategy's entry filters hold.

#include "codegen/CodeWriter.h"
#include "core/CodeVocabulary.h"
#include "core/UtilitiesNumberText.h"
#include "genome/OrderListQueries.h"
#include "genome/QWGenome.h"
#include "platform/WideString.h"
#include "rules/CodeTemplates.h"

namespace {

// Writes the entry block of each traded side: one long test made of the entry condition and the
// active filters, with the side's order inside it. The filters are text fragments prepared once
// and shared by both sides, while the price and network tests are built per side.
// WriteOrderPreamble comes first, then the long block, then the short one. The code relies on
// SeriesIndent and EntryPriceVarsUsed, so the declaration steps must have run before.
constexpr GPNodeType kNodeDayOfWeek = 17;

// Tells whether the list holds an order of this type; a search result of 0 counts as not found.
bool After(GPOrderType type, const GPArray<GPOrder>& orders) { return FindOrderOfType(type, orders) > 0; }

}  // namespace

// Gives the indent level of order code in each language. NinjaScript starts at 4 and moves to 5
// when WriteDeclarationBlocks has found a secondary series.
std::int32_t CodeWriter::OrderLevel() const {
  if (CodeType == kCodeMQL4) return 3;
  if (IsNinjaScriptCode(CodeType)) return 4 + SeriesIndent;
  if (CodeType == kCodeAFL) return 1;
  return 0;
}

std::wstring CodeWriter::DayOfWeekText() const {
  return NodeCodeTemplate(kNodeDayOfWeek, CodeType, kCurrentNodeSchema, 1);
}

void CodeWriter::WriteEntryOrders() {
  QWGenome& genome = *Genome;
  const GPSettings& code = genome.CodeSettings;
  const GPSettings& build = genome.BuildSettings;
  const bool easyLanguage = IsEasyLanguageCode(CodeType);
  const bool ninja = IsNinjaScriptCode(CodeType);
  const bool mql4 = CodeType == kCodeMQL4;
  const bool afl = CodeType == kCodeAFL;
  const std::int32_t L = OrderLevel();
  const std::wstring bar = afl ? L"[bar]" : L"";
  std::wstring& out = CodeText;

  WriteOrderPreamble();
  out += L"\r\n" + Indent(L) + CommentOpen + L"Entry orders" + CommentClose;

  const bool endOfDay = After(kExitEndOfDay, LongOrders) || After(kExitEndOfDay, ShortOrders);
  const bool endOfWeek = After(kExitEndOfWeek, LongOrders) || After(kExitEndOfWeek, ShortOrders);
  // Position and entries end with the \"and\" text and go before the entry condition, while later
  // filters begin with it. Keep this pattern, or an empty filter leaves a doubled or missing
  // operator.
  std::wstring position;
  if (code.WaitForExit != 0) {
    const std::wstring flat = MarketPositionText + EqualsText + FlatText;
    // EndofSess lets an order through although a position is still open, since the order is for
    // the next bar. With an end-of-week exit alone, the day must also equal 5. The brackets keep
    // the \"or\" from swallowing the conditions that follow.
    if ((easyLanguage || ninja) && endOfDay)
      position = L"(" + flat + OrText + L"EndofSess)" + AndText;
    else if ((easyLanguage || ninja) && endOfWeek)
      position = L"(" + flat + OrText + L"(EndofSess" + AndText + DayOfWeekText() + EqualsText + L"5))" + AndText;
    else
      position = flat + AndText;
  }
  std::wstring entries;
  if (code.LimitEntriesPerDay != 0) {
    if (easyLanguage || ninja)
      entries = platform::FormatW(L"(%ls < %d%lsEndofSess)", EntriesTodayText.c_str(), code.MaxEntriesPerDay,
                                  OrText.c_str());
    else if (mql4 || afl)
      entries = platform::FormatW(L"%ls < %d", EntriesTodayText.c_str(), code.MaxEntriesPerDay);
    entries += AndText;
  }
  const std::wstring window = code.EntryWindow != 0 ? AndText + L"TimeOK" : std::wstring();
  const bool network = genome.GetNumNNInputs() > 0;
  // The TS2000i output gets no test on the predicted price, even when a deep network is set.
  const bool deep = (genome.IsDNN != 0 || code.IncludeDNN != 0) && CodeType != kCodeTS2000i;
  const std::wstring predicted = std::wstring(CodeVocabulary::DNNPrice) + (ninja ? L"[0]" : L"");
  const std::wstring threshold = FormatFixedDecimals(code.DNNMinPredChange, 6);

  auto block = [&](std::int32_t side, const std::wstring& tail) {
    const bool isLong = side == 0;
    const GPArray<GPOrder>& orders = isLong ? LongOrders : ShortOrders;
    const wchar_t* letter = isLong ? L"L" : L"S";
    std::wstring line = Indent(L) + IfOpen + position + entries + (isLong ? L"EntCondL" : L"EntCondS") + bar;
    if (code.WellFormedEntries != 0) {
      // A buy stop belongs above the close and a buy limit below it; the short side is mirrored.
      // If both kinds exist, the stop decides.
      const wchar_t* stopTest = isLong ? L" < EntPr" : L" > EntPr";
      const wchar_t* limitTest = isLong ? L" > EntPr" : L" < EntPr";
      if (HasStopEntry(orders) != 0)
        line += AndText + CloseText + bar + stopTest + letter + bar;
      else if (HasLimitEntry(orders) != 0)
        line += AndText + CloseText + bar + limitTest + letter + bar;
    }
    if (UsePriceBand != 0 && HasLimitEntry(orders) != 0) line += AndText + L"InBandEn" + letter + bar;
    if (network) {
      if (code.UseNNIndicator != 0)
        line += AndText + L"NNOutput" + (isLong ? L" >= 0.5" : L" <= -0.5");
      else if (deep)
        line += AndText + (isLong ? predicted + L" - " + CloseText : CloseText + L" - " + predicted) + L" > " + threshold;
    }
    if (ninja && endOfDay) line += AndText + (isLong ? L"LongOrderOnFirstBar == null" : L"ShortOrderOnFirstBar == null");
    out += line + tail + IfBlockOpen(L);

    std::wstring& order = isLong ? EntryOrderL : EntryOrderS;
    // Changes the stored order text itself, for example NShares to NSharesL. Doing this again on
    // the same text would add a second letter.
    if (EntryPriceVarsUsed != 0)
      order = mql4 ? platform::ReplaceAllW(order, L"Lots", std::wstring(L"Lots") + letter)
                   : platform::ReplaceAllW(order, L"NShares", std::wstring(L"NShares") + letter);
    out += Indent(L + 1) + order + Indent(L) + BlockEnd;
    if (ninja)
      out += Indent(L) + L"else\r\n" + Indent(L) + L"{\r\n" + Indent(L + 1) +
             (isLong ? L"QW_CancelLongEntry();\r\n" : L"QW_CancelShortEntry();\r\n") + Indent(L) + BlockEnd;
    out += L"\r\n";
  };

  if (build.MarketSides != 1 && code.MarketSides != 1) block(0, window);
  if (build.MarketSides != 0 && code.MarketSides != 0) {
    std::wstring tieBreak;
    // When both sides trade without market entries or a network, the short block also requires
    // that the long condition is false, so the long side wins if both hold. AFL gets no such test.
    if (code.MarketSides == 2 && FindOrderOfType(kEnterAtMarket, LongOrders) == 0 &&
        FindOrderOfType(kEnterAtMarket, ShortOrders) == 0 && genome.HasNeuralNet() == 0) {
      if (easyLanguage)
        tieBreak = AndText + L"EntCondL = false";
      else if (mql4 || ninja)
        tieBreak = AndText + L"!EntCondL";
    }
    block(1, tieBreak + window);
  }
}
