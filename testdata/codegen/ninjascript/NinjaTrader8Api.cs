// A stand-in for the parts of the NinjaTrader 8 platform that generated
// strategies name, written from the platform's public documentation so that the
// code can be compiled here. Nothing in it trades or computes: the members exist
// so that names, argument lists and types are checked.
using System;
using System.Collections.Generic;

namespace System.Windows { internal class NamespaceMarker {} }
namespace System.Windows.Input { internal class NamespaceMarker {} }
namespace System.Windows.Media
{
    public class Brush {}
    public static class Brushes
    {
        public static Brush Blue, Red, Orange, Green, Yellow, Gray, Purple, Tan, DarkBlue, DarkOrange, DarkGreen,
            DarkGray, GreenYellow, Crimson, Indigo, LightBlue, LightGreen, LightGray, Lime, Maroon, MediumBlue;
    }
}
namespace System.ComponentModel.DataAnnotations
{
    public class RangeAttribute : Attribute
    {
        public RangeAttribute(int minimum, int maximum) {}
        public RangeAttribute(double minimum, double maximum) {}
    }
    public class DisplayAttribute : Attribute
    {
        public Type ResourceType { get; set; }
        public string Name { get; set; }
        public string Description { get; set; }
        public int Order { get; set; }
        public string GroupName { get; set; }
    }
}
namespace NinjaTrader.Gui { internal class NamespaceMarker {} }
namespace NinjaTrader.Custom { public class Resource {} }
namespace NinjaTrader.Gui.Chart { internal class NamespaceMarker {} }
namespace NinjaTrader.Gui.SuperDom { internal class NamespaceMarker {} }
namespace NinjaTrader.Gui.Tools { internal class NamespaceMarker {} }
namespace NinjaTrader.Core.FloatingPoint { internal class NamespaceMarker {} }
namespace NinjaTrader.NinjaScript.DrawingTools { internal class NamespaceMarker {} }

namespace NinjaTrader.Cbi
{
    public enum MarketPosition { Flat, Long, Short }
    public enum OrderState { Accepted, Cancelled, Filled, PartFilled, Rejected, Submitted, Working }
    public enum ErrorCode { NoError, OrderRejected, Panic }
    public class Order { public string FromEntrySignal = ""; }
    public class Position
    {
        public MarketPosition MarketPosition;
        public double AveragePrice;
        public int Quantity;
    }
    public class MasterInstrument { public double PointValue; public double TickSize; }
    public class Instrument { public MasterInstrument MasterInstrument = new MasterInstrument(); }
}

namespace NinjaTrader.Data
{
    public enum BarsPeriodType { Tick, Volume, Range, Second, Minute, Day, Week, Month, Year }
    public class Session { public int BeginTime; public int EndTime; }
    public class BarsPeriod { public BarsPeriodType BarsPeriodType; public int Value; }
    public class TradingHours { public List<Session> Sessions = new List<Session>(); }
    public class Bars
    {
        public int BarsSinceNewTradingDay;
        public long TickCount;
        public TradingHours TradingHours = new TradingHours();
    }
}

namespace NinjaTrader.NinjaScript
{
    using NinjaTrader.Cbi;
    using NinjaTrader.Data;

    public enum State { SetDefaults, Configure, Active, DataLoaded, Historical, Transition, Realtime, Terminated }
    public enum Calculate { OnBarClose, OnEachTick, OnPriceChange }
    public enum MaximumBarsLookBack { TwoHundredFiftySix, Infinite }

    public interface ISeries<T> { T this[int barsAgo] { get; } }
    public class PriceSeries : ISeries<double> { public double this[int barsAgo] { get { return 0; } } }
    public class TimeSeries : ISeries<DateTime> { public DateTime this[int barsAgo] { get { return DateTime.MinValue; } } }
    public class Series<T> : ISeries<T>
    {
        public Series(NinjaScriptBase owner) {}
        public Series(NinjaScriptBase owner, MaximumBarsLookBack lookBack) {}
        public T this[int barsAgo] { get { return default(T); } set {} }
    }
    public class Plot { public System.Windows.Media.Brush Brush; }

    public class NinjaScriptBase
    {
        public string Description;
        public string Name;
        public State State;
        public int CurrentBar;
        public int BarsInProgress;
        public bool IsFirstTickOfBar;
        public Bars Bars = new Bars();
        public BarsPeriod BarsPeriod = new BarsPeriod();
        public PriceSeries[] BarsArray = new PriceSeries[0];
        public PriceSeries Open, High, Low, Close, Volume, Typical;
        public TimeSeries Time;
        public Plot[] Plots = new Plot[0];
        public void Print(string text) {}
        public int ToTime(DateTime time) { return 0; }
    }
    public class IndicatorBase : NinjaScriptBase {}
}

namespace NinjaTrader.NinjaScript.Indicators
{
    using NinjaTrader.NinjaScript;

    public class SeriesIndicator : IndicatorBase, ISeries<double>
    {
        public double this[int barsAgo] { get { return 0; } }
        public Series<double> Upper, Lower, Value;
    }
    public class StochasticsIndicator : SeriesIndicator { public Series<double> D, K; }
    public class DirectionalIndicator : SeriesIndicator { public Series<double> DiPlus, DiMinus; }
    public class CurrentDayOHLIndicator : SeriesIndicator { public Series<double> CurrentOpen, CurrentHigh, CurrentLow; }
    public class PriorDayOHLCIndicator : SeriesIndicator { public Series<double> PriorOpen, PriorHigh, PriorLow, PriorClose; }
}

namespace NinjaTrader.NinjaScript.Strategies
{
    using NinjaTrader.Cbi;
    using NinjaTrader.Data;
    using NinjaTrader.NinjaScript.Indicators;

    public class CurrencyPerformance { public double LargestLoser; }
    public class TradesPerformance { public double GrossProfit; public double GrossLoss; public CurrencyPerformance Currency = new CurrencyPerformance(); }
    public class TradeCollection { public TradesPerformance TradesPerformance = new TradesPerformance(); }
    public class StrategyPerformance { public TradeCollection AllTrades = new TradeCollection(); }
    public class Strategy : NinjaScriptBase
    {
        public StrategyPerformance SystemPerformance = new StrategyPerformance();
        public Calculate Calculate;
        public bool IsUnmanaged;
        public int BarsRequiredToTrade;
        public bool IsExitOnSessionCloseStrategy;
        public int ExitOnSessionCloseSeconds;
        public Position Position = new Position();
        public Instrument Instrument = new Instrument();

        protected virtual void OnStateChange() {}
        protected virtual void OnBarUpdate() {}
        protected virtual void OnOrderUpdate(Order order, double limitPrice, double stopPrice, int quantity, int filled,
                                             double averageFillPrice, OrderState orderState, DateTime time,
                                             ErrorCode error, string comment) {}
        protected virtual void OnPositionUpdate(Position position, double averagePrice, int quantity,
                                                MarketPosition marketPosition) {}
        public void AddDataSeries(string instrumentName, BarsPeriodType periodType, int period) {}
        public void AddDataSeries(BarsPeriodType periodType, int period) {}
        public void AddChartIndicator(IndicatorBase indicator) {}
        public int BarsSinceEntryExecution() { return 0; }
        public int BarsSinceEntryExecution(int barsInProgressIndex, string signalName, int entryExecutionsAgo) { return 0; }

        // Indicators the rule templates call.
        public SeriesIndicator SMA(ISeries<double> input, int period) { return new SeriesIndicator(); }
        public SeriesIndicator EMA(ISeries<double> input, int period) { return new SeriesIndicator(); }
        public SeriesIndicator ATR(int period) { return new SeriesIndicator(); }
        public SeriesIndicator MAX(ISeries<double> input, int period) { return new SeriesIndicator(); }
        public SeriesIndicator MIN(ISeries<double> input, int period) { return new SeriesIndicator(); }
        public SeriesIndicator Bollinger(ISeries<double> input, double numStdDev, int period) { return new SeriesIndicator(); }
        public SeriesIndicator WMA(ISeries<double> input, int period) { return new SeriesIndicator(); }
        public SeriesIndicator TMA(ISeries<double> input, int period) { return new SeriesIndicator(); }
        public SeriesIndicator StdDev(ISeries<double> input, int period) { return new SeriesIndicator(); }
        public SeriesIndicator Momentum(ISeries<double> input, int period) { return new SeriesIndicator(); }
        public SeriesIndicator RSI(ISeries<double> input, int period, int smooth) { return new SeriesIndicator(); }
        public SeriesIndicator TRIX(ISeries<double> input, int period, int signalPeriod) { return new SeriesIndicator(); }
        public SeriesIndicator MACD(ISeries<double> input, int fast, int slow, int smooth) { return new SeriesIndicator(); }
        public SeriesIndicator ADX(int period) { return new SeriesIndicator(); }
        public SeriesIndicator CCI(int period) { return new SeriesIndicator(); }
        public SeriesIndicator ADL() { return new SeriesIndicator(); }
        public SeriesIndicator ChaikinOscillator(int fast, int slow) { return new SeriesIndicator(); }
        public StochasticsIndicator Stochastics(int periodD, int periodK, int smooth) { return new StochasticsIndicator(); }
        public StochasticsIndicator StochasticsFast(int periodD, int periodK) { return new StochasticsIndicator(); }
        public DirectionalIndicator DM(int period) { return new DirectionalIndicator(); }
        public CurrentDayOHLIndicator CurrentDayOHL() { return new CurrentDayOHLIndicator(); }
        public PriorDayOHLCIndicator PriorDayOHLC() { return new PriorDayOHLCIndicator(); }
        public bool CrossAbove(ISeries<double> series1, ISeries<double> series2, int lookBackPeriod) { return false; }
        public bool CrossAbove(ISeries<double> series1, double value, int lookBackPeriod) { return false; }
        public bool CrossBelow(ISeries<double> series1, ISeries<double> series2, int lookBackPeriod) { return false; }
        public bool CrossBelow(ISeries<double> series1, double value, int lookBackPeriod) { return false; }

        // The support code's own indicators.
        public SeriesIndicator QW_Keltner(ISeries<double> input, int period, double multiple) { return new SeriesIndicator(); }
        public SeriesIndicator QW_PivotS(int level) { return new SeriesIndicator(); }
        public SeriesIndicator QW_PivotR(int level) { return new SeriesIndicator(); }
        public SeriesIndicator QW_CongestCount() { return new SeriesIndicator(); }
        public SeriesIndicator QW_ConsecBarsUp(ISeries<double> input) { return new SeriesIndicator(); }
        public SeriesIndicator QW_ConsecBarsDn(ISeries<double> input) { return new SeriesIndicator(); }
        public SeriesIndicator QW_DMI(int period) { return new SeriesIndicator(); }
        public SeriesIndicator QW_ZLTrend(ISeries<double> input, int period) { return new SeriesIndicator(); }
        public SeriesIndicator QW_ROC(ISeries<double> input, int period) { return new SeriesIndicator(); }
        public SeriesIndicator QW_UlcerIndex(ISeries<double> input, int period) { return new SeriesIndicator(); }
        public SeriesIndicator QW_InvFisherCycle(ISeries<double> input, int period) { return new SeriesIndicator(); }
        public SeriesIndicator QW_InvFisherRSI(ISeries<double> input, int period) { return new SeriesIndicator(); }
        public SeriesIndicator QW_RocketRSI(ISeries<double> input, int period, int smooth) { return new SeriesIndicator(); }
        public SeriesIndicator QW_AdaptZLT(ISeries<double> input, int fast, int slow, double factor) { return new SeriesIndicator(); }
        public SeriesIndicator QW_AdaptVMA(ISeries<double> input, int fast, int slow, double factor) { return new SeriesIndicator(); }
        public SeriesIndicator QW_AdaptIRSI(ISeries<double> input, int fast, int slow, double factor) { return new SeriesIndicator(); }
        public SeriesIndicator QW_AdaptICyc(ISeries<double> input, int fast, int slow, double factor) { return new SeriesIndicator(); }

        // The shared support code of the generated strategies, which the platform
        // holds beside them: order handling, session flags and the stop offset.
        public bool PlaceMMExitOnEntry;
        public bool LastBarOfSession;
        public double MMStopOffset;
        public Order LongOpenOrder = new Order(), ShortOpenOrder = new Order();
        public void QW_OnChangeToRealtime() {}
        public void QW_CancelEntriesOnTerminate() {}
        public void QW_ManageOrders(Order order) {}
        public void QW_PlaceFirstBarOrders() {}
        public void QW_CancelFirstBarOrders() {}
        public Order LongOrderOnFirstBar, ShortOrderOnFirstBar;
        public void QW_EnterLongMarket(double shares) {}
        public void QW_EnterShortMarket(double shares) {}
        public void QW_EnterLongStop(double shares, double price) {}
        public void QW_EnterShortStop(double shares, double price) {}
        public void QW_EnterLongLimit(double shares, double price) {}
        public void QW_EnterShortLimit(double shares, double price) {}
        public void QW_CancelLongEntry() {}
        public void QW_CancelShortEntry() {}
        public void QW_ExitLongMarket() {}
        public void QW_ExitShortMarket() {}
        public void QW_ExitLongStop(double price) {}
        public void QW_ExitShortStop(double price) {}
        public void QW_ExitLongLimit(double price) {}
        public void QW_ExitShortLimit(double price) {}
        public void QW_CancelOrders() {}
        public double QW_NNCompute(double[] inputs, int inputCount, double[] weights, int weightCount, int lookback) { return 0; }
        public double QW_NNCompute2(double[] inputs, int inputCount, double[] weights, int weightCount, int lookback) { return 0; }
    }
}
namespace NinjaTrader.NinjaScript
{
    public class NinjaScriptPropertyAttribute : System.Attribute {}
}
