#!/usr/bin/env python3
"""The pandas + numpy filter the batch face is measured against: the Relative
Humidity formula vectorised in float64.

  pandas_rh.py IN.csv OUT.csv
"""
import sys

import numpy as np
import pandas as pd


def mixing_ratio(fahrenheit):
    kelvin = (fahrenheit - 32) * 5 / 9 + 273.15
    e = np.exp(21.4 - 5351 / kelvin)
    return 622 * e / (1013.25 - e)


df = pd.read_csv(sys.argv[1])
df["relative_humidity_pct"] = 100 * mixing_ratio(df["dew_point_f"]) / mixing_ratio(df["temperature_f"])
df.to_csv(sys.argv[2], index=False, float_format="%.2f")
