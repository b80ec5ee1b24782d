// Every platform function, series and support routine that a node type's code
// can name is declared in that platform's stand-in (NinjaScript) or prelude
// (MQL4), so that the compile checks fail only for faults of the written code.
// The names come from the code templates of every node type, and for MQL4 from
// the forms a node takes on another chart.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "codegen/CodeWriter.h"
#include "genome/NodeTexts.h"
#include "platform/WideString.h"
#include "rules/CodeTemplates.h"
#include "testsupport/MarketsFixture.h"

namespace {

const std::string kTestData = VARKEL_TESTDATA_DIR;

// The file without its comments.
std::string CodeOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return std::regex_replace(std::regex_replace(text.str(), std::regex(R"(/\*[\s\S]*?\*/)"), " "),
                            std::regex(R"(//[^\n]*)"), " ");
}

// The identifiers of a code text, string literals left out (an MQL4 custom
// indicator's name is a file on the platform's side, not a declaration).
void AddIdentifiers(const std::wstring& code, std::set<std::string>& names) {
  const std::string text = std::regex_replace(platform::ToUtf8(code), std::regex(R"("[^"]*")"), " ");
  static const std::regex identifier(R"([A-Za-z_][A-Za-z0-9_]*)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), identifier); it != std::sregex_iterator(); ++it)
    names.insert(it->str());
}

// "Price", "Price[N]" and "Day Price" stand only for a price type chosen in
// their place before a strategy is made: no code names them.
bool IsPlaceholder(GPNodeType type) { return type == 29 || type == 30 || type == 35; }

// The names of every node type's code for a code type, less the writer's own
// placeholders and the language's words.
std::set<std::string> TemplateNames(std::int32_t codeType) {
  std::set<std::string> names;
  for (GPNodeType type = 0; type < kBuiltInNodeTypes; ++type) {
    if (IsPlaceholder(type)) continue;
    const std::wstring code = NodeCodeTemplate(type, codeType, kCurrentNodeSchema, 0);
    if (code != kUnknownIndicatorText) AddIdentifiers(code, names);
  }
  if (codeType == kCodeMQL4) {
    // On a second chart the prices and day prices read that chart by name.
    const GPMarkets markets = test_support::MakeMarkets({{L"ES"}, {L"NQ", 0, 60, 1}});
    for (GPNodeType type = 0; type < kBuiltInNodeTypes; ++type) {
      if (IsPlaceholder(type) || type == kNodeConstant) continue;
      GPNode node;
      node.InitType(type);
      node.dataSeries = 1;
      GPArrayF<std::int32_t> ints, sided;
      GPArrayF<double> reals;
      GPArrayF<GPValType> intTypes, realTypes;
      AddIdentifiers(GetMQLCode(node, NodeCodeTemplate(type, codeType, kCurrentNodeSchema, 0), 0, ints, reals, sided,
                                intTypes, realTypes, 2, 2, 0, codeType, 0, markets),
                     names);
    }
    names.insert({"MODE_UPPER", "MODE_VOLUME", "PRICE_OPEN", "PRICE_HIGH", "PRICE_LOW", "PRICE_CLOSE"});
  } else {
    names.insert("Lower");  // a negative band width picks the lower band
  }
  for (const char* placeholder : {"IndInput1", "IndInput2", "IndInput3", "IndInput4", "IndShift", "BTAdjust",
                                  "UNKNOWN_INDICATOR", "int", "double", "Math", "Abs", "DayOfWeek"})
    names.erase(placeholder);
  return names;
}

TEST(StandInCoverage, EveryNameANodeCanWriteIsDeclared) {
  const std::pair<std::int32_t, std::string> platforms[] = {
      {kCodeMQL4, "/codegen/mql4/QuenlorVarkelInclude.mqh"},
      {kCodeNT7, "/codegen/ninjascript/NinjaTrader7Api.cs"},
      {kCodeNT8, "/codegen/ninjascript/NinjaTrader8Api.cs"}};
  for (const auto& [codeType, file] : platforms) {
    const std::string declared = CodeOf(kTestData + file);
    ASSERT_FALSE(declared.empty()) << file;
    std::string missing;
    for (const std::string& name : TemplateNames(codeType))
      if (!std::regex_search(declared, std::regex("\\b" + name + "\\b"))) missing += " " + name;
    EXPECT_EQ(missing, "") << file;
  }
}

}  // namespace
