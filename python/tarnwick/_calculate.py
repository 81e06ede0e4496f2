"""The calculation behind every function: the keywords matched to the
calculator's readings, each value made an array, the arrays broadcast, the
rows calculated, and the results shaped as the readings came."""

import collections
import decimal
import math
import numbers
import sys

import numpy as np

from . import _arguments, _core, _lazy, _units
from ._status import StatusArray


class ArithmeticFault(ArithmeticError):
    """A row's calculation ended in an arithmetic fault, worded as the
    program words it: "Overflow in saturation vapour pressure". Raised with
    errors="raise", it has the row's `status` (the message), `row` and
    `column` (None), as RowError has them."""

    status = row = column = None


class _Input:
    def __init__(self, index, description):
        self.index = index
        self.name = description["name"]
        self.units = description["units"]  # [(keyword suffix, name in a text), ...]
        self.suffixes = description["suffixes"]  # [(any keyword suffix, unit from 1), ...]
        self.example = description["example"]
        self.needs_unit = description["needs_unit"]
        self.alternative = description["alternative"]
        self.range = description["range"]

    def forms(self):
        keywords = " or ".join(f"{self.name}_{suffix}" for suffix, _ in self.units)
        if not self.needs_unit:
            return f"{self.name} or {keywords} with numbers in percent, or texts such as '60%'"
        example = "'" + self.example.split(" or ")[0] + "'"
        return f"{keywords} with numbers, or {self.name} with texts such as {example}"


class _Calculator:
    def __init__(self, description):
        self.name = description["name"]
        self.inputs = [_Input(k, d) for k, d in enumerate(description["inputs"])]
        self.command = description["command"]
        self.alias = description["alias"]
        self.title = description["title"]
        self.summary = description["summary"]
        self.results = list(description["results"])
        self.references = list(description["references"])
        type_name = "".join(part.title() for part in self.name.split("_")) + "Result"
        self.result_type = collections.namedtuple(
            type_name, self.results + ["status"], module="tarnwick"
        )
        self.result_type.__doc__ = (
            f"The results of one {self.name}() row: "
            + ", ".join(self.results)
            + ", and its status ('' when it has results)."
        )

        self.reference_type = collections.namedtuple(
            type_name.replace("Result", "ReferenceResult"),
            self.results + self.references + ["status"],
            module="tarnwick",
        )
        self.reference_type.__doc__ = (
            f"The results of one {self.name}(reference=True) row: "
            + ", ".join(self.results)
            + ", today's references "
            + ", ".join(self.references)
            + ", and its status ('' when it has results)."
        )

    def all_forms(self):
        return "; ".join(i.forms() for i in self.inputs)


CALCULATORS = {d["name"]: _Calculator(d) for d in _core.calculators()}


def _escaped(keyword):
    """A keyword as valid text: a lone surrogate as its escape."""
    return keyword.encode("utf-8", "backslashreplace").decode("utf-8")


def _keyword_reading(calculator, keyword):
    """The input a keyword gives and its unit (from 1; 0 for none)."""
    for i in calculator.inputs:
        if keyword == i.name:
            return i, 0 if i.needs_unit else 1
    for i in calculator.inputs:
        for suffix, unit in i.suffixes:
            if keyword == f"{i.name}_{suffix}":
                return i, unit
    for i in calculator.inputs:
        if keyword.startswith(i.name + "_"):
            suffix = keyword[len(i.name) + 1 :]
            units = ", ".join(s for s, _ in i.units)
            raise TypeError(
                f"{calculator.name}(): '{_escaped(suffix)}' in {_escaped(keyword)} is no unit of "
                f"{i.name} (its units: {units}); give {i.forms()}"
            )
    raise TypeError(
        f"{calculator.name}() got an unexpected keyword argument '{_escaped(keyword)}'; "
        f"its readings: {calculator.all_forms()}"
    )


def _pandas():
    """pandas, where it is loaded already: a value cannot be a Series otherwise."""
    return sys.modules.get("pandas")


def _is_missing(item, pd):
    if item is None:
        return True
    if isinstance(item, float) and math.isnan(item):
        return True
    if pd is not None and (item is pd.NA or item is pd.NaT):
        return True
    return isinstance(item, decimal.Decimal) and item.is_nan()


def _described(item):
    return f"{type(item).__name__} {_arguments.shown(item)}"


def _not_a_reading(calculator, keyword, what, i):
    return TypeError(
        f"{calculator.name}(): {keyword}: {what} is no reading; give numbers "
        f"(floats or ints, NaN or None where missing) or texts with a unit; {i.forms()}"
    )


def _objects(calculator, keyword, i, objects, pd, default_na, na_values):
    """The values and codes of an array of objects: numbers, texts, missing
    markers (pandas' tokens among the texts too, where default_na, and the
    codes of na_values among texts and numbers)."""
    flat = objects.reshape(-1)
    values = np.full(flat.shape, np.nan)
    codes = np.zeros(flat.shape, dtype=np.uint8)
    texts, text_places, number_places = [], [], []
    for n, item in enumerate(flat):
        if isinstance(item, str):
            texts.append(item)
            text_places.append(n)
        elif _is_missing(item, pd):
            pass
        elif isinstance(item, (bool, np.bool_)):
            raise _not_a_reading(calculator, keyword, f"the truth value {item!r}", i)
        elif isinstance(item, (numbers.Real, decimal.Decimal)):
            try:
                values[n] = float(item)
            except OverflowError:
                values[n] = math.inf if item > 0 else -math.inf
            except Exception:  # a number type whose float() fails
                raise _not_a_reading(calculator, keyword, _described(item), i) from None
            number_places.append(n)
        else:
            raise _not_a_reading(calculator, keyword, _described(item), i)
    if texts:
        values[text_places], codes[text_places] = _core.read_texts(
            calculator.name, i.index, texts, na_values, default_na)
    if na_values and number_places:
        # A number is missing where its shortest text is a missing cell.
        places = np.array(number_places)
        shown = [repr(float(v)) for v in values[places]]
        values[places[_core.missing_texts(shown, na_values, False)]] = np.nan
    return values.reshape(objects.shape), codes.reshape(objects.shape)


class _Column:
    """A reading's values as the compiled part takes them: numbers of a
    numeric dtype, their unit (from 1, or 0 for none), for objects and texts
    each one's code and the objects, a mask (True where missing), and the
    index of a Series."""

    __slots__ = ("values", "unit", "codes", "objects", "mask", "index")

    def __init__(self, values, unit, codes=None, objects=None, mask=None, index=None):
        self.values, self.unit, self.codes = values, unit, codes
        self.objects, self.mask, self.index = objects, mask, index


def _column(calculator, caller, keyword, i, unit, value, default_na, na_values):
    pd = _pandas()
    index = None
    if pd is not None and isinstance(value, pd.DataFrame):
        raise TypeError(
            f"{calculator.name}(): {keyword}: a DataFrame is no reading; give one of its "
            f"columns, frame['{keyword}']"
        )
    if _units.pint_quantity(value):
        value, unit = _units.quantity(caller, keyword, i, unit, value)
    elif _units.foreign_quantity(value):
        raise TypeError(
            f"{caller}(): {keyword}: a {type(value).__name__} carries a unit that only pint's "
            f"Quantity is read by; give a pint Quantity, or numbers with {i.forms()}"
        )
    if pd is not None and isinstance(value, pd.Series):
        index = value.index
        dtype = value.dtype
        if isinstance(dtype, pd.api.extensions.ExtensionDtype):
            if pd.api.types.is_bool_dtype(dtype):
                raise _not_a_reading(calculator, keyword, f"a Series of {dtype}", i)
            if pd.api.types.is_numeric_dtype(dtype):
                value = value.to_numpy(dtype=np.float64, na_value=np.nan)
            else:
                value = value.to_numpy(dtype=object)
        else:
            value = value.to_numpy()
    mask = None
    if isinstance(value, np.ma.MaskedArray):
        if value.mask is not np.ma.nomask:
            mask = np.ma.getmaskarray(value)
        value = value.data
    if isinstance(value, np.ndarray):
        array = value
    elif isinstance(value, (str, bytes, bytearray)):
        array = np.empty((), dtype=object)  # one value, as given: bytes are refused with it
        array[()] = value
    else:
        array = _array(calculator, keyword, i, value)

    kind = array.dtype.kind
    if kind in "OUS":
        objects = array.astype(object)
        values, codes = _objects(calculator, keyword, i, objects, pd, default_na, na_values)
        return _Column(values, unit, codes, objects, mask, index)
    if kind not in "fiu":
        raise _not_a_reading(calculator, keyword, f"an array of {array.dtype}", i)
    if unit == 0:
        raise ValueError(
            f"{calculator.name}(): {keyword} has numbers without a unit; give {i.forms()}"
        )
    if kind == "f" and array.dtype.itemsize == 2:
        array = array.astype(np.float32)
    if not array.dtype.isnative:
        array = array.astype(array.dtype.newbyteorder("="))
    return _Column(array, unit, mask=mask, index=index)


def _array(calculator, keyword, i, value):
    """A value that is not an array yet as numpy makes one of it; texts and
    other objects in an array of objects, each as given, to quote it."""
    try:
        array = np.asarray(value)
    except ValueError:  # numpy's word for sequences of different lengths
        raise ValueError(
            f"{calculator.name}(): {keyword}: its sequences are not all of one length; give "
            "readings of one shape"
        ) from None
    except Exception:  # values numpy cannot read as it reads its own (a failing str())
        array = None
    if array is not None and array.dtype.kind not in "OUS":
        return array
    if isinstance(value, (list, tuple)):
        try:
            return np.asarray(value, dtype=object)
        except Exception:  # a sequence whose length or items fail
            raise _not_a_reading(calculator, keyword, _described(value), i) from None
    if array is None:
        raise _not_a_reading(calculator, keyword, _described(value), i)
    array = np.empty((), dtype=object)
    array[()] = value
    return array


def _readings(calculator, given):
    """Each input's keyword, unit and value, in the calculator's order."""
    found = {}
    for keyword, value in given.items():
        i, unit = _keyword_reading(calculator, keyword)
        if i.index in found:
            raise TypeError(
                f"{calculator.name}(): {i.name} is given twice, as {found[i.index][0]} and "
                f"{keyword}; give one of them"
            )
        found[i.index] = (keyword, unit, value)
    for i in calculator.inputs:
        if i.index not in found and not i.alternative:
            raise TypeError(f"{calculator.name}() needs {i.name}: give {i.forms()}")
    group = [i for i in calculator.inputs if i.alternative]
    if group and not any(i.index in found for i in group):
        names = " or ".join(i.name for i in group)
        forms = "; ".join(i.forms() for i in group)
        raise TypeError(f"{calculator.name}() needs {names}: give {forms}")
    return [found.get(i.index) for i in calculator.inputs]


def _aligned(caller, readings):
    """The readings with their Series aligned on their labels, as `a + b`
    aligns Series of the same labels in another order; Series whose labels
    differ are refused, so that no row is made up."""
    pd = _pandas()
    if pd is None:
        return readings
    series = [k for k, r in enumerate(readings) if r is not None and isinstance(r[2], pd.Series)]
    if len(series) < 2:
        return readings
    first_keyword, _, first_series = readings[series[0]]
    first = first_series.index
    if all(readings[k][2].index.equals(first) for k in series[1:]):
        return readings
    for k in series:
        if not readings[k][2].index.is_unique:
            raise ValueError(
                f"{caller}(): the Series have different indexes, and that of {readings[k][0]} "
                "has labels more than once, so they cannot be aligned by label: give Series "
                "with one index, or with labels each once"
            )
    for k in series[1:]:
        keyword, _, other = readings[k]
        lacking = first.difference(other.index, sort=False)
        extra = other.index.difference(first, sort=False)
        if len(lacking) or len(extra):
            said = []
            if len(lacking):
                said.append(f"{len(lacking)} of {first_keyword}'s labels are not in "
                            f"{keyword}'s ({_labels(lacking)})")
            if len(extra):
                said.append(f"{len(extra)} of {keyword}'s are not in {first_keyword}'s "
                            f"({_labels(extra)})")
            raise ValueError(
                f"{caller}(): the Series have different indexes: {'; '.join(said)}. Rows are "
                "aligned by label, in any order, where the Series have the same labels: "
                "reindex or align them first"
            )
    union = first
    for k in series[1:]:
        union = union.join(readings[k][2].index, how="outer")
    out = list(readings)
    for k in series:
        keyword, unit, value = readings[k]
        out[k] = (keyword, unit, value.reindex(union))
    return out


def _labels(index, most=3):
    shown = ", ".join(_arguments.shown(label, 20) for label in index[:most])
    return shown + (", ..." if len(index) > most else "")


def _shared_index(caller, columns):
    """The index of the Series among the readings (aligned by now), and the
    check that every array beside them has their length."""
    index = None
    for _, column in columns:
        if column.index is not None:
            index = column.index
            break
    if index is None:
        return None
    for keyword, column in columns:
        shape = column.values.shape
        if column.index is None and shape not in ((), (len(index),)):
            raise ValueError(
                f"{caller}(): a Series of {len(index)} rows and readings of shape {shape} "
                f"({keyword}) do not match; give arrays of the Series' length, or scalars"
            )
    return index


class RowError(ValueError):
    """A row that cannot be calculated, raised with errors="raise": its status
    (the message), `row` (its index label for pandas input, else its
    position: an int, or a tuple for arrays of several dimensions) and
    `column` (the keyword or frame column of the reading at fault, None for
    a problem of no one reading)."""

    def __init__(self, status, row=None, column=None):
        super().__init__(status)
        self.status, self.row, self.column = status, row, column


def _add_where(error, row, column, labelled):
    """The row and column as attributes and as a note below the message, so
    that the message itself stays the row's status."""
    error.status, error.row, error.column = str(error), row, column
    where = []
    if row is not None:
        where.append(f"row {row!r}" if labelled else f"row {row}")
    if column is not None:
        where.append(f"column {column}")
    if where:
        note = "at " + ", ".join(where)
        if hasattr(error, "add_note"):
            error.add_note(note)
        else:  # before Python 3.11: kept where a note would be
            error.__notes__ = [*getattr(error, "__notes__", []), note]
    return error


def row_error(status, is_fault, row, column, labelled=False):
    error = ArithmeticFault(status) if is_fault else RowError(status)
    return _add_where(error, row, column, labelled)


class Call:
    """A function's call: its calculator and keywords other than readings."""

    def __init__(self, name, digits, errors, threads, reference, default_na, na_values, caller):
        self.calculator = CALCULATORS[name]
        self.name = name
        self.caller = caller or name
        self.digits = _arguments.choice(self.caller, "digits", digits, ("report", "stored"))
        self.errors = _arguments.choice(self.caller, "errors", errors, ("status", "raise"))
        self.threads = _arguments.threads(self.caller, threads)
        self.reference = _arguments.flag(self.caller, "reference", reference)
        self.default_na = default_na
        self.na_values = _arguments.na_values(self.caller, na_values)

    def names(self):
        c = self.calculator
        return c.results + (c.references if self.reference else [])


class Calculated:
    """A call's rows as the compiled part gives them, flat: each result's
    array, the status codes and texts, and the first row with a problem."""

    def __init__(self, call, names, results, codes, texts, first, is_fault, first_input):
        self.call, self.names, self.results = call, names, results
        self.codes, self.texts = codes, np.array(texts, dtype=object)
        self.first, self.is_fault, self.first_input = first, is_fault, first_input

    def status(self, row):
        return self.texts[self.codes[row]]


def calculate_columns(call, readings, order):
    """The rows of `readings` (each input's (keyword, unit, value) or None)
    once their values are broadcast: (Calculated, shape, index, columns)."""
    calculator = call.calculator
    readings = _aligned(call.caller, readings)
    columns = []
    for i, reading in zip(calculator.inputs, readings):
        if reading is not None:
            keyword, unit, value = reading
            columns.append((keyword, _column(calculator, call.caller, keyword, i, unit, value,
                                             call.default_na, call.na_values)))
    index = _shared_index(call.caller, columns)
    try:
        shape = np.broadcast_shapes(*(c.values.shape for _, c in columns))
    except ValueError:
        shapes = ", ".join(f"{keyword} {c.values.shape}" for keyword, c in columns)
        raise ValueError(
            f"{call.caller}(): the readings' shapes do not broadcast together ({shapes}); give "
            "arrays of one shape, shapes that numpy broadcasts, or scalars"
        ) from None
    rows = math.prod(shape)

    def flat(array):
        return None if array is None else np.broadcast_to(array, shape).reshape(-1)

    core_columns = []
    given = iter(columns)
    for reading in readings:
        if reading is None:  # an alternative not given
            core_columns.append((None, 0, None, None, None))
            continue
        _, c = next(given)
        mask = None if c.mask is None else flat(c.mask).view(np.uint8)
        core_columns.append((flat(c.values), c.unit, flat(c.codes), flat(c.objects), mask))
    results, codes, texts, first, is_fault, first_input = _core.calculate(
        call.name, core_columns, rows, call.digits == "stored", call.threads, call.reference,
        list(order), call.na_values,
    )
    done = Calculated(call, call.names(), results, codes, texts, first, is_fault, first_input)
    return done, shape, index


def raise_first(done, readings, row):
    """Raises the first row's problem, where there is one, with errors="raise":
    `row(first)` names the row."""
    if done.call.errors != "raise" or done.first < 0:
        return
    column = None
    if done.first_input >= 0 and readings[done.first_input] is not None:
        column = readings[done.first_input][0]
    where, labelled = row(done.first)
    raise row_error(done.status(done.first), done.is_fault, where, column, labelled)


def frame_columns(done):
    """The results as a frame's columns: numbers as they are, supersaturated
    in pandas' boolean dtype (missing where the row has a problem), and the
    status as a category."""
    pd = _pandas()
    columns = {}
    for name, values in zip(done.names, done.results):
        if name == SUPERSATURATED:
            missing = np.isnan(values)
            values = pd.arrays.BooleanArray(values == 1, missing)
        columns[name] = values
    columns["status"] = pd.Categorical.from_codes(done.codes, categories=done.texts)
    return columns


SUPERSATURATED = "supersaturated"


def _position(shape, index):
    def row(first):
        if index is not None:
            return index[first], True
        if len(shape) == 0:
            return None, False
        if len(shape) == 1:
            return first, False
        return tuple(int(n) for n in np.unravel_index(first, shape)), False

    return row


def calculate_now(call, readings, order):
    """The rows of `readings` calculated now, shaped as they came: a result
    for scalars, a dict of arrays for arrays, a DataFrame for Series."""
    done, shape, index = calculate_columns(call, readings, order)
    raise_first(done, readings, _position(shape, index))
    calculator = call.calculator
    if index is not None:
        return _pandas().DataFrame(frame_columns(done), index=index)
    if shape == ():
        values = []
        for name, r in zip(done.names, done.results):
            if name == SUPERSATURATED:
                values.append(None if math.isnan(r[0]) else bool(r[0]))
            else:
                values.append(r[0] if r.dtype == np.float32 else float(r[0]))
        result_type = calculator.reference_type if call.reference else calculator.result_type
        return result_type(*values, done.status(0))
    out = {n: r.reshape(shape) for n, r in zip(done.names, done.results)}
    out["status"] = StatusArray(done.codes.reshape(shape), done.texts)
    return out


def calculate(name, given, digits, errors, threads, reference=False, default_na=True,
              order=(), caller=None, na_values=None):
    """The calculation of `given` (keywords, or each input's reading as
    _readings gives them); `order`: the inputs in the order of a frame's
    columns, that a row's first problem is the first in the row (for
    keywords, their order); `caller`: the function that messages name,
    where it is not the calculator's."""
    call = Call(name, digits, errors, threads, reference, default_na, na_values, caller)
    if isinstance(given, list):
        readings = given
    else:
        readings = _readings(call.calculator, given)
        # The keywords are a call's columns: a row's first problem is named
        # in their order, as the batch filter names it in its columns'.
        keywords = list(given)
        order = order or sorted((k for k, r in enumerate(readings) if r is not None),
                                key=lambda k: keywords.index(readings[k][0]))
    kind = _lazy.kind(call.caller, readings)
    if kind == "xarray":
        return _lazy.calculate_labelled(call, readings, order)
    if kind == "dask":
        return _lazy.calculate_lazily(call, readings, order)
    return calculate_now(call, readings, order)
