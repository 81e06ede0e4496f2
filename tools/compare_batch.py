#!/usr/bin/env python3
"""Runs two tarnwick binaries' batch filters on the same random rows and
compares their outputs byte for byte.

  tools/compare_batch.py OLD NEW [--calculator ap] [--rows 1000000] [--seed 5]
      [--jobs 1]

The rows (Air Properties or Air Stability) are ordinary weather in half of
them, and readings of every kind in the rest: wide ranges, arbitrary float
bit patterns, the values at which the formulas fault, impossible air far
below sea level, empty and unreadable cells. Standard output, standard error
and the exit status must be the same; prints the sizes of the outputs and
the last line of standard error. The exit status is 1 when they differ.
"""
import argparse
import hashlib
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

EXTREMES = ["0", "-0", "1e30", "-1e30", "3e38", "-3e38", "1e-30", "-459.67", "-500",
            "-273.16", "-273.15", "6.1078", "1e10", "-1e10", "32", "1e5", "-1e5"]
ODD = ["", "abc", "1e40", "nan", "inf", "1.2.3", "-", "2D1"]


def any_float(r):
    while True:
        value = struct.unpack("<f", struct.pack("<I", r.getrandbits(32)))[0]
        if value == value and abs(value) != float("inf"):
            return value


class Cells:
    def __init__(self, r):
        self.r = r
        self.odd = 0.0

    def next_row(self):
        kind = self.r.random()
        self.odd = 0.0 if kind < 0.5 else 0.05 if kind < 0.75 else 0.35

    def reading(self, low, high, decimals=1):
        r = self.r
        if r.random() >= self.odd:
            return f"{r.uniform(low, high):.{decimals}f}"
        kind = r.random()
        if kind < 0.35:
            value = 10.0 ** r.uniform(-3.0, 12.0)
            return "%.9g" % (-value if r.random() < 0.5 else value)
        if kind < 0.65:
            return r.choice(EXTREMES)
        if kind < 0.95:
            return "%.9g" % any_float(r)
        return r.choice(ODD)


def air_properties_row(c):
    r = c.r
    impossible = r.random() < 0.1
    elevation = "%.9g" % -(10.0 ** r.uniform(4.5, 10.0)) if impossible else c.reading(-400, 10000, 0)
    outdoor = c.reading(-30, 45)
    cells = [elevation, outdoor, c.reading(15, 25), c.reading(0, 40), c.reading(950, 1040)]
    if impossible:
        humidity = "%.9g" % (10.0 ** r.uniform(-3, 38) * r.choice([1, -1]))
        cells += [humidity, ""]
    elif r.random() < 0.5:
        cells += [c.reading(10, 100, 0), ""]
    else:
        try:
            t = float(outdoor)
        except ValueError:
            t = 20.0
        depression = r.uniform(0, max(0.2, min(8.0, (t + 20) / 5))) if abs(t) < 1e6 else 1
        cells += ["", f"{t - depression:.1f}" if r.random() >= c.odd else c.reading(-60, 60)]
    if r.random() < 0.01:
        cells[5], cells[6] = r.choice([("", ""), ("50", "10")])  # neither or both
    return cells


def air_stability_row(c):
    r = c.r
    t = r.uniform(10.0, 35.0)
    t850 = t - r.uniform(8, 16)
    t700 = t850 - r.uniform(6, 12)
    ordinary = [r.uniform(0, 1500), t, t - r.uniform(0, 15), t850, t850 - r.uniform(0, 10),
                t700, t700 - r.uniform(0, 15), t700 - r.uniform(14, 22), r.uniform(995, 1030)]
    cells = []
    for k, value in enumerate(ordinary):
        if r.random() >= c.odd:
            cells.append(f"{value:.{0 if k == 0 else 1}f}")
        else:
            cells.append(c.reading(-60, 1100))
    return cells


HEADERS = {
    "ap": "elevation_m,outdoor_temperature_c,indoor_temperature_c,wind_speed_kmh,"
          "station_pressure_mb,relative_humidity,wet_bulb_c\n",
    "as": "elevation_m,surface_temperature_c,surface_dew_point_c,temperature_850_c,"
          "dew_point_850_c,temperature_700_c,dew_point_700_c,temperature_500_c,"
          "sea_level_pressure_mb\n",
}
ROWS = {"ap": air_properties_row, "as": air_stability_row}


def run(binary, calculator, rows_file, out, err, jobs):
    with open(rows_file, "rb") as stdin, open(out, "wb") as stdout, open(err, "wb") as stderr:
        return subprocess.run([binary, calculator, "--batch", "-", "--jobs", str(jobs)],
                              stdin=stdin, stdout=stdout, stderr=stderr).returncode


def digest(path):
    with open(path, "rb") as f:
        return hashlib.file_digest(f, "sha256").hexdigest()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--calculator", choices=sorted(ROWS), default="ap")
    parser.add_argument("--rows", type=int, default=1000000)
    parser.add_argument("--seed", type=int, default=5)
    parser.add_argument("--jobs", type=int, default=1)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="tarnwick-batch-")
    try:
        rows_file = os.path.join(work, "rows.csv")
        cells = Cells(random.Random(args.seed))
        with open(rows_file, "w") as f:
            f.write(HEADERS[args.calculator])
            chunk = []
            for _ in range(args.rows):
                cells.next_row()
                chunk.append(",".join(ROWS[args.calculator](cells)) + "\n")
                if len(chunk) == 10000:
                    f.write("".join(chunk))
                    chunk.clear()
            f.write("".join(chunk))
        results = []
        for name, binary in (("old", args.old), ("new", args.new)):
            out = os.path.join(work, name + ".out")
            err = os.path.join(work, name + ".err")
            status = run(binary, args.calculator, rows_file, out, err, args.jobs)
            results.append((status, digest(out), digest(err), os.path.getsize(out),
                            os.path.getsize(err)))
        (old_status, old_out, old_err, out_size, err_size), new = results
        with open(os.path.join(work, "old.err"), "rb") as f:
            last = (f.read().splitlines() or [b""])[-1].decode(errors="replace")
        same = results[0][:3] == new[:3]
        print(f"{args.rows} {args.calculator} rows, seed {args.seed}: output {out_size:,} bytes, "
              f"standard error {err_size:,} bytes ({last!r}), status {old_status}; "
              f"{'the same' if same else 'DIFFERENT'}")
        return 0 if same else 1
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    sys.exit(main())
