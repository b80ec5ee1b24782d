// The position-sizing section of generated strategies: its frame per platform,
// the fallback of an unknown method, and the fixed-fractional and fixed-ratio
// statements.
#include <gtest/gtest.h>

#include "codegen/tests/FrameFixture.h"
#include "platform/WideString.h"
#include "testsupport/StructureCheck.h"

using namespace codegen_test;

namespace {

// The section from its header comment to the end of the code.
std::wstring SizingSection(const QWGenome& genome) {
  const std::wstring code = WriteFrame(genome).code;
  return SizingSectionOf(code);
}

// AFL gets a long-only sample and the other platforms a two-sided one, because a two-sided AFL
// strategy keeps a size per side and writes a different section. The method is set on CodeSettings
// only, after the sample is built.
QWGenome WithMethod(std::int32_t codeType, std::int32_t method) {
  QWGenome genome = SampleStrategy(codeType, codeType == kCodeAFL ? 0 : 2);
  genome.CodeSettings.SizingMethod = method;
  return genome;
}

TEST(PositionSizing, Mql4SectionStartsWithTheSizeAndEndsWithLots) {
  const std::vector<std::wstring> lines = Lines(SizingSection(WithMethod(kCodeMQL4, 0)));
  // Keeps lines[1] and lines[size - 2] within bounds; the first line is the section's header
  // comment, so the statements start at index 1.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], L"            double NShares = PSParam;");
  EXPECT_EQ(lines.back(), L"            double Lots = NShares/SharesPerLot;");
  EXPECT_EQ(lines[lines.size() - 2], L"");
}

// Method 7 matches no known method, and the size must then be the bare parameter. The missing int
// cast is what tells this fallback from method 0 on NinjaTrader 8, which the last check shows with
// the cast.
TEST(PositionSizing, UnknownMethodTakesTheParameterOnEveryPlatform) {
  for (std::int32_t codeType : {0, 1, 2, 3, 4, 8, 9}) {
    const std::wstring section = SizingSection(WithMethod(codeType, 7));
    EXPECT_NE(section.find(L"NShares = PSParam;\r\n"), std::wstring::npos) << codeType;
    EXPECT_EQ(section.find(L"(int)PSParam"), std::wstring::npos) << codeType;
  }
  EXPECT_NE(SizingSection(WithMethod(kCodeNT8, 0)).find(L"NShares = (int)PSParam;\r\n"), std::wstring::npos);
}

// The size is 0.5 * (1 + sqrt((2N - 1)^2 + 8 * profit / delta)), where N is the starting size and
// delta the absolute PSParam. With N = 1, a profit of one delta gives 0.5 * (1 + 3) = 2 and a
// profit of three deltas gives 0.5 * (1 + 5) = 3. The AFL text keeps N when the parameter is zero
// or there is no closed profit.
TEST(PositionSizing, FixedRatioGrowsBySquareRootOnEachFamily) {
  // The platforms square the term differently: by a power function with 2.0, by multiplying the
  // factor with itself in AFL, or by Square in EasyLanguage.
  const std::pair<std::int32_t, const wchar_t*> cases[] = {
      {kCodeNT8, L"Math.Sqrt(Math.Pow((2 * NShares - 1), 2.0) + 8 * "},
      {kCodeMQL4, L"MathSqrt(MathPow((2 * NShares - 1), 2.0) + 8 * "},
      {kCodeAFL, L"NShares = IIf(abs(PSParam) > 0 AND ClosedProfit > 0, 0.5 * (1 + sqrt(((2 * NShares - 1) * (2 * "
                 L"NShares - 1)) + 8 * ClosedProfit/abs(PSParam))), NShares);"},
      {0, L"SquareRoot(Square((2 * NShares - 1)) + 8 * "}};
  for (const auto& [codeType, text] : cases) {
    const std::wstring section = SizingSection(WithMethod(codeType, 4));
    EXPECT_NE(section.find(text), std::wstring::npos) << codeType << "\n" << platform::ToUtf8(section);
    EXPECT_NE(section.find(L"NShares = NShares * RoundTo;"), std::wstring::npos) << codeType;
  }
}

TEST(PositionSizing, FixedFractionalFallsBackOnTheLargestLoss) {
  const std::wstring nt7 = SizingSection(WithMethod(kCodeNT7, 3));
  EXPECT_NE(nt7.find(L"MxLoss = Performance.AllTrades.TradesPerformance.Currency.LargestLoser;"), std::wstring::npos);
  // The largest loss is only an else branch, and it also needs a loss other than zero.
  EXPECT_NE(nt7.find(L"else if (Math.Abs(MxLoss) > 0)\r\n"), std::wstring::npos);
  const std::wstring el = SizingSection(WithMethod(0, 3));
  // EasyLanguage builds the largest loss itself, per share, from the previous position: a loss of
  // 500 on 100 shares counts as 5 and is taken when it exceeds the MxLoss so far.
  EXPECT_NE(el.find(L"If PositionProfit(1) < 0 and AbsValue(PositionProfit(1)/MaxShares(1)) > MxLoss then\r\n"),
            std::wstring::npos)
      << platform::ToUtf8(el);
  const std::wstring afl = SizingSection(WithMethod(kCodeAFL, 3));
  // One-sided AFL has no such fallback and sets its single size inside the section.
  EXPECT_EQ(afl.find(L"MxLoss"), std::wstring::npos);
  EXPECT_NE(afl.find(L"SetPositionSize(NShares, spsShares);"), std::wstring::npos);
}

// A both-sided strategy written as AFL keeps a size per side: each side's risk
// and size are series chosen bar by bar, and each entry trades its side's size.
TEST(PositionSizing, AflWithSeparateSizesSizesEachSide) {
  for (std::int32_t method : {1, 3}) {
    QWGenome genome = WithMethod(kCodeAFL, method);
    // WithMethod makes the AFL sample long only, so both copies of the side setting have to be
    // raised before the orders of the two sides are set.
    genome.BuildSettings.MarketSides = genome.CodeSettings.MarketSides = 2;
    SetOrders(genome.LongOrders, {Order(kEnterOnStopMoney, 0.5), Order(kProtectiveStopMoney, 800.0)});
    SetOrders(genome.ShortOrders, {Order(kEnterAtMarket), Order(kProtectiveStopMoney, 600.0)});
    const std::wstring code = WriteFrame(genome).code;
    const std::wstring section = SizingSectionOf(code);
    // CheckAfl returns its complaint as text, so an empty result means that the structure check
    // found nothing.
    EXPECT_EQ(CheckAfl(code), L"") << method << "\n" << platform::ToUtf8(code);
    for (const wchar_t* text : {L"NSharesL = ", L"NSharesS = ", L"if (RoundPS AND RoundTo > 0) {"})
      EXPECT_NE(section.find(text), std::wstring::npos) << method << ": " << platform::ToUtf8(text);
    // With a size per side the section only computes the sizes. The one SetPositionSize call comes
    // after a closing brace elsewhere in the code, where Buy picks the long or the short size for
    // the bar.
    EXPECT_EQ(section.find(L"SetPositionSize"), std::wstring::npos) << method;
    EXPECT_NE(code.find(L"}\r\n\r\nSetPositionSize(IIf(Buy, NSharesL, NSharesS), spsShares);\r\n"), std::wstring::npos)
        << method;
    EXPECT_EQ(code.find(L"MxLoss"), std::wstring::npos) << method;
    // Each side's risk is its own stop size. With an equity of 100000, PSParam 2 and a risk of
    // 600, the short size is 2000 / 600 = 3.33; a risk of zero keeps the size already in NSharesS.
    if (method == 3) {
      EXPECT_NE(section.find(L"TrRiskL = MMStopSzL;"), std::wstring::npos) << platform::ToUtf8(section);
      EXPECT_NE(section.find(L"TrRiskS = MMStopSzS;"), std::wstring::npos) << platform::ToUtf8(section);
      EXPECT_NE(section.find(L"NSharesS = IIf(abs(TrRiskS) > 0, (CurrentEquity * 0.01 * PSParam)/abs(TrRiskS), NSharesS);"),
                std::wstring::npos);
    }
  }
}

}  // namespace
