#!/usr/bin/env python3
"""Observation files for the batch filter's measures, the same for a seed.

  bench/make_observations.py rh --rows 1000000 [--seed 12] > obs.csv
  bench/make_observations.py ap --rows 100000 > air.csv
  bench/make_observations.py as --rows 100000 > soundings.csv
  bench/make_observations.py wc --rows 1000000 > winds.csv
  bench/make_observations.py thi --rows 1000000 > summer.csv
  bench/make_observations.py rh --bytes 1000000000 > big.csv   (about 1 GB)

rh: temperature_f,dew_point_f; the temperature uniform in [-20, 110) F, the
dew point the temperature less [0, 40) F, each with one decimal.
ap: station observations at elevations of 0 to 3000 m, half with a relative
humidity and half with a wet bulb.
as: soundings with surface, 850, 700 and 500 mb readings in C.
wc: temperature_f,wind_speed_mph; the temperature uniform in [-40, 50) F,
the wind in [0, 60) mph, each with one decimal.
thi: temperature_f,relative_humidity; the temperature uniform in [50, 110)
F with one decimal, the humidity a whole percent in [5, 100].
"""
import argparse
import random
import sys


def rh_rows(r):
    while True:
        t = r.uniform(-20.0, 110.0)
        d = t - r.uniform(0.0, 40.0)
        yield f"{t:.1f},{d:.1f}\n"


def ap_rows(r):
    while True:
        t = r.uniform(-30.0, 45.0)
        cells = [f"{r.uniform(0, 3000):.0f}", f"{t:.1f}", f"{r.uniform(15, 25):.1f}",
                 f"{r.uniform(0, 40):.1f}", f"{r.uniform(950, 1040):.1f}"]
        if r.random() < 0.5:
            cells += [f"{r.uniform(10, 100):.0f}", ""]
        else:
            # A wet bulb a little below the air, less so in the cold, where a
            # depression of a few degrees leaves no vapor at all.
            cells += ["", f"{t - r.uniform(0, max(0.2, min(8.0, (t + 20) / 5))):.1f}"]
        yield ",".join(cells) + "\n"


def as_rows(r):
    while True:
        t = r.uniform(10.0, 35.0)
        t850 = t - r.uniform(8, 16)
        t700 = t850 - r.uniform(6, 12)
        cells = [f"{r.uniform(0, 1500):.0f}", f"{t:.1f}", f"{t - r.uniform(0, 15):.1f}",
                 f"{t850:.1f}", f"{t850 - r.uniform(0, 10):.1f}", f"{t700:.1f}",
                 f"{t700 - r.uniform(0, 15):.1f}", f"{t700 - r.uniform(14, 22):.1f}",
                 f"{r.uniform(995, 1030):.1f}"]
        yield ",".join(cells) + "\n"


def wc_rows(r):
    while True:
        yield f"{r.uniform(-40.0, 50.0):.1f},{r.uniform(0.0, 60.0):.1f}\n"


def thi_rows(r):
    while True:
        yield f"{r.uniform(50.0, 110.0):.1f},{r.randint(5, 100)}\n"


HEADERS = {
    "rh": "temperature_f,dew_point_f\n",
    "ap": "elevation_m,outdoor_temperature_c,indoor_temperature_c,wind_speed_kmh,"
          "station_pressure_mb,relative_humidity,wet_bulb_c\n",
    "as": "elevation_m,surface_temperature_c,surface_dew_point_c,temperature_850_c,"
          "dew_point_850_c,temperature_700_c,dew_point_700_c,temperature_500_c,"
          "sea_level_pressure_mb\n",
    "wc": "temperature_f,wind_speed_mph\n",
    "thi": "temperature_f,relative_humidity\n",
}
ROWS = {"rh": rh_rows, "ap": ap_rows, "as": as_rows, "wc": wc_rows, "thi": thi_rows}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("calculator", choices=sorted(ROWS))
    parser.add_argument("--rows", type=int, default=1000000)
    parser.add_argument("--bytes", type=int, default=0, help="write rows until this size instead")
    parser.add_argument("--seed", type=int, default=12)
    args = parser.parse_args()
    r = random.Random(args.seed)
    out = sys.stdout
    out.write(HEADERS[args.calculator])
    rows = ROWS[args.calculator](r)
    chunk = []
    written = 0
    n = 0
    while (written < args.bytes) if args.bytes else (n < args.rows):
        line = next(rows)
        chunk.append(line)
        written += len(line)
        n += 1
        if len(chunk) == 10000:
            out.write("".join(chunk))
            chunk.clear()
    out.write("".join(chunk))


if __name__ == "__main__":
    main()
