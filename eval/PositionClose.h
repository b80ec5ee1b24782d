// The noting of a trade's bar and the closing of the current market's trade,
// inlined where trades open and close: the fills, and the session's end.

#pragma once

#include "eval/TradeSimulation.h"
#include "genome/GPGenome.h"

// Inlined into the opening and closing of every trade.
[[gnu::always_inline]] inline void TradeSimulation::NoteBarEvent(std::int32_t bar, std::int32_t trade,
                                                                bool fillSlot) {
  GPArrayF<BarPosInfo>& events = ws_.BarPositions;
  if (events.count > 0) {
    BarPosInfo& last = events.items[events.count - 1];
    if (last.market == ws_.CurMarket && last.bar == bar) {
      if (fillSlot) (last.trade2 == -1 ? last.trade2 : last.trade3) = trade;
      return;
    }
  }
  // Every fill notes one: the room is asked here, and only growth takes the call.
  // Written field by field in place: a note built first goes through the stack.
  if (events.count < events.capacity) [[likely]] {
    BarPosInfo& event = events.items[events.count++];
    event.market = ws_.CurMarket;
    event.bar = bar;
    event.trade1 = trade;
    event.trade2 = -1;
    event.trade3 = -1;
  } else {
    events.Add(BarPosInfo{ws_.CurMarket, bar, trade, -1, -1});
  }
}

[[gnu::always_inline]] inline void TradeSimulation::CloseOpenTrade(double orderPrice, double fillPrice,
                                                                  std::int32_t orderType, std::int32_t step,
                                                                  std::int32_t bar) {
  CloseOpenTrade(orderPrice, fillPrice, orderType, step, bar, Cur());
}

[[gnu::always_inline]] inline void TradeSimulation::CloseOpenTrade(double orderPrice, double fillPrice,
                                                                  std::int32_t orderType, std::int32_t step,
                                                                  std::int32_t bar, CalcData& c) {
  c.lastExitPrice = fillPrice;
  const std::int32_t index = ws_.OpenTrade.items[ws_.CurMarket];
  if (index >= 0) {
    TradeData& t = g_.Results.metrics[ResultAllSegs].trades.items[index];
    t.exitDate = c.barDateTime;
    t.exitOrderType = orderType;
    t.exitBar = bar;
    t.exitPathStep = step;
    t.exitSignalPrice = static_cast<float>(orderPrice);
    t.exitPrice = static_cast<float>(fillPrice);
    t.stopPrice = static_cast<float>(c.entryStopPrice);
  }
  NoteBarEvent(bar, index, false);
  ws_.TradeClosed = 1;
  c.position = kFlat;
}
