/*
 * Compares two node descriptors field by field, so that a difference in one setting, text or list
 * makes them unequal. Lists go through one template helper, and the remaining fields use their own
 * equality operators.
 */
#include "rules/GPNodeDesc.h"

namespace {

// Order counts: the same entries in another sequence make two lists unequal, and two empty lists
// are equal.
template <class T>
bool SameList(const GPArrayF<T>& a, const GPArrayF<T>& b) {
  // This test must come first, because the loop indexes both lists by the count of a.
  if (a.count != b.count) return false;
  for (std::int32_t i = 0; i < a.count; ++i)
    if (!(a[i] == b[i])) return false;
  return true;
}

}  // namespace

// A field added to the class must be added to this chain too, or two descriptors that differ only
// there compare as equal.
bool GPNodeDesc::operator==(const GPNodeDesc& o) const {
  return arity == o.arity && displayName == o.displayName && codeText == o.codeText &&
         SameList(termFirstArgCands, o.termFirstArgCands) && SameList(termPartnerCands, o.termPartnerCands) &&
         SameList(firstArgCands, o.firstArgCands) && SameList(partnerCands, o.partnerCands) &&
         SameList(termFurtherArgCands, o.termFurtherArgCands) && SameList(furtherArgCands, o.furtherArgCands) &&
         SameList(replacementCands, o.replacementCands) && indicatorIndex == o.indicatorIndex &&
         evalFunc == o.evalFunc && SameList(possibleReturnTypes, o.possibleReturnTypes) &&
         returnType == o.returnType && SameList(firstArgTypes, o.firstArgTypes) &&
         SameList(furtherArgTypes, o.furtherArgTypes) && SameList(argTypes, o.argTypes) &&
         fixedValue == o.fixedValue && SameList(valueCombinations, o.valueCombinations) &&
         passThrough == o.passThrough && priceInput == o.priceInput && mirrorInput == o.mirrorInput &&
         mirrorFlag == o.mirrorFlag && mirrorType == o.mirrorType && directional == o.directional &&
         indicatorFlag == o.indicatorFlag && available == o.available && barTypeFlags == o.barTypeFlags;
}
