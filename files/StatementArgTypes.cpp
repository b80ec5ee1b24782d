// The operator of a statement typed from its operands: which value types its
// two arguments take and what it returns, by the operator's descriptor (its
// argument types, allowed first-argument types and allowed combinations).

#include "files/CodeLogic.h"
#include "rules/NodeDescTable.h"

namespace {

constexpr GPNodeType kNodeMinus = 36;
constexpr GPNodeType kNodeMultiply = 61;

// The two "Price Difference" types stand for each other.
bool BothPriceDifferences(GPValType a, GPValType b) {
  auto difference = [](GPValType t) { return t == 9 || t == 22; };
  return difference(a) && difference(b);
}

GPValType DescArgType(const GPNodeDesc& desc, std::int32_t i) {
  return i < desc.argTypes.count ? desc.argTypes[i] : kValUndefined;
}

bool CanReturn(GPNodeType type, GPValType valueType) {
  return NodeDescOf(type).possibleReturnTypes.Contains(valueType) != 0;
}

// Argument 0 from the left operand's type b (c: the right operand's type).
GPValType LeftArgType(CodeLogic& s, const GPNodeDesc& desc, GPValType b, GPValType c) {
  const GPValType d0 = DescArgType(desc, 0);
  const GPValType d1 = DescArgType(desc, 1);
  if (d0 != kValVariable) {
    if (b == d0) return b;
    if (b == kValVariable) return CanReturn(s.lhs.nodeType, d0) ? d0 : kValUndefined;
    return BothPriceDifferences(b, d0) ? b : kValUndefined;
  }
  if (b != kValVariable) return desc.firstArgTypes.Contains(b) != 0 ? b : kValUndefined;
  if (desc.valueCombinations.count == 0)
    return d1 == kValVariable && desc.firstArgTypes.Contains(c) != 0 ? c : kValVariable;
  // A constant times something returns what the other factor is.
  if (s.opNode.returnType == kValVariable && s.lhs.nodeType == kNodeConstant && s.opNode.nodeType == kNodeMultiply)
    s.opNode.returnType = c;
  for (const ValSet& set : desc.valueCombinations)
    if (set.second == c && set.result == s.opNode.returnType) return set.first;
  return kValVariable;
}

// Argument 1 from the right operand's type c, once argument 0 is known.
GPValType RightArgType(CodeLogic& s, const GPNodeDesc& desc, GPValType b, GPValType c, GPValType arg0) {
  const GPValType d0 = DescArgType(desc, 0);
  const GPValType d1 = DescArgType(desc, 1);
  if (d1 != kValVariable) {
    if (c == d1) return d1;
    if (c == kValVariable && CanReturn(s.rhs.nodeType, d1)) return d1;
    return BothPriceDifferences(c, d1) ? c : kValUndefined;
  }
  const GPArrayF<ValSet>& sets = desc.valueCombinations;
  if (c == kValVariable) {
    if (sets.count == 0) return d0 == kValVariable && arg0 != kValUndefined ? arg0 : kValVariable;
    if (s.opNode.returnType == kValVariable && s.rhs.nodeType == kNodeConstant && s.opNode.nodeType == kNodeMultiply)
      s.opNode.returnType = b;
    for (const ValSet& set : sets)
      if (set.first == b && set.result == s.opNode.returnType) return set.second;
    return kValVariable;
  }
  if (sets.count == 0)
    return d0 == kValVariable && (c == arg0 || BothPriceDifferences(c, arg0)) ? c : kValUndefined;
  const GPValType r = s.opNode.returnType;
  for (const ValSet& set : sets) {
    bool matches;
    if (r != kValVariable) matches = (arg0 == kValVariable || set.first == b) && set.second == c && set.result == r;
    else if (arg0 == kValVariable) matches = set.second == c;
    else matches = set.first == b && set.second == c;
    if (matches) return c;
  }
  return kValUndefined;
}

}  // namespace

void CodeLogic::ResolveArgTypes(const StatementList& statements) {
  if (!HasOperator()) return;
  const GPNodeDesc& desc = opNode.Desc();
  const GPValType b = lhs.GetValueType(statements);
  const GPValType c = rhs.GetValueType(statements);
  if (opNode.argTypes.count < 2) opNode.argTypes.SetSize(2);

  GPValType arg0 = kValUndefined;
  GPValType arg1 = kValUndefined;
  bool settled = false;
  if (opNode.nodeType == kNodeMinus) {
    // A constant takes the type of what it is subtracted from or subtracts.
    if (b == kValVariable && c != kValVariable && lhs.nodeType == kNodeConstant) {
      arg0 = arg1 = c;
      settled = true;
    } else if (c == kValVariable && rhs.nodeType == kNodeConstant) {
      arg0 = arg1 = b;
      settled = true;
    } else if (b == c && b != kValVariable) {
      arg0 = arg1 = b;
      settled = true;
    }
  }
  if (!settled) {
    if (lhs.kind != kSpecNone) arg0 = LeftArgType(*this, desc, b, c);
    if (rhs.kind != kSpecNone) arg1 = RightArgType(*this, desc, b, c, arg0);
  }
  opNode.argTypes[0] = arg0;
  opNode.argTypes[1] = arg1;

  if (desc.returnType == kValVariable) {
    // The result is looked up for the operands as the arguments take them: a
    // constant, open by itself, counts as the type it was given above.
    auto typed = [](GPValType arg, GPValType operand) {
      return arg == kValVariable || arg == kValUndefined ? operand : arg;
    };
    const GPValType first = typed(arg0, b);
    const GPValType second = typed(arg1, c);
    opNode.returnType = kValVariable;
    if (desc.valueCombinations.count > 0) {
      for (const ValSet& set : desc.valueCombinations)
        if (set.first == first && set.second == second) {
          opNode.returnType = set.result;
          break;
        }
    } else if (desc.passThrough != 0 && desc.firstArgTypes.Contains(first) != 0) {
      opNode.returnType = first;
    }
  }
}
