// The network's input and call code: the NNCompute call over the weights, the
// deep network's inference call, and where each input's value comes from.
#include <gtest/gtest.h>

#include "codegen/tests/FrameFixture.h"
#include "platform/WideString.h"
#include "testsupport/StructureCheck.h"

using namespace codegen_test;

namespace {

// A network indicator of `inputs` price inputs, `weights` weights and `hidden` nodes.
QWGenome NetworkStrategy(std::int32_t codeType, std::int32_t inputs, std::int32_t weights, std::int32_t hidden,
                         std::int32_t sides = 0) {
  QWGenome genome = SampleStrategy(codeType, sides);
  genome.CodeSettings.UseNNIndicator = 1;
  genome.BuildSettings.UseNNIndicator = 1;
  genome.HiddenNodes = hidden;
  genome.InputLookback = 20;
  // The lengths 10, 11 and so on keep the input trees distinct, and each is a typed constant that
  // becomes a named input such as N2 in the code.
  for (std::int32_t i = 0; i < inputs; ++i) genome.NNInputTrees.Add(MakeTree({{kSMA}, {kClose}, {kConstant, 10.0 + i, 1}}));
  for (std::int32_t i = 0; i < weights; ++i) genome.NNWeights.Add(0.1 * i);
  return genome;
}

// A deep network strategy with two inputs.
QWGenome DeepStrategy(std::int32_t codeType) {
  QWGenome genome = SampleStrategy(codeType, 0);
  genome.IsDNN = 1;
  genome.CodeSettings.IncludeDNN = 1;
  for (std::int32_t i = 0; i < 2; ++i) {
    // The trees go into both lists, the deep network's own and the one for network inputs, and the
    // two must stay equal in number and order.
    genome.NeuralNet.inputTrees.Add(MakeTree({{kClose}}));
    genome.NNInputTrees.Add(MakeTree({{kClose}}));
  }
  genome.NeuralNet.weightFolder = L"C:\\W";
  genome.NeuralNet.weightFileName = L"net.nnwgts";
  return genome;
}

// Cuts off everything before the marker, so that a match in an earlier section cannot satisfy a
// check. A missing marker gives an empty text, in which the positive checks then fail.
std::wstring After(const std::wstring& code, const wchar_t* marker) {
  const std::size_t start = code.find(marker);
  return start == std::wstring::npos ? std::wstring() : code.substr(start);
}

TEST(NetworkCode, ComputeCallFollowsTheWeightLayout) {
  // With 3 inputs and 2 hidden nodes, 11 weights, which is (3 + 1) * 2 + (2 + 1), select
  // NNCompute2. One weight fewer selects NNCompute. Without hidden nodes, 3 + 1 = 4 weights select
  // NNCompute2 again.
  const std::wstring el = WriteFrame(NetworkStrategy(0, 3, 11, 2)).code;
  EXPECT_NE(el.find(L"{ Neural network inputs }\r\nArray: NNInputs[3](0);\r\nNNInputs[0] = Average(C, N2);\r\n"),
            std::wstring::npos)
      << platform::ToUtf8(el);
  EXPECT_NE(el.find(L"{ Evaluate neural network function }\r\nArray: NNWeights[11](0);\r\nVar: NNOutput(0);\r\n\r\n"
                    L"NNWeights[0] = Wgt1;\r\n"),
            std::wstring::npos);
  // The array counts from 0 and the weight inputs from 1, so the last of 11 weights is element 10
  // and input Wgt11. The closing argument 20 is the genome's InputLookback.
  EXPECT_NE(el.find(L"NNWeights[10] = Wgt11;\r\n\r\nNNOutput = NNCompute2(NNInputs, 3, NNWeights, 11, 20);\r\n"),
            std::wstring::npos);
  EXPECT_NE(WriteFrame(NetworkStrategy(0, 3, 4, 0)).code.find(L"NNOutput = NNCompute2(NNInputs, 3, NNWeights, 4, 20);"),
            std::wstring::npos);
  EXPECT_NE(WriteFrame(NetworkStrategy(0, 3, 10, 2)).code.find(L"NNOutput = NNCompute(NNInputs, 3, NNWeights, 10, 20);"),
            std::wstring::npos);

  const std::wstring mql4 = After(WriteFrame(NetworkStrategy(kCodeMQL4, 1, 2, 0)).code, L"// Neural network inputs");
  EXPECT_NE(mql4.find(L"            double NNInputs[1];\r\n            NNInputs[0] = iMA("), std::wstring::npos)
      << platform::ToUtf8(mql4);
  EXPECT_NE(mql4.find(L"            double NNWeights[2];\r\n\r\n            NNWeights[0] = Wgt1;\r\n"), std::wstring::npos);
  EXPECT_NE(mql4.find(L"            double NNOutput = NNCompute2(NNInputs, 1, NNWeights, 2, 20);\r\n"),
            std::wstring::npos);
  // The NinjaTrader code calls the function under a QW_ prefix, which the other platforms do not
  // use.
  EXPECT_NE(WriteFrame(NetworkStrategy(kCodeNT8, 1, 2, 0)).code.find(
                L"                NNOutput = QW_NNCompute2(NNInputs, 1, NNWeights, 2, 20);\r\n"),
            std::wstring::npos);
}

TEST(NetworkCode, ShortOnlyStrategyNamesShortVariables) {
  // A helper statement: the input tree's SMA reads a Minus of two prices.
  QWGenome genome = NetworkStrategy(0, 1, 2, 0, 1);
  genome.NNInputTrees[0] = MakeTree({{kSMA}, {36}, {kClose}, {19}, {kConstant, 10, 1}});
  // Only the part from the network inputs on is searched, because the sample genome carries a long
  // entry tree as well.
  const std::wstring code = After(WriteFrame(genome).code, L"{ Neural network inputs }");
  EXPECT_NE(code.find(L"\r\n\r\nVarS"), std::wstring::npos) << platform::ToUtf8(code);
  EXPECT_EQ(code.find(L"VarL"), std::wstring::npos);
  EXPECT_NE(code.find(L"NNInputs[0] = Average(VarS"), std::wstring::npos);
}

TEST(NetworkCode, InputsOnSecondarySeries) {
  // Input 1 on the primary series, input 2 on the second one.
  QWGenome nt = NetworkStrategy(kCodeNT7, 2, 3, 0);
  // The fourth value of a node is its data series, so the average and its price both move to the
  // second market.
  nt.NNInputTrees[1] = MakeTree({{kSMA, 0, kValUndefined, 1}, {kClose, 0, kValUndefined, 1}, {kConstant, 12, 1}});
  const std::wstring ninja = WriteFrame(nt).code;
  EXPECT_NE(ninja.find(L"NNInputs[0] = SMA(Close, N2)[BTAdjust];"), std::wstring::npos) << platform::ToUtf8(ninja);
  // The input on the primary series calls the indicator in place, at BTAdjust. The one on the
  // second series goes through a stored variable and is read at [0].
  const std::size_t second = ninja.find(L"NNInputs[1] = VarL");
  // Stops the test here if the text is missing, since the position is used as the start of the
  // next search.
  ASSERT_NE(second, std::wstring::npos);
  EXPECT_EQ(ninja.substr(ninja.find(L';', second) - 3, 4), L"[0];");

  QWGenome afl = NetworkStrategy(kCodeAFL, 2, 3, 0);
  afl.NNInputTrees[1] = MakeTree({{kSMA, 0, kValUndefined, 1}, {kClose, 0, kValUndefined, 1}, {kConstant, 12, 1}});
  const std::wstring a = WriteFrame(afl).code;
  // The secondary input is expanded although no condition reads it.
  EXPECT_NE(a.find(L"VarL4Exp = TimeFrameExpand(VarL4, 15 * in1Minute);\r\n"), std::wstring::npos)
      << platform::ToUtf8(a);
  // AFL names its network inputs from 1, so the tree at index 1 feeds NNInput2.
  EXPECT_NE(a.find(L"NNInput2 = VarL4Exp;\r\n"), std::wstring::npos);
  EXPECT_NE(a.find(L"NNInput1 = MA(C, N2);"), std::wstring::npos);
  EXPECT_EQ(CheckAfl(a), L"");

  // Same time frame: no twin, the variable itself.
  afl.BuildMarkets.markets[1].barSize = 5;
  afl.BuildMarkets.markets[1].symbol.Symbol = L"ES";
  const std::wstring plain = WriteFrame(afl).code;
  EXPECT_EQ(plain.find(L"TimeFrameExpand"), std::wstring::npos);
  EXPECT_NE(plain.find(L"NNInput2 = VarL"), std::wstring::npos);
}

TEST(NetworkCode, DeepNetworkCalls) {
  // The inference call runs only when the library's initialising call returned 1. DNNPrice is
  // declared with 0, the value it keeps otherwise.
  const std::wstring ts6 = WriteFrame(DeepStrategy(0)).code;
  EXPECT_NE(ts6.find(L"{ Evaluate DNN function }\r\nVar:    DNNPrice (0);\r\n\r\nIf InitOK = 1 then\r\n"
                     L"    DNNPrice = DNNInference(self, CurrentBar, \"NNInputs\");\r\n"),
            std::wstring::npos)
      << platform::ToUtf8(ts6);
  const std::wstring ts2000 = WriteFrame(DeepStrategy(1)).code;
  // Code type 1 still fills the input array but has no evaluation section and no inference call.
  EXPECT_NE(ts2000.find(L"NNInputs[1] = C;"), std::wstring::npos);
  EXPECT_EQ(ts2000.find(L"Evaluate DNN"), std::wstring::npos);
  EXPECT_EQ(ts2000.find(L"DNNInference"), std::wstring::npos);
  // The two NinjaTrader versions differ in how a series takes a value: version 7 calls Set,
  // version 8 assigns to index 0. The arguments of the inference call are the same.
  const std::wstring nt7 = WriteFrame(DeepStrategy(kCodeNT7)).code;
  EXPECT_NE(nt7.find(L"                    if (InitOK == 1)\r\n                        DNNPrice.Set(DNNInferenceNT(Close[BTAdjust], "
                     L"CurrentBar - BTAdjust, NNInputs));\r\n"),
            std::wstring::npos)
      << platform::ToUtf8(nt7);
  EXPECT_NE(WriteFrame(DeepStrategy(kCodeNT8)).code.find(
                L"DNNPrice[0] = DNNInferenceNT(Close[BTAdjust], CurrentBar - BTAdjust, NNInputs);\r\n"),
            std::wstring::npos);
  // AFL calls the network in its bar loop: no guard is left without its statement.
  const std::wstring afl = WriteFrame(DeepStrategy(kCodeAFL)).code;
  EXPECT_EQ(afl.find(L"InitOK"), std::wstring::npos);
  EXPECT_NE(afl.find(L"NNInput2 = C;\r\n"), std::wstring::npos);
}

}  // namespace
