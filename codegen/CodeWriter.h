#pragma once
// Writes one strategy as the source code of one trading platform. A writer lives
// for one strategy: construct it, optionally set the strategy name, call WriteCode
// once, take the text. The sections run in a fixed order, each appending to the
// members that later sections assemble into CodeText.
//
// Numbers are written with '.' per call (never through the C library's locale), so
// writers on several threads and the user's own number formatting never meet.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/GPArray.h"
#include "platform/DateTime.h"
#include "rules/CodeTypeQueries.h"
#include "rules/GPNode.h"
#include "rules/GPOrder.h"

class QWGenome;
class GPMarkets;

// A NinjaScript indicator member: its data series (0 primary) and the variable
// statement it belongs to.
struct IndVars {
  std::int32_t dataSeries = 0;
  std::int32_t varIndex = 0;
};

// The range a NinjaScript property offers for an input; a maximum of exactly
// kNoUpperLimit means none.
struct InLimits {
  double minimum = 0.0;
  double maximum = 0.0;
};
inline constexpr double kNoUpperLimit = 9999.0;

using StringList = std::vector<std::wstring>;

// "TradeStation 6 or newer" ... "Unknown" for code types 0 to 10; "Unknown" outside.
std::wstring CodeTypeName(std::int32_t codeType);

// An expression without its bar index and member, for NinjaScript plot lines:
// "SMA(Close, N1)[0]" and "Bollinger(Close, X1, N1).Upper[0]" give the plain calls.
std::wstring PlotIndicatorText(const std::wstring& text);

// The MQL4 text of a price or volume argument of an indicator: the applied-price
// constant, or for Highest and Lowest the series mode, with the node text pointed
// at the input's series (on a secondary series, at that market's chart).
std::wstring DataSeriesText(GPNodeType nodeType, std::int32_t dataSeries, GPNodeType inputType,
                            const std::wstring& inputText, std::wstring& nodeText, const GPMarkets& markets);

// The 21 NinjaTrader plot colour names, appended in order.
void NinjaPlotColors(StringList& names);

class CodeWriter {
 public:
  // The genome is read, never changed, except that InitLanguage records the code
  // type written in it.
  explicit CodeWriter(QWGenome* genome);
  CodeWriter(const CodeWriter&) = delete;
  CodeWriter& operator=(const CodeWriter&) = delete;

  // The whole code; empty when the writer cannot set itself up. The project name
  // (the project file's path, empty when unsaved) names the strategy and the header.
  std::wstring WriteCode(const std::wstring& projectName);

  // ---- Set-up ----
  // Platform vocabulary and work arrays for the genome's code type; 0 when a work
  // array cannot get its room.
  std::int32_t InitLanguage();
  // Copies position sizing and the price-band option from the code settings.
  void CopyCodeSettings();

  // ---- Sections, in the order WriteCode runs them ----
  void TranslateRules();
  void WriteRuleInputs();
  void WriteLongOrderInputs();
  void WriteShortOrderInputs();
  void WritePriceBandInput();
  void WritePositionSizingInputs();
  void WriteDeclarations();
  void WriteHeaderAndSetup(const std::wstring& projectName);
  void WritePositionSizing();
  // The entry blocks, after the order preamble (for AFL, inside the bar loop it opens).
  void WriteEntryOrders();
  void WriteOrderPreamble();
  void WriteLongExits();
  void WriteShortExits();
  // Closes the open blocks, writes the platform's tail and empties the input tables.
  void WriteClosing();

  // ---- Rule translation ----
  // Translates the subtree at `cursor`; on return the cursor is at its last node.
  void WriteIndicatorExpr(std::int32_t& cursor, GPArrayF<std::int32_t>& intValues, GPArrayF<double>& realValues,
                          GPArrayF<std::int32_t>& realSided, GPArrayF<GPValType>& intTypes,
                          GPArrayF<GPValType>& realTypes, GPArrayF<std::int32_t>& shiftValues, StringList& varStmts,
                          StringList& condStmts, GPArrayF<std::int32_t>& varSeries, GPArrayF<IndVars>& indMembers,
                          std::int32_t& isInline, std::wstring& text, std::int32_t& isVariable,
                          std::int32_t nodeCount, const RuleTree& tree, std::int32_t side, std::int32_t codeType,
                          std::int32_t exitFlag);
  // Adds the bar shift of a node to its text; true when a shift input was made.
  bool ShiftText(GPNodeType nodeType, std::wstring& text, std::int32_t barShift,
                 GPArrayF<std::int32_t>& shiftValues, std::int32_t side, std::int32_t codeType,
                 std::int32_t seriesIndex) const;
  // The code text of a node type in the code type written. A strategy can be
  // written for another platform than the one whose descriptors its nodes point
  // at, so every node text the writer writes comes from here, never from a
  // descriptor. The schema is the node record's (old records have texts of their own).
  std::wstring NodeCode(GPNodeType type, std::int32_t schema = kCurrentNodeSchema) const;
  // DataSeriesText over the genome's evaluation markets.
  std::wstring PriceSeriesText(GPNodeType nodeType, std::int32_t dataSeries, GPNodeType inputType,
                               const std::wstring& inputText, std::wstring& nodeText) const;
  // The entry-price texts of position sizing; 1 when one text serves both sides.
  std::int32_t EntryPriceVar(std::wstring& longText, std::wstring& shortText) const;
  std::int32_t NeedsEntryPriceVars() const;
  // The MQL4 order identifier: 1YYMMDDRRR, ten digits with the date of Now and a
  // random 0 to 999, so it is unique per day and draw and never read as octal.
  std::wstring BuildDateText() const;

  // ---- Price previews ----
  // The price of a calculated entry (types 1 and 2) or exit order as one line of
  // code for the editor's previews: "EntPrL = Highest(High, 10) + 0.5000 *
  // AvgTrueRange(14)". Empty for other order types or when the writer cannot set
  // itself up. The side is 0 long, anything else short. Leaves the genome as it was.
  void EntryPricePreview(std::wstring& text, const GPOrder& order, std::int32_t side);
  void ExitPricePreview(std::wstring& text, const GPOrder& order, std::int32_t side);
  // Puts the band multiple of a Bollinger Band or Keltner Channel node (0, 1, 2
  // for the order's three nodes) into its text and names the band its sign picks.
  void BandLevelText(std::wstring& text, const GPOrder& order, std::int32_t nodeIndex, std::int32_t side) const;

  // ---- Queries ----
  // The equity input is declared for this code type.
  std::int32_t NeedsEquityInput(std::int32_t codeType) const;

  // ---- Naming and layout ----
  static std::wstring Indent(std::int32_t level);
  static std::wstring Spaces(std::int32_t count);
  std::wstring IfBlockOpen(std::int32_t level) const;
  void MakeStrategyName(const std::wstring& projectName);
  void SetStrategyNameFromFile(const std::wstring& fileName);
  static std::wstring NinjaPeriodTypeText(std::int32_t barType, std::int32_t codeType);
  static std::wstring AflTimeFrameText(std::int32_t barType, double barSize, double divisor);

  // The clock of the order identifier; tests set a fixed one.
  std::function<platform::DateTime()> Now = &platform::DateTime::Now;

  // ---- Members ----
  QWGenome* Genome;
  GPArray<GPOrder> LongOrders;
  GPArray<GPOrder> ShortOrders;
  std::int32_t CodeType = 0;
  double PointValue = 0.0;
  std::int32_t SizingMethod = 0;
  double SizingParam = 1.0;
  std::int32_t RoundSize = 1;
  std::int32_t RoundTo = 1;
  std::int32_t SizeLimit = 100;
  std::int32_t MinSize = 1;
  std::int32_t UseStartEquity = 1;
  std::int32_t UsePriceBand = 0;
  double PriceBandSize = 0.0;
  std::int32_t SharesPerLot = 1;
  std::int32_t SessionStart = 0;
  std::int32_t SessionEnd = 0;

  // Platform vocabulary.
  std::wstring TrueText, FalseText, EntryPriceText, EnterMarketL, EnterMarketS, EnterStopL, EnterStopS,
      EnterLimitL, EnterLimitS, ExitMarketL, ExitMarketS, ExitStopL, ExitStopS, ExitTargetL, ExitTargetS, AtrText,
      CloseText, BarsSinceEntryText, TimeText, EntriesTodayText, SessionStartText, SessionEndText, AbsText,
      CommentOpen, CommentClose, BlockCommentOpen, BlockCommentClose, IfOpen, IfClose, ThenBegin, ElseBegin,
      BlockEnd, ElseIfOpen, AndText, OrText, EqualsText, NotEqualsText, SqrtText, MinText, MaxText, IntText,
      SquareTemplate, PowerText, PointValueText, EquityText, MarketPositionText, FlatText, LongText, ShortText,
      EquityInputName;

  // Rule inputs per side (filled by rule translation).
  GPArrayF<std::int32_t> IntValuesL, IntValuesS;
  GPArrayF<double> RealValuesL, RealValuesS;
  GPArrayF<std::int32_t> RealSidedL, RealSidedS;
  GPArrayF<GPValType> IntTypesL, IntTypesS, RealTypesL, RealTypesS;
  GPArrayF<std::int32_t> ShiftValuesL, ShiftValuesS;

  StringList VarStmtsL, VarStmtsS, CondStmtsL, CondStmtsS;
  std::int32_t EntryVarCountL = 0, EntryVarCountS = 0, EntryCondCountL = 0, EntryCondCountS = 0;
  GPArrayF<IndVars> IndMembersL, IndMembersS;
  GPArrayF<std::int32_t> VarSeriesL, VarSeriesS;
  std::int32_t NNVarCount = 0;
  GPArrayF<std::int32_t> NNInputVars;
  GPArrayF<std::int32_t> NNHelperVars;
  // AFL: the TimeFrameExpand statements of variables computed on another time
  // frame, which the network inputs read as well as the conditions.
  StringList AflExpansions;

  // Inputs.
  StringList InputDecls;
  std::vector<InLimits> InputLimits;
  StringList InputNames;
  StringList InputDescriptions;
  StringList SeriesVarNames;
  GPArrayF<std::int32_t> SeriesVarSeries;
  std::wstring InputsText;
  std::int32_t InputCount = 0;

  // Declaration blocks.
  std::wstring CondVarsText, AtrVarsText, PriceVarsText, SizingVarsText, GlobalVarsText;

  // Texts the order pieces leave for the later sections.
  StringList AtrVarsL, AtrVarsS;
  StringList AtrStmts;
  std::wstring EntryOrderL, EntryOrderS, TargetOrderL, TargetOrderS, TargetPtsTextL, TargetPtsTextS, TargetCalcL,
      TargetCalcS, TargetPriceTextL, TargetPriceTextS, StopCalcL, StopCalcS, TrailCalcL, TrailCalcS;
  StringList EntryPriceStmts;
  std::wstring MMStopText;
  std::int32_t AtrVarCountL = 0, AtrVarCountS = 0;
  std::wstring StopPtsTextL, StopPtsTextS, StopPriceTextL, StopPriceTextS, StopSizeTextL, StopSizeTextS;
  std::int32_t EntryPriceVarsUsed = 0;
  std::int32_t ExitsManagedL = 0, ExitsManagedS = 0;
  std::wstring BarsExitText1L, BarsExitText1S, BarsExitText2L, BarsExitText2S, BarsExitText3L, BarsExitText3S;
  std::int32_t BarsExitCountL = 0, BarsExitCountS = 0;
  std::int32_t SecondarySeries = 0;
  std::int32_t SeriesIndent = 0;
  std::wstring StrategyName;
  std::wstring IndInputToken1, IndInputToken2, IndInputToken3, IndInputToken4;
  std::wstring CodeText;

  // ---- Order pieces: declare one order's inputs and leave its texts ----
  void WritePriceEntry(std::int32_t index);
  void WritePriceEntryShort(std::int32_t index);
  void WriteFixedEntry(std::int32_t index);
  void WriteFixedEntryShort(std::int32_t index);
  void WritePctEntry(std::int32_t index);
  void WritePctEntryShort(std::int32_t index);
  void WritePriceTarget(std::int32_t index);
  void WritePriceTargetShort(std::int32_t index);
  void WriteFixedTarget(std::int32_t index);
  void WriteFixedTargetShort(std::int32_t index);
  void WritePctTarget(std::int32_t index);
  void WritePctTargetShort(std::int32_t index);
  void WriteFixedMMStop(std::int32_t index);
  void WriteFixedMMStopShort(std::int32_t index);
  void WritePctMMStop(std::int32_t index);
  void WritePctMMStopShort(std::int32_t index);
  void WritePriceMMStop(std::int32_t index);
  void WritePriceMMStopShort(std::int32_t index);
  void WriteATRTrailStop(std::int32_t index);
  void WriteATRTrailStopShort(std::int32_t index);
  void WriteFloorTrailStop(std::int32_t index);
  void WriteFloorTrailStopShort(std::int32_t index);
  void WriteBarsExit(std::int32_t index);
  void WriteBarsExitShort(std::int32_t index);
  void WriteTimeExit(std::int32_t index);
  void WriteTimeExitShort(std::int32_t index);
  // The band width of a Bollinger or Keltner node group of a price-level order:
  // declares its input (base name + group number) and picks the band in
  // `expression`, where the width token becomes the input's name. `selector`
  // chooses the entry (0) or exit (1) ranges; `stopLevel` marks a protective
  // stop, whose inputs may serve both sides.
  void WriteBandInputs(std::wstring& expression, const std::wstring& base, std::int32_t orderIndex,
                       std::int32_t group, std::int32_t side, std::int32_t selector, std::int32_t stopLevel);

 private:
  // One input: counts it, appends its line, its NinjaScript name and range, and
  // its description. The EasyLanguage list is closed once, by WriteDeclarations.
  void AddInput(const std::wstring& line, const std::wstring& name, double minimum, double maximum,
                const std::wstring& description);
  // The NinjaScript field name of an input: lower case for NinjaTrader 7.
  std::wstring NinjaFieldName(const std::wstring& name) const;
  // ---- Order-piece frame ----
  // The side's order inputs carry the side letter (both sides trade with their own
  // inputs).
  bool SideLettered(std::int32_t side) const;
  // One order node's text for the price previews.
  std::wstring PreviewNodeText(const GPOrder& order, std::int32_t nodeIndex, std::int32_t side) const;
  // The preview after its prefix: level, separator and offset.
  std::wstring PreviewPriceText(const GPOrder& order, const std::wstring& separator, std::int32_t side) const;
  // The short order pieces use the long inputs (a symmetric two-sided strategy).
  bool ShortSharesLongInputs() const;
  // The base name with the side letter where the side carries one.
  std::wstring SidedName(const std::wstring& base, std::int32_t side) const;
  // ", long trades" or ", short trades" where the side carries a letter.
  std::wstring SideSuffix(std::int32_t side) const;
  // A name not yet taken by an order input: a repeated one (two orders of one
  // family on a side) gets a number, so the code still compiles.
  std::wstring UniqueOrderInputName(const std::wstring& name);
  // Declares one order input: `value`, `minimum` and `maximum` are the texts of the
  // declaration, `low` and `high` the NinjaScript range.
  void AddOrderInput(const std::wstring& name, bool isReal, const std::wstring& value, const std::wstring& minimum,
                     const std::wstring& maximum, double low, double high, const std::wstring& description);
  // A real input with the range of the value type, widened to hold the value.
  void AddRangedRealInput(const std::wstring& name, double value, GPValType valType, const std::wstring& description);
  void WriteBarsExitOfSide(std::int32_t index, std::int32_t side);
  void WriteTimeExitOfSide(std::int32_t index, std::int32_t side);
  void WriteOffsetEntryOfSide(std::int32_t index, std::int32_t side, bool percent);
  void WriteFloorTrailStopOfSide(std::int32_t index, std::int32_t side);
  void WriteSizedTargetOfSide(std::int32_t index, std::int32_t side, bool percent);
  void WriteSizedStopOfSide(std::int32_t index, std::int32_t side, bool percent);
  StringList OrderInputNamesTaken;

  // ---- Price-level orders ----
  // How one price-level piece names and declares the inputs of its node groups.
  struct PriceLevelNaming {
    std::int32_t side = 0;
    std::int32_t orderIndex = 0;
    const wchar_t* paramBase = L"";  // look-back and constant parameters
    const wchar_t* pivotBase = L"";  // the level of a floor-trader pivot
    const wchar_t* bandBase = L"";   // Bollinger and Keltner widths
    std::int32_t selector = 0;       // entry (0) or exit (1) ranges
    std::int32_t stopLevel = 0;
    bool lettered = false;           // names carry the side letter
    bool declares = true;            // the side declares its own inputs
    std::wstring suffix;             // of the descriptions
  };
  // The code text of node group `group` (0 level, 1 offset, 2 second offset) with
  // its parameter input and band width.
  std::wstring PriceNodeText(const OrderNode& node, std::int32_t group, const PriceLevelNaming& naming);
  // Declares an average-true-range look-back, its variable and the statement that
  // sets it; a repeated look-back name numbers the variable alike.
  void DeclareAtrVariable(const std::wstring& lookback, std::wstring& variable, std::int32_t length,
                          std::int32_t side, std::int32_t selector, const std::wstring& suffix);
  // An integer input with the range of its value type, widened to hold the value.
  void AddRangedIntInput(const std::wstring& name, std::int32_t value, GPValType valType, std::int32_t selector,
                         const std::wstring& description);
  // A real input with fixed decimals and the range of its value type.
  void AddFixedRealInput(const std::wstring& name, double value, std::int32_t decimals, GPValType valType,
                         std::int32_t selector, const std::wstring& description);
  void WritePriceEntryOfSide(std::int32_t index, std::int32_t side);
  void WritePriceTargetOfSide(std::int32_t index, std::int32_t side);
  void WritePriceStopOfSide(std::int32_t index, std::int32_t side);
  void WriteATRTrailStopOfSide(std::int32_t index, std::int32_t side);

  void SetVocabulary();
  void DispatchOrders(std::int32_t side);
  void WriteRuleInputsOfSide(std::int32_t side, bool sharedWithLong);
  void WriteEntryWindowInputs();
  void WriteCondVars();
  void WriteOrderVars();
  void WriteHeaderComment(const std::wstring& projectName);
  void WriteIncludesAndLibraries(const std::wstring& projectName);
  void WriteDeclarationBlocks();
  void WriteNinjaMethods();
  void WriteMainPreamble();
  void WriteAflExitLevels();
  // The variable and condition statements, the trading-time window and the
  // session flags; then the network's inputs and call.
  void WriteConditions();
  void WriteSeriesVariables(std::int32_t longCount, std::int32_t shortCount);
  void RenameExpandedVariables();
  void WriteTradingWindow();
  void WriteSessionFlags();
  void WriteNetworkCode();
  // The indentation level of the order sections: MQL4 3, NinjaScript 4 (5 with a
  // secondary series), AFL 1 inside the bar loop, 0 otherwise.
  std::int32_t OrderLevel() const;
  // The code type's day-of-week text.
  std::wstring DayOfWeekText() const;
  void WriteExitsOfSide(std::int32_t side);
  // Methods 3 and 4 of position sizing, at base level b with the size target.
  void WriteFixedFractionalSizing(std::int32_t b, const std::wstring& target);
  void WriteFixedRatioSizing(std::int32_t b, const std::wstring& target);
  void BuildSeriesList(GPArrayF<std::int32_t>& seriesList) const;
  // The strategy carries a deep network with inputs.
  bool UsesDNN() const;
};
