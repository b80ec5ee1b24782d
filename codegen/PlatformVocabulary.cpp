// The words every section writes instead of keywords of its own: order
// statements, statement frames, operators, functions and platform values.

#include "codegen/CodeWriter.h"

namespace {

// Holds the code fragments of four language families and copies the fitting set into the writer's
// text members, so that other sections can build statements without testing the language for each
// word. SetVocabulary picks a table by CodeType and then replaces some entries for two dialects.
// It has to run before code that reads these members, and after EquityInputName is set, because
// the AFL equity text is taken from it. The tables are filled by position, so a field added or
// moved here must be added or moved in all four.
struct Vocabulary {
  const wchar_t* enterMarketL;
  const wchar_t* enterMarketS;
  const wchar_t* enterStopL;
  const wchar_t* enterStopS;
  const wchar_t* enterLimitL;
  const wchar_t* enterLimitS;
  const wchar_t* exitMarketL;
  const wchar_t* exitMarketS;
  const wchar_t* exitStopL;
  const wchar_t* exitStopS;
  const wchar_t* exitTargetL;
  const wchar_t* exitTargetS;
  // EasyLanguage closes its comment with a brace, while the others use a comment that runs to the
  // end of the line. The closing text therefore includes the line break in all four tables, and
  // nothing can follow a comment on its line.
  const wchar_t* commentOpen;
  const wchar_t* commentClose;
  const wchar_t* blockCommentOpen;
  const wchar_t* blockCommentClose;
  // With ifClose this frames a condition that guards exactly one statement. Two or more statements
  // need thenBegin and blockEnd, or those after the first would run unconditionally.
  const wchar_t* ifOpen;
  const wchar_t* ifClose;
  const wchar_t* thenBegin;
  const wchar_t* elseBegin;
  const wchar_t* blockEnd;
  const wchar_t* elseIfOpen;
  const wchar_t* andText;
  const wchar_t* orText;
  const wchar_t* equalsText;
  const wchar_t* notEqualsText;
  const wchar_t* trueText;
  const wchar_t* falseText;
  const wchar_t* entryPrice;
  // The MQL4 text is a difference, not a single term, so an expression that multiplies or
  // subtracts it has to add parentheses.
  const wchar_t* barsSinceEntry;
  const wchar_t* entriesToday;
  const wchar_t* sessionStart;
  const wchar_t* sessionEnd;
  // This text and the next four, up to intText, end in an opening parenthesis. Whoever uses them
  // writes the argument and the closing parenthesis.
  const wchar_t* absText;
  const wchar_t* sqrtText;
  const wchar_t* minText;
  const wchar_t* maxText;
  const wchar_t* intText;
  // A complete expression with a placeholder for the argument. AFL names the placeholder twice, so
  // a replacement must reach both places, and an argument such as a sum has to bring its own
  // parentheses.
  const wchar_t* squareTemplate;
  // Has no parenthesis, unlike the functions above, because AFL writes a power with an operator
  // between the operands and the others with a function name.
  const wchar_t* powerText;
  const wchar_t* pointValue;
  const wchar_t* equity;  // null: the equity input's name
  // Meant to be compared with the three texts that follow. NinjaScript uses enumeration members
  // where the others use 0, 1 and -1, so a literal number in a comparison would not suit all
  // platforms.
  const wchar_t* marketPosition;
  const wchar_t* flat;
  const wchar_t* longText;
  const wchar_t* shortText;
};

// A macro, because the compiler joins neighbouring string literals but not a literal and a
// constant.
#define DASHES L"-------------------------------------------------------------------------------"

// The order statements take their size and prices from variables by name, such as NShares, EntPrL
// and LStop, so the generated code must assign these before it reaches an order.
constexpr Vocabulary kEasyLanguage = {
    L"Buy(\"EnMark-L\") NShares shares next bar at market;\r\n",
    L"Sell short(\"EnMark-S\") NShares shares next bar at market;\r\n",
    L"Buy(\"EnStop-L\") NShares shares next bar at EntPrL stop;\r\n",
    L"Sell short(\"EnStop-S\") NShares shares next bar at EntPrS stop;\r\n",
    L"Buy(\"EnLimit-L\") NShares shares next bar at EntPrL limit;\r\n",
    L"Sell short(\"EnLimit-S\") NShares shares next bar at EntPrS limit;\r\n",
    L"Sell(\"ExMark-L\") next bar at market;\r\n",
    L"Buy to cover(\"ExMark-S\") next bar at market;\r\n",
    L"Sell(\"ExStop-L\") next bar at LStop stop;\r\n",
    L"Buy to cover(\"ExStop-S\") next bar at SStop stop;\r\n",
    L"Sell(\"ExTarg-L\") next bar at TargPrL limit;\r\n",
    L"Buy to cover(\"ExTarg-S\") next bar at TargPrS limit;\r\n",
    L"{ ", L" }\r\n", L"{" DASHES L"\r\n", L"\r\n" DASHES L"}\r\n",
    L"If ", L" then\r\n", L" then begin\r\n", L"else begin\r\n", L"end;\r\n", L"else if ",
    L" and ", L" or ", L" = ", L" <> ", L"true", L"false",
    L"EntryPrice", L"BarsSinceEntry", L"EntriesToday(Date)", L"SessionStartTime(0, 1)", L"SessionEndTime(0, 1)",
    L"AbsValue(", L"SquareRoot(", L"MinList(", L"MaxList(", L"IntPortion(", L"Square(IndInput1)", L"Power",
    L"BigPointValue", L"Equity", L"MarketPosition", L"0", L"1", L"-1"};

// Orders go through QW_ helper methods rather than the platform's own order calls, so the
// generated strategy has to contain those helpers.
constexpr Vocabulary kNinjaScript = {
    L"QW_EnterLongMarket(NShares);\r\n", L"QW_EnterShortMarket(NShares);\r\n",
    L"QW_EnterLongStop(NShares, EntPrL);\r\n", L"QW_EnterShortStop(NShares, EntPrS);\r\n",
    L"QW_EnterLongLimit(NShares, EntPrL);\r\n", L"QW_EnterShortLimit(NShares, EntPrS);\r\n",
    L"QW_ExitLongMarket();\r\n", L"QW_ExitShortMarket();\r\n", L"QW_ExitLongStop(LStop);\r\n",
    L"QW_ExitShortStop(SStop);\r\n", L"QW_ExitLongLimit(TargPrL);\r\n", L"QW_ExitShortLimit(TargPrS);\r\n",
    L"// ", L"\r\n", L"/*" DASHES L"\r\n", L"\r\n" DASHES L"*/\r\n",
    L"if (", L")\r\n", L") {\r\n", L"else {\r\n", L"}\r\n", L"else if (",
    L" && ", L" || ", L" == ", L" != ", L"true", L"false",
    L"Position.AvgPrice", L"BarsSinceEntry()", L"EntriesToday", L"SessionStartTime", L"SessionEndTime",
    L"Math.Abs(", L"Math.Sqrt(", L"Math.Min(", L"Math.Max(", L"Math.Floor(", L"Math.Pow(IndInput1, 2.0)",
    L"Math.Pow", L"Instrument.MasterInstrument.PointValue", L"Equity", L"Position.MarketPosition",
    L"MarketPosition.Flat", L"MarketPosition.Long", L"MarketPosition.Short"};

// Entries trade Lots, not NShares. The sizing section derives Lots from NShares when it writes a
// single size.
constexpr Vocabulary kMQL4 = {
    L"EnterLongMarket(Symbol(), Lots, InitialStop, MarketPosition, MaxSlippage, STRATORDERID);\r\n",
    L"EnterShortMarket(Symbol(), Lots, InitialStop, MarketPosition, MaxSlippage, STRATORDERID);\r\n",
    L"EnterLongStop(Symbol(), Lots, InitialStop, MarketPosition, EntPrL, MaxSlippage, STRATORDERID);\r\n",
    L"EnterShortStop(Symbol(), Lots, InitialStop, MarketPosition, EntPrS, MaxSlippage, STRATORDERID);\r\n",
    L"EnterLongLimit(Symbol(), Lots, InitialStop, MarketPosition, EntPrL, MaxSlippage, STRATORDERID);\r\n",
    L"EnterShortLimit(Symbol(), Lots, InitialStop, MarketPosition, EntPrS, MaxSlippage, STRATORDERID);\r\n",
    L"ExitLongMarket(MaxSlippage);\r\n", L"ExitShortMarket(MaxSlippage);\r\n",
    L"PlaceLongStop(Symbol(), LStop, MaxSlippage);\r\n", L"PlaceShortStop(Symbol(), SStop, MaxSlippage);\r\n",
    L"PlaceLongTarget(Symbol(), TargPrL, MaxSlippage);\r\n", L"PlaceShortTarget(Symbol(), TargPrS, MaxSlippage);\r\n",
    L"// ", L"\r\n", L"/*" DASHES L"\r\n", L"\r\n" DASHES L"*/\r\n",
    L"if (", L")\r\n", L") {\r\n", L"else {\r\n", L"}\r\n", L"else if (",
    L" && ", L" || ", L" == ", L" != ", L"true", L"false",
    L"OpenEntryPrice", L"iBarShift(NULL, 0, OpenEntryTime) - 1", L"EntriesToday", L"SessionStartTime",
    L"SessionEndTime", L"MathAbs(", L"MathSqrt(", L"MathMin(", L"MathMax(", L"MathFloor(",
    L"MathPow(IndInput1, 2.0)", L"MathPow", L"PointValue", L"Equity", L"MarketPosition", L"0", L"1", L"-1"};

// Entry prices are arrays indexed by bar, whereas stops and targets are plain values. The entry
// calls carry no size, which AFL receives through SetPositionSize.
constexpr Vocabulary kAFL = {
    L"BuyNextBarMarket();\r\n", L"ShortNextBarMarket();\r\n", L"BuyNextBarStop(EntPrL[bar]);\r\n",
    L"ShortNextBarStop(EntPrS[bar]);\r\n", L"BuyNextBarLimit(EntPrL[bar]);\r\n",
    L"ShortNextBarLimit(EntPrS[bar]);\r\n", L"SellNextBarMarket();\r\n", L"CoverNextBarMarket();\r\n",
    L"SellNextBarStop(LStop);\r\n", L"CoverNextBarStop(SStop);\r\n", L"SellNextBarLimit(TargPrL);\r\n",
    L"CoverNextBarLimit(TargPrS);\r\n",
    L"// ", L"\r\n", L"/*" DASHES L"\r\n", L"\r\n" DASHES L"*/\r\n",
    L"if (", L")\r\n", L") {\r\n", L"else {\r\n", L"}\r\n", L"else if (",
    L" AND ", L" OR ", L" == ", L" != ", L"True", L"False",
    L"EntryPrice", L"BarsSinceEntry", L"EntriesToday", L"SessionStartTime", L"SessionEndTime",
    L"abs(", L"sqrt(", L"Min(", L"Max(", L"Int(", L"(IndInput1 * IndInput1)", L"^",
    L"PointValue", nullptr, L"MarketPosition", L"0", L"1", L"-1"};

#undef DASHES

}  // namespace

void CodeWriter::SetVocabulary() {
  const Vocabulary* v = nullptr;
  if (IsEasyLanguageCode(CodeType)) v = &kEasyLanguage;
  else if (IsNinjaScriptCode(CodeType)) v = &kNinjaScript;
  else if (CodeType == kCodeMQL4) v = &kMQL4;
  else if (CodeType == kCodeAFL) v = &kAFL;
  // An unknown code type leaves the members as they were and skips the dialect changes too.
  if (v == nullptr) return;
  EnterMarketL = v->enterMarketL;
  EnterMarketS = v->enterMarketS;
  EnterStopL = v->enterStopL;
  EnterStopS = v->enterStopS;
  EnterLimitL = v->enterLimitL;
  EnterLimitS = v->enterLimitS;
  ExitMarketL = v->exitMarketL;
  ExitMarketS = v->exitMarketS;
  ExitStopL = v->exitStopL;
  ExitStopS = v->exitStopS;
  ExitTargetL = v->exitTargetL;
  ExitTargetS = v->exitTargetS;
  CommentOpen = v->commentOpen;
  CommentClose = v->commentClose;
  BlockCommentOpen = v->blockCommentOpen;
  BlockCommentClose = v->blockCommentClose;
  IfOpen = v->ifOpen;
  IfClose = v->ifClose;
  ThenBegin = v->thenBegin;
  ElseBegin = v->elseBegin;
  BlockEnd = v->blockEnd;
  ElseIfOpen = v->elseIfOpen;
  AndText = v->andText;
  OrText = v->orText;
  EqualsText = v->equalsText;
  NotEqualsText = v->notEqualsText;
  TrueText = v->trueText;
  FalseText = v->falseText;
  EntryPriceText = v->entryPrice;
  BarsSinceEntryText = v->barsSinceEntry;
  EntriesTodayText = v->entriesToday;
  SessionStartText = v->sessionStart;
  SessionEndText = v->sessionEnd;
  AbsText = v->absText;
  SqrtText = v->sqrtText;
  MinText = v->minText;
  MaxText = v->maxText;
  IntText = v->intText;
  SquareTemplate = v->squareTemplate;
  PowerText = v->powerText;
  PointValueText = v->pointValue;
  // The null test must stay, since a string cannot be built from a null pointer. The name is taken
  // as it stands now, so a later change of EquityInputName does not reach EquityText.
  EquityText = v->equity != nullptr ? v->equity : EquityInputName;
  MarketPositionText = v->marketPosition;
  FlatText = v->flat;
  LongText = v->longText;
  ShortText = v->shortText;

  // These changes must come after the general copy, which would otherwise overwrite them. Only the
  // three long entries keep the family's order wording; this dialect opens a short with Sell and
  // leaves positions with ExitLong and ExitShort.
  if (CodeType == kCodeTS2000i) {
    EnterMarketS = L"Sell(\"EnMark-S\") NShares shares next bar at market;\r\n";
    EnterStopS = L"Sell(\"EnStop-S\") NShares shares next bar at EntPrS stop;\r\n";
    EnterLimitS = L"Sell(\"EnLimit-S\") NShares shares next bar at EntPrS limit;\r\n";
    ExitMarketL = L"ExitLong(\"ExMark-L\") next bar at market;\r\n";
    ExitMarketS = L"ExitShort(\"ExMark-S\") next bar at market;\r\n";
    ExitStopL = L"ExitLong(\"ExStop-L\") next bar at LStop stop;\r\n";
    ExitStopS = L"ExitShort(\"ExStop-S\") next bar at SStop stop;\r\n";
    ExitTargetL = L"ExitLong(\"ExTarg-L\") next bar at TargPrL limit;\r\n";
    ExitTargetS = L"ExitShort(\"ExTarg-S\") next bar at TargPrS limit;\r\n";
    SessionStartText = L"Sess1StartTime";
    SessionEndText = L"Sess1EndTime";
  }
  // NinjaTrader 8 renamed these two members, and the table holds the older names.
  if (CodeType == kCodeNT8) {
    EntryPriceText = L"Position.AveragePrice";
    BarsSinceEntryText = L"BarsSinceEntryExecution()";
  }
}
