#pragma once
// Everything the system knows about one node type under the settings of a build:
// names, code text, value types, candidate lists, mirroring and usability.
// Descriptors are filled once per rebuild of the table and then shared read-only
// by the nodes of that type (see NodeDescTable).

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/GPArray.h"
#include "rules/NodeEvalFunc.h"
#include "rules/RuleTypes.h"

class GPSettings;
class GPNodeDesc;

// The descriptors a candidate-list step reads, indexed by node type; an entry may
// be null where the table holds none.
using NodeDescView = std::span<const GPNodeDesc* const>;

class GPNodeDesc {
 public:
  std::int32_t arity = 0;
  std::wstring displayName;
  std::wstring codeText;  // template in the code type of the settings it was filled with
  // Candidate lists, in field order: the node types that may stand in a slot.
  GPArrayF<GPNodeType> termFirstArgCands;    // argument 1, tree at full depth
  GPArrayF<GPNodeType> termPartnerCands;     // second operand beside this type, full depth
  GPArrayF<GPNodeType> firstArgCands;        // argument 1
  GPArrayF<GPNodeType> partnerCands;         // second operand beside this type
  GPArrayF<GPNodeType> termFurtherArgCands;  // arguments 2 and later, full depth
  GPArrayF<GPNodeType> furtherArgCands;      // arguments 2 and later
  GPArrayF<GPNodeType> replacementCands;     // types that may replace this one in place
  std::int32_t indicatorIndex = kIndexNoIndicator;
  NodeEvalFunc* evalFunc = nullptr;
  GPArrayF<GPValType> possibleReturnTypes;
  GPValType returnType = kValUndefined;  // 12: decided by the arguments
  GPArrayF<GPValType> firstArgTypes;
  GPArrayF<GPValType> furtherArgTypes;  // argument 2 of the arithmetic nodes
  GPArrayF<GPValType> argTypes;         // one per argument slot
  double fixedValue = 0.0;              // for a child constant in a slot of type 18 or 19
  GPArrayF<ValSet> valueCombinations;
  std::int32_t passThrough = 0;     // delivers the value type of its first argument
  std::int32_t priceInput = 0;      // Open, High, Low and Close may always stand as argument 1
  std::int32_t mirrorInput = 0;     // a mirrored rule mirrors this node's input series too
  std::int32_t mirrorFlag = 0;      // has a different counterpart on the other market side
  GPNodeType mirrorType = kNodeNone;
  std::int32_t directional = 0;     // a comparison with this first operand is mirrored
  std::int32_t indicatorFlag = 0;   // may carry a bar shift
  std::int32_t available = 1;       // has a translation for the code type
  std::array<std::int32_t, kBarTypeCount> barTypeFlags{};  // usable with bar type 0 to 6

  // The "None" descriptor under the default settings.
  GPNodeDesc();

  // Every field equal, lists element by element.
  bool operator==(const GPNodeDesc& other) const;

  // Fills every field but the candidate lists for a node type. The schema is the
  // file version of the nodes served (selects old-file variants); the intraday flag
  // is 1 for minute, tick and range bars; the settings give the code type and the
  // custom indicators.
  void SetType(GPNodeType type, std::int32_t schema, std::int32_t intraday, const GPSettings& settings);

  // Cuts the first-argument types and possible return types to what the build set
  // can deliver. Built-in types only, after every descriptor of the table is filled.
  void RestrictArgTypes(const GPSettings& settings, NodeDescView table);

  // Fills the seven candidate lists of type t from the filled descriptors.
  void SetChildTypes(GPNodeType type, const GPSettings& settings, NodeDescView table);

  // Gives "Not" in a list the weight of the boolean custom indicators it can negate.
  void AddNotWeights(GPArrayF<GPNodeType>& list, const GPSettings& settings) const;

 private:
  void SetBuiltInType(GPNodeType type, std::int32_t schema, std::int32_t codeType);
  void SetSpareType(GPNodeType type);
  void SetCustomType(GPNodeType type, const GPSettings& settings);
  void ReplaceCustomPlaceholder(GPArrayF<GPValType>& list, const GPSettings& settings);
};

// The price type of a candidate's price family member matching the family of
// `type`: plain, shifted ([N]) or day prices; `type` itself in every other case.
GPNodeType MatchPriceNodeType(GPNodeType candidate, GPNodeType type);
