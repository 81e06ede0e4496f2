#!/usr/bin/env python3
"""Air Properties one-shot runs of two tarnwick binaries on the same random readings.

  tools/differential_air_properties.py --baseline OLD --candidate NEW
      [--count 20000] [--seed 1] [--jobs 8] [--show 20]

Each reading is one `tarnwick air-properties` command line: an elevation, two
temperatures, a wind speed and a station pressure, and a relative humidity or
a wet-bulb reading, each in a unit drawn at random, with values drawn from
ordinary weather, from wide ranges (1e-3 to 1e12 either way), from arbitrary
float bit patterns, and (for a third of the readings) from impossible air:
elevations far below sea level, where the standard-atmosphere pressure and the
vapour pressure come near each other and the wet-bulb iteration creeps. Output
formats are drawn too (text mostly, then csv and json).

Both binaries run every reading; their standard output, standard error and
exit status must be the same. Prints the readings run, how many differed, and
the first --show differing command lines with both results; then how many
readings took the baseline over --slow seconds (the process, start-up
included) and the slowest run of each binary. Exits 1 when any differed.
"""
import argparse
import concurrent.futures
import random
import struct
import subprocess
import sys
import time


def any_float(rng):
    while True:
        value = struct.unpack("<f", struct.pack("<I", rng.getrandbits(32)))[0]
        if value == value and abs(value) != float("inf"):
            return value


def wide(rng, low_exponent=-3.0, high_exponent=12.0):
    value = 10.0 ** rng.uniform(low_exponent, high_exponent)
    return -value if rng.random() < 0.5 else value


def number(rng, ordinary_low, ordinary_high):
    kind = rng.random()
    if kind < 0.55:
        return rng.uniform(ordinary_low, ordinary_high)
    if kind < 0.85:
        return wide(rng)
    return any_float(rng)


def text(value):
    return "%.9g" % value


def reading(rng):
    impossible = rng.random() < 1.0 / 3.0
    if impossible:
        elevation = -(10.0 ** rng.uniform(4.5, 10.0))
        outdoor = number(rng, -60.0, 60.0) if rng.random() < 0.7 else wide(rng, 0.0, 12.0)
        humidity = wide(rng, -3.0, 38.0) if rng.random() < 0.6 else rng.uniform(-200.0, 200.0)
    else:
        elevation = number(rng, -400.0, 10000.0)
        outdoor = number(rng, -60.0, 60.0)
        humidity = number(rng, 0.0, 150.0)
    args = [
        "air-properties",
        "--elevation", text(elevation) + rng.choice(["m", "ft"]),
        "--outdoor-temperature", text(outdoor) + rng.choice(["C", "F"]),
        "--indoor-temperature",
        text(number(rng, -10.0, 35.0) if rng.random() < 0.2 else rng.uniform(-10.0, 35.0))
        + rng.choice(["C", "F"]),
        "--wind-speed",
        text(abs(number(rng, 0.0, 100.0)) if rng.random() < 0.95 else -rng.uniform(0, 10))
        + rng.choice(["mph", "kmh"]),
        "--station-pressure",
        text(rng.uniform(700.0, 1050.0) if rng.random() < 0.8 else abs(number(rng, 0.0, 1100.0)))
        + rng.choice(["mb", "in"]),
    ]
    if impossible or rng.random() < 0.6:
        args += ["--relative-humidity", text(humidity)]
    else:
        args += ["--wet-bulb", text(number(rng, -60.0, 60.0)) + rng.choice(["C", "F"])]
    shape = rng.random()
    if shape < 0.2:
        args += ["--format", "csv"]
    elif shape < 0.3:
        args += ["--format", "json"]
    return args


def run(binary, args):
    start = time.monotonic()
    done = subprocess.run([binary] + args, capture_output=True, timeout=120)
    return (done.returncode, done.stdout, done.stderr), time.monotonic() - start


def compare(baseline, candidate, args):
    return args, run(baseline, args), run(candidate, args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--baseline", required=True)
    parser.add_argument("--candidate", required=True)
    parser.add_argument("--count", type=int, default=20000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=8)
    parser.add_argument("--show", type=int, default=20)
    parser.add_argument("--slow", type=float, default=0.02)
    options = parser.parse_args()

    rng = random.Random(options.seed)
    readings = [reading(rng) for _ in range(options.count)]
    differing = []
    statuses = {}
    slow = 0
    slowest = {"baseline": (0.0, None), "candidate": (0.0, None)}
    with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
        for args, (old, old_time), (new, new_time) in pool.map(
            lambda a: compare(options.baseline, options.candidate, a), readings
        ):
            statuses[old[0]] = statuses.get(old[0], 0) + 1
            if old != new:
                differing.append((args, old, new))
            if old_time > options.slow:
                slow += 1
            for name, seconds in (("baseline", old_time), ("candidate", new_time)):
                if seconds > slowest[name][0]:
                    slowest[name] = (seconds, args)

    print("readings: %d (exit statuses of the baseline: %s)" % (
        len(readings), ", ".join("%d: %d" % kv for kv in sorted(statuses.items()))))
    print("differing: %d" % len(differing))
    for args, old, new in differing[: options.show]:
        print("  tarnwick " + " ".join(args))
        for name, result in (("baseline", old), ("candidate", new)):
            print("    %s: status %d, stdout %r, stderr %r" % (
                name, result[0], result[1][-400:], result[2][-200:]))
    print("baseline over %.3f s: %d" % (options.slow, slow))
    for name, (seconds, args) in slowest.items():
        print("slowest %s run: %.3f s: tarnwick %s" % (name, seconds, " ".join(args or [])))
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
