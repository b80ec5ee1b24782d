// A stand-in for the parts of the NinjaTrader 7 platform that generated
// strategies name, written from the platform's public documentation so that the
// code can be compiled here. Nothing in it trades or computes: the members exist
// so that names, argument lists and types are checked.
using System;

namespace System.Drawing
{
    public struct Color
    {
        public static Color Blue, Red, Orange, Green, Yellow, Gray, Purple, Tan, DarkBlue, DarkOrange, DarkGreen,
            DarkGray, GreenYellow, Crimson, Indigo, LightBlue, LightGreen, LightGray, Lime, Maroon, MediumBlue;
    }
    public class Pen { public Color Color; }
}
namespace System.Drawing.Drawing2D { internal class NamespaceMarker {} }

namespace NinjaTrader.Cbi
{
    public enum MarketPosition { Flat, Long, Short }
    public interface IOrder { string FromEntrySignal { get; } }
    public interface IPosition { MarketPosition MarketPosition { get; } }
    public class Position : IPosition
    {
        public MarketPosition MarketPosition { get { return MarketPosition.Flat; } }
        public double AvgPrice;
    }
    public class MasterInstrument { public double PointValue; public double TickSize; }
    public class Instrument { public MasterInstrument MasterInstrument = new MasterInstrument(); }
}

namespace NinjaTrader.Data
{
    public enum PeriodType { Tick, Volume, Range, Second, Minute, Day, Week, Month, Year }
    public interface IDataSeries { double this[int barsAgo] { get; } }
    public class DataSeries : IDataSeries
    {
        public DataSeries(object owner) {}
        public double this[int barsAgo] { get { return 0; } set {} }
        public void Set(double value) {}
    }
    public class Period { public PeriodType Id; public int Value; }
    public class TimeSeries { public DateTime this[int barsAgo] { get { return DateTime.MinValue; } } }
    public class Session
    {
        public void GetNextBeginEnd(Bars bars, int barsAgo, out DateTime begin, out DateTime end)
        {
            begin = DateTime.MinValue;
            end = DateTime.MinValue;
        }
    }
    public class Bars
    {
        public int BarsSinceSession;
        public int TickCount;
        public Session Session = new Session();
    }
}

namespace NinjaTrader.Indicator
{
    using NinjaTrader.Data;

    public class Plot { public System.Drawing.Pen Pen = new System.Drawing.Pen(); }
    public class IndicatorBase : IDataSeries
    {
        public double this[int barsAgo] { get { return 0; } }
        public Plot[] Plots = new Plot[0];
        public DataSeries Upper, Lower, Value;
    }
    public class StochasticsIndicator : IndicatorBase { public DataSeries D, K; }
    public class DirectionalIndicator : IndicatorBase { public DataSeries DiPlus, DiMinus; }
    public class CurrentDayOHLIndicator : IndicatorBase { public DataSeries CurrentOpen, CurrentHigh, CurrentLow; }
    public class PriorDayOHLCIndicator : IndicatorBase { public DataSeries PriorOpen, PriorHigh, PriorLow, PriorClose; }
}

namespace NinjaTrader.Strategy
{
    using NinjaTrader.Cbi;
    using NinjaTrader.Data;
    using NinjaTrader.Indicator;

    public class CurrencyPerformance { public double LargestLoser; }
    public class TradesPerformance { public double GrossProfit; public double GrossLoss; public CurrencyPerformance Currency = new CurrencyPerformance(); }
    public class TradeCollection { public TradesPerformance TradesPerformance = new TradesPerformance(); }
    public class StrategyPerformance { public TradeCollection AllTrades = new TradeCollection(); }
    public class Strategy
    {
        public StrategyPerformance Performance = new StrategyPerformance();
        public bool CalculateOnBarClose;
        public bool Unmanaged;
        public int BarsRequired;
        public bool Historical;
        public bool ExitOnClose;
        public int ExitOnCloseSeconds;
        public bool FirstTickOfBar;
        public int CurrentBar;
        public int BarsInProgress;
        public Bars Bars = new Bars();
        public Period BarsPeriod = new Period();
        public Bars[] BarsArray = new Bars[0];
        public DataSeries Open, High, Low, Close, Volume, Typical;
        public TimeSeries Time;
        public Position Position = new Position();
        public Instrument Instrument = new Instrument();

        protected virtual void Initialize() {}
        protected virtual void OnBarUpdate() {}
        protected virtual void OnOrderUpdate(IOrder order) {}
        protected virtual void OnPositionUpdate(IPosition position) {}
        public void Add(string instrumentName, PeriodType periodType, int period) {}
        public void Add(IndicatorBase indicator) {}
        public void Print(string text) {}
        public int ToTime(DateTime time) { return 0; }
        public int BarsSinceEntry() { return 0; }
        public int BarsSinceEntry(int barsInProgressIndex, string signalName, int entriesAgo) { return 0; }

        // Indicators the rule templates call.
        public IndicatorBase SMA(IDataSeries input, int period) { return new IndicatorBase(); }
        public IndicatorBase SMA(Bars input, int period) { return new IndicatorBase(); }
        public IndicatorBase EMA(IDataSeries input, int period) { return new IndicatorBase(); }
        public IndicatorBase WMA(IDataSeries input, int period) { return new IndicatorBase(); }
        public IndicatorBase TMA(IDataSeries input, int period) { return new IndicatorBase(); }
        public IndicatorBase ATR(int period) { return new IndicatorBase(); }
        public IndicatorBase MAX(IDataSeries input, int period) { return new IndicatorBase(); }
        public IndicatorBase MIN(IDataSeries input, int period) { return new IndicatorBase(); }
        public IndicatorBase Bollinger(IDataSeries input, double numStdDev, int period) { return new IndicatorBase(); }
        public IndicatorBase StdDev(IDataSeries input, int period) { return new IndicatorBase(); }
        public IndicatorBase Momentum(IDataSeries input, int period) { return new IndicatorBase(); }
        public IndicatorBase RSI(IDataSeries input, int period, int smooth) { return new IndicatorBase(); }
        public IndicatorBase TRIX(IDataSeries input, int period, int signalPeriod) { return new IndicatorBase(); }
        public IndicatorBase MACD(IDataSeries input, int fast, int slow, int smooth) { return new IndicatorBase(); }
        public IndicatorBase ADX(int period) { return new IndicatorBase(); }
        public IndicatorBase CCI(int period) { return new IndicatorBase(); }
        public IndicatorBase ADL() { return new IndicatorBase(); }
        public IndicatorBase ChaikinOscillator(int fast, int slow) { return new IndicatorBase(); }
        public StochasticsIndicator Stochastics(int periodD, int periodK, int smooth) { return new StochasticsIndicator(); }
        public StochasticsIndicator StochasticsFast(int periodD, int periodK) { return new StochasticsIndicator(); }
        public DirectionalIndicator DM(int period) { return new DirectionalIndicator(); }
        public CurrentDayOHLIndicator CurrentDayOHL() { return new CurrentDayOHLIndicator(); }
        public PriorDayOHLCIndicator PriorDayOHLC() { return new PriorDayOHLCIndicator(); }
        public bool CrossAbove(IDataSeries series1, IDataSeries series2, int lookBackPeriod) { return false; }
        public bool CrossAbove(IDataSeries series1, double value, int lookBackPeriod) { return false; }
        public bool CrossBelow(IDataSeries series1, IDataSeries series2, int lookBackPeriod) { return false; }
        public bool CrossBelow(IDataSeries series1, double value, int lookBackPeriod) { return false; }

        // The support code's own indicators.
        public IndicatorBase QW_Keltner(IDataSeries input, double multiple, int period) { return new IndicatorBase(); }
        public IndicatorBase QW_PivotS(int level) { return new IndicatorBase(); }
        public IndicatorBase QW_PivotR(int level) { return new IndicatorBase(); }
        public IndicatorBase QW_CongestCount() { return new IndicatorBase(); }
        public IndicatorBase QW_ConsecBarsUp(IDataSeries input) { return new IndicatorBase(); }
        public IndicatorBase QW_ConsecBarsDn(IDataSeries input) { return new IndicatorBase(); }
        public IndicatorBase QW_DMI(int period) { return new IndicatorBase(); }
        public IndicatorBase QW_ZLTrend(IDataSeries input, int period) { return new IndicatorBase(); }
        public IndicatorBase QW_ROC(IDataSeries input, int period) { return new IndicatorBase(); }
        public IndicatorBase QW_UlcerIndex(IDataSeries input, int period) { return new IndicatorBase(); }
        public IndicatorBase QW_InvFisherCycle(IDataSeries input, int period) { return new IndicatorBase(); }
        public IndicatorBase QW_InvFisherRSI(IDataSeries input, int period) { return new IndicatorBase(); }
        public IndicatorBase QW_RocketRSI(IDataSeries input, int period, int smooth) { return new IndicatorBase(); }
        public IndicatorBase QW_AdaptZLT(IDataSeries input, int fast, int slow, double factor) { return new IndicatorBase(); }
        public IndicatorBase QW_AdaptVMA(IDataSeries input, int fast, int slow, double factor) { return new IndicatorBase(); }
        public IndicatorBase QW_AdaptIRSI(IDataSeries input, int fast, int slow, double factor) { return new IndicatorBase(); }
        public IndicatorBase QW_AdaptICyc(IDataSeries input, int fast, int slow, double factor) { return new IndicatorBase(); }

        // The shared support code of the generated strategies, which the platform
        // holds beside them: order handling, session flags and the stop offset.
        public bool PlaceMMExitOnEntry;
        public bool LastBarOfSession;
        public double MMStopOffset;
        public IOrder LongOpenOrder, ShortOpenOrder;
        public void QW_ManageOrders(IOrder order) {}
        public void QW_PlaceFirstBarOrders() {}
        public void QW_CancelFirstBarOrders() {}
        public IOrder LongOrderOnFirstBar, ShortOrderOnFirstBar;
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
namespace NinjaTrader.Strategy
{
    public class GridCategoryAttribute : System.Attribute { public GridCategoryAttribute(string category) {} }
}
