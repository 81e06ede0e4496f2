#!/usr/bin/env python3
"""Runs two tarnwick binaries on the same random work and compares them.

  tools/differential.py OLD NEW [--cases 2000] [--seed N] [--only KIND,...]
      [--jobs 8] [--show 10] [--slow 0.02]

Kinds:
- one-shot: random command lines of every calculator, in every format, with
  good, bad and extreme values;
- batch: random CSV files through the batch filter, with random options;
- transcript: random answers to every calculator's questions;
- air-stability: soundings of ordinary and extreme readings (0, huge, below
  absolute zero, a sea-level pressure equal to the vapor pressure) as
  one-shot command lines, transcript sessions with scale choices asked
  again, and now and then a batch file of 200 rows;
- air-properties: one-shot readings from ordinary weather, wide ranges,
  arbitrary float bit patterns and (a third of them) impossible air, far
  below sea level, where the wet-bulb iteration creeps.
For each case stdout, stderr and the exit status must be the same; the first
differences are printed, then how many cases took OLD over --slow seconds
(the process, start-up included) and the slowest run of each binary. The
exit status is 1 when any case differs.
"""
import argparse
import concurrent.futures
import os
import random
import struct
import subprocess
import sys
import tempfile
import time

CALCULATORS = {
    "air-properties": [
        ("elevation", "E"), ("outdoor-temperature", "T"), ("indoor-temperature", "T"),
        ("wind-speed", "W"), ("station-pressure", "P"), ("relative-humidity", "H"),
        ("wet-bulb", "T")],
    "air-stability": [
        ("elevation", "E"), ("surface-temperature", "T"), ("surface-dew-point", "T"),
        ("temperature-850", "T"), ("dew-point-850", "T"), ("temperature-700", "T"),
        ("dew-point-700", "T"), ("temperature-500", "T"), ("sea-level-pressure", "P")],
    "relative-humidity": [("temperature", "T"), ("dew-point", "T")],
    "windchill": [("temperature", "T"), ("wind-speed", "W")],
    "temperature-humidity": [("temperature", "T"), ("relative-humidity", "H")],
}
UNITS = {"T": ["F", "C", "f", " c"], "W": ["mph", "kmh", "km/h"], "P": ["mb", "in", "hPa", "inHg"],
         "E": ["m", "ft"], "H": ["", "%"]}
SUFFIXES = {"T": ["_f", "_c"], "W": ["_mph", "_kmh"], "P": ["_mb", "_in"], "E": ["_m", "_ft"],
            "H": ["", "_pct"]}


def number(r, odd=0.15):
    shape = r.random()
    if shape < odd:
        return r.choice(["1e3", "2D1", "-0", ".5", "5.", "1.2.3", "abc", "", "1e40", "-273.15",
                         "-459.67", "999999999"])
    shape = r.random()
    if shape < 0.65:
        return f"{r.uniform(-60, 120):.{r.randint(0, 3)}f}"
    if shape < 0.7:
        return str(r.randint(-5, 5))
    if shape < 0.8:
        return f"{r.uniform(-1, 1) * 10 ** r.randint(3, 39):.6g}"
    return f"{r.uniform(0, 1100):.2f}"


def value(r, kind):
    text = number(r, 0.02)
    unit = r.choice(UNITS[kind])
    if r.random() < 0.01:
        unit = r.choice(["K", "xyz", "kt", ""])
    return text + unit


def one_shot_case(r):
    name = r.choice(list(CALCULATORS))
    args = [name]
    inputs = CALCULATORS[name]
    humidity = r.choice(["relative-humidity", "wet-bulb", "both", "neither"])
    for option, kind in inputs:
        if name == "air-properties" and option in ("relative-humidity", "wet-bulb"):
            if humidity not in (option, "both"):
                continue
        if r.random() < 0.02:
            continue  # a missing reading
        args += [f"--{option}", value(r, kind)]
    if r.random() < 0.6:
        args += ["--format", r.choice(["text", "csv", "json", "xml"])]
    if r.random() < 0.02:
        args.append(r.choice(["--batch", "--units", "--bogus", "file.csv", "--help"]))
    return args, b""


def batch_case(r):
    name = r.choice(list(CALCULATORS))
    inputs = CALCULATORS[name]
    columns = []
    kinds = []
    for option, kind in inputs:
        if name == "air-properties" and option == "wet-bulb" and r.random() < 0.5:
            continue
        columns.append(option.replace("-", "_") + r.choice(SUFFIXES[kind]))
        kinds.append(kind)
    if r.random() < 0.3:
        columns.insert(0, "station")
        kinds.insert(0, None)
    delimiter = r.choice([",", ",", ",", ";", "\t"])
    rows = [delimiter.join(columns)]
    for _ in range(r.randint(0, 30)):
        cells = []
        for kind in kinds:
            if kind is None:
                cells.append(r.choice(["A", "B", '"x,y"', '"q""q"']))
            elif r.random() < 0.05:
                cells.append(r.choice(["", "NA", "nan", "-", "null"]))
            else:
                cells.append(number(r))
        if r.random() < 0.03:
            cells.append("extra")
        if r.random() < 0.03:
            cells = cells[:-1]
        rows.append(delimiter.join(cells))
    text = "\r\n".join(rows) if r.random() < 0.1 else "\n".join(rows)
    if r.random() < 0.8:
        text += "\n"
    args = [name, "--batch"]
    if delimiter == ";":
        args += ["-d", ";"]
    elif delimiter == "\t":
        args += ["--tab"]
    if r.random() < 0.3:
        args += ["--format", "json"]
    if r.random() < 0.2:
        args.append("--row-errors-ok")
    if r.random() < 0.1:
        args.append("--no-header-out")
    return args, text.encode()


def transcript_case(r):
    choice = r.randint(1, 5)
    answers = [str(choice)]
    # Mostly a scale choice and its value, question after question; now and
    # then an answer out of turn, which the dialogue asks again for.
    for _ in range(r.randint(2, 11)):
        answers.append(str(r.choice([1, 1, 2, 2, 3, 0])))
        answers.append(number(r, 0.05))
    answers += ["n"] * r.randint(1, 4) + ["6"]
    return [], ("\n".join(answers) + "\n").encode()


TEMPERATURES = ["surface-temperature", "surface-dew-point", "temperature-850",
                "dew-point-850", "temperature-700", "dew-point-700", "temperature-500"]
EXTREMES = ["0", "-0", "1e30", "-1e30", "3e38", "-3e38", "1e-30", "-459.67", "-500",
            "-273.16", "-273.15", "6.1078", "1e10", "-1e10", "32", "1e5", "-1e5"]


def sounding_number(rng, low, high):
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
        temperatures.append(sounding_number(rng, low, high))
    inches = rng.random() < 0.3
    pressure = sounding_number(rng, 25, 32) if inches else sounding_number(rng, 250, 1100)
    if rng.random() < 0.03:
        pressure = "6.1078"  # the vapour pressure at 32 F: nothing left for dry air
        temperatures[1] = "32" if not celsius else "0"
        inches = False
    feet = rng.random() < 0.4
    elevation = sounding_number(rng, 0, 15000 if feet else 5000)
    return {"celsius": celsius, "temperatures": temperatures, "inches": inches,
            "pressure": pressure, "feet": feet, "elevation": elevation}


def sounding_one_shot(rng, s):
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


def sounding_session(rng, runs):
    keys = "2"
    for run in range(runs):
        s = sounding(rng)
        for _ in range(rng.choice([0, 0, 0, 1])):
            # The elevation is asked for again with its scale.
            keys += rng.choice(["0", "3", "-1"]) + "\n" + sounding_number(rng, 0, 100) + "\n"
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


def sounding_batch(rng, rows):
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


def any_float(rng):
    while True:
        value = struct.unpack("<f", struct.pack("<I", rng.getrandbits(32)))[0]
        if value == value and abs(value) != float("inf"):
            return value


def wide(rng, low_exponent=-3.0, high_exponent=12.0):
    value = 10.0 ** rng.uniform(low_exponent, high_exponent)
    return -value if rng.random() < 0.5 else value


def air_number(rng, ordinary_low, ordinary_high):
    kind = rng.random()
    if kind < 0.55:
        return rng.uniform(ordinary_low, ordinary_high)
    if kind < 0.85:
        return wide(rng)
    return any_float(rng)


def text(value):
    return "%.9g" % value


def air_properties_reading(rng):
    impossible = rng.random() < 1.0 / 3.0
    if impossible:
        elevation = -(10.0 ** rng.uniform(4.5, 10.0))
        outdoor = air_number(rng, -60.0, 60.0) if rng.random() < 0.7 else wide(rng, 0.0, 12.0)
        humidity = wide(rng, -3.0, 38.0) if rng.random() < 0.6 else rng.uniform(-200.0, 200.0)
    else:
        elevation = air_number(rng, -400.0, 10000.0)
        outdoor = air_number(rng, -60.0, 60.0)
        humidity = air_number(rng, 0.0, 150.0)
    args = [
        "air-properties",
        "--elevation", text(elevation) + rng.choice(["m", "ft"]),
        "--outdoor-temperature", text(outdoor) + rng.choice(["C", "F"]),
        "--indoor-temperature",
        text(air_number(rng, -10.0, 35.0) if rng.random() < 0.2 else rng.uniform(-10.0, 35.0))
        + rng.choice(["C", "F"]),
        "--wind-speed",
        text(abs(air_number(rng, 0.0, 100.0)) if rng.random() < 0.95 else -rng.uniform(0, 10))
        + rng.choice(["mph", "kmh"]),
        "--station-pressure",
        text(rng.uniform(700.0, 1050.0) if rng.random() < 0.8 else abs(air_number(rng, 0.0, 1100.0)))
        + rng.choice(["mb", "in"]),
    ]
    if impossible or rng.random() < 0.6:
        args += ["--relative-humidity", text(humidity)]
    else:
        args += ["--wet-bulb", text(air_number(rng, -60.0, 60.0)) + rng.choice(["C", "F"])]
    shape = rng.random()
    if shape < 0.2:
        args += ["--format", "csv"]
    elif shape < 0.3:
        args += ["--format", "json"]
    return args



def air_stability_case(r):
    roll = r.random()
    if roll < 0.02:
        return sounding_batch(r, 200)
    if roll < 0.55:
        return sounding_one_shot(r, sounding(r))
    return sounding_session(r, r.choice([1, 1, 2]))


def air_properties_case(r):
    return air_properties_reading(r), b""


KINDS = {"one-shot": one_shot_case, "batch": batch_case, "transcript": transcript_case,
         "air-stability": air_stability_case, "air-properties": air_properties_case}
DEFAULT_KINDS = "one-shot,batch,transcript"


def run(binary, args, stdin, cwd):
    start = time.monotonic()
    done = subprocess.run([binary] + args, input=stdin, capture_output=True, cwd=cwd, timeout=120,
                          env={"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8"})
    return (done.returncode, done.stdout, done.stderr), time.monotonic() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[1])
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--cases", type=int, default=2000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--only", default=DEFAULT_KINDS, help="kinds, comma-separated")
    parser.add_argument("--jobs", type=int, default=8)
    parser.add_argument("--show", type=int, default=10)
    parser.add_argument("--slow", type=float, default=0.02)
    options = parser.parse_args()
    r = random.Random(options.seed)
    kinds = options.only.split(",")
    old_binary, new_binary = os.path.abspath(options.old), os.path.abspath(options.new)
    counts = {kind: 0 for kind in kinds}
    with tempfile.TemporaryDirectory() as cwd:
        cases = []
        for n in range(options.cases):
            kind = kinds[n % len(kinds)]
            args, stdin = KINDS[kind](r)
            if kind == "batch" and r.random() < 0.5:
                path = os.path.join(cwd, f"in{n}.csv")
                with open(path, "wb") as f:
                    f.write(stdin)
                args, stdin = args + [f"in{n}.csv"], b""
            cases.append((kind, args, stdin))

        def both(case):
            kind, args, stdin = case
            return case, run(old_binary, args, stdin, cwd), run(new_binary, args, stdin, cwd)

        differences = 0
        slow = 0
        slowest = {"old": (0.0, None), "new": (0.0, None)}
        with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
            for (kind, args, stdin), (old, old_time), (new, new_time) in pool.map(both, cases):
                counts[kind] += 1
                slow += old_time > options.slow
                for name, seconds in (("old", old_time), ("new", new_time)):
                    if seconds > slowest[name][0]:
                        slowest[name] = (seconds, args)
                if old == new:
                    continue
                differences += 1
                if differences <= options.show:
                    print(f"difference ({kind}): {args} stdin={stdin[:200]!r}")
                    for label, a, b in (("status", old[0], new[0]), ("stdout", old[1], new[1]),
                                        ("stderr", old[2], new[2])):
                        if a != b:
                            print(f"  {label}: old {a!r:.300}\n  {label}: new {b!r:.300}")
    print(", ".join(f"{counts[k]} {k}" for k in kinds) + f" cases; {differences} differ")
    print(f"old over {options.slow:.3f} s: {slow}")
    for name, (seconds, args) in slowest.items():
        print(f"slowest {name} run: {seconds:.3f} s: tarnwick {' '.join(args or [])}")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
