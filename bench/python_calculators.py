#!/usr/bin/env python3
"""Every calculator's Python function on 1,000,000 rows, for one or more
builds side by side in one run: each build's module in a process of its
own, the builds taking turns, each figure the median of --repeat calls.

  taskset -c 3 /usr/bin/python3 bench/python_calculators.py BUILD... [--repeat 5] [--rounds 2]
  /usr/bin/python3 bench/python_calculators.py BUILD... --instructions 100000

BUILD is a build folder (build/default). The readings are ordinary weather
from numpy float64 arrays (seed 12); "with problems" puts 2 % missing values
and 2 % readings out of the dialogue's range (or, for Relative Humidity and
Air Stability, which reject none, faults) among them, once without and once
with today's references. Prints Markdown: a row for each call, a column for
each build. With --instructions ROWS, each call of ROWS rows runs once
under callgrind instead, and the figures are the instructions of the
module's calculation (valgrind's count, the same on a busy machine).
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROWS = 1_000_000


NAMES = ("air_properties", "air_stability", "relative_humidity", "windchill",
         "temperature_humidity")
# (problems, reference) of each call.
CASES = ((False, False), (True, False), (True, True))


def case_name(name, problems, reference):
    return name + (", with problems" if problems else "") + (
        ", reference=True" if reference else "")


def readings(np, name, problems):
    random = np.random.default_rng(12)

    def uniform(low, high):
        return random.uniform(low, high, ROWS).round(1)

    if name == "air_properties":
        r = dict(elevation_ft=uniform(0, 3000), outdoor_temperature_f=uniform(-20, 110),
                 indoor_temperature_f=uniform(60, 80), wind_speed_mph=uniform(0, 40),
                 station_pressure_in=uniform(28, 31).round(2), relative_humidity=uniform(5, 100))
        bad = "wind_speed_mph"
    elif name == "air_stability":
        surface = uniform(10, 35)
        t850 = surface - uniform(8, 16)
        t700 = t850 - uniform(6, 12)
        r = dict(elevation_m=uniform(0, 1500), surface_temperature_c=surface,
                 surface_dew_point_c=surface - uniform(0, 15), temperature_850_c=t850,
                 dew_point_850_c=t850 - uniform(0, 10), temperature_700_c=t700,
                 dew_point_700_c=t700 - uniform(0, 15), temperature_500_c=t700 - uniform(14, 22),
                 sea_level_pressure_mb=uniform(995, 1030))
        bad = "sea_level_pressure_mb"
    elif name == "relative_humidity":
        t = uniform(-20, 110)
        r = dict(temperature_f=t, dew_point_f=(t - uniform(0, 40)).round(1))
        bad = "dew_point_f"
    elif name == "windchill":
        r = dict(temperature_f=uniform(-40, 50), wind_speed_mph=uniform(0, 60))
        bad = "wind_speed_mph"
    else:
        r = dict(temperature_f=uniform(40, 110), relative_humidity=uniform(0, 100))
        bad = "relative_humidity"
    if problems:
        first = next(iter(r))
        r[first][random.random(ROWS) < 0.02] = np.nan
        # Out of range where the calculator refuses a reading; where it
        # refuses none, a value that faults (a pressure of 0, absolute zero).
        rows = random.random(ROWS) < 0.02
        r[bad][rows] = {"sea_level_pressure_mb": 0.0, "dew_point_f": -459.67}.get(bad, -1.0)
    return r


def child(build, repeat, only=None, rows=None):
    global ROWS
    ROWS = rows or ROWS
    sys.path.insert(0, os.path.join(build, "python"))
    import numpy as np

    import tarnwick

    figures = {}
    for name in NAMES:
        function = getattr(tarnwick, name)
        for problems, reference in CASES:
            case = case_name(name, problems, reference)
            if only is not None and case != only:
                continue
            given = readings(np, name, problems)
            seconds = []
            for _ in range(repeat):
                start = time.perf_counter()
                function(**given, reference=reference)
                seconds.append(time.perf_counter() - start)
            figures[case] = statistics.median(seconds)
    print(json.dumps(figures))


def instructions(build, case, rows):
    """The instructions of the module's calculation of one call, by callgrind."""
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}",
                        "--collect-atstart=no",
                        "--toggle-collect=tarnwick::python::(anonymous namespace)::calculate(*",
                        sys.executable, __file__, "--child", build, "--repeat", "1",
                        "--only", case, "--rows", str(rows)],
                       capture_output=True, text=True, check=True)
        with open(out) as counts:
            for line in counts:
                if line.startswith("summary:") or line.startswith("totals:"):
                    return int(line.split()[1])
    raise RuntimeError("no count from callgrind")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("builds", nargs="*")
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--rounds", type=int, default=1)
    parser.add_argument("--instructions", type=int, metavar="ROWS")
    parser.add_argument("--child", help=argparse.SUPPRESS)
    parser.add_argument("--only", help=argparse.SUPPRESS)
    parser.add_argument("--rows", type=int, help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.child:
        return child(args.child, args.repeat, args.only, args.rows)
    cases = [case_name(n, p, r) for n in NAMES for p, r in CASES]
    if args.instructions:
        print(f"| Call ({args.instructions:,} rows), instructions | " + " | ".join(args.builds)
              + " | new/old |")
        print("|---" * (len(args.builds) + 2) + "|")
        for case in cases:
            counts = [instructions(build, case, args.instructions) for build in args.builds]
            print(f"| {case} | " + " | ".join(f"{c:,}" for c in counts)
                  + f" | {counts[-1] / counts[0]:.3f} |")
        return
    runs = {build: [] for build in args.builds}
    for _ in range(args.rounds):
        for build in args.builds:
            done = subprocess.run([sys.executable, __file__, "--child", build,
                                   "--repeat", str(args.repeat)],
                                  capture_output=True, text=True, check=True)
            runs[build].append(json.loads(done.stdout))
    print("| Call (1,000,000 rows) | " + " | ".join(args.builds) + " | new/old |")
    print("|---" * (len(args.builds) + 2) + "|")
    for case in cases:
        medians = [statistics.median(r[case] for r in runs[build]) for build in args.builds]
        print(f"| {case} | " + " | ".join(f"{1000 * m:.1f} ms" for m in medians)
              + f" | {medians[-1] / medians[0]:.2f} |")


if __name__ == "__main__":
    main()
