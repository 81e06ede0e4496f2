"""Hostile arguments to every function: each refused with the module's own
message (the function, the keyword, the form it takes) and the right type
of error, never the compiled part's signature; a bad text among the
readings is its row's problem, as a bad cell is in the batch filter."""

import decimal
import io
import os
import subprocess

import numpy as np
import pytest

import tarnwick

try:
    import pandas as pd
except ImportError:  # the batch tests skip
    pd = None

needs_pandas = pytest.mark.skipif(pd is None, reason="pandas is not installed (python3-pandas)")

RH = dict(temperature_f=68, dew_point_f=50)


class Unshowable:
    """An object whose str() and repr() fail."""

    def __str__(self):
        raise RuntimeError("no str")

    __repr__ = __str__


class Unmeasurable(list):
    """A list whose length and items fail."""

    def __len__(self):
        raise RuntimeError("no len")

    def __iter__(self):
        raise RuntimeError("no iter")

    def __getitem__(self, n):
        raise RuntimeError("no item")


class BadIndex:
    def __index__(self):
        raise RuntimeError("no index")


class Number(float):
    """A number whose repr() fails."""

    def __repr__(self):
        raise RuntimeError("no repr")


class Text(str):
    """A text whose str() fails: its characters are still a text."""

    def __str__(self):
        raise RuntimeError("no str")


# Every calculator with readings that give results.
CALLS = [(getattr(tarnwick, name), readings) for name, readings in tarnwick._EXAMPLES.items()]


@pytest.mark.parametrize("function, readings", CALLS, ids=[f.__name__ for f, _ in CALLS])
@pytest.mark.parametrize("keywords, error, fragment", [
    (dict(threads=2**70), ValueError, "threads is 0 (every processor) to 256, not 1180591620717411303424"),
    (dict(threads=2**33), ValueError, "threads is 0 (every processor) to 256"),
    (dict(threads=257), ValueError, "threads is 0 (every processor) to 256, not 257"),
    (dict(threads=1.5), TypeError, "threads is a number of threads, 0 (every processor) to 256, not 1.5"),
    (dict(threads=None), TypeError, "threads is a number of threads"),
    (dict(threads="2"), TypeError, "threads is a number of threads"),
    (dict(threads=np.array([2])), TypeError, "threads is a number of threads"),
    (dict(threads=BadIndex()), TypeError, "threads is a number of threads"),
    (dict(digits=None), TypeError, "digits is 'report' or 'stored', not None"),
    (dict(digits=np.array(["report", "stored"])), TypeError, "digits is 'report' or 'stored'"),
    (dict(errors=Unshowable()), TypeError, "errors is 'status' or 'raise', not <Unshowable object>"),
    (dict(errors=b"raise"), TypeError, "errors is 'status' or 'raise', not b'raise'"),
    (dict(reference=Unshowable()), TypeError, "reference is True or False, not <Unshowable object>"),
    (dict([("\ud800", 1)]), TypeError, "unexpected keyword argument '\\ud800'"),
])
def test_a_wrong_keyword_gets_the_modules_message(function, readings, keywords, error, fragment):
    with pytest.raises(error) as raised:
        function(**readings, **keywords)
    assert str(raised.value).startswith(f"{function.__name__}()")
    assert fragment in str(raised.value)


@pytest.mark.parametrize("reading, error, fragment", [
    (Unshowable(), TypeError, "temperature_f: Unshowable <Unshowable object> is no reading"),
    (np.array([68, Unshowable()], dtype=object), TypeError, "Unshowable <Unshowable object> is no reading"),
    ([68, [50, 40]], ValueError, "temperature_f: its sequences are not all of one length"),
    (bytearray(b"68"), TypeError, "temperature_f: bytearray bytearray(b'68') is no reading"),
])
def test_a_value_that_is_no_reading_gets_the_modules_message(reading, error, fragment):
    with pytest.raises(error) as raised:
        tarnwick.relative_humidity(temperature_f=reading, dew_point_f=50)
    assert str(raised.value).startswith("relative_humidity(): ")
    assert fragment in str(raised.value)


def test_unusual_texts_and_numbers_are_read_as_their_rows():
    # A lone surrogate is no character: its row says so, as the batch filter
    # says so of bytes that are not UTF-8, and quotes the bytes it stands
    # for, as surrogateescape reads them back.
    texts = ["68F", "\ud800", np.str_("\ud800"), "68\udcb0F", Text("68F")]
    result = tarnwick.relative_humidity(temperature=texts, dew_point_f=50)
    assert list(result["status"]) == ["", 'not a number: temperature: "\udced\udca0\udc80"',
                                      'not a number: temperature: "\udced\udca0\udc80"',
                                      'unknown unit: temperature: "68\udcb0F"', ""]
    one = tarnwick.relative_humidity(temperature=np.array("\ud800", dtype=object), dew_point_f=50)
    assert one.status == 'not a number: temperature: "\udced\udca0\udc80"'
    with pytest.raises(ValueError, match='^not a number: temperature: "\udced\udca0\udc80"$'):
        tarnwick.relative_humidity(temperature="\ud800", dew_point_f=50, errors="raise")
    assert tarnwick.relative_humidity(temperature=Text("68F"), dew_point_f=50).relative_humidity_pct == 51.9
    signalling = tarnwick.relative_humidity(temperature_f=decimal.Decimal("sNaN"), dew_point_f=50)
    assert signalling.status == "missing: temperature"
    large = tarnwick.relative_humidity(temperature_f=np.array([Number(1e39)], dtype=object),
                                       dew_point_f=50)
    assert list(large["status"]) == ['out of range: temperature: "1e+39"']


FRAME = dict(temperature_f=[68.0, 70.0], dew_point_f=[50.0, 40.0])


@needs_pandas
@pytest.mark.parametrize("keywords, error, fragment", [
    (dict(units=["F"]), TypeError, "units is a dict {reading: unit}, not ['F']"),
    (dict(map=["temperature_f"]), TypeError, "map is a dict {reading: column}, not ['temperature_f']"),
    (dict(map="temperature_f"), TypeError, "map is a dict {reading: column}"),
    (dict(map={1: "temperature_f"}), TypeError, "map: each key is a text, as in {reading: column}, not 1"),
    (dict(map={"temperature": Unshowable()}), TypeError, "map: the column of 'temperature' <Unshowable object> has no name"),
    (dict(map={"temperature": "\ud800"}), ValueError, "map: the column of 'temperature': not valid text: '\\ud800'"),
    (dict(map={"\ud800": "temperature_f"}), ValueError, "map: each key: not valid text: '\\ud800'"),
    (dict(units={"temperature": None}), TypeError, "units: the unit of 'temperature' is a text, not None"),
    (dict(units={"temperature": "\ud800"}), ValueError, "units: the unit of 'temperature': not valid text: '\\ud800'"),
    (dict(units={None: "F"}), TypeError, "units: each key is a text"),
    (dict(command=None), TypeError, "command is a calculator's command or alias"),
    (dict(command=b"rh"), TypeError, "command is a calculator's command or alias"),
    (dict(command=np.array(["rh", "wc"])), TypeError, "command is a calculator's command or alias"),
    (dict(threads=2**70), ValueError, "threads is 0 (every processor) to 256, not 1180591620717411303424"),
    (dict(threads=None), TypeError, "threads is a number of threads"),
    (dict(errors=None), TypeError, "errors is 'status' or 'raise', not None"),
    (dict(status_column="\ud800"), ValueError, "status_column: not valid text: '\\ud800'"),
    (dict(status_column=None), TypeError, "status_column is a text, not None"),
    (dict(status_column=["status"]), TypeError, "status_column is a text, not ['status']"),
    (dict(na_values="\ud800"), ValueError, "na_values: not valid text: '\\ud800'"),
    (dict(na_values=["M", "\ud800"]), ValueError, "na_values: each code: not valid text: '\\ud800'"),
    (dict(na_values=-9999), TypeError, "na_values is a text or a list of texts"),
    (dict(na_values={"temperature_f": "-9999"}), TypeError, "na_values is a text or a list of texts"),
    (dict(na_values=b"M"), TypeError, "na_values is a text or a list of texts"),
    (dict(na_values=[None]), TypeError, "na_values: each code is a text, not None"),
    (dict(na_values=[Unshowable()]), TypeError, "na_values: each code is a text, not <Unshowable object>"),
    (dict(na_values=Unmeasurable()), TypeError, "na_values is a text or a list of texts"),
    (dict(keep_default_na=None), TypeError, "keep_default_na is True or False, not None"),
    (dict(keep_default_na=np.array([True, False])), TypeError, "keep_default_na is True or False"),
    (dict(reference="no"), TypeError, "reference is True or False, not 'no'"),
    (dict(results=["\ud800"]), ValueError, "results: each result: not valid text: '\\ud800'"),
    (dict(results={"relative_humidity_pct": "\ud800"}), ValueError,
     "results: the new name of 'relative_humidity_pct': not valid text: '\\ud800'"),
    (dict(results={1: "rh"}), TypeError, "results: each key is a text"),
    (dict(results=5), TypeError, "results is a list of results or a dict {result: new name}, not 5"),
    (dict(results=b"rh"), TypeError, "results is a list of results or a dict"),
    (dict(results=[None]), TypeError, "results: each result is a text, not None"),
    (dict(results=Unmeasurable()), TypeError, "results is a list of results or a dict"),
    (dict(frame=pd and pd.DataFrame({"\ud800": [1, 2], **FRAME})), ValueError,
     "the frame's column: not valid text: '\\ud800'"),
    (dict(frame=pd and pd.DataFrame({Unshowable(): [1, 2], **FRAME})), TypeError,
     "the frame's column <Unshowable object> has no name"),
])
def test_a_wrong_batch_keyword_gets_the_modules_message(keywords, error, fragment):
    call = dict(frame=pd.DataFrame(FRAME), command="rh")
    call.update(keywords)
    with pytest.raises(error) as raised:
        tarnwick.batch(call.pop("frame"), call.pop("command"), **call)
    assert str(raised.value).startswith("batch(): ")
    assert fragment in str(raised.value)


@needs_pandas
def test_batch_cells_that_are_no_valid_text_are_their_rows_problems():
    frame = pd.DataFrame({"note": [Unshowable(), "\ud800"], "temperature": ["\ud800", "68F"],
                          "dew_point": ["50F", "\udced\udca0\udc80"]})
    framed = tarnwick.batch(frame, "rh")
    assert list(framed["status"]) == ['not a number: temperature: "\udced\udca0\udc80"',
                                      'not a number: dew_point: "\udced\udca0\udc80"']
    assert framed["note"].iloc[1] == "\ud800"  # the other columns as they came


# A file of another encoding, read with errors="surrogateescape", has the
# batch filter's problems for its bytes.
@pytest.mark.skipif("TARNWICK_BINARY" not in os.environ, reason="the program's path is not given")
@needs_pandas
def test_undecodable_bytes_have_the_batch_filters_problems():
    raw = b"temperature,dew_point\n68\xb0F,50F\n\xed\xa0\x80,50F\n68F,50F\n"
    frame = pd.read_csv(io.BytesIO(raw), dtype=str, encoding_errors="surrogateescape")
    statuses = list(tarnwick.batch(frame, "rh")["status"])
    done = subprocess.run([os.environ["TARNWICK_BINARY"], "rh", "--batch", "--row-errors-ok"],
                          input=raw, capture_output=True, check=True)
    written = pd.read_csv(io.BytesIO(done.stdout), dtype=str, keep_default_na=False,
                          encoding_errors="surrogateescape")
    # Their problems and readings, and the bytes they quote.
    said = [s.rsplit(": ", 1)[0] if s else s for s in written["status"]]
    assert [s.rsplit(": ", 1)[0] if s else s for s in statuses] == said
    assert said == ["unknown unit: temperature", "not a number: temperature", ""]
    assert statuses == list(written["status"])
