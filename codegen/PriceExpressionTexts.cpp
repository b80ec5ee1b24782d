// The price of a calculated entry or exit order as one line of code, for the
// editor's previews. Numbers are written with '.' per call, so showing a
// preview never touches the process's locale.

#include <cmath>

#include "codegen/CodeWriter.h"
#include "core/UtilitiesNumberText.h"
#include "genome/QWGenome.h"
#include "platform/WideString.h"
#include "rules/NodeDescTable.h"

namespace {

constexpr GPNodeType kNodeAveTrueRange = 13;
constexpr GPNodeType kNodeBollinger = 54;
constexpr GPNodeType kNodeKeltner = 56;
constexpr GPNodeType kFirstCustomNode = 96;
// PreviewPriceText leaves out an offset whose size is at or below this, so an amount of 0 shows
// the bare price.
constexpr double kZeroAmount = 1.1920928955078125e-07;

std::wstring Replace(const std::wstring& text, std::wstring_view from, std::wstring_view to) {
  return platform::ReplaceAllW(text, from, to);
}

bool Holds(const std::wstring& text, std::wstring_view part) { return text.find(part) != std::wstring::npos; }

// NinjaScript nodes that are read as values, not as series indexed by bar.
bool NinjaSeriesNode(GPNodeType type) {
  // A true result makes PreviewNodeText append "[0]". Custom types are answered first, so the list
  // below deals with built-in types alone.
  if (type >= kFirstCustomNode) return true;
  if (type >= 0 && type <= 6) return false;
  switch (type) {
    case 17: case 18: case 23: case 24: case 25: case 26: case 27: case 28: case 30: case 36: case 37: case 39:
    case 40: case 51: case 52: case 60: case 61: case 69: case 70:
      return false;
    default:
      return true;
  }
}

// Index 0 is the base price, 1 and 2 are the offset's operands; any other index also yields node3.
// The result refers into `order`, which must outlive it.
const OrderNode& NodeOf(const GPOrder& order, std::int32_t index) {
  return index == 0 ? order.node1 : index == 1 ? order.node2 : order.node3;
}

// Runs the language set-up for a preview and puts back what it records in the
// genome.
bool SetUpForPreview(CodeWriter& writer) {
  // The value is put back before the result is tested, so a failed set-up leaves the genome's
  // CodeTextType as it was too.
  const std::int32_t codeTextType = writer.Genome->CodeTextType;
  const std::int32_t ready = writer.InitLanguage();
  writer.Genome->CodeTextType = codeTextType;
  return ready != 0;
}

}  // namespace

// Fills the third input token with the band width and picks the upper or lower band. Nodes other
// than the two band types leave the text untouched.
void CodeWriter::BandLevelText(std::wstring& text, const GPOrder& order, std::int32_t nodeIndex,
                               std::int32_t side) const {
  const OrderNode& node = NodeOf(order, nodeIndex);
  if (node.nodeType != kNodeBollinger && node.nodeType != kNodeKeltner) return;
  double level = node.realParam;
  // EasyLanguage keeps the sign in the number. The other languages write the size and express the
  // sign through the band's name where a branch below does so.
  if (IsEasyLanguageCode(CodeType)) {
    // With symmetric rules the short side mirrors the long one, so a width of 2 becomes -2. This
    // applies to the base price, not to the offset's operands.
    if (side == 1 && Genome->CodeSettings.MarketSides == 2 && Genome->BuildSettings.LongShortSymmetry != 0 &&
        nodeIndex == 0)
      level = -level;
  } else {
    level = std::fabs(level);
  }
  if (node.nodeType == kNodeBollinger && CodeType == kCodeMQL4) {
    // The test reads realParam because `level` has already lost its sign. In AFL a width of -2
    // likewise selects BBandBot and is written as 2 with four decimals.
    if (node.realParam > 0) text = Replace(text, L"MODE_LOWER", L"MODE_UPPER");
  } else if (node.nodeType == kNodeBollinger && CodeType == kCodeAFL) {
    if (node.realParam < 0) text = Replace(text, L"BBandTop", L"BBandBot");
  } else if (IsNinjaScriptCode(CodeType)) {
    if (node.realParam < 0) text = Replace(text, L"Upper", L"Lower");
  }
  text = Replace(text, IndInputToken3, FormatFixedDecimals(level, 4));
}

std::wstring CodeWriter::PreviewNodeText(const GPOrder& order, std::int32_t nodeIndex, std::int32_t side) const {
  const OrderNode& node = NodeOf(order, nodeIndex);
  const GPNodeDesc& desc = NodeDescOf(node.nodeType);
  // A preview has no shift inputs, so the placeholder gets a fixed 1.
  std::wstring text = Replace(NodeCode(node.nodeType), L"IndShift", L"1");
  bool nextBar = false;
  if (IsNinjaScriptCode(CodeType)) {
    text = Replace(text, L" + BTAdjust]", L"]");
  } else if (CodeType == kCodeMQL4 && Holds(text, L" + 1]")) {
    // Dropping the "+ 1" moves the index one bar later, and the length grows by one to make up for
    // it: a param1 of 14 is written as 15.
    text = Replace(text, L" + 1]", L"]");
    nextBar = true;
  }
  if (IsNinjaScriptCode(CodeType) && NinjaSeriesNode(node.nodeType)) text += L"[0]";
  if (desc.arity >= 1) {
    const std::wstring length = platform::FormatW(L"%d", node.param1 + (nextBar ? 1 : 0));
    // With a price input the first token is the price and the second the length; without one the
    // length takes the first token.
    if (desc.priceInput != 0) {
      std::wstring input = NodeCode(node.inputType);
      // The generated code names its series through the evaluation markets.
      if (CodeType == kCodeMQL4) input = PriceSeriesText(node.nodeType, 0, node.inputType, input, text);
      // PriceSeriesText may have rewritten `text` for a highest or lowest node, so the tokens are
      // filled after that call.
      text = Replace(Replace(text, IndInputToken1, input), IndInputToken2, length);
    } else {
      text = Replace(text, IndInputToken1, length);
    }
    BandLevelText(text, order, nodeIndex, side);
  }
  return text;
}

// Builds base price, separator and offset. The offset is a plain amount, or the amount times an
// average true range, one operand or the difference of two.
std::wstring CodeWriter::PreviewPriceText(const GPOrder& order, const std::wstring& separator,
                                          std::int32_t side) const {
  const std::wstring p1 = PreviewNodeText(order, 0, side);
  const GPNodeType offsetType = order.node2.nodeType;
  const double x = order.amount;
  if (offsetType == kNodeConstant || offsetType == kNodeNone) {
    if (std::fabs(x) <= kZeroAmount) return p1;
    return p1 + separator + FormatFixedDecimals(x, 6);
  }
  const std::wstring scaled = p1 + separator + FormatFixedDecimals(x, 4) + L" * ";
  if (offsetType == kNodeAveTrueRange) {
    std::wstring atr = AtrText;
    // The strategy's bar adjustment has no place in a preview, so its index is removed here and
    // "[0]" is added once the length is filled in.
    if (IsNinjaScriptCode(CodeType)) atr = Replace(atr, L"[BTAdjust]", L"");
    atr = Replace(atr, IndInputToken1, platform::FormatW(L"%d", order.node2.param1));
    if (IsNinjaScriptCode(CodeType)) atr += L"[0]";
    return scaled + atr;
  }
  const std::wstring p2 = PreviewNodeText(order, 1, side);
  if (order.node3.nodeType == kNodeNone) return scaled + p2;
  const std::wstring p3 = PreviewNodeText(order, 2, side);
  // AbsText has to bring its own opening parenthesis, since just the closing one is added here.
  if (order.absDifference != 0) return scaled + AbsText + p2 + L" - " + p3 + L")";
  return scaled + L"(" + p2 + L" - " + p3 + L")";
}

void CodeWriter::EntryPricePreview(std::wstring& text, const GPOrder& order, std::int32_t side) {
  text.clear();
  if (order.type != kEnterOnStopPrice && order.type != kEnterAtLimitPrice) return;
  if (!SetUpForPreview(*this)) return;
  // A long stop entry and a short limit entry add the offset; a short stop and a long limit
  // subtract it. For a short limit both comparisons are false, hence equal, which gives " + ".
  const bool upward = (order.type == kEnterOnStopPrice) == (side == 0);
  text = (side == 0 ? L"EntPrL = " : L"EntPrS = ") + PreviewPriceText(order, upward ? L" + " : L" - ", side);
}

void CodeWriter::ExitPricePreview(std::wstring& text, const GPOrder& order, std::int32_t side) {
  text.clear();
  // The text stays empty for an undefined order or a failed set-up. Any other type that is not a
  // protective stop is written as a target price.
  if (order.type == kOrderUndefined) return;
  if (!SetUpForPreview(*this)) return;
  const bool stop = order.type == kProtectiveStopPrice;
  // A long position has its stop below and its target above the base price; a short position has
  // them the other way round.
  const bool upward = stop ? side != 0 : side == 0;
  const std::wstring prefix = stop ? (side == 0 ? L"LStop = " : L"SStop = ") : (side == 0 ? L"TargPrL = " : L"TargPrS = ");
  text = prefix + PreviewPriceText(order, upward ? L" + " : L" - ", side);
}
