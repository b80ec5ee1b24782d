/*
 * Checks the text GetMQLCode writes for a single node: a constant becomes a named input or a
 * literal, and a price node of a secondary series becomes a call that reads that series' chart.
 * Inputs::Code first fetches the node's template for the code type and then lets GetMQLCode fill
 * it in. The lists in Inputs grow from call to call, so the expected names depend on the order of
 * the calls on one object, and a fresh object starts counting at 1.
 */
#include <gtest/gtest.h>

#include "genome/NodeTexts.h"
#include "genome/tests/RuleTreeFixture.h"
#include "rules/CodeTemplates.h"
#include "testsupport/MarketsFixture.h"

using namespace genome_test;
using namespace test_support;

namespace {

// The code writer's input lists for one strategy.
struct Inputs {
  GPArrayF<std::int32_t> ints;
  GPArrayF<double> reals;
  // One entry for each real input: 1 where its name carries a side letter, 0 where it does not.
  // XL1 followed by X2 gives {1, 0}.
  GPArrayF<std::int32_t> realSideFlags;
  GPArrayF<GPValType> intTypes;
  GPArrayF<GPValType> realTypes;
  GPMarkets markets;

  // The defaults stand for a strategy with two sides that is not symmetric, written as MQL4 (code
  // type 2), so a test passes only what differs.
  std::wstring Code(const GPNode& node, std::int32_t side, std::int32_t strategySides = 2, std::int32_t buildSides = 2,
                    std::int32_t symmetry = 0, std::int32_t codeType = 2, std::int32_t exitFlag = 0) {
    const std::wstring typeCode = NodeCodeTemplate(node.nodeType, codeType, kCurrentNodeSchema, 0);
    return GetMQLCode(node, typeCode, side, ints, reals, realSideFlags, intTypes, realTypes, strategySides, buildSides, symmetry,
                      codeType, exitFlag, markets);
  }
};

GPNode Constant(double value, GPValType valType) { return MakeNode({kConstant, value, valType}); }

TEST(GetMQLCode, ConstantsBecomeInputsNamedBySide) {
  Inputs separate;  // two sides, not symmetric
  EXPECT_EQ(separate.Code(Constant(10, 1), 0), L"NL1");
  EXPECT_EQ(separate.Code(Constant(20, 1), 0), L"NL2");
  // The sides share one count: after two long inputs the first short one is NS3, not NS1. Real
  // inputs count in their own list, so the next one starts at XL1.
  EXPECT_EQ(separate.Code(Constant(30, 1), 1), L"NS3");
  EXPECT_EQ(separate.Code(Constant(70, 6), 0), L"XL1");
  EXPECT_EQ(separate.Code(Constant(1.5, 9), 2), L"X2");  // neither side
  EXPECT_EQ(std::vector<std::int32_t>(separate.ints.begin(), separate.ints.end()), (std::vector<std::int32_t>{10, 20, 30}));
  EXPECT_EQ(std::vector<std::int32_t>(separate.realSideFlags.begin(), separate.realSideFlags.end()),
            (std::vector<std::int32_t>{1, 0}));

  Inputs symmetric;
  EXPECT_EQ(symmetric.Code(Constant(10, 1), 0, 2, 2, 1), L"N1");
  EXPECT_EQ(symmetric.Code(Constant(20, 1), 1, 2, 2, 1), L"N2");
  EXPECT_EQ(symmetric.Code(Constant(70, 6), 0, 2, 2, 1), L"XL1");  // levels stay per side
  EXPECT_EQ(symmetric.Code(Constant(0.5, 9), 1, 2, 2, 1), L"X2");

  Inputs longOnly;
  EXPECT_EQ(longOnly.Code(Constant(70, 6), 0, 0, 0), L"X1");
  // A zero for the build sides alone is enough to drop the side letter.
  EXPECT_EQ(longOnly.Code(Constant(70, 6), 0, 2, 0), L"X2");
}

TEST(GetMQLCode, LiteralsTimesAndValueTypesOfInputs) {
  Inputs inputs;
  // The fraction is cut off, not rounded (14.9 gives 14), and neither literal adds an entry to the
  // lists.
  EXPECT_EQ(inputs.Code(Constant(14.9, 18), 0), L"14");
  EXPECT_EQ(inputs.Code(Constant(2.5, 19), 0), L"2.5000");
  EXPECT_EQ(inputs.ints.count + inputs.reals.count, 0);

  for (std::int32_t codeType : {0, 2, 3, 4, 8, 9}) {
    Inputs times;
    times.Code(Constant(1530, 3), 2, 2, 2, 0, codeType);
    const bool hhmmss = codeType == 3 || codeType == 4 || codeType == 8;
    // Code types 3, 4 and 8 take times with seconds, so 1530 is stored as 1530 * 100 = 153000.
    EXPECT_EQ(times.ints[0], hhmmss ? 153000 : 1530) << codeType;
    EXPECT_EQ(times.intTypes[0], 3);
  }
  // Standard deviations are whole numbers in MQL4 only; multiples of a
  // difference are told apart for entries and exits.
  Inputs mql;
  EXPECT_EQ(mql.Code(Constant(2, 17), 2, 2, 2, 0, 2), L"N1");
  Inputs easy;
  EXPECT_EQ(easy.Code(Constant(2, 17), 2, 2, 2, 0, 0), L"X1");
  EXPECT_EQ(easy.Code(Constant(1.5, 7), 2, 2, 2, 0, 0, 0), L"X2");
  EXPECT_EQ(easy.Code(Constant(1.5, 7), 2, 2, 2, 0, 0, 1), L"X3");
  // Value type 7 is recorded as 37 for an entry and 38 for an exit, while 17 is kept as it is.
  EXPECT_EQ(std::vector<GPValType>(easy.realTypes.begin(), easy.realTypes.end()), (std::vector<GPValType>{17, 37, 38}));
}

TEST(GetMQLCode, SecondarySeriesReadTheirOwnChartInMQL4) {
  Inputs inputs;
  inputs.markets = MakeMarkets({{L"ES"}, {L"EURUSD", 0, 60, 1}, {L"GBPUSD", 0, 7, 2}, {L"Q\"X\\\n", 1, 0, 3}});
  EXPECT_EQ(inputs.Code(MakeNode({kClose, 0, 14, 1}), 0), L"iClose(\"EURUSD\", PERIOD_H1, 1)");
  // No period constant exists for 7 minutes, so the period is written as 0.
  EXPECT_EQ(inputs.Code(MakeNode({kClose, 0, 14, 2}), 0), L"iClose(\"GBPUSD\", 0, 1)");
  EXPECT_EQ(inputs.Code(MakeNode({kClose}), 0), L"Close[1]");
  // Series 20 gives the same text as series 0, without a symbol.
  EXPECT_EQ(inputs.Code(MakeNode({kClose, 0, 14, 20}), 0), L"Close[1]");
  // No market of the series: the text stays as it is.
  EXPECT_EQ(inputs.Code(MakeNode({kClose, 0, 14, 5}), 0), L"iClose(NULL, 0, 1)");
  // Other platforms keep their own text.
  EXPECT_EQ(inputs.Code(MakeNode({kClose, 0, 14, 1}), 0, 2, 2, 0, 0), L"C");
  // A symbol cannot end the string literal.
  EXPECT_EQ(inputs.Code(MakeNode({kHigh, 0, 14, 3}), 0), L"iHigh(\"Q\\\"X\\\\\\n\", PERIOD_D1, 1)");
}

}  // namespace
