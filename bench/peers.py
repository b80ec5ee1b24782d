#!/usr/bin/env python3
"""Figures of the peers that the benchmarks in this folder are compared with,
taken on the same machine: numpy for the simplest kernels, pandas read_csv +
resample for reading a price file, DEAP for growing random trees. Each peer is
measured only when its package is installed (Debian: python3-numpy,
python3-pandas, python3-deap: run it with the system's /usr/bin/python3 when
another python3 comes first on the path); nothing else depends on this script.

    bench/peers.py [kernels] [prices] [trees]
"""

import os
import sys
import tempfile
import time


def best_of(runs, work, cpu=None):
    """Seconds of the fastest of `runs` calls of work(); with a list `cpu`, the
    processor seconds of that call are appended to it (on a loaded machine
    they are the fairer figure, as Google Benchmark's CPU column is)."""
    best = float("inf")
    best_cpu = None
    for _ in range(runs):
        start, start_cpu = time.perf_counter(), time.process_time()
        work()
        seconds = time.perf_counter() - start
        if seconds < best:
            best, best_cpu = seconds, time.process_time() - start_cpu
    if cpu is not None:
        cpu.append(best_cpu)
    return best


def kernels():
    try:
        import numpy as np
    except ImportError:
        print("numpy: not installed")
        return
    bars = 1_000_000
    rng = np.random.default_rng(3)
    close = np.maximum(5.0, 100.0 + np.cumsum(rng.normal(0.0, 0.8, bars)))
    open_ = close + rng.normal(0.0, 0.24, bars)
    n = 14
    up = np.concatenate(([0.0], (close[1:] > open_[1:]).astype(np.float64)))
    rising = np.concatenate(([0.0], (close[1:] > close[:-1]).astype(np.float64)))

    def truth(x):
        # A logical input reads as true unless it truncates to 0 (NaN reads as true).
        return ~((x > -1.0) & (x < 1.0))

    def and_():
        return (truth(up) & truth(rising)).astype(np.float64)

    def crosses_above():
        # Only the bar before decides: unlike the kernel, no search through runs of equal bars.
        return ((close[1:] > open_[1:]) & (open_[:-1] > close[:-1])).astype(np.float64)

    def greater_than():
        return (close > open_).astype(np.float64)

    def momentum():
        return close[n:] - close[:-n]

    def close_n():
        return close[:-5].copy()  # a slice alone would copy nothing

    def minus():
        return close - open_

    for name, work in (("And", and_), ("CrossesAbove", crosses_above), ("GreaterThan", greater_than),
                       ("Momentum", momentum), ("Close[N]", close_n), ("Minus", minus)):
        print(f"numpy {name}: {best_of(20, work) / bars * 1e9:.2f} ns/bar")


def one_minute_file(path, lines=1_000_000):
    """The file of bench/price_file_bench.cpp: weekdays from 2 January 2012,
    09:31 to 16:00, the same prices and volumes."""
    import datetime

    price = 2000.0
    written = 0
    day = datetime.date(2012, 1, 2)
    with open(path, "w", newline="") as out:
        while written < lines:
            if day.weekday() < 5:
                for minute in range(9 * 60 + 31, 16 * 60 + 1):
                    if written >= lines:
                        break
                    step = ((written * 7919) % 9 - 4) * 0.25
                    open_, close = price, price + step
                    high = max(open_, close) + (written % 3) * 0.25
                    low = min(open_, close) - (written % 2) * 0.25
                    out.write(f"{day.month:02d}/{day.day:02d}/{day.year:04d},{minute // 60:02d}:{minute % 60:02d},"
                              f"{open_:.2f},{high:.2f},{low:.2f},{close:.2f},{100 + written % 900}\r\n")
                    price = close
                    written += 1
            day += datetime.timedelta(days=1)


def prices():
    try:
        import pandas as pd
    except ImportError:
        print("pandas: not installed")
        return
    folder = tempfile.mkdtemp(prefix="varkel-peers-")
    path = os.path.join(folder, "ES-1min.txt")
    try:
        one_minute_file(path)
        megabytes = os.path.getsize(path) / 1e6
        columns = ["date", "time", "open", "high", "low", "close", "volume"]
        rules = {"open": "first", "high": "max", "low": "min", "close": "last", "volume": "sum"}

        def read():
            frame = pd.read_csv(path, header=None, names=columns)
            frame.index = pd.to_datetime(frame["date"] + " " + frame["time"], format="%m/%d/%Y %H:%M")
            return frame

        def to(rule):
            return lambda: read().resample(rule, closed="right", label="right").agg(rules).dropna()

        for name, work in (("read", read), ("read + 5-minute bars", to("5min")), ("read + daily bars", to("1D"))):
            cpu = []
            seconds = best_of(3, work, cpu)
            print(f"pandas {name}: {seconds * 1e3:.0f} ms, {megabytes / seconds:.1f} MB/s ({megabytes:.0f} MB), "
                  f"CPU {cpu[0] * 1e3:.0f} ms")
    finally:
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        os.rmdir(folder)


def trees():
    try:
        import operator
        from deap import gp
    except ImportError:
        print("deap: not installed")
        return
    import random

    # Conditions over prices and indicators, as the strategies' entry trees: a
    # typed set whose trees of depth 1 to 3 hold about nine nodes.
    pset = gp.PrimitiveSetTyped("rule", [float, float, float, float], bool)
    for name in ("open", "high", "low", "close"):
        pset.renameArguments(**{f"ARG{['open', 'high', 'low', 'close'].index(name)}": name})
    pset.addPrimitive(operator.and_, [bool, bool], bool, name="And")
    pset.addPrimitive(operator.or_, [bool, bool], bool, name="Or")
    pset.addPrimitive(operator.gt, [float, float], bool, name="GreaterThan")
    pset.addPrimitive(operator.lt, [float, float], bool, name="LessThan")
    pset.addPrimitive(max, [float, float], float, name="Highest")
    pset.addPrimitive(min, [float, float], float, name="Lowest")
    pset.addPrimitive(operator.add, [float, float], float, name="Plus")
    pset.addTerminal(True, bool)
    pset.addEphemeralConstant("length", lambda: float(random.randint(2, 100)), float)

    random.seed(1)
    count = 20000
    nodes = 0

    def grow():
        nonlocal nodes
        nodes = 0
        for _ in range(count):
            nodes += len(gp.genHalfAndHalf(pset, min_=1, max_=3))

    cpu = []
    seconds = best_of(3, grow, cpu)
    print(f"deap random trees: {seconds / count * 1e6:.2f} us/tree, {count / seconds:.0f} trees/s, "
          f"{nodes / count:.1f} nodes/tree; processor time {cpu[0] / count * 1e6:.2f} us/tree")


if __name__ == "__main__":
    wanted = sys.argv[1:] or ["kernels", "prices", "trees"]
    for part in wanted:
        {"kernels": kernels, "prices": prices, "trees": trees}[part]()
