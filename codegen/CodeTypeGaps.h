#pragma once
// What of a strategy the code of a code type cannot say: code written all the
// same would not compile, or would not trade as the strategy does. A strategy
// built for one platform and written for another can hold indicators the other
// platform has no code for; MQL4 moreover takes no indicator of an indicator.

#include <cstdint>
#include <string>
#include <vector>

#include "rules/GPNode.h"

class QWGenome;

// One line per gap, for the rules and order prices the code writes (the code
// settings' sides); none when the code can be written.
std::vector<std::wstring> CodeTypeGaps(const QWGenome& genome, std::int32_t codeType);

// An indicator of the tree takes another indicator (not a price, constant or
// inline value) as an argument.
bool HasNestedIndicator(const RuleTree& tree);
