"""Results that are cheap to hold and errors that say where: statuses as
codes into their texts, supersaturated as a truth value, a frame's columns
in pandas' own dtypes, Series aligned on their labels, and the row and
column of errors="raise"."""

import pickle

import numpy as np
import pytest

import tarnwick

try:
    import pandas as pd
except ImportError:  # the pandas tests skip
    pd = None

needs_pandas = pytest.mark.skipif(pd is None, reason="pandas is not installed (python3-pandas)")

AIR = dict(elevation_m=0, outdoor_temperature_f=68, indoor_temperature_f=70, wind_speed_mph=10,
           station_pressure_in=29.92)


def test_statuses_are_a_code_a_row():
    n = 1_000_000
    t = np.full(n, 68.0)
    t[[5, 7, n - 1]] = [np.nan, -600.0, np.nan]
    status = tarnwick.relative_humidity(temperature_f=t, dew_point_f=50)["status"]
    assert isinstance(status, tarnwick.StatusArray)
    assert status.codes.dtype == np.int8 and status.codes.nbytes == n
    assert status.texts.tolist() == ["", "missing: temperature",
                                     "Overflow in saturation vapour pressure"]
    assert (status.codes[[5, 7, n - 1]] == [1, 2, 1]).all() and status.ok.sum() == n - 3
    # It reads as an array of texts.
    assert status[7] == "Overflow in saturation vapour pressure" and status[0] == ""
    assert status[4:9].tolist() == ["", "missing: temperature", "",
                                    "Overflow in saturation vapour pressure", ""]
    assert np.flatnonzero(status != "").tolist() == [5, 7, n - 1]
    assert (status == "no such text").sum() == 0
    assert np.asarray(status).dtype == object and len(status) == n
    again = pickle.loads(pickle.dumps(status[:10]))
    assert (again == status[:10]).all()


def test_many_distinct_statuses_widen_the_codes():
    speeds = -np.arange(1, 301, dtype=float)  # each out of range, each quoted
    status = tarnwick.windchill(temperature_f=20, wind_speed_mph=speeds)["status"]
    assert status.codes.dtype == np.int16 and len(status.texts) == 301
    assert status[299] == 'out of range: wind_speed: "-300"'


def test_supersaturated_is_a_truth_value():
    humid = tarnwick.air_properties(**AIR, relative_humidity=120)
    dry = tarnwick.air_properties(**AIR, relative_humidity=50)
    broken = tarnwick.air_properties(**AIR, relative_humidity=None)
    assert humid.supersaturated is True and dry.supersaturated is False
    assert broken.supersaturated is None and broken.status == (
        "neither of relative_humidity and wet_bulb given")
    # Arrays keep 1.0, 0.0 and NaN, as the other results mark a missing one.
    many = tarnwick.air_properties(**AIR, relative_humidity=[120, 50, np.nan])
    np.testing.assert_array_equal(many["supersaturated"], [1.0, 0.0, np.nan])


@needs_pandas
def test_a_frames_columns_in_pandas_dtypes():
    index = pd.Index(["a", "b", "c"], name="station")
    frame = tarnwick.air_properties(**AIR, relative_humidity=pd.Series([120, 50, None], index=index))
    assert frame["supersaturated"].dtype == "boolean"
    assert frame["supersaturated"].tolist() == [True, False, pd.NA]
    assert frame["status"].dtype == "category"
    assert list(frame["status"].cat.categories) == ["", "neither of relative_humidity and wet_bulb given"]
    assert frame.loc["c", "status"] == "neither of relative_humidity and wet_bulb given"
    batched = tarnwick.batch(pd.DataFrame({"temperature_f": [68, None], "dew_point_f": [50, 50]}),
                             "rh")
    assert batched["status"].dtype == "category" and list(batched["status"]) == [
        "", "missing: temperature"]


@needs_pandas
def test_series_align_on_their_labels():
    t = pd.Series([68.0, 32.0, -40.0], index=["KBOS", "KORD", "KDEN"])
    d = pd.Series([14.0, 50.0, None], index=["KORD", "KBOS", "KDEN"])
    frame = tarnwick.relative_humidity(temperature_f=t, dew_point_f=d)
    assert list(frame.index) == sorted(t.index)  # as t + d orders them
    assert frame.loc["KBOS", "relative_humidity_pct"] == 51.9
    assert frame.loc["KORD", "relative_humidity_pct"] == 47.35
    assert frame.loc["KDEN", "status"] == "missing: dew_point"


@needs_pandas
@pytest.mark.parametrize("d_index, message", [
    (["KBOS", "KORD"], r"different indexes: 1 of temperature_f's labels are not in dew_point_f's \('KDEN'\)"),
    (["KBOS", "KORD", "KDEN", "KSFO"], r"1 of dew_point_f's are not in temperature_f's \('KSFO'\)"),
    (["KBOS", "KBOS", "KORD"], "has labels more than once"),
])
def test_series_with_other_labels_are_refused_saying_which(d_index, message):
    t = pd.Series([68.0, 32.0, -40.0], index=["KBOS", "KORD", "KDEN"])
    d = pd.Series(np.arange(len(d_index), dtype=float), index=d_index)
    with pytest.raises(ValueError, match=message):
        tarnwick.relative_humidity(temperature_f=t, dew_point_f=d)


def raised(call):
    with pytest.raises((ValueError, ArithmeticError)) as caught:
        call()
    return caught.value


@pytest.mark.parametrize("call, kind, row, column", [
    (lambda: tarnwick.windchill(temperature_f=[20, 20, 20], wind_speed_mph=[15, -1, -2],
                                errors="raise"), tarnwick.RowError, 1, "wind_speed_mph"),
    (lambda: tarnwick.relative_humidity(temperature_c=[[20, 20], [-300, 20]], dew_point_c=0,
                                        errors="raise"), tarnwick.ArithmeticFault, (1, 0), None),
    (lambda: tarnwick.relative_humidity(temperature="x", dew_point_f=50, errors="raise"),
     tarnwick.RowError, None, "temperature"),
    (lambda: tarnwick.air_properties(**AIR, relative_humidity=[50, 50], wet_bulb_c=[np.nan, 10],
                                     errors="raise"), tarnwick.RowError, 1, None),
])
def test_errors_raise_names_the_row_and_the_column(call, kind, row, column):
    error = raised(call)
    assert type(error) is kind
    assert (error.row, error.column) == (row, column)
    assert error.status == str(error)  # the message is the row's status
    where = [w for w in (row is not None and f"row {row}", column and f"column {column}") if w]
    assert error.__notes__ == (["at " + ", ".join(where)] if where else [])


@needs_pandas
def test_errors_raise_names_a_frames_label():
    index = pd.Index(["KBOS", "KORD"], name="station")
    error = raised(lambda: tarnwick.relative_humidity(
        temperature_f=pd.Series([68, 70], index=index), dew_point_f=pd.Series([50, None], index=index),
        errors="raise"))
    assert (error.row, error.column, error.__notes__) == ("KORD", "dew_point_f",
                                                          ["at row 'KORD', column dew_point_f"])
    frame = pd.DataFrame({"tmpf": [68, 70, 1e39], "dwpf": [50, 40, 30]}, index=[10, 20, 30])
    error = raised(lambda: tarnwick.batch(frame, "rh", map={"temperature": "tmpf", "dew_point": "dwpf"},
                                          units={"temperature": "F", "dew_point": "F"}, errors="raise"))
    assert (error.row, error.column, str(error)) == (30, "tmpf", 'out of range: temperature: "1e+39"')
