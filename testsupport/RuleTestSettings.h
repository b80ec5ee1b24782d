#pragma once
// Build settings and table rebuilds shared by the rule-language tests.

#include <initializer_list>
#include <string>
#include <vector>

#include "data/GPSettings.h"
#include "rules/GPNodeDesc.h"
#include "rules/NodeDescTable.h"

namespace rules_test {

struct CustomSpec {
  GPValType valType;
  double minValue = 0.0;
  double maxValue = 0.0;
  std::wstring statement = L"MyInd(10, 20)";
  std::int32_t maxLookback = 0;
};

// Default settings under a code type and bar type, with custom indicators that are
// all in the build set.
inline GPSettings MakeSettings(std::int32_t codeType = 0, std::int32_t barType = 1,
                               std::initializer_list<CustomSpec> customs = {}) {
  GPSettings settings;
  settings.CodeType = codeType;
  settings.BarType = barType;
  for (const CustomSpec& spec : customs) {
    CustInd custom;
    custom.CodeStatement = spec.statement;
    custom.ReturnType = spec.valType;
    custom.MinValue = spec.minValue;
    custom.MaxValue = spec.maxValue;
    custom.MaxLookback = spec.maxLookback;
    settings.CustInds.Add(custom);
    settings.BuildSetInd.Add(1);
  }
  return settings;
}

inline void RebuildTable(const GPSettings& settings, std::int32_t schema = kCurrentNodeSchema) {
  NodeDescTable.Rebuild(schema, settings, true);
}

// A flat array holding the given values in order.
template <class T>
inline GPArrayF<T> ArrayOf(std::initializer_list<T> values) {
  GPArrayF<T> array;
  for (const T& v : values) array.Add(v);
  return array;
}

inline std::vector<GPNodeType> Values(const GPArrayF<GPNodeType>& list) {
  return std::vector<GPNodeType>(list.begin(), list.end());
}

}  // namespace rules_test
