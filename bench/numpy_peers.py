#!/usr/bin/env python3
"""numpy's own time for the formulas that bench/rows_bench.cpp's peers work
out in one loop, over the same kind of rows (1,000,000 float64 values, to a
tenth): what the Python face's many-rows calculations are measured against.

  taskset -c 5 /usr/bin/python3 bench/numpy_peers.py [--repeat 31]

- windchill: (sqrt(v) 3.71 + (5.81 - 0.25 v)) 0.0817 (t - 91.4) + 91.4, at
  most t, and its C, for t in [-40, 50) F and v in [0, 60) mph;
- temperature-humidity index: t - (0.55 - 0.55 rh / 100) (t - 58), for t in
  [60, 110) F and rh in [0, 100) %;
- Rothfusz's heat index, the bare regression, over the same rows.

Prints the median of the runs (their fastest in brackets), in Markdown.
"""
import argparse
import statistics
import time

import numpy as np

ROWS = 1_000_000


def timed(work, repeat):
    seconds = []
    for _ in range(repeat):
        start = time.perf_counter()
        work()
        seconds.append(time.perf_counter() - start)
    return statistics.median(seconds), min(seconds)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--repeat", type=int, default=31)
    args = parser.parse_args()
    random = np.random.default_rng(12)
    t = random.uniform(-40.0, 50.0, ROWS).round(1)
    v = random.uniform(0.0, 60.0, ROWS).round(1)
    hot = random.uniform(60.0, 110.0, ROWS).round(1)
    rh = random.uniform(0.0, 100.0, ROWS).round(1)

    def windchill():
        chill = (np.sqrt(v) * 3.71 + (5.81 - 0.25 * v)) * 0.0817 * (t - 91.4) + 91.4
        chill = np.minimum(chill, t)
        return chill, (chill - 32) * 5 / 9

    def temperature_humidity_index():
        return hot - (0.55 - 0.55 * rh / 100) * (hot - 58)

    def rothfusz():
        T, R = hot, rh
        return (-42.379 + 2.04901523 * T + 10.14333127 * R - 0.22475541 * T * R
                - 6.83783e-3 * T * T - 5.481717e-2 * R * R + 1.22874e-3 * T * T * R
                + 8.5282e-4 * T * R * R - 1.99e-6 * T * T * R * R)

    print(f"| numpy {np.__version__}, {ROWS:,} rows | Median | Fastest |")
    print("|---|---|---|")
    for name, work in [("windchill, F and C", windchill),
                       ("temperature-humidity index", temperature_humidity_index),
                       ("Rothfusz's heat index", rothfusz)]:
        median, fastest = timed(work, args.repeat)
        print(f"| {name} | {median * 1e3:.2f} ms | {fastest * 1e3:.2f} ms |")


if __name__ == "__main__":
    main()
