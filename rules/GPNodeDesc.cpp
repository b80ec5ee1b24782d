/*
 * Fills a descriptor with everything known about a node type under given settings. SetType clears
 * the old state, hands over to one of three setters by type range (built-in, custom or spare),
 * then takes the code text and swaps the custom value placeholder for real types. Built-in facts
 * come from the node type table and are then adjusted for the code type and for old file versions.
 */
#include "rules/GPNodeDesc.h"

#include "data/GPSettings.h"
#include "rules/CodeTemplates.h"
#include "rules/DefaultSettings.h"
#include "rules/NodeEvalBinding.h"
#include "rules/NodeTypeTable.h"

namespace {

constexpr std::int32_t kCodeMQL4 = 2;
constexpr std::int32_t kAllBarTypes = 0x3F;  // 0 to 5; never 6 (unset)

// Appends at most `keep` values and does not clear the list, so the caller has to empty it first.
void Assign(GPArrayF<GPValType>& list, std::initializer_list<GPValType> values, std::size_t keep) {
  std::size_t n = 0;
  for (GPValType v : values) {
    if (n++ == keep) break;
    list.Add(v);
  }
}

void Assign(GPArrayF<GPValType>& list, std::initializer_list<GPValType> values) {
  Assign(list, values, values.size());
}

// Value types whose lists MetaTrader 4 cuts to its first entries.
std::size_t MQL4ListLength(GPNodeType type, std::size_t full) {
  // A type not named here keeps its full list.
  switch (type) {
    case 7: case 8: case 57: case 58: case 62: case 63: case 64:  // moving averages: prices only
      return 1;
    case 15: case 16:  // "Lowest", "Highest": prices and volume
      return 2;
    default:
      return full;
  }
}

// Bit b of the mask becomes flag b: a mask of 5 sets flags 0 and 2 and clears the others.
void SetBarTypes(std::array<std::int32_t, kBarTypeCount>& flags, std::int32_t mask) {
  for (std::int32_t b = 0; b < kBarTypeCount; ++b) flags[static_cast<std::size_t>(b)] = (mask >> b) & 1;
}

}  // namespace

GPNodeDesc::GPNodeDesc() { SetType(kNodeNone, 0, 0, DefaultDescSettings()); }

void GPNodeDesc::SetType(GPNodeType type, std::int32_t schema, std::int32_t intraday, const GPSettings& settings) {
  // A descriptor can be filled again, and the setters append to these lists, so leftovers would
  // mix with the new type's entries. Arity, display name, return type and the mirror fields are
  // not reset here; each of the three setters has to assign them.
  passThrough = 0;
  indicatorFlag = 0;
  available = 1;
  evalFunc = nullptr;
  SetBarTypes(barTypeFlags, kAllBarTypes);
  possibleReturnTypes.RemoveAll();
  firstArgTypes.RemoveAll();
  furtherArgTypes.RemoveAll();
  argTypes.RemoveAll();
  valueCombinations.RemoveAll();
  fixedValue = 0.0;

  if (type >= 0 && type < kBuiltInNodeTypes)
    SetBuiltInType(type, schema, settings.CodeType);
  else if (type >= kFirstCustomNodeType)
    SetCustomType(type, settings);
  else
    SetSpareType(type);

  // The one source of node code texts, shared with the code writer.
  codeText = NodeTypeCodeText(type, settings.CodeType, schema, intraday, settings.CustInds);
  // Has to follow the setters, which fill these lists. The further-argument list is not treated
  // and keeps its entries as they are.
  ReplaceCustomPlaceholder(possibleReturnTypes, settings);
  ReplaceCustomPlaceholder(firstArgTypes, settings);
}

void GPNodeDesc::SetBuiltInType(GPNodeType type, std::int32_t schema, std::int32_t codeType) {
  const NodeTypeInfo& info = BuiltInNodeTypeInfo(type);
  arity = info.arity;
  displayName = info.displayName;
  indicatorIndex = info.indicatorIndex;
  // The function depends on the code type too, so one node type may be evaluated differently per
  // platform. Custom and spare types keep the null set by SetType.
  evalFunc = NodeEvalFunction(type, codeType);
  passThrough = info.passThrough ? 1 : 0;
  priceInput = info.priceInput ? 1 : 0;
  mirrorInput = InputMirrorFlag(type, codeType);
  mirrorFlag = info.mirrored ? 1 : 0;
  mirrorType = info.mirrorType;
  directional = DirectionalFlag(type);
  indicatorFlag = info.indicatorFlag ? 1 : 0;
  available = IsBuiltInTypeAvailable(type, codeType) ? 1 : 0;
  SetBarTypes(barTypeFlags, info.barTypes);

  returnType = info.returnType;
  const bool mql4 = codeType == kCodeMQL4;
  // Only the lists of possible types are shortened for MQL4, for example to two entries for type
  // 15; returnType itself is not touched.
  Assign(possibleReturnTypes, info.possibleReturnTypes,
         mql4 ? MQL4ListLength(type, info.possibleReturnTypes.size()) : info.possibleReturnTypes.size());
  Assign(firstArgTypes, info.firstArgTypes,
         mql4 ? MQL4ListLength(type, info.firstArgTypes.size()) : info.firstArgTypes.size());
  Assign(furtherArgTypes, info.furtherArgTypes);
  Assign(argTypes, info.argTypes);
  for (const ValSet& combination : info.valueCombinations) valueCombinations.Add(combination);

  // The exceptions below overwrite what the table has just supplied, so they must stay after the
  // assignments above.
  if (type == 46 && mql4) {  // MetaTrader's "Momentum" is a ratio, not a difference
    returnType = 26;
    possibleReturnTypes.RemoveAll();
    possibleReturnTypes.Add(26);
  }
  if (type == 59 && (codeType == 3 || codeType == 4 || codeType == 8)) {  // "TRIX" as a percentage
    returnType = 30;
    possibleReturnTypes.RemoveAll();
    possibleReturnTypes.Add(30);
  }
  // Arity and slot types change together because a node copies both from its descriptor.
  if (type == 44 && schema <= 11000) {  // old "Accumulation/Distribution" read its volume itself
    arity = 0;
    firstArgTypes.RemoveAll();
    argTypes.RemoveAll();
  }
  // The third slot has type 18, whose child constant receives fixedValue, hence the 1.0 set with
  // it.
  if (type == 53 && schema <= 14100) {  // old "Standard Deviation" had a third argument
    arity = 3;
    argTypes.RemoveAll();
    Assign(argTypes, {8, 1, 18});
    fixedValue = 1.0;
  }
}

void GPNodeDesc::SetSpareType(GPNodeType /*type*/) {
  arity = 0;
  displayName = L"None";
  indicatorIndex = kIndexNoIndicator;
  returnType = kValUndefined;
  possibleReturnTypes.Add(kValUndefined);
  priceInput = 0;
  mirrorInput = 0;
  mirrorFlag = 0;
  mirrorType = kNodeNone;
  directional = 0;
}

void GPNodeDesc::SetCustomType(GPNodeType type, const GPSettings& settings) {
  // Custom types are numbered in list order: kFirstCustomNodeType + 2 is CustInds[2].
  const std::int32_t n = type - kFirstCustomNodeType;
  arity = 0;
  indicatorIndex = kIndexCustom;
  priceInput = 0;
  mirrorInput = 0;
  mirrorFlag = 0;
  // A custom type names itself as its mirror, with the mirror flag off.
  mirrorType = type;
  directional = 1;
  indicatorFlag = 1;
  if (n < settings.CustInds.count) {
    const CustInd& indicator = settings.CustInds[n];
    displayName = indicator.CodeStatement;
    returnType = indicator.ReturnType;
  } else {
    // An index past the list still yields a usable descriptor, marked custom but with an undefined
    // return type.
    displayName = L"None";
    returnType = kValUndefined;
  }
  possibleReturnTypes.Add(returnType);
}

// Replaces the first placeholder by the return types of the project's custom indicators. Types
// below kFirstCustomValType are skipped, and two indicators with the same return type add it
// twice. Without custom indicators the placeholder simply disappears, which can leave the list
// empty.
void GPNodeDesc::ReplaceCustomPlaceholder(GPArrayF<GPValType>& list, const GPSettings& settings) {
  const std::int32_t at = list.Find(kValCustomPlaceholder);
  if (at < 0) return;
  list.RemoveAt(at);
  for (const CustInd& indicator : settings.CustInds)
    if (indicator.ReturnType >= kFirstCustomValType) list.Add(indicator.ReturnType);
}
