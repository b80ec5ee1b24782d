#pragma once
// The two texts of the Trading Orders window: the strategy's open positions at
// the last bar of its data, market by market, and the orders it places for the
// next bar. An exit at market replaces the other exits of its market in the
// text; the strategy's stored orders stay as the evaluation left them.

#include <string>

class GPGenome;

std::wstring OpenPositionsText(const GPGenome* strategy);
std::wstring NewOrdersText(const GPGenome* strategy);
