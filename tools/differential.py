#!/usr/bin/env python3
"""Runs two tarnwick binaries on the same random work and compares them.

  tools/differential.py OLD NEW [--cases 2000] [--seed N] [--only KIND,...]

Kinds: one-shot (random command lines of every calculator, in every format,
with good, bad and extreme values), batch (random CSV files through the
batch filter, with random options), transcript (random answers to every
calculator's questions, typed into the transcript). For each case stdout,
stderr and the exit status must be the same; the first differences are
printed, and the exit status is 1 when there is any.
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile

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


KINDS = {"one-shot": one_shot_case, "batch": batch_case, "transcript": transcript_case}


def run(binary, args, stdin, cwd):
    done = subprocess.run([binary] + args, input=stdin, capture_output=True, cwd=cwd, timeout=60,
                          env={"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8"})
    return done.returncode, done.stdout, done.stderr


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--cases", type=int, default=2000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--only", default=",".join(KINDS))
    options = parser.parse_args()
    r = random.Random(options.seed)
    kinds = options.only.split(",")
    differences = 0
    counts = {kind: 0 for kind in kinds}
    with tempfile.TemporaryDirectory() as cwd:
        for n in range(options.cases):
            kind = kinds[n % len(kinds)]
            args, stdin = KINDS[kind](r)
            if kind == "batch" and r.random() < 0.5:
                path = os.path.join(cwd, "in.csv")
                with open(path, "wb") as f:
                    f.write(stdin)
                args = args + ["in.csv"]
                stdin = b""
            old = run(os.path.abspath(options.old), args, stdin, cwd)
            new = run(os.path.abspath(options.new), args, stdin, cwd)
            counts[kind] += 1
            if old != new:
                differences += 1
                if differences <= 10:
                    print(f"difference ({kind}): {args} stdin={stdin[:200]!r}")
                    for label, a, b in (("status", old[0], new[0]), ("stdout", old[1], new[1]),
                                        ("stderr", old[2], new[2])):
                        if a != b:
                            print(f"  {label}: old {a!r:.300}\n  {label}: new {b!r:.300}")
    print(", ".join(f"{counts[k]} {k}" for k in kinds) + f" cases; {differences} differ")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
