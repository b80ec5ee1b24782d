#include "rules/NodeEvalBinding.h"

NodeEvalFunc* NodeEvalFunction(GPNodeType /*type*/, std::int32_t /*codeType*/) {
  // The indicator functions are bound here as they are added.
  return nullptr;
}
