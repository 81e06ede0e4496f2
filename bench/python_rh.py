#!/usr/bin/env python3
"""The Python module against numpy and the batch filter, in one run:
1,000,000 Relative Humidity values from numpy float64 arrays (the
temperature uniform in [-20, 110) F, the dew point the temperature less
[0, 40) F, each to one decimal, seed 12).

  taskset -c 2-13 /usr/bin/python3 bench/python_rh.py [--build build/default] [--repeat 15]

- numpy: the same formula vectorised in float64 (bench/pandas_rh.py's);
- tarnwick.relative_humidity with threads=1, threads=0 (every processor
  the process may run on: the taskset's) and digits="stored";
- the batch filter on the same rows as CSV, the whole process, on one of
  the processors (it reads and writes text, the others do not).

Each figure is the median of the runs (their fastest in brackets). Prints
Markdown.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np

ROWS = 1_000_000


def mixing_ratio(fahrenheit):
    kelvin = (fahrenheit - 32) * 5 / 9 + 273.15
    e = np.exp(21.4 - 5351 / kelvin)
    return 622 * e / (1013.25 - e)


def timed(work, repeat):
    seconds = []
    for _ in range(repeat):
        start = time.perf_counter()
        work()
        seconds.append(time.perf_counter() - start)
    return statistics.median(seconds), min(seconds)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/default")
    parser.add_argument("--repeat", type=int, default=15)
    args = parser.parse_args()
    sys.path.insert(0, os.path.join(args.build, "python"))
    import tarnwick

    random = np.random.default_rng(12)
    t = random.uniform(-20.0, 110.0, ROWS).round(1)
    d = (t - random.uniform(0.0, 40.0, ROWS)).round(1)
    processors = len(os.sched_getaffinity(0))

    figures = [
        ("numpy, the formula vectorised in float64", lambda: 100 * mixing_ratio(d) / mixing_ratio(t)),
        ("tarnwick.relative_humidity, threads=1",
         lambda: tarnwick.relative_humidity(temperature_f=t, dew_point_f=d)),
        (f"tarnwick.relative_humidity, threads=0 ({processors} processors)",
         lambda: tarnwick.relative_humidity(temperature_f=t, dew_point_f=d, threads=0)),
        ("tarnwick.relative_humidity, threads=1, digits=\"stored\"",
         lambda: tarnwick.relative_humidity(temperature_f=t, dew_point_f=d, digits="stored")),
    ]
    results = [(name, *timed(work, args.repeat)) for name, work in figures]

    with tempfile.TemporaryDirectory() as scratch:
        rows = os.path.join(scratch, "rows.csv")
        with open(rows, "w") as out:
            out.write("temperature_f,dew_point_f\n")
            out.writelines(f"{a:.1f},{b:.1f}\n" for a, b in zip(t, d))
        core = str(min(os.sched_getaffinity(0)))
        binary = os.path.join(args.build, "tarnwick")

        def batch():
            with open(rows, "rb") as stdin:
                subprocess.run(["taskset", "-c", core, binary, "rh", "--batch"], stdin=stdin,
                               stdout=subprocess.DEVNULL, check=True)

        results.append(("the batch filter, `tarnwick rh --batch` on the rows as CSV, whole process",
                        *timed(batch, max(3, args.repeat // 3))))

    numpy_median = results[0][1]
    print(f"1,000,000 values, numpy {np.__version__}, median of {args.repeat} runs (fastest)\n")
    print("| Way | Median | Fastest | Against numpy |")
    print("|---|---|---|---|")
    for name, median, fastest in results:
        print(f"| {name} | {median * 1e3:.1f} ms | {fastest * 1e3:.1f} ms | "
              f"{median / numpy_median:.2f}x |")
    same = tarnwick.relative_humidity(temperature_f=t, dew_point_f=d, threads=0)
    one = tarnwick.relative_humidity(temperature_f=t, dew_point_f=d)
    assert (same["relative_humidity_pct"] == one["relative_humidity_pct"]).all()


if __name__ == "__main__":
    main()
