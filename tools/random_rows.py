#!/usr/bin/env python3
"""Random rows of a calculator's readings for the batch filter, for holding
two builds to each other on the same rows (the x87 build and the software
one, amd64 and arm64):

    tools/random_rows.py CALCULATOR ROWS [SEED] > rows.csv
    A/tarnwick CALCULATOR --batch rows.csv --reference > a.csv
    B/tarnwick CALCULATOR --batch rows.csv --reference > b.csv
    cmp a.csv b.csv

Each reading is, in turn, an observation to a tenth, a value from a wide
range, or any float's bits (to 9 significant digits, so that the float is
the one read back), on the calculator's units.
"""
import random
import struct
import sys

COLUMNS = {
    "rh": [("temperature_f", -40, 120), ("dew_point_f", -60, 100)],
    "wc": [("temperature_f", -60, 60), ("wind_speed_mph", 0, 100)],
    "thi": [("temperature_f", 40, 130), ("relative_humidity_pct", 0, 100)],
    "ap": [("elevation_m", -100, 4000), ("outdoor_temperature_c", -40, 50),
           ("indoor_temperature_c", 10, 30), ("wind_speed_kmh", 0, 100),
           ("station_pressure_mb", 600, 1050), ("relative_humidity", 0, 100)],
    "as": [("elevation_m", 0, 3000), ("surface_temperature_c", -30, 45),
           ("surface_dew_point_c", -40, 30), ("temperature_850_c", -40, 35),
           ("dew_point_850_c", -50, 25), ("temperature_700_c", -50, 20),
           ("dew_point_700_c", -60, 15), ("temperature_500_c", -60, 0),
           ("sea_level_pressure_mb", 950, 1050)],
}


def reading(r, lo, hi):
    kind = r.random()
    if kind < 0.6:
        return f"{r.uniform(lo, hi):.1f}"
    if kind < 0.9:
        span = 10 ** r.randint(0, 6)
        return f"{r.uniform(lo - span, hi + span):.6g}"
    value = struct.unpack("<f", struct.pack("<I", r.getrandbits(32)))[0]
    if value != value or value in (float("inf"), float("-inf")):
        return ""
    return f"{value:.9g}"


def main():
    calculator = sys.argv[1]
    rows = int(sys.argv[2])
    r = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 1)
    columns = COLUMNS[calculator]
    out = sys.stdout
    out.write(",".join(name for name, _, _ in columns) + "\n")
    for _ in range(rows):
        out.write(",".join(reading(r, lo, hi) for _, lo, hi in columns) + "\n")


if __name__ == "__main__":
    main()
