#!/usr/bin/env python3
"""Runs random Air Stability readings through two tarnwick binaries and
compares standard output, standard error and the exit status.

    tools/air_stability_differential.py OLD NEW [--count N] [--seed S]

Each case is a one-shot command line (text, CSV or JSON), a transcript
session of the calculator (one or two runs, with refused scale choices on
the way) or, every so often, a batch file of random rows. The readings mix
the weather range with extreme values that fault (0, huge, below absolute
zero, a sea-level pressure equal to the vapour pressure). Prints the first
differences and a count; the exit status is 1 when any case differs.
"""

import argparse
import random
import subprocess
import sys

TEMPERATURES = ["surface-temperature", "surface-dew-point", "temperature-850",
                "dew-point-850", "temperature-700", "dew-point-700", "temperature-500"]
EXTREMES = ["0", "-0", "1e30", "-1e30", "3e38", "-3e38", "1e-30", "-459.67", "-500",
            "-273.16", "-273.15", "6.1078", "1e10", "-1e10", "32", "1e5", "-1e5"]


def number(rng, low, high):
    roll = rng.random()
    if roll < 0.12:
        return rng.choice(EXTREMES)
    if roll < 0.2:
        return str(rng.randint(int(low), int(high)))
    if roll < 0.25:
        return "%.6g" % rng.uniform(low * 20, high * 20)
    return "%.*f" % (rng.choice([0, 1, 2, 3, 5]), rng.uniform(low, high))


def sounding(rng):
    """Readings in their dialogue order, with the scales they are on."""
    celsius = rng.random() < 0.5
    temperatures = []
    for name in TEMPERATURES:
        if name.startswith("surface"):
            low, high = (-60, 60) if celsius else (-80, 140)
        else:
            low, high = (-70, 40) if celsius else (-95, 105)
        temperatures.append(number(rng, low, high))
    inches = rng.random() < 0.3
    pressure = number(rng, 25, 32) if inches else number(rng, 250, 1100)
    if rng.random() < 0.03:
        pressure = "6.1078"  # the vapour pressure at 32 F: nothing left for dry air
        temperatures[1] = "32" if not celsius else "0"
        inches = False
    feet = rng.random() < 0.4
    elevation = number(rng, 0, 15000 if feet else 5000)
    return {"celsius": celsius, "temperatures": temperatures, "inches": inches,
            "pressure": pressure, "feet": feet, "elevation": elevation}


def one_shot(rng, s):
    args = ["air-stability" if rng.random() < 0.7 else "as"]
    unit = "C" if s["celsius"] else "F"
    args += ["--elevation", s["elevation"] + ("ft" if s["feet"] else "m")]
    for name, value in zip(TEMPERATURES, s["temperatures"]):
        args += ["--" + name, value + unit]
    args += ["--sea-level-pressure", s["pressure"] + ("in" if s["inches"] else "mb")]
    fmt = rng.choice([None, None, "text", "csv", "json"])
    if fmt:
        args += ["--format", fmt]
    return args, b""


def session(rng, runs):
    keys = "2"
    for run in range(runs):
        s = sounding(rng)
        for _ in range(rng.choice([0, 0, 0, 1])):
            # The elevation is asked for again with its scale.
            keys += rng.choice(["0", "3", "-1"]) + "\n" + number(rng, 0, 100) + "\n"
        keys += ("1" if s["feet"] else "2") + "\n" + s["elevation"] + "\n"
        for _ in range(rng.choice([0, 0, 1, 2])):
            keys += rng.choice(["3", "1.5", "0"]) + "\n"  # temperature scale asked again
        keys += ("2" if s["celsius"] else "1") + "\n"
        keys += "".join(t + "\n" for t in s["temperatures"])
        for _ in range(rng.choice([0, 0, 1])):
            keys += rng.choice(["0", "2.5", "3"]) + "\n"  # pressure scale asked again
        keys += ("1" if s["inches"] else "2") + "\n" + s["pressure"] + "\n"
        keys += "y" if run + 1 < runs else "n"
    keys += "x6"  # a key for the fault's "Hit any key", then the exit choice
    return [], keys.encode()


def batch(rng, rows):
    header = "elevation,surface_temperature,surface_dew_point,temperature_850,dew_point_850," \
             "temperature_700,dew_point_700,temperature_500,sea_level_pressure\n"
    lines = [header]
    for _ in range(rows):
        s = sounding(rng)
        unit = "C" if s["celsius"] else "F"
        cells = [s["elevation"] + ("ft" if s["feet"] else "m")]
        cells += [t + unit for t in s["temperatures"]]
        cells.append(s["pressure"] + ("in" if s["inches"] else "mb"))
        lines.append(",".join(cells) + "\n")
    fmt = rng.choice([[], ["--format", "json"]])
    return ["air-stability", "--batch", "-"] + fmt, "".join(lines).encode()


def run(binary, args, stdin):
    done = subprocess.run([binary] + args, input=stdin, capture_output=True, timeout=60)
    return done.stdout, done.stderr, done.returncode


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--count", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=1)
    options = parser.parse_args()
    rng = random.Random(options.seed)
    kinds = {"one-shot": 0, "session": 0, "batch": 0}
    faults = 0
    differences = 0
    for case in range(options.count):
        roll = rng.random()
        if roll < 0.02:
            kind, (args, stdin) = "batch", batch(rng, 200)
        elif roll < 0.55:
            kind, (args, stdin) = "one-shot", one_shot(rng, sounding(rng))
        else:
            kind, (args, stdin) = "session", session(rng, rng.choice([1, 1, 2]))
        kinds[kind] += 1
        old = run(options.old, args, stdin)
        new = run(options.new, args, stdin)
        if old[2] == 1 or b" in " in old[1]:
            faults += 1
        if old != new:
            differences += 1
            if differences <= 5:
                print("case %d (%s) differs: %s" % (case, kind, " ".join(args)), file=sys.stderr)
                print("  stdin %r" % stdin[:300], file=sys.stderr)
                for what, a, b in zip(("stdout", "stderr", "status"), old, new):
                    if a != b:
                        print("  %s: %r\n   vs %r" % (what, a[-300:] if isinstance(a, bytes) else a,
                                                   b[-300:] if isinstance(b, bytes) else b),
                              file=sys.stderr)
    print("%d cases (%s), %d ending in a fault or a row problem: %d differ" %
          (options.count, ", ".join("%d %s" % (n, k) for k, n in kinds.items()), faults,
           differences))
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
