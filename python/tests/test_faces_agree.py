"""Every calculator through its Python function, tarnwick.batch, the batch
filter and the one-shot command line: the same digits, references and
status for every row, those with a problem and those that fault too."""

import csv
import io
import json
import math
import os
import subprocess

import numpy as np
import pytest

import tarnwick
from tarnwick import _calculate

try:
    import pandas as pd
except ImportError:
    pd = None

needs_binary = pytest.mark.skipif(
    "TARNWICK_BINARY" not in os.environ, reason="the program's path is not given"
)
needs_pandas = pytest.mark.skipif(pd is None, reason="pandas is not installed (python3-pandas)")

# Plausible readings by unit suffix, with a few beyond every range.
SPANS = {"f": (-40, 120), "c": (-40, 50), "k": (233, 323), "mph": (-5, 60), "kmh": (0, 90),
         "kt": (0, 50), "mb": (900, 1050), "in": (27, 31), "m": (0, 3000), "ft": (0, 9000),
         "pct": (-5, 105)}
# Readings at which calculations fault: absolute zero and below it, no
# pressure, a value whose conversion or square overflows a Real.
EXTREMES = {"f": [-459.67, -1000.0, 3e38], "c": [-273.15, -1000.0, 3e38], "k": [0.0, 3e38],
            "mph": [3e38], "kmh": [3e38], "kt": [3e38], "mb": [0.0, -1000.0, 3e38],
            "in": [0.0, 3e38], "m": [-1e6, 3e38], "ft": [-1e6, 3e38], "pct": [3e38, -3e38]}
FAULTS = ("Overflow in ", "Division by zero in ", "Illegal function call in ")


def random_frame(calculator, rows, seed):
    random = np.random.default_rng(seed)
    columns = {}
    for i in calculator.inputs:
        if i.alternative and i.name != calculator.inputs[-2].name:
            continue  # one of Air Properties' humidity readings
        suffix = i.units[random.integers(len(i.units))][0]
        low, high = SPANS[suffix]
        values = np.round(random.uniform(low, high, rows), 1)
        values[random.random(rows) < 0.05] = np.nan
        values[random.random(rows) < 0.02] = 1e39
        extreme = random.random(rows) < 0.04
        values[extreme] = random.choice(EXTREMES[suffix], extreme.sum())
        columns[f"{i.name}_{suffix}"] = values
    return columns


def shortest(number):
    """A float64 as the shortest text that reads back as it, fixed or
    scientific, whichever is shorter (fixed on a tie), as C++'s
    std::to_chars writes it: the text a status quotes for a number."""
    fixed = np.format_float_positional(number, unique=True, trim="-")
    scientific = np.format_float_scientific(number, unique=True, trim="-", exp_digits=2)
    return fixed if len(fixed) <= len(scientific) else scientific


def cell(value):
    if isinstance(value, str):
        return value
    return "" if math.isnan(value) else shortest(value)


def kind(status):
    return status.split(":")[0] if status else ""


def batch_filter(command, columns, rows):
    text = io.StringIO()
    writer = csv.writer(text, lineterminator="\n")
    writer.writerow(columns)
    for n in range(rows):
        writer.writerow([cell(v[n]) for v in columns.values()])
    done = subprocess.run([os.environ["TARNWICK_BINARY"], command, "--batch", "--row-errors-ok",
                           "--reference"],
                          input=text.getvalue(), capture_output=True, text=True, check=True)
    return list(csv.DictReader(io.StringIO(done.stdout)))


def same(got, written):
    """A result as a function gives it and as a face writes it: NaN for an
    empty cell or null, else the number."""
    if written in ("", None):
        return math.isnan(got)
    return got == float(written)


@needs_binary
@pytest.mark.parametrize("name", list(_calculate.CALCULATORS))
def test_the_function_and_the_batch_filter_agree(name):
    calculator = _calculate.CALCULATORS[name]
    rows = 300
    columns = random_frame(calculator, rows, seed=len(name) + 2)
    got = getattr(tarnwick, name)(**columns, reference=True)
    written = batch_filter(calculator.command, columns, rows)
    assert len(written) == rows
    for n, row in enumerate(written):
        assert got["status"][n] == row["status"], (n, row)
        for result in calculator.results + calculator.references:
            column = result + "_report" if result in columns else result
            if result == "supersaturated" and not row["status"]:
                assert bool(got[result][n]) == (row[column] == "yes")
            elif result == "supersaturated":
                assert row[column] == "" and math.isnan(got[result][n])
            else:
                assert same(got[result][n], row[column]), (result, n, row[column])
    # Rows of every kind among them: faults, readings out of range, and
    # rows without results that keep references.
    statuses = list(got["status"])
    assert any(s.startswith(FAULTS) for s in statuses)
    assert any(s.startswith("out of range: ") for s in statuses)
    assert any(s and any(not math.isnan(got[r][n]) for r in calculator.references)
               for n, s in enumerate(statuses))
    if pd is not None:
        frame = pd.DataFrame(columns)
        framed = tarnwick.batch(frame, calculator.alias, reference=True)
        for result in calculator.results + calculator.references:
            column = result + "_report" if result in frame.columns else result
            # supersaturated in pandas' boolean dtype, missing where the row has a problem.
            np.testing.assert_array_equal(framed[column].to_numpy(dtype=float, na_value=np.nan),
                                          got[result])
        assert list(framed["status"]) == statuses


def one_shot(calculator, readings):
    """The one-shot command's status and its JSON object (None for none)."""
    options = []
    for keyword, value in readings.items():
        if math.isnan(value):
            continue  # not given
        i, unit = _calculate._keyword_reading(calculator, keyword)
        options += [f"--{i.name.replace('_', '-')}", shortest(value) + i.units[unit - 1][1]]
    done = subprocess.run([os.environ["TARNWICK_BINARY"], calculator.command, *options,
                           "--format", "json", "--reference"], capture_output=True, text=True)
    return done.returncode, json.loads(done.stdout) if done.stdout else None


@needs_binary
@pytest.mark.parametrize("name", list(_calculate.CALCULATORS))
def test_the_function_and_the_one_shot_command_line_agree(name):
    calculator = _calculate.CALCULATORS[name]
    columns = random_frame(calculator, 300, seed=len(name) + 2)
    got = getattr(tarnwick, name)(**columns, reference=True)
    # Rows that fault, rows with other problems and rows with results, a
    # few of each.
    statuses = list(got["status"])
    faults = [n for n, s in enumerate(statuses) if s.startswith(FAULTS)][:6]
    others = [n for n, s in enumerate(statuses) if s and n not in faults][:4]
    fine = [n for n, s in enumerate(statuses) if not s][:4]
    assert faults and others and fine
    for n in faults + others + fine:
        status, written = one_shot(calculator, {k: v[n] for k, v in columns.items()})
        if n in others:
            # A value the one-shot command cannot take is a usage error.
            assert status == 2 and written is None, (n, statuses[n])
            continue
        assert status == (1 if n in faults else 0), (n, statuses[n])
        assert (written["status"] or "") == statuses[n]
        for result in calculator.results + calculator.references:
            if result == "supersaturated":
                flag = written["supersaturated"]
                assert math.isnan(got[result][n]) if flag is None else got[result][n] == flag
            else:
                assert same(got[result][n], written["results"][result]), (result, n)


@needs_pandas
def test_batch_on_dask_partitions_equals_the_whole_frame():
    distributed = pytest.importorskip("distributed", reason="python3-distributed is not installed")
    dd = pytest.importorskip("dask.dataframe")
    calculator = _calculate.CALCULATORS["relative_humidity"]
    frame = pd.DataFrame(random_frame(calculator, 2000, seed=3))
    whole = tarnwick.batch(frame, "rh")
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=False,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster):
        parts = dd.from_pandas(frame, npartitions=4)
        got = parts.map_partitions(tarnwick.batch, "rh", meta=whole.iloc[:0]).compute()
    pd.testing.assert_frame_equal(got, whole)


def test_the_readmes_python_examples_give_what_they_show():
    import doctest
    from pathlib import Path

    readme = (Path(__file__).parents[2] / "README.md").read_text()
    start = readme.index("## The Python module")
    text = readme[start:readme.index("## ", start + 3)]
    test = doctest.DocTestParser().get_doctest(text, {}, "README", "README.md", 0)
    runner = doctest.DocTestRunner()
    runner.run(test)
    assert runner.failures == 0 and runner.tries > 0


# Every name the command line takes for a unit, in a text given to a function.
AIR_TEXTS = {"elevation": "300m", "outdoor_temperature": "68F", "indoor_temperature": "70F",
             "wind_speed": "10mph", "station_pressure": "1000mb", "relative_humidity": "50%"}


@needs_binary
@pytest.mark.parametrize("name, text", [
    ("wind_speed", "24 km/h"), ("wind_speed", "24KMH"), ("wind_speed", "13 knots"),
    ("wind_speed", "13kn"), ("wind_speed", "13 Kt"), ("station_pressure", "29.92 inHg"),
    ("station_pressure", "29.92in"), ("station_pressure", "1013 hPa"),
    ("outdoor_temperature", "293.15K"), ("elevation", "900 FT"),
])
def test_a_text_takes_every_name_of_its_unit(name, text):
    readings = dict(AIR_TEXTS, **{name: text})
    got = tarnwick.air_properties(**readings)
    assert got.status == "", got.status
    options = [a for k, v in readings.items() for a in (f"--{k.replace('_', '-')}", v)]
    done = subprocess.run([os.environ["TARNWICK_BINARY"], "air-properties", *options,
                           "--format", "csv"], capture_output=True, text=True, check=True)
    row = next(csv.DictReader(io.StringIO(done.stdout)))
    for result in _calculate.CALCULATORS["air_properties"].results:
        if row[result]:
            assert getattr(got, result) == float(row[result]), (result, text)


# A frame of texts as a CSV file reads: station codes, missing-value codes,
# units in the cells, a column whose name carries none.
OBSERVATIONS = {"station": ["K1", "K2", "K3", "K4", "K5", "K6"],
                "tmpf": ["68", "-9999", "M", "NA", "20C", "abc"],
                "dwpf": ["50", "40", "30", "20", "10C", "10"]}


@needs_binary
@needs_pandas
@pytest.mark.parametrize("keywords, options", [
    (dict(map={"temperature": "tmpf", "dew_point": "dwpf"}, units={"temperature": "F", "dew_point": "F"}),
     ["--map", "temperature=tmpf,dew_point=dwpf", "--units", "temperature=F,dew_point=F"]),
    (dict(map={"temperature": "tmpf", "dew_point": "dwpf"}, units={"temperature": "F", "dew_point": "F"},
          na_values=["-9999", "M"], results={"relative_humidity_pct": "rh"}, status_column="problem"),
     ["--map", "temperature=tmpf,dew_point=dwpf", "--units", "temperature=F,dew_point=F",
      "--na-values", "-9999,M", "--results", "relative_humidity_pct=rh", "--status-column", "problem"]),
    (dict(map={"temperature": "tmpf", "dew_point": "dwpf"}, units={"temperature": "F", "dew_point": "F"},
          keep_default_na=False, reference=True),
     ["--map", "temperature=tmpf,dew_point=dwpf", "--units", "temperature=F,dew_point=F",
      "--no-default-na", "--reference"]),
])
def test_batch_takes_the_batch_filters_options(keywords, options):
    framed = tarnwick.batch(pd.DataFrame(OBSERVATIONS), "rh", **keywords)
    text = "station,tmpf,dwpf\n" + "".join(
        ",".join(row) + "\n" for row in zip(*OBSERVATIONS.values()))
    done = subprocess.run([os.environ["TARNWICK_BINARY"], "rh", "--batch", "--row-errors-ok", *options],
                          input=text, capture_output=True, text=True, check=True)
    written = list(csv.DictReader(io.StringIO(done.stdout)))
    assert list(framed.columns) == list(written[0].keys())
    for n, row in enumerate(written):
        for column, cell in row.items():
            got = framed[column].iloc[n]
            if column in OBSERVATIONS:
                assert got == cell, (column, n)
            elif isinstance(got, str):  # a status
                assert got == cell, (column, n)
            elif cell == "":
                assert math.isnan(got), (column, n)
            else:
                assert got == float(cell), (column, n)


@needs_pandas
@pytest.mark.parametrize("call, error, message", [
    (lambda f: tarnwick.batch(f, "dewpoint"), ValueError, "no calculator named 'dewpoint'"),
    (lambda f: tarnwick.batch(f.to_dict(), "rh"), TypeError, "frame is a pandas DataFrame, not dict"),
    (lambda f: tarnwick.batch(f, "rh", map={"temperature": "t"}), ValueError, "batch\\(\\): "),
    (lambda f: tarnwick.batch(f, "rh", map={"temperature": "tmpf", "dew_point": "dwpf"},
                              results=["humidity"]), ValueError, "batch\\(\\): .*humidity"),
])
def test_batch_refuses_a_wrong_call_before_calculating(call, error, message):
    with pytest.raises(error, match=message):
        call(pd.DataFrame(OBSERVATIONS))


# Cells that give no reading, each a problem of its own kind.
PROBLEM_CELLS = [float("nan"), "abc", 1e39, "20 furlongs"]


def problem_rows(columns):
    """Rows of fine readings where two of the columns have a problem each,
    every pair of columns and problems once."""
    fine = {name: f"{sum(SPANS[name.rsplit('_', 1)[1]]) / 2}" for name in columns}
    rows = []
    for a in columns:
        for b in columns:
            if a == b:
                continue
            for first in PROBLEM_CELLS:
                for second in PROBLEM_CELLS:
                    rows.append(dict(fine, **{a: first, b: second}))
    return rows


@needs_binary
@needs_pandas
@pytest.mark.parametrize("name", list(_calculate.CALCULATORS))
def test_batch_names_the_first_problem_in_the_order_of_the_columns(name):
    calculator = _calculate.CALCULATORS[name]
    # The columns in the reverse of the calculator's order of its readings.
    columns = [f"{i.name}_{i.units[0][0]}" for i in reversed(calculator.inputs)
               if not i.alternative or i.name == calculator.inputs[-2].name]
    rows = problem_rows(columns)
    frame = pd.DataFrame(rows, columns=columns)
    framed = tarnwick.batch(frame, calculator.alias)
    text = io.StringIO()
    writer = csv.writer(text, lineterminator="\n")
    writer.writerow(columns)
    writer.writerows([cell(row[c]) for c in columns] for row in rows)
    done = subprocess.run([os.environ["TARNWICK_BINARY"], calculator.command, "--batch",
                           "--row-errors-ok"],
                          input=text.getvalue(), capture_output=True, text=True, check=True)
    written = list(csv.DictReader(io.StringIO(done.stdout)))
    assert len(written) == len(rows)
    for n, row in enumerate(written):
        assert row["status"], (n, rows[n])
        assert framed["status"].iloc[n] == row["status"], (n, rows[n])


@needs_binary
@needs_pandas
def test_batch_refuses_numbers_without_a_unit_as_the_batch_filter_does():
    frame = pd.DataFrame({"tmpf": [68.0, 70.0], "dwpf": [50.0, 40.0]})
    with pytest.raises(ValueError) as raised:
        tarnwick.batch(frame, "rh", map={"temperature": "tmpf", "dew_point": "dwpf"})
    message = str(raised.value)
    assert message.startswith("batch(): the column 'tmpf' gives temperature without a unit")
    assert "units={'temperature': 'F'}" in message and "temperature_f" not in message
    # The batch filter's words for the same first row, but for the option's form.
    done = subprocess.run([os.environ["TARNWICK_BINARY"], "rh", "--batch", "--map",
                           "temperature=tmpf,dew_point=dwpf"],
                          input="tmpf,dwpf\n68.0,50.0\n70.0,40.0\n", capture_output=True,
                          text=True)
    assert done.returncode == 2
    said = done.stderr.strip().split(": ", 1)[1]
    assert message == "batch(): " + said.replace("--units temperature=F",
                                                 "units={'temperature': 'F'}")
    # A first row without the reading: the later numbers are each row's problem.
    frame = pd.DataFrame({"tmpf": [float("nan"), 68.0], "dwpf": [50.0, 40.0]})
    framed = tarnwick.batch(frame, "rh", map={"temperature": "tmpf", "dew_point": "dwpf"},
                            units={"dew_point": "F"})
    assert list(framed["status"]) == ["missing: temperature", 'no unit: temperature: "68"']
    # Texts without a unit in the first row likewise, and a frame without rows has none.
    with pytest.raises(ValueError, match="batch\\(\\): the column 'tmpf' .* cell \"68\" has none"):
        tarnwick.batch(pd.DataFrame({"tmpf": ["68"], "dwpf": ["50F"]}), "rh",
                       map={"temperature": "tmpf", "dew_point": "dwpf"})
    empty = tarnwick.batch(frame.iloc[:0], "rh", map={"temperature": "tmpf", "dew_point": "dwpf"})
    assert list(empty.columns) == ["tmpf", "dwpf", "relative_humidity_pct", "status"]


@needs_binary
@needs_pandas
def test_a_reading_too_large_once_converted_is_named_in_its_place():
    # A speed in knots overflows a Real once converted; a later reading is
    # missing or no number: the row's first problem is the first in its
    # columns.
    cases = [("windchill", {"wind_speed_kt": "3e38", "temperature_f": ""}),
             ("air_properties", {"wind_speed_kt": "3e38", "elevation_ft": "0",
                                 "outdoor_temperature_f": "abc", "indoor_temperature_f": "68",
                                 "station_pressure_in": "29.92", "relative_humidity": ""})]
    for name, row in cases:
        calculator = _calculate.CALCULATORS[name]
        done = subprocess.run([os.environ["TARNWICK_BINARY"], calculator.command, "--batch",
                               "--row-errors-ok"],
                              input=",".join(row) + "\n" + ",".join(row.values()) + "\n",
                              capture_output=True, text=True, check=True)
        said = next(csv.DictReader(io.StringIO(done.stdout)))["status"]
        assert said.startswith("out of range: "), said
        framed = tarnwick.batch(pd.DataFrame([row]), calculator.alias)
        assert framed["status"].iloc[0] == said
        numbers = {k: float(v) if v not in ("", "abc") else math.nan for k, v in row.items()}
        got = getattr(tarnwick, name)(**numbers)
        assert got.status == said.replace('"3e38"', '"3e+38"')
