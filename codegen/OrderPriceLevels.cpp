// What the price-level orders (price entries, targets and protective stops) and
// the ATR trailing stop share: the code text of a node group with its parameter
// input, the band width of Bollinger and Keltner levels, and the average true
// range with its look-back input.

#include <algorithm>
#include <cmath>

#include "codegen/CodeWriter.h"
#include "core/CodeVocabulary.h"
#include "core/UtilitiesNumberText.h"
#include "genome/QWGenome.h"
#include "genome/RuleTreeUtilities.h"
#include "platform/WideString.h"
#include "rules/NodeDescTable.h"
#include "rules/ParameterValues.h"
#include "rules/RuleNodeIndices.h"
#include "rules/ValueTypeNames.h"

namespace {

// Turns the nodes of an order into code text and declares the inputs that text reads.
// PriceNodeText takes a node's template, replaces its tokens with a price and a parameter name,
// then lets WriteBandInputs fill the remaining token for band indicators. DeclareAtrVariable does
// the same for the average true range and queues the statement that computes it. Both reserve
// names before declaring, and the Add methods widen the permitted range so that it holds the
// strategy's own value.
constexpr GPNodeType kBollinger = 54;
constexpr GPNodeType kKeltner = 56;
constexpr GPValType kDeviationsValueType = 17;
constexpr GPValType kLookbackValueType = 1;

std::wstring Int(std::int32_t value) { return platform::FormatW(L"%d", value); }

std::wstring Replaced(const std::wstring& text, std::wstring_view from, std::wstring_view to) {
  return platform::ReplaceAllW(text, from, to);
}

// The value type of a node's parameter: the look-back of a shifted price or of
// an indicator on a price, a pivot level, or a plain constant.
GPValType NodeParameterValueType(GPNodeType type, const GPNodeDesc& desc) {
  // The order of the tests matters: a shifted price gets 0 even if its description also has a
  // price input.
  if (IsShiftedPriceType(type)) return 0;
  if (desc.priceInput != 0) return kLookbackValueType;
  if (desc.indicatorIndex == indicators::kIndexPivot) return 46;
  return 14;
}

}  // namespace

void CodeWriter::AddRangedIntInput(const std::wstring& name, std::int32_t value, GPValType valType,
                                   std::int32_t selector, const std::wstring& description) {
  double minimum = 0.0;
  double maximum = 0.0;
  GetValueRange(valType, selector, Genome->CodeSettings, CodeType, value, minimum, maximum);
  // The casts drop fractions, but the integer value stays inside: a range of 2.5 to 99.9 with the
  // value 120 becomes 2 to 120.
  const auto low = static_cast<std::int32_t>(std::min(minimum, static_cast<double>(value)));
  const auto high = static_cast<std::int32_t>(std::max(maximum, static_cast<double>(value)));
  AddOrderInput(name, false, Int(value), Int(low), Int(high), low, high, description);
}

void CodeWriter::AddFixedRealInput(const std::wstring& name, double value, std::int32_t decimals, GPValType valType,
                                   std::int32_t selector, const std::wstring& description) {
  double minimum = 0.0;
  double maximum = 0.0;
  GetValueRange(valType, selector, Genome->CodeSettings, CodeType, value, minimum, maximum);
  // The limits are widened to include the value before they are formatted. The texts are rounded
  // to the given decimals, while AddOrderInput also receives the unrounded numbers.
  minimum = std::min(minimum, value);
  maximum = std::max(maximum, value);
  AddOrderInput(name, true, FormatFixedDecimals(value, decimals), FormatFixedDecimals(minimum, decimals),
                FormatFixedDecimals(maximum, decimals), minimum, maximum, description);
}

void CodeWriter::WriteBandInputs(std::wstring& expression, const std::wstring& base, std::int32_t orderIndex,
                                 std::int32_t group, std::int32_t side, std::int32_t selector,
                                 std::int32_t stopLevel) {
  const GPOrder& order = (side == 0 ? LongOrders : ShortOrders)[orderIndex];
  const OrderNode& node = group == 0 ? order.node1 : group == 1 ? order.node2 : order.node3;
  // Other node types have no band width, so callers may pass every node through here and get the
  // expression back unchanged.
  if (node.nodeType != kBollinger && node.nodeType != kKeltner) return;

  const GPSettings& build = Genome->BuildSettings;
  const std::int32_t sides = Genome->CodeSettings.MarketSides;
  const bool sharedStop = stopLevel != 0 && Genome->UsesProtectiveStop() != 0;
  // A protective stop shared by both sides has one set of inputs, so its names carry no side
  // letter even where other orders on that side do.
  const bool lettered = SideLettered(side) && !sharedStop;
  // Groups count from 0 but names from 1: base NStdEnt on a lettered long side gives NStdEntL1 for
  // the first node.
  std::wstring name = base + (lettered ? (side == 0 ? L"L" : L"S") : L"") + Int(group + 1);
  const double width = node.realParam;
  const bool easyLanguage = IsEasyLanguageCode(CodeType);

  // The short side reads the long input where the sides share their inputs.
  const bool declares = side == 0 || sides == 1 || (build.LongShortSymmetry == 0 && !sharedStop);
  // Without a declaration the name stays as built above, with no number added, and is still put
  // into the expression at the end.
  if (declares) {
    name = UniqueOrderInputName(name);
    // EasyLanguage takes the signed width; the other platforms name the band.
    const double written = easyLanguage ? width : std::fabs(width);
    double minimum = 0.0;
    double maximum = 0.0;
    // The range is looked up for the magnitude, since the sign of the width only tells the upper
    // band from the lower one.
    GetValueRange(kDeviationsValueType, selector, Genome->CodeSettings, CodeType, std::fabs(width), minimum,
                  maximum);
    AddOrderInput(name, true, FormatFixedDecimals(written, 6), FormatFixedDecimals(minimum, 6),
                  FormatFixedDecimals(maximum, 6), minimum, maximum,
                  ValueTypeDescription(kDeviationsValueType, CodeType) + SideSuffix(side));
  }

  // Where the input holds only the magnitude, the sign has to survive in the choice of band. The
  // MQL4 Bollinger template names the lower band and is switched for positive widths; the AFL and
  // NinjaScript templates name the upper band and are switched for negative ones.
  if (CodeType == kCodeMQL4) {
    if (node.nodeType == kBollinger && width > 0.0) expression = Replaced(expression, L"MODE_LOWER", L"MODE_UPPER");
  } else if (CodeType == kCodeAFL) {
    if (node.nodeType == kBollinger && width < 0.0) expression = Replaced(expression, L"BBandTop", L"BBandBot");
  } else if (IsNinjaScriptCode(CodeType)) {
    if (width < 0.0) expression = Replaced(expression, L"Upper", L"Lower");
  } else if (easyLanguage && side == 1 && group == 0 && sides == 2 && build.LongShortSymmetry != 0) {
    // Only the text put into the expression is negated, not a declared name: if the long input
    // NStdEnt1 is 2, the short level reads -NStdEnt1, which is -2. Offsets in the other groups
    // keep their sign.
    name = L"-" + name;  // the mirrored level of a symmetric strategy
  }
  expression = Replaced(expression, IndInputToken3, name);
}

std::wstring CodeWriter::PriceNodeText(const OrderNode& node, std::int32_t group, const PriceLevelNaming& naming) {
  const GPNodeType type = node.nodeType;
  const GPNodeDesc& desc = NodeDescOf(type);
  // Order levels are read one bar back where the template has a shift.
  std::wstring text = Replaced(NodeCode(type), L"IndShift", L"1");
  if (IsNinjaScriptCode(CodeType) && IsIndicatorNode(type))
    text += L"[" + std::wstring(CodeVocabulary::BTAdjust) + L"]";
  // A node without parameters is finished here and declares no input.
  if (desc.arity < 1) return text;

  // A pivot's parameter is a level rather than a length, so it has a base name of its own. NBarEnt
  // on a lettered long side gives NBarEntL1 for group 0.
  std::wstring name = std::wstring(desc.indicatorIndex == indicators::kIndexPivot ? naming.pivotBase : naming.paramBase) +
                      (naming.lettered ? (naming.side == 0 ? L"L" : L"S") : L"") + Int(group + 1);
  if (naming.declares) {
    name = UniqueOrderInputName(name);
    const GPValType valType = NodeParameterValueType(type, desc);
    AddRangedIntInput(name, node.param1, valType, naming.selector,
                      ValueTypeDescription(valType, CodeType) + naming.suffix);
  }
  // The meaning of the first token depends on the node: with a price input it is the price and the
  // parameter takes the second token; otherwise it is the parameter.
  if (desc.priceInput != 0) {
    std::wstring price = NodeCode(node.inputType);
    if (CodeType == kCodeMQL4) price = PriceSeriesText(type, 0, node.inputType, price, text);
    text = Replaced(text, IndInputToken1, price);
    text = Replaced(text, IndInputToken2, name);
  } else {
    text = Replaced(text, IndInputToken1, name);
  }
  // The band step finds its node again through orderIndex and group, so these must describe the
  // very node passed in. It runs last, so the band input is declared after the node's parameter.
  WriteBandInputs(text, naming.bandBase, naming.orderIndex, group, naming.side, naming.selector, naming.stopLevel);
  return text;
}

void CodeWriter::DeclareAtrVariable(const std::wstring& lookback, std::wstring& variable, std::int32_t length,
                                    std::int32_t side, std::int32_t selector, const std::wstring& suffix) {
  // The number that made the look-back unique is carried over to the variable: if NATREnL is
  // taken, the name becomes NATREnL2 and ATREnL becomes ATREnL2. Callers must use the changed
  // variable afterwards.
  const std::wstring name = UniqueOrderInputName(lookback);
  // A second look-back of one family on a side gets a variable of its own.
  variable += name.substr(lookback.size());
  // The order pieces test these counts to decide whether a shared range still needs declaring, so
  // every declaration has to be counted.
  ++(side == 0 ? AtrVarCountL : AtrVarCountS);
  AddRangedIntInput(name, length, kLookbackValueType, selector,
                    ValueTypeDescription(kLookbackValueType, CodeType) + suffix);
  (side == 0 ? AtrVarsL : AtrVarsS).push_back(variable);
  const std::wstring range = Replaced(AtrText, IndInputToken1, name);
  // NinjaScript keeps the range in a series, written through Set or through index 0, which is why
  // the order pieces read it with [0]. The other platforms assign a plain variable.
  if (CodeType == kCodeNT7) AtrStmts.push_back(variable + L".Set(" + range + L");\r\n");
  else if (CodeType == kCodeNT8) AtrStmts.push_back(variable + L"[0] = " + range + L";\r\n");
  else AtrStmts.push_back(variable + L" = " + range + L";\r\n");
}
