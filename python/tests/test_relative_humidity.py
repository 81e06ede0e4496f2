"""tarnwick.relative_humidity: values, shapes, missing markers, problems,
pandas, threads and the errors of a wrong call."""

import csv
import inspect
import io
import math
import os
import re
import subprocess
from pathlib import Path

import numpy as np
import pytest

import tarnwick

try:
    import pandas as pd
except ImportError:  # the pandas tests skip
    pd = None

needs_pandas = pytest.mark.skipif(pd is None, reason="pandas is not installed (python3-pandas)")

rh = tarnwick.relative_humidity


# The Relative Humidity calculator's worked examples, by hand from the formula.
@pytest.mark.parametrize(
    "readings, expected",
    [
        (dict(temperature_f=68, dew_point_f=50), 51.90),
        (dict(temperature_c=20, dew_point_c=10), 51.90),
        (dict(temperature_f=32, dew_point_f=14), 47.35),
        (dict(temperature_c=30, dew_point_c=5), 19.78),
        (dict(temperature_c=20, dew_point_c=20), 100.00),
        (dict(temperature_c=20, dew_point_c=25), 136.97),
        (dict(temperature_c=-40, dew_point_c=0), 2898.45),  # wider than the field
        (dict(temperature_c=100, dew_point_c=20), -0.30),
        (dict(temperature_f=68, dew_point_c=10), 51.90),  # each reading on its own scale
        (dict(temperature="68F", dew_point=" 10 c"), 51.90),
    ],
)
def test_the_reports_digits(readings, expected):
    result = rh(**readings)
    assert result.relative_humidity_pct == expected
    assert result.status == ""
    assert isinstance(result.relative_humidity_pct, float)
    assert isinstance(result, tarnwick.RelativeHumidityResult)


def test_stored_values_are_the_float32_the_report_rounds():
    stored = rh(temperature_c=[20, -40, 100], dew_point_c=[10, 0, 20], digits="stored")
    values = stored["relative_humidity_pct"]
    assert values.dtype == np.float32
    assert values[0] != np.float32(51.9) and abs(values[0] - 51.90492) < 1e-4
    report = rh(temperature_c=[20, -40, 100], dew_point_c=[10, 0, 20])["relative_humidity_pct"]
    # The report's digits are the stored value rounded half away from zero.
    assert [math.copysign(math.floor(abs(float(v)) * 100 + 0.5) / 100, v) for v in values] == list(
        report
    )
    assert isinstance(rh(temperature_c=20, dew_point_c=10, digits="stored")[0], np.float32)


def test_a_number_is_the_nearest_float():
    # 0.1 and 0.1 + 2^-60 have the same nearest float, as do an int and its float.
    a = rh(temperature_c=20.1, dew_point_c=[10, 10.0 + 2**-40, np.float32(10)], digits="stored")
    assert len(set(a["relative_humidity_pct"].tolist())) == 1
    ints = rh(temperature_f=np.array([68, 32], dtype=np.int16), dew_point_f=np.uint8(50))
    floats = rh(temperature_f=[68.0, 32.0], dew_point_f=50.0)
    assert list(ints["relative_humidity_pct"]) == list(floats["relative_humidity_pct"])


def test_every_array_layout():
    t = np.arange(40.0, 100.0, 0.5)
    d = t - 10
    plain = rh(temperature_f=t, dew_point_f=d)["relative_humidity_pct"]
    strided = rh(temperature_f=np.repeat(t, 2)[::2], dew_point_f=d)["relative_humidity_pct"]
    swapped = rh(temperature_f=t.astype(">f8"), dew_point_f=d.astype(np.float32))
    half = rh(temperature_f=t.astype(np.float16), dew_point_f=d.astype(np.float16))
    assert list(strided) == list(plain)
    assert list(swapped["relative_humidity_pct"]) == list(plain)
    assert list(half["relative_humidity_pct"]) == list(plain)  # these halves are exact


def test_broadcasting_as_numpy():
    t = np.array([[68.0], [70.0], [90.0]])
    d = [50.0, 60.0]
    out = rh(temperature_f=t, dew_point_f=d)
    assert out["relative_humidity_pct"].shape == (3, 2)
    assert out["status"].shape == (3, 2)
    for i in range(3):
        for j in range(2):
            one = rh(temperature_f=t[i, 0], dew_point_f=d[j]).relative_humidity_pct
            assert out["relative_humidity_pct"][i, j] == one
    scalar_and_list = rh(temperature_f=68, dew_point_f=[50, 68])
    assert list(scalar_and_list["relative_humidity_pct"]) == [51.9, 100.0]
    assert rh(temperature_f=[], dew_point_f=50)["relative_humidity_pct"].shape == (0,)
    zero_d = rh(temperature_f=np.array(68.0), dew_point_f=np.array(50.0))
    assert zero_d.relative_humidity_pct == 51.9


def test_missing_values_give_nan_and_say_which_reading():
    out = rh(
        temperature="68F",
        dew_point=["50F", None, float("nan"), np.nan, "", "  ", "10C"],
    )
    values = out["relative_humidity_pct"]
    assert values[0] == 51.9 and values[6] == 51.9
    assert all(math.isnan(v) for v in values[1:6])
    assert list(out["status"]) == [""] + ["missing: dew_point"] * 5 + [""]
    # The first missing reading in the calculator's order is named.
    both = rh(temperature_c=[np.nan, 20], dew_point_c=[np.nan, np.nan])
    assert list(both["status"]) == ["missing: temperature", "missing: dew_point"]


@needs_pandas
def test_pandas_missing_markers():
    t = pd.Series([68, None, 70], dtype="Float64")
    d = pd.Series([50, 50, pd.NA], dtype="Int64")
    out = rh(temperature_f=t, dew_point_f=d)
    assert list(out["status"]) == ["", "missing: temperature", "missing: dew_point"]
    objects = rh(temperature="68F", dew_point=pd.Series(["50F", pd.NA, None], dtype=object))
    assert list(objects["status"]) == ["", "missing: dew_point", "missing: dew_point"]
    strings = rh(temperature_f=68, dew_point=pd.Series(["50F", None], dtype="string"))
    assert list(strings["status"]) == ["", "missing: dew_point"]


def test_problems_worded_as_the_batch_filter_words_them():
    out = rh(
        temperature_c=[-273.15, -300, 20, 20, 20, 20, 20],
        dew_point=["0C", "0C", "abc", "1e39 C", "50R", "10", 1e39],
    )
    assert list(out["status"]) == [
        "Division by zero in saturation vapour pressure",
        "Overflow in saturation vapour pressure",
        'not a number: dew_point: "abc"',
        'out of range: dew_point: "1e39 C"',
        'unknown unit: dew_point: "50R"',
        'no unit: dew_point: "10"',
        'out of range: dew_point: "1e+39"',  # as the batch filter finds it before the unit
    ]
    assert all(math.isnan(v) for v in out["relative_humidity_pct"])
    numbers = rh(temperature_f=[1e39, -math.inf, 68], dew_point_f=50)
    assert list(numbers["status"]) == [
        'out of range: temperature: "1e+39"',
        'out of range: temperature: "-inf"',
        "",
    ]


def test_errors_raise_at_the_first_problem():
    with pytest.raises(tarnwick.ArithmeticFault, match="^Overflow in saturation vapour pressure$"):
        rh(temperature_c=[20, -300, -273.15], dew_point_c=0, errors="raise")
    with pytest.raises(ValueError, match="^missing: dew_point$"):
        rh(temperature_c=[20, 20, -300], dew_point_c=[10, None, 0], errors="raise")
    with pytest.raises(ValueError, match='^not a number: temperature: "x"$'):
        rh(temperature="x", dew_point_f=50, errors="raise")
    assert issubclass(tarnwick.ArithmeticFault, ArithmeticError)
    assert rh(temperature_f=68, dew_point_f=50, errors="raise").relative_humidity_pct == 51.9


@needs_pandas
def test_a_series_gives_a_frame_with_its_index():
    index = pd.Index(["KBOS", "KORD", "KDEN"], name="station")
    t = pd.Series([68, 32, -40], index=index)
    d = pd.Series([50, 14, None], index=index)
    frame = rh(temperature_f=t, dew_point_f=d)
    assert isinstance(frame, pd.DataFrame)
    assert frame.index.equals(index) and frame.index.name == "station"
    assert list(frame.columns) == ["relative_humidity_pct", "status"]
    assert frame.loc["KORD", "relative_humidity_pct"] == 47.35
    assert frame.loc["KDEN", "status"] == "missing: dew_point"
    # With an array of its length or a scalar beside it.
    mixed = rh(temperature_f=t, dew_point_f=np.array([50, 14, 0]))
    assert mixed.index.equals(index)
    # Another index is refused rather than aligned.
    with pytest.raises(ValueError, match="different indexes"):
        rh(temperature_f=t, dew_point_f=d.reset_index(drop=True))
    with pytest.raises(ValueError, match="do not match"):
        rh(temperature_f=t, dew_point_f=np.array([[50.0], [14.0]]))


def test_threads_give_the_same_results():
    random = np.random.default_rng(3)
    n = 200_000
    t = random.uniform(-40, 130, n).round(1)
    d = t - random.uniform(-5, 60, n).round(1)
    t[::997] = np.nan
    d[::1009] = -459.67  # absolute zero: a fault
    t[::4001] = 1e39
    one = rh(temperature_f=t, dew_point_f=d)
    for threads in (0, 2, 7):
        many = rh(temperature_f=t, dew_point_f=d, threads=threads)
        np.testing.assert_array_equal(many["relative_humidity_pct"], one["relative_humidity_pct"])
        assert (many["status"] == one["status"]).all()
    assert set(one["status"]) == {
        "",
        "missing: temperature",
        'out of range: temperature: "1e+39"',
        "Division by zero in saturation vapour pressure",
    }


@pytest.mark.parametrize(
    "call, error, message",
    [
        (dict(temp_f=68, dew_point_f=50), TypeError, "unexpected keyword argument 'temp_f'.*temperature_f"),
        (dict(temperature_f=68, temperature_c=20, dew_point_f=50), TypeError, "temperature is given twice"),
        (dict(temperature_r=290, dew_point_f=50), TypeError, "'r' in temperature_r is no unit.*temperature_f"),
        (dict(temperature_f=68), TypeError, "needs dew_point: give dew_point_f or dew_point_c"),
        (dict(temperature=68, dew_point_f=50), ValueError, "temperature has numbers without a unit.*temperature_f"),
        (dict(temperature_f=[True, False], dew_point_f=50), TypeError, "bool is no reading"),
        (dict(temperature_f=np.array([1 + 2j]), dew_point_f=50), TypeError, "complex128 is no reading"),
        (dict(temperature_f=np.array(["2024-01-01"], dtype="datetime64[D]"), dew_point_f=50), TypeError, "datetime64"),
        (dict(temperature_f=[68, {}], dew_point_f=50), TypeError, "dict {} is no reading"),
        (dict(temperature_f=[68, 70], dew_point_f=[50, 60, 70]), ValueError, r"temperature_f \(2,\), dew_point_f \(3,\)"),
        (dict(temperature_f=68, dew_point_f=50, digits="exact"), ValueError, "digits is 'report' or 'stored'"),
        (dict(temperature_f=68, dew_point_f=50, errors="ignore"), ValueError, "errors is 'status' or 'raise'"),
        (dict(temperature_f=68, dew_point_f=50, threads=-1), ValueError, "threads is 0"),
        (dict(temperature_f=68, dew_point_f=50, threads=1.5), TypeError, ""),
    ],
)
def test_a_wrong_call_says_the_right_form(call, error, message):
    with pytest.raises(error, match=message):
        rh(**call)


@needs_pandas
def test_a_frame_is_no_reading():
    frame = pd.DataFrame({"temperature_f": [68], "dew_point_f": [50]})
    with pytest.raises(TypeError, match=r"frame\['temperature_f'\]"):
        rh(temperature_f=frame, dew_point_f=50)


def test_version_docstring_and_stub():
    source = Path(__file__).resolve().parents[2]
    version = re.search(r"project\(tarnwick VERSION ([0-9.]+)", (source / "CMakeLists.txt").read_text())
    assert tarnwick.__version__ == version.group(1)
    doc = tarnwick.relative_humidity.__doc__
    for word in ("temperature_f", "dew_point_c", "relative_humidity_pct", "status", ">>>", "threads"):
        assert word in doc
    stub = Path(tarnwick.__file__).with_name("__init__.pyi").read_text()
    assert "def relative_humidity(" in stub
    # batch() as its stub declares it: every keyword, in order.
    declared = re.search(r"def batch\((.*?)\) -> ", stub, re.S).group(1)
    keywords = re.findall(r"^\s+(\w+):", declared, re.M)
    assert keywords == list(inspect.signature(tarnwick.batch).parameters)


# The batch filter's cells for the same readings: the same digits, the same
# problems (its quoting aside).
@pytest.mark.skipif("TARNWICK_BINARY" not in os.environ, reason="the program's path is not given")
def test_the_batch_filters_cells():
    random = np.random.default_rng(5)
    n = 3000
    t = random.uniform(-80, 230, n)
    d = t - random.uniform(-20, 150, n)
    t[:4] = [-459.67, -600.0, 68.0, -273.15]
    places = random.integers(0, 4, n)
    places[:4] = 2
    scales = ["F", "C"]
    t_text = [f"{v:.{k}f}{scales[i % 2]}" for i, (v, k) in enumerate(zip(t, places))]
    d_text = [f"{v:.2f}{scales[i % 3 % 2]}" for i, v in enumerate(d)]
    csv_in = "temperature,dew_point\n" + "".join(f"{a},{b}\n" for a, b in zip(t_text, d_text))
    run = subprocess.run(
        [os.environ["TARNWICK_BINARY"], "rh", "--batch", "--row-errors-ok"],
        input=csv_in, capture_output=True, text=True, check=True,
    )
    rows = list(csv.DictReader(io.StringIO(run.stdout)))
    ours = rh(temperature=t_text, dew_point=d_text)
    assert len(rows) == n
    for row, value, status in zip(rows, ours["relative_humidity_pct"], ours["status"]):
        if row["status"]:
            assert math.isnan(value)
            assert status == row["status"]
        else:
            assert status == ""
            assert value == float(row["relative_humidity_pct"])
    assert any(row["status"] for row in rows)  # faults among them


def test_the_docstrings_examples():
    import doctest

    runner = doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)
    for test in doctest.DocTestFinder().find(tarnwick.relative_humidity, globs={"tarnwick": tarnwick}):
        runner.run(test)
    assert runner.summarize(verbose=False).failed == 0
