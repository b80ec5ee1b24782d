// A prelude of our own that lets a C++ compiler check the syntax of generated
// MQL4 code: the MQL4 types and series it names and the prototypes of the
// include file's routines. It is no part of the generated strategies.
#pragma once

typedef long datetime;
typedef unsigned int color;
typedef const char* string;

// MQL4's predefined series and bar count. MQL4 takes only constant initialisers
// for globals, so the names work inside functions only: a statement expression
// is refused outside them, and a global initialised from a series fails here.
extern datetime QW_Time[];
extern double QW_Open[], QW_High[], QW_Low[], QW_Close[];
extern long QW_Volume[];
extern int QW_Bars;
#define Time (({ QW_Time; }))
#define Open (({ QW_Open; }))
#define High (({ QW_High; }))
#define Low (({ QW_Low; }))
#define Close (({ QW_Close; }))
#define Volume (({ QW_Volume; }))
#define Bars (({ QW_Bars; }))
string Symbol();
enum { INIT_SUCCEEDED, INIT_FAILED };

int EnterLongMarket(string symbol, double lots, double initialStop, int marketPosition, int slippage, int id);
int EnterShortMarket(string symbol, double lots, double initialStop, int marketPosition, int slippage, int id);
int EnterLongStop(string symbol, double lots, double initialStop, int marketPosition, double price, int slippage, int id);
int EnterShortStop(string symbol, double lots, double initialStop, int marketPosition, double price, int slippage, int id);
int EnterLongLimit(string symbol, double lots, double initialStop, int marketPosition, double price, int slippage, int id);
int EnterShortLimit(string symbol, double lots, double initialStop, int marketPosition, double price, int slippage, int id);
int ExitLongMarket(int slippage);
int ExitShortMarket(int slippage);
int PlaceLongStop(string symbol, double price, int slippage);
int PlaceShortStop(string symbol, double price, int slippage);
int PlaceLongTarget(string symbol, double price, int slippage);
int PlaceShortTarget(string symbol, double price, int slippage);
double ExactPrice(double price, int direction);
int TradeEntries(string symbol, int id, int shift);
int CurrentPosition();
extern datetime OpenEntryTime;
extern double OpenEntryPrice;
int iHighest(string symbol, int timeframe, int mode, int count, int start);
int iLowest(string symbol, int timeframe, int mode, int count, int start);
int iBarShift(string symbol, int timeframe, datetime time);
void ManageOrders(string symbol, int id, int slippage);
double LargestLoss(string symbol, int id, double sharesPerLot);
double TotalProfit(string symbol, int id);

bool IsTradeAllowed();
double MathAbs(double x);
double MathFloor(double x);
double MathMax(double a, double b);
double MathMin(double a, double b);
double MathSqrt(double x);
double MathPow(double x, double y);

// MQL4's own names that rule statements and session times use.
#define NULL 0
enum { MODE_SMA, MODE_EMA, MODE_SMMA, MODE_LWMA };
enum { PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED };
enum { MODE_OPEN, MODE_LOW, MODE_HIGH, MODE_CLOSE, MODE_VOLUME, MODE_TIME };
enum { MODE_MAIN, MODE_SIGNAL, MODE_UPPER = 1, MODE_LOWER = 2, MODE_PLUSDI = 1, MODE_MINUSDI = 2 };
enum { PERIOD_M1 = 1, PERIOD_M5 = 5, PERIOD_M15 = 15, PERIOD_M30 = 30, PERIOD_H1 = 60, PERIOD_H4 = 240,
       PERIOD_D1 = 1440, PERIOD_W1 = 10080, PERIOD_MN1 = 43200 };
double iMA(string symbol, int timeframe, int period, int shift, int method, int price, int barShift);
double iATR(string symbol, int timeframe, int period, int shift);
double iBands(string symbol, int timeframe, int period, double deviation, int bandsShift, int appliedPrice, int mode,
              int shift);
double iADX(string symbol, int timeframe, int period, int appliedPrice, int mode, int shift);
double iStochastic(string symbol, int timeframe, int periodK, int periodD, int slowing, int method, int priceField,
                   int mode, int shift);
double iStdDev(string symbol, int timeframe, int period, int maShift, int method, int appliedPrice, int shift);
double iMACD(string symbol, int timeframe, int fast, int slow, int signal, int appliedPrice, int mode, int shift);
double iRSI(string symbol, int timeframe, int period, int appliedPrice, int shift);
double iCCI(string symbol, int timeframe, int period, int appliedPrice, int shift);
double iMomentum(string symbol, int timeframe, int period, int appliedPrice, int shift);
double iAD(string symbol, int timeframe, int shift);
long iVolume(string symbol, int timeframe, int shift);
double iCustom(string symbol, int timeframe, string name, ...);
double iOpen(string symbol, int timeframe, int shift);
double iHigh(string symbol, int timeframe, int shift);
double iLow(string symbol, int timeframe, int shift);
double iClose(string symbol, int timeframe, int shift);
int TimeDayOfWeek(datetime time);
bool SymbolInfoSessionQuote(string symbol, int dayOfWeek, unsigned sessionIndex, datetime& from, datetime& to);

// The include file's day prices, of the chart's own symbol and of another.
double DayOpen();
double DayHigh();
double DayLow();
double DayClose();
double iDayOpen(string symbol, int timeframe);
double iDayHigh(string symbol, int timeframe);
double iDayLow(string symbol, int timeframe);
double iDayClose(string symbol, int timeframe);

// The include file's time and network routines.
int TimeHHMM(int shift);
int DTtoHHMM(datetime time);
double NNCompute(double inputs[], int inputCount, double weights[], int weightCount, int lookback);
double NNCompute2(double inputs[], int inputCount, double weights[], int weightCount, int lookback);
