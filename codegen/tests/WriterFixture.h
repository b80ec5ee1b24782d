#pragma once
// Strategies for the code writer's tests: a genome over the default settings,
// rule trees written as node lists, and the node descriptors built for the code
// type written (as a project of that code type has them).

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "codegen/CodeWriter.h"
#include "genome/QWGenome.h"
#include "rules/NodeDescTable.h"

namespace codegen_test {

enum : GPNodeType {
  kAnd = 0,
  kGreaterThan = 3,
  kSMA = 7,
  kHighest = 16,
  kClose = 22,
  kConstant = 27,
  kBollinger = 54,
  kNot = 69,
};

struct NodeSpec {
  GPNodeType type;
  double value = 0.0;
  GPValType valType = kValUndefined;
  GPDataSeries series = 0;
  std::int32_t barShift = 0;
};

// The descriptor table as a project of this code type builds it.
inline void UseCodeType(std::int32_t codeType) {
  GPSettings settings;
  settings.CodeType = codeType;
  NodeDescTable.Rebuild(kCurrentNodeSchema, settings, false);
}

inline RuleTree MakeTree(std::initializer_list<NodeSpec> specs) {
  RuleTree tree;
  tree.SetSize(static_cast<std::int32_t>(specs.size()));
  std::int32_t i = 0;
  for (const NodeSpec& spec : specs) {
    GPNode& node = tree[i++];
    node.SetType(spec.type);
    node.value = spec.value;
    node.valType = spec.type == kConstant ? spec.valType : node.Desc().returnType;
    node.dataSeries = spec.series;
    node.barShift = spec.barShift;
  }
  return tree;
}

// A strategy written for `codeType`, trading the given sides in both settings.
inline QWGenome MakeGenome(std::int32_t codeType, std::int32_t sides = 0) {
  UseCodeType(codeType);
  QWGenome genome;
  genome.Clear();
  for (GPSettings* s : {&genome.BuildSettings, &genome.CodeSettings}) {
    s->CodeType = codeType;
    s->MarketSides = sides;
  }
  return genome;
}

// The lines of a text, each without its "\r\n"; a last line without one is kept
// as it stands.
// Runs the writer's steps up to the translated rules, as WriteCode does.
inline void TranslateRulesAsWritten(CodeWriter& writer) {
  writer.CopyCodeSettings();
  EXPECT_EQ(writer.InitLanguage(), 1);
  writer.TranslateRules();
}

// Goes on to the rule and order inputs.
inline void DeclareRuleAndOrderInputs(CodeWriter& writer) {
  TranslateRulesAsWritten(writer);
  writer.WriteRuleInputs();
  writer.WriteLongOrderInputs();
  writer.WriteShortOrderInputs();
}

inline std::vector<std::wstring> Lines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find(L"\r\n", start);
    if (end == std::wstring::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace codegen_test
