// A prelude of our own that lets a C++ compiler check the syntax of generated
// MQL4 code: the MQL4 types and series it names and the prototypes of the
// include file's routines. It is no part of the generated strategies.
#pragma once

typedef long datetime;
typedef unsigned int color;
typedef const char* string;

extern datetime Time[];
extern double Open[], High[], Low[], Close[];
string Symbol();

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
void ManageOrders(string symbol, int id, int slippage);
double LargestLoss(string symbol, int id, double sharesPerLot);
double TotalProfit(string symbol, int id);

extern int Bars;
bool IsTradeAllowed();
double MathAbs(double x);
double MathFloor(double x);
double MathMax(double a, double b);
double MathMin(double a, double b);
double MathSqrt(double x);
double MathPow(double x, double y);
