// Rule trees into numbered statements: every inner node becomes a variable
// statement (a number) or a condition statement (a truth value) of its own, and
// a parent names its operands by those statements. Prices and constants stay
// inline; constants become strategy inputs.

#include <utility>

#include "codegen/CodeWriter.h"
#include "core/CodeVocabulary.h"
#include "genome/NodeTexts.h"
#include "genome/OrderListQueries.h"
#include "genome/QWGenome.h"
#include "genome/RuleTreeUtilities.h"
#include "platform/WideString.h"
#include "rules/CodeTemplates.h"
#include "rules/NodeTypeTable.h"

namespace {

constexpr GPNodeType kNodeLowest = 15;
constexpr GPNodeType kNodeHighest = 16;
constexpr GPNodeType kNodeHigh = 20;
constexpr GPNodeType kNodeLow = 21;
constexpr GPNodeType kNodeAbsValue = 37;
constexpr GPNodeType kNodeBollinger = 54;
constexpr GPNodeType kNodeKeltner = 56;

std::wstring Replaced(const std::wstring& text, std::wstring_view from, std::wstring_view to) {
  return platform::ReplaceAllW(text, from, to);
}

// Relies on the four price types being consecutive from open to close. DataSeriesText also uses
// the distance from kNodeOpen as an index into its four-entry tables.
bool IsPriceType(GPNodeType t) { return t >= kNodeOpen && t <= kNodeClose; }

// A node that reads a market's series: not logic, arithmetic, crossings, day of
// week, time of day, absolute value, Constant, None or Zero.
bool IsSeriesBound(GPNodeType t) {
  if (t == kNodeConstant || t == kNodeNone || t == kNodeZero) return false;
  // Custom types are answered before IndicatorIndexOf, which is asked about built-in types alone
  // throughout this code.
  if (t >= kFirstCustomNodeType) return true;
  const std::int32_t group = IndicatorIndexOf(t);
  return group != kIndexCrossing && group != 28 && group != 29 && group != 30 && group != kIndexLogical &&
         group != kIndexArithmetic;
}

bool IsTruthValuedByDesc(const GPNode& node) { return node.Desc().returnType == kValBool; }

// A constant or custom indicator whose own value is true or false.
bool HasBoolValue(const GPNode& node) {
  // The type's description cannot tell for these nodes, so the value type stored in the node
  // itself decides.
  return (node.nodeType == kNodeConstant || node.nodeType >= kFirstCustomNodeType) && node.valType == kValBool;
}

bool IsTruthValued(const GPNode& node) { return IsTruthValuedByDesc(node) || HasBoolValue(node); }

// Data series count from 0 in the genome and from 1 in EasyLanguage, so series 1 is written with
// the number 2.
std::wstring OfDataSuffix(std::int32_t dataSeries) {
  return platform::FormatW(L" %ls%d", std::wstring(CodeVocabulary::OfData).c_str(), dataSeries + 1);
}

std::wstring BTAdjustIndex() { return L"[" + std::wstring(CodeVocabulary::BTAdjust) + L"]"; }

// What the parent needs of one translated child.
struct Child {
  std::wstring text;  // the inline text or the statement's name
  // True when the child became a statement of its own and `text` is that statement's name; false
  // when `text` is code to paste into the parent.
  bool stored = false;
  bool namedAsVariable = false;
  bool variableStatement = false;  // its last statement is a variable, whatever it is named
  GPNodeType type = kNodeNone;
  std::int32_t dataSeries = 0;
  // Stays null when the tree ends before the parent has all its children.
  const GPNode* node = nullptr;
};

}  // namespace

void CodeWriter::TranslateRules() {
  const GPSettings& build = Genome->BuildSettings;
  const GPSettings& code = Genome->CodeSettings;
  // A side is translated when both the build and the code settings include it; 0 stands for long
  // only, 1 for short only.
  const bool longSide = build.MarketSides != 1 && code.MarketSides != 1;
  const bool shortSide = build.MarketSides != 0 && code.MarketSides != 0;

  auto translate = [this](const RuleTree& tree, std::int32_t side, std::int32_t exitFlag) {
    // Each tree starts at its own first node, but the value and statement lists carry over.
    // Numbering therefore continues from entry rule to exit rule to network inputs.
    std::int32_t cursor = 0;
    std::int32_t isInline = 0;
    std::int32_t isVariable = 0;
    std::wstring text;
    if (side == 0) {
      WriteIndicatorExpr(cursor, IntValuesL, RealValuesL, RealSidedL, IntTypesL, RealTypesL, ShiftValuesL, VarStmtsL,
                         CondStmtsL, VarSeriesL, IndMembersL, isInline, text, isVariable, tree.count, tree, 0,
                         CodeType, exitFlag);
    } else {
      WriteIndicatorExpr(cursor, IntValuesS, RealValuesS, RealSidedS, IntTypesS, RealTypesS, ShiftValuesS, VarStmtsS,
                         CondStmtsS, VarSeriesS, IndMembersS, isInline, text, isVariable, tree.count, tree, 1,
                         CodeType, exitFlag);
    }
  };

  if (longSide) {
    translate(Genome->LongEntryTree, 0, 0);
    // Taken before the exit rule is translated, so these counts mark where the entry rule's
    // statements end in the shared lists.
    EntryVarCountL = static_cast<std::int32_t>(VarStmtsL.size());
    EntryCondCountL = static_cast<std::int32_t>(CondStmtsL.size());
  }
  if (shortSide) {
    translate(Genome->ShortEntryTree, 1, 0);
    EntryVarCountS = static_cast<std::int32_t>(VarStmtsS.size());
    EntryCondCountS = static_cast<std::int32_t>(CondStmtsS.size());
  }
  // Exit rules are translated only if the side has an exit-at-market order to use them.
  if (longSide && FindOrderOfType(kExitAtMarket, LongOrders) >= 0) translate(Genome->LongExitTree, 0, 1);
  if (shortSide && FindOrderOfType(kExitAtMarket, ShortOrders) >= 0) translate(Genome->ShortExitTree, 1, 1);

  // Network inputs go into the long lists unless the code is short only.
  const std::int32_t side = code.MarketSides == 1 ? 1 : 0;
  StringList& vars = side == 1 ? VarStmtsS : VarStmtsL;
  const std::int32_t start = static_cast<std::int32_t>(vars.size());
  NNVarCount = 0;
  const std::int32_t inputs = Genome->GetNumNNInputs();
  if (Genome->HasNeuralNet() != 0) {
    NNInputVars.SetSize(inputs);
    for (std::int32_t i = 0; i < inputs; ++i) {
      translate(Genome->NNInputTrees[i], side, 0);
      // A tree's last variable is taken as the value of the whole input. If three variables exist
      // and the tree adds two, the input is the one at index 4.
      if (NNInputVars.count > i) NNInputVars[i] = static_cast<std::int32_t>(vars.size()) - 1;
    }
    NNVarCount = static_cast<std::int32_t>(vars.size()) - start;
    // Variables added for the network that are not themselves an input's value are intermediate
    // steps, and are listed separately.
    for (std::int32_t v = start; v < static_cast<std::int32_t>(vars.size()); ++v)
      if (!NNInputVars.Contains(v)) NNHelperVars.Add(v);
  }
}

// Translates the subtree at `cursor` and leaves `cursor` on its last node. Children come first, so
// their statements stand before the one that uses them. The caller gets either inline code
// (isInline 1, in `text`) or a stored statement (isInline 0), which it finds as the last entry of
// the list that isVariable points to.
void CodeWriter::WriteIndicatorExpr(std::int32_t& cursor, GPArrayF<std::int32_t>& intValues,
                                    GPArrayF<double>& realValues, GPArrayF<std::int32_t>& realSided,
                                    GPArrayF<GPValType>& intTypes, GPArrayF<GPValType>& realTypes,
                                    GPArrayF<std::int32_t>& shiftValues, StringList& varStmts, StringList& condStmts,
                                    GPArrayF<std::int32_t>& varSeries, GPArrayF<IndVars>& indMembers,
                                    std::int32_t& isInline, std::wstring& text, std::int32_t& isVariable,
                                    std::int32_t nodeCount, const RuleTree& tree, std::int32_t side,
                                    std::int32_t codeType, std::int32_t exitFlag) {
  isInline = 0;
  text.clear();
  // A side without a rule still needs a condition, so an empty tree becomes one that is always
  // true.
  if (nodeCount < 1) {
    condStmts.push_back(TrueText);
    isVariable = 0;
    return;
  }
  // Stops on a tree that ends too early; the result is empty text that is not marked inline.
  if (cursor >= nodeCount) return;

  const GPSettings& build = Genome->BuildSettings;
  const GPSettings& code = Genome->CodeSettings;
  const bool easyLanguage = IsEasyLanguageCode(codeType);
  const bool ninja = IsNinjaScriptCode(codeType);
  const bool mql4 = codeType == kCodeMQL4;
  const std::wstring letter = side == 0 ? L"L" : L"S";
  const std::int32_t nodeIndex = cursor;
  const GPNode& node = tree[nodeIndex];
  const GPNodeType type = node.nodeType;
  text = GetMQLCode(node, NodeCode(type, node.schema), side, intValues, realValues, realSided, intTypes, realTypes, code.MarketSides,
                    build.MarketSides, build.LongShortSymmetry, codeType, exitFlag, Genome->EvalMarkets);

  // Names count from 1, so calling this with the list's size right after a push names the
  // statement just stored.
  auto variableName = [&](std::size_t n) {
    return platform::FormatW(L"%ls%ls%d", std::wstring(CodeVocabulary::Var).c_str(), letter.c_str(),
                             static_cast<int>(n));
  };
  auto conditionName = [&](std::size_t n) {
    return platform::FormatW(L"%ls%ls%d", std::wstring(CodeVocabulary::Cond).c_str(), letter.c_str(),
                             static_cast<int>(n));
  };
  auto storeCondition = [&](const std::wstring& statement) {
    condStmts.push_back(statement);
    isVariable = 0;
    isInline = 0;
  };
  auto storeVariable = [&](const std::wstring& statement, bool firstChildInline) {
    varStmts.push_back(statement);
    // varSeries runs parallel to varStmts, one entry per statement, and must be extended in the
    // same place. It holds the series counted from 1.
    varSeries.Add(node.dataSeries + 1);
    if (NeedsNinjaIndicatorMember(type, codeType) && firstChildInline)
      indMembers.Add(IndVars{node.dataSeries, static_cast<std::int32_t>(varStmts.size()) - 1});
    isVariable = 1;
    isInline = 0;
  };
  // EasyLanguage names the data series of a series-bound node on another series.
  auto ofDataIf = [&](bool condition) {
    if (easyLanguage && condition && IsSeriesBound(type) && node.dataSeries != 0) text += OfDataSuffix(node.dataSeries);
  };

  // Children, each starting right after the previous subtree.
  std::vector<Child> children;
  // The recursive call leaves the cursor on the last node of that child's subtree, so one step
  // forward reaches the next child.
  for (std::int32_t i = 0; i < node.arity; ++i) {
    ++cursor;
    Child child;
    if (cursor < nodeCount) {
      child.node = &tree[cursor];
      child.type = child.node->nodeType;
      child.dataSeries = child.node->dataSeries;
    }
    std::int32_t childInline = 0;
    std::int32_t childIsVariable = 0;
    WriteIndicatorExpr(cursor, intValues, realValues, realSided, intTypes, realTypes, shiftValues, varStmts,
                       condStmts, varSeries, indMembers, childInline, child.text, childIsVariable, nodeCount, tree,
                       side, codeType, exitFlag);
    if (childInline == 0) {
      child.stored = true;
      child.variableStatement = childIsVariable == 1;
      // Nodes with one input, or three and more, name their operand as a variable whatever was
      // stored. Just a two-input node can name a condition, and variableStatement keeps what the
      // statement really is.
      child.namedAsVariable = childIsVariable == 1 || node.arity == 1 || node.arity >= 3;
      // The name must be fixed now, because the next child may add statements and the list size
      // would then point to a different one.
      child.text = child.namedAsVariable ? variableName(varStmts.size()) : conditionName(condStmts.size());
      // Kept for the one-input truth nodes below that store nothing: their parent then learns from
      // this which list holds the operand's statement.
      isVariable = childIsVariable;
    }
    children.push_back(std::move(child));
  }

  if (node.arity == 0) {
    const bool shifted = ShiftText(type, text, node.barShift, shiftValues, side, codeType, 1);
    // A leaf that is the whole rule has no parent to take it inline, so even a bare price or
    // constant is stored here.
    if (nodeIndex == 0) {
      if (type < kFirstCustomNodeType && (IndicatorIndexOf(type) == kIndexLogical || IsTruthValued(node))) {
        storeCondition(IsTruthValued(node) ? L"(" + text + EqualsText + L"1)" : text);
      } else {
        ofDataIf(true);
        storeVariable(text, true);
        // A true-or-false custom indicator needs two statements at the root: the variable that
        // holds its value and a condition that tests the variable against 1.
        if (HasBoolValue(node) && type >= kFirstCustomNodeType) {
          std::wstring name = variableName(varStmts.size());
          if (ninja) name += L"[0]";
          condStmts.push_back(L"(" + name + EqualsText + L"1)");
        }
        isVariable = 1;
      }
      return;
    }
    bool keepInline = false;
    // A shifted leaf always gets its own statement; the remaining leaves may stay inline.
    if (!shifted) {
      if (type == kNodeConstant || type == kNodeNone || type == kNodeZero || type == kNodeTicks) {
        keepInline = true;
      } else if (IsPriceType(type) || type == kNodeVolume) {
        const std::int32_t parent = FindParentNode(nodeIndex, tree);
        const bool parentTakesPrice = parent >= 0 && tree[parent].Desc().priceInput != 0;
        // In AFL and NinjaScript a price or volume of another series is stored first, unless the
        // parent takes a price as its input. The other languages keep it inline.
        keepInline = (codeType != kCodeAFL && !ninja) || node.dataSeries == 0 || node.dataSeries == 20 ||
                     parentTakesPrice;
      }
    }
    if (keepInline) {
      isInline = 1;
      return;
    }
    // Below the root the text is stored as it stands, without the comparison with 1 that the root
    // adds.
    if (type < kFirstCustomNodeType && (IndicatorIndexOf(type) == kIndexLogical || IsTruthValued(node))) {
      storeCondition(text);
    } else {
      ofDataIf(true);
      storeVariable(text, true);
    }
    return;
  }

  if (node.arity == 1) {
    Child& c = children[0];
    std::wstring operand = c.text;
    if (mql4) {
      // This call may also rewrite `text`, so it has to come before the operand is filled into the
      // token.
      operand = DataSeriesText(type, node.dataSeries, c.type, operand, text, Genome->EvalMarkets);
    } else if (ninja) {
      // These two work on a number, so a stored variable is read at "[0]". Other one-input nodes
      // take the series itself, and the bar index has to go.
      if (type == kNodeAbsValue || type == kNodeNot) {
        if (c.stored) operand += L"[0]";
      } else {
        operand = Replaced(operand, BTAdjustIndex(), L"");
      }
    }
    text = Replaced(text, IndInputToken1, operand);
    ShiftText(type, text, node.barShift, shiftValues, side, codeType, 1);
    ofDataIf(!c.stored);
    if (IsTruthValued(node)) {
      // True for a root with a single leaf below it. No parent will add the comparison, so it is
      // written here, with "not equal" for a negation.
      const bool wholeTree = nodeIndex == 0 && cursor == 1 && nodeCount == 2;
      if (wholeTree) {
        storeCondition(L"(" + text + (type == kNodeNot ? NotEqualsText : EqualsText) + L"1)");
      } else if (type == kNodeNot && !(c.stored && c.variableStatement)) {
        // The parent negates only a variable operand; a condition or an inline
        // operand is negated here, as a condition of its own.
        storeCondition(c.stored ? L"(" + conditionName(condStmts.size()) + EqualsText + FalseText + L")"
                                : L"(" + operand + NotEqualsText + L"1)");
      } else {
        // The text built here is dropped and nothing is stored. For a negated variable the parent
        // picks up the operand's variable and, seeing the Not type, writes the "not equal to 1"
        // test itself.
        isInline = 0;  // the parent names the operand's statement
      }
      return;
    }
    storeVariable(text, !c.stored);
    return;
  }

  const std::int32_t group = type < kFirstCustomNodeType ? IndicatorIndexOf(type) : kIndexCustom;
  if (node.arity == 2 &&
      (group == kIndexLogical || group == kIndexArithmetic || (group == kIndexCrossing && easyLanguage))) {
    // These nodes are written as operand, operator, operand; crossings take this form in
    // EasyLanguage alone.
    std::wstring operands[2];
    for (int i = 0; i < 2; ++i) {
      Child& c = children[i];
      std::wstring& operand = operands[i];
      operand = c.text;
      if (ninja && c.stored && c.namedAsVariable) operand += L"[0]";
      // The series suffix goes inside parentheses with its operand so that it does not spread over
      // the rest of the expression.
      if (easyLanguage && !c.stored && IsSeriesBound(c.type) && c.dataSeries != 0)
        operand = L"(" + operand + L" " + std::wstring(CodeVocabulary::OfData) +
                  platform::FormatW(L"%d", c.dataSeries + 1) + L")";
      // A stored condition is already a truth value and is used by name. A variable or constant is
      // a number and must be compared with 1 first.
      if (group == kIndexLogical && c.node != nullptr && ((c.stored && c.namedAsVariable) || c.type == kNodeConstant)) {
        if (IsTruthValuedByDesc(*c.node))
          operand = L"(" + operand + (c.type == kNodeNot ? NotEqualsText : EqualsText) + L"1)";
        else if (HasBoolValue(*c.node))
          operand = L"(" + operand + EqualsText + L"1)";
      }
    }
    // Up to here `text` holds just the operator.
    text = operands[0] + text + operands[1];
    if (group == kIndexArithmetic) storeVariable(text, !children[0].stored);
    else storeCondition(text);
    return;
  }

  // Indicators of two or more inputs.
  std::vector<std::wstring> operands;
  for (Child& c : children) operands.push_back(c.text);
  if (mql4) {
    // The first operand alone can be a price series, and the call may rewrite `text`, so it
    // precedes the filling of the tokens.
    operands[0] = DataSeriesText(type, node.dataSeries, children[0].type, operands[0], text, Genome->EvalMarkets);
  } else if (ninja) {
    // The functions take whole series here, so both forms of bar index are removed from the
    // operands.
    for (std::wstring& operand : operands) operand = Replaced(Replaced(operand, BTAdjustIndex(), L""), L"[0]", L"");
    // NinjaScript crosses a series with a number but not a number with a series:
    // a number crossing above a series is the series crossing below it.
    auto isNumber = [](const Child& c) { return c.type == kNodeConstant || c.type == kNodeZero; };
    if (group == kIndexCrossing && isNumber(children[0]) && !isNumber(children[1])) {
      std::swap(operands[0], operands[1]);
      // Just one of the two replacements may run; doing both in turn would change the name back.
      text = text.find(L"CrossAbove") != std::wstring::npos ? Replaced(text, L"CrossAbove", L"CrossBelow")
                                                            : Replaced(text, L"CrossBelow", L"CrossAbove");
    }
  }
  if (node.arity == 3 && children[2].type == kNodeConstant) {
    // A band width the genome made negative selects the lower band.
    const bool realNegative = realValues.count > 0 && realValues[realValues.count - 1] < 0.0;
    if (type == kNodeBollinger) {
      if (mql4) {
        if (intValues.count > 0) {
          // A reference into the list, so the sign change also reaches the input declared later. A
          // width of 2 selects the upper band; -2 keeps the lower band and is stored as 2.
          std::int32_t& width = intValues[intValues.count - 1];
          if (width > 0) text = Replaced(text, L"MODE_LOWER", L"MODE_UPPER");
          else width = -width;
        }
      } else if (codeType == kCodeAFL) {
        // The listed value stays negative, so the minus sign goes in front of the operand: an
        // input of -2 then reaches the lower band as a width of 2.
        if (realNegative) {
          text = Replaced(text, L"BBandTop", L"BBandBot");
          operands[2] = L"-" + operands[2];
        }
      } else if (realNegative && text.find(L"Upper") != std::wstring::npos) {
        // Only a template that names its band takes the width as a size; the
        // EasyLanguage function adds the signed width as the evaluation does.
        text = Replaced(text, L"Upper", L"Lower");
        operands[2] = L"-" + operands[2];
      }
    } else if (type == kNodeKeltner) {
      if (ninja && realNegative) {
        text = Replaced(text, L"Upper", L"Lower");
        operands[2] = L"-" + operands[2];
      } else if (easyLanguage && side == 1 && code.MarketSides == 2 && build.LongShortSymmetry != 0) {
        // Symmetric sides share one width input, so the short statement mirrors it by negating the
        // operand.
        operands[2] = L"-" + operands[2];
      }
    }
  }
  const std::wstring* tokens[] = {&IndInputToken1, &IndInputToken2, &IndInputToken3, &IndInputToken4};
  // At most four operands are filled in, one after the other, so an operand must not contain the
  // token of a later one.
  for (std::size_t i = 0; i < operands.size() && i < 4; ++i) text = Replaced(text, *tokens[i], operands[i]);
  const bool firstInline = !children[0].stored;
  // An inline first operand is a market series and may need the bar adjustment in its index; a
  // stored variable is indexed without it.
  ShiftText(type, text, node.barShift, shiftValues, side, codeType, firstInline ? 1 : 0);
  bool allInline = true;
  for (const Child& c : children) allInline = allInline && !c.stored;
  // The suffix is added when every operand is inline; one stored operand is enough to leave it
  // out.
  ofDataIf(allInline);
  // Two-input logic and crossings give a truth value; everything else that gets here is a number.
  if (node.arity == 2 && (group == kIndexLogical || group == kIndexCrossing)) storeCondition(text);
  else storeVariable(text, firstInline);
}

// Adds the bar index or shift to a node's code and returns true when it created a shift input. The
// shift is recorded and named in one step, so each call that does so uses up a number.
bool CodeWriter::ShiftText(GPNodeType nodeType, std::wstring& text, std::int32_t barShift,
                           GPArrayF<std::int32_t>& shiftValues, std::int32_t side, std::int32_t codeType,
                           std::int32_t seriesIndex) const {
  // For these types the MQL4 index starts at 0 instead of 1, both with and without a shift.
  const bool oscillatorShift = nodeType >= 62 && nodeType <= 68;
  std::wstring work = oscillatorShift ? L"0" : L"1";
  bool made = false;
  if (barShift > 0 && NodeDescOf(nodeType).indicatorFlag != 0) {
    // Added before the name is built, so the count is already this shift's number: the first is
    // Shift1.
    shiftValues.Add(barShift);
    const GPSettings& build = Genome->BuildSettings;
    std::wstring name = L"Shift";
    if (Genome->CodeSettings.MarketSides != side && build.MarketSides == 2 && build.LongShortSymmetry == 0)
      name += side == 0 ? L"L" : L"S";
    name += platform::FormatW(L"%d", shiftValues.count);
    if (IsEasyLanguageCode(codeType)) {
      text += L"[" + name + L"]";
    } else if (IsNinjaScriptCode(codeType)) {
      text += seriesIndex == 1 ? L"[" + name + L" + " + std::wstring(CodeVocabulary::BTAdjust) + L"]"
                               : L"[" + name + L"]";
    } else if (codeType == kCodeMQL4) {
      // MQL4 puts the shift inside the call through the IndShift placeholder, so a shift named
      // Shift1 becomes "Shift1 + 1", or plain "Shift1" for the types above.
      work = oscillatorShift ? name : name + L" + 1";
    } else if (codeType == kCodeAFL) {
      text = L"Ref(" + text + L", -" + name + L")";
    }
    made = true;
  }
  if (codeType == kCodeMQL4) {
    // Runs without a shift as well; otherwise the placeholder would remain in the generated code.
    text = Replaced(text, L"IndShift", work);
  } else if (IsNinjaScriptCode(codeType) && !made && IsIndicatorNode(nodeType)) {
    // Also for a shift the node's type does not take (a mutation keeps the shift
    // when it changes the type): the series still needs its index.
    text += seriesIndex == 1 ? BTAdjustIndex() : L"[0]";
  }
  return made;
}

std::wstring CodeWriter::NodeCode(GPNodeType type, std::int32_t schema) const {
  const GPSettings& code = Genome->CodeSettings;
  return NodeTypeCodeText(type, CodeType, schema, IsIntradayBarType(code.BarType) ? 1 : 0, code.CustInds);
}

std::wstring CodeWriter::PriceSeriesText(GPNodeType nodeType, std::int32_t dataSeries, GPNodeType inputType,
                                         const std::wstring& inputText, std::wstring& nodeText) const {
  return DataSeriesText(nodeType, dataSeries, inputType, inputText, nodeText, Genome->EvalMarkets);
}

// Returns what to fill in for a price operand in MQL4. For highest and lowest nodes it may also
// rewrite nodeText, so callers must fill their tokens afterwards.
std::wstring DataSeriesText(GPNodeType nodeType, std::int32_t dataSeries, GPNodeType inputType,
                            const std::wstring& inputText, std::wstring& nodeText, const GPMarkets& markets) {
  static const wchar_t* const kCalls[] = {L"iOpen(NULL, 0, 1)", L"iHigh(NULL, 0, 1)", L"iLow(NULL, 0, 1)",
                                          L"iClose(NULL, 0, 1)"};
  static const wchar_t* const kModes[] = {L"MODE_OPEN", L"MODE_HIGH", L"MODE_LOW", L"MODE_CLOSE"};
  static const wchar_t* const kPrices[] = {L"PRICE_OPEN", L"PRICE_HIGH", L"PRICE_LOW", L"PRICE_CLOSE"};
  const bool price = IsPriceType(inputType);
  // Ordinary indicators take a price as a PRICE_ constant; any other operand passes through
  // unchanged.
  if (nodeType != kNodeLowest && nodeType != kNodeHighest)
    return price ? kPrices[inputType - kNodeOpen] : inputText;
  if (!price && inputType != kNodeVolume) return inputText;
  const std::wstring call = price ? kCalls[inputType - kNodeOpen] : L"iVolume(NULL, 0, 1)";
  const std::wstring mode = price ? kModes[inputType - kNodeOpen] : L"MODE_VOLUME";
  // The code of a highest or lowest node reads the high or low series by default, and this is the
  // piece to swap for another price.
  const std::wstring extreme = NodeDescOf(nodeType == kNodeHighest ? kNodeHigh : kNodeLow).displayName + L"[";
  if (dataSeries == 0) {
    // On the main series a highest of the close therefore reads the close series and searches with
    // MODE_CLOSE.
    nodeText = Replaced(nodeText, extreme, NodeDescOf(inputType).displayName + L"[");
    return mode;
  }
  const std::int32_t m = markets.FindMarketForSeries(dataSeries, -1);
  // If no market matches the series, nodeText stays as it is and the mode is still returned.
  if (m >= 0) {
    std::wstring inner = nodeText;
    // Keeps what stands between the outer brackets, the bar index, because another chart's prices
    // are read by a function call and not by brackets.
    if (const std::size_t open = inner.find(L'['); open != std::wstring::npos) inner.erase(0, open + 1);
    if (const std::size_t close = inner.rfind(L']'); close != std::wstring::npos) inner.erase(close, 1);
    std::wstring result = call;
    // Puts that index in place of the 1: "iClose(NULL, 0, 1)" becomes "iClose(NULL, 0, " followed
    // by the index expression and the closing parenthesis.
    result.replace(result.rfind(L"1)"), 1, inner);
    const MarketData& market = markets.GetMarket(m);
    // The symbol comes from the user's data and lands inside a string literal.
    const std::wstring chart =
        L"\"" + EscapeMQLString(market.symbol.Symbol) + L"\", " +
        MQLPeriodConstant(market.barType, static_cast<std::int32_t>(market.barSize));
    // Done after the index is inserted, so that the price call and a search inside the index both
    // move to the same symbol and period.
    nodeText = Replaced(result, L"NULL, 0", chart);
  }
  return mode;
}
