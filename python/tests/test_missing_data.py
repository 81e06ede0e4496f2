"""Missing data as numpy and pandas mark it: masked arrays' masks, NaN, None,
pd.NA, and na_values= as tarnwick.batch and the batch filter take it; each
such row missing, never calculated from the number under it."""

import math

import numpy as np
import pytest

import tarnwick

try:
    import pandas as pd
except ImportError:  # the pandas cases skip
    pd = None

needs_pandas = pytest.mark.skipif(pd is None, reason="pandas is not installed (python3-pandas)")

rh = tarnwick.relative_humidity
MISSING_T = "missing: temperature"


def statuses(temperature, **keywords):
    keywords.setdefault("dew_point_f", 50)
    return list(rh(**keywords, **temperature)["status"])


@pytest.mark.parametrize("temperature, keywords, expected", [
    # The number under a mask is never read: a masked 70 is missing.
    (dict(temperature_f=np.ma.masked_array([70.0, 68.0], mask=[True, False])), {},
     [MISSING_T, ""]),
    (dict(temperature_f=np.ma.masked_array(np.array([70, 68], dtype=np.int16), mask=[0, 1])), {},
     ["", MISSING_T]),
    (dict(temperature_f=np.ma.masked_invalid([np.inf, 68.0])), {}, [MISSING_T, ""]),
    (dict(temperature_f=np.ma.masked_array([70.0, 68.0])), {}, ["", ""]),  # no mask at all
    (dict(temperature=np.ma.masked_array(np.array(["abc", "68F"], dtype=object), mask=[1, 0])),
     {}, [MISSING_T, ""]),
    # A code matches a number written otherwise, as a cell's does.
    (dict(temperature_f=[-9999, 68, -9999.0, np.float32(-9999), -9999.5]),
     dict(na_values=[-9999]), [MISSING_T, "", MISSING_T, MISSING_T, ""]),
    (dict(temperature_f=np.array([-9999, 68], dtype=np.int32)), dict(na_values="-9999.0"),
     [MISSING_T, ""]),
    (dict(temperature_f=[999.9, 68.0, 999.9000001]), dict(na_values=["999.9", "M"]),
     [MISSING_T, "", ""]),  # the same Real as a code, but another number
    (dict(temperature_f=[1e39, 68.0]), dict(na_values=["1e39"]), [MISSING_T, ""]),
    (dict(temperature=["-9999", "M", "68F", -9999.0, "-9999F", None]), dict(na_values=["-9999", "M"]),
     [MISSING_T, MISSING_T, "", MISSING_T, "", MISSING_T]),  # "-9999F" is a reading
    (dict(temperature_f=[np.nan, None, 68]), {}, [MISSING_T, MISSING_T, ""]),
])
def test_missing_rows(temperature, keywords, expected):
    assert statuses(temperature, **keywords) == expected


def test_missing_rows_have_no_results_and_masks_broadcast():
    t = np.ma.masked_array([[68.0], [70.0]], mask=[[False], [True]])
    out = rh(temperature_f=t, dew_point_f=np.ma.masked_array([50.0, 40.0], mask=[True, False]))
    assert out["status"].tolist() == [["missing: dew_point", ""], [MISSING_T, MISSING_T]]
    assert math.isnan(out["relative_humidity_pct"][0, 0]) and out["relative_humidity_pct"][0, 1] > 0
    assert rh(temperature_f=-9999, dew_point_f=50, na_values=["-9999"]).status == MISSING_T


@needs_pandas
def test_pandas_markers_and_na_values_in_series():
    t = pd.Series([68.0, -9999.0, None], index=["a", "b", "c"])
    d = pd.Series([50, pd.NA, 40], index=["a", "b", "c"], dtype="Int64")
    frame = rh(temperature_f=t, dew_point_f=d, na_values=[-9999])
    assert list(frame["status"]) == ["", MISSING_T, MISSING_T]
    objects = rh(temperature=pd.Series(["68F", pd.NA, "-9999"]), dew_point_f=50, na_values="-9999")
    assert list(objects["status"]) == ["", MISSING_T, MISSING_T]


def test_the_same_rows_through_threads_and_blocks():
    random = np.random.default_rng(8)
    n = 50_000
    t = random.uniform(-20, 110, n).round(1)
    t[random.random(n) < 0.1] = -9999
    mask = random.random(n) < 0.05
    given = np.ma.masked_array(t, mask=mask)
    out = rh(temperature_f=given, dew_point_f=t - 10, na_values=[-9999], threads=3)
    expected = np.where(mask | (t == -9999), MISSING_T, "")
    assert (np.asarray(out["status"]) == expected).all()
    plain = rh(temperature_f=np.where(expected == "", t, np.nan), dew_point_f=t - 10)
    np.testing.assert_array_equal(out["relative_humidity_pct"], plain["relative_humidity_pct"])


def test_na_values_is_checked_as_batch_checks_it():
    with pytest.raises(TypeError, match=r"^relative_humidity\(\): na_values is a text or a list"):
        rh(temperature_f=68, dew_point_f=50, na_values={"temperature": "-9999"})
