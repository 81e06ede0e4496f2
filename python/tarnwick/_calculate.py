"""The calculation behind every function: the keywords matched to the
calculator's readings, each value made an array, the arrays broadcast, the
rows calculated, and the results shaped as the readings came."""

import collections
import decimal
import math
import numbers
import sys

import numpy as np

from . import _arguments, _core


class ArithmeticFault(ArithmeticError):
    """A row's calculation ended in an arithmetic fault, worded as the
    program words it: "Overflow in saturation vapour pressure"."""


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


def _objects(calculator, keyword, i, objects, pd, default_na):
    """The values and codes of an array of objects: numbers, texts, missing
    markers (pandas' tokens among the texts too, where default_na)."""
    flat = objects.reshape(-1)
    values = np.empty(flat.shape, dtype=np.float64)
    codes = np.zeros(flat.shape, dtype=np.uint8)
    for n, item in enumerate(flat):
        if isinstance(item, str):
            values[n], codes[n] = _core.read_text(calculator.name, i.index, item, default_na)
        elif _is_missing(item, pd):
            values[n] = math.nan
        elif isinstance(item, (bool, np.bool_)):
            raise _not_a_reading(calculator, keyword, f"the truth value {item!r}", i)
        elif isinstance(item, (numbers.Real, decimal.Decimal)):
            try:
                values[n] = float(item)
            except OverflowError:
                values[n] = math.inf if item > 0 else -math.inf
            except Exception:  # a number type whose float() fails
                raise _not_a_reading(calculator, keyword, _described(item), i) from None
        else:
            raise _not_a_reading(calculator, keyword, _described(item), i)
    return values.reshape(objects.shape), codes.reshape(objects.shape)


def _column(calculator, keyword, i, unit, value, default_na):
    """A value as (numbers, codes, objects, index): an array of numbers of a
    numeric dtype; for objects and texts, each one's code and the objects;
    the index of a Series."""
    pd = _pandas()
    index = None
    if pd is not None and isinstance(value, pd.DataFrame):
        raise TypeError(
            f"{calculator.name}(): {keyword}: a DataFrame is no reading; give one of its "
            f"columns, frame['{keyword}']"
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
    if isinstance(value, np.ndarray):
        array = value
    elif isinstance(value, (str, bytes, bytearray)):
        array = np.empty((), dtype=object)  # one value, as given: bytes are refused with it
        array[()] = value
    else:
        array = _array(calculator, keyword, i, value)

    kind = array.dtype.kind
    if kind in "OUS":
        numbers_, codes = _objects(calculator, keyword, i, array.astype(object), pd, default_na)
        return numbers_, codes, array.astype(object), index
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
    return array, None, None, index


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


def _shared_index(calculator, columns, shape):
    """The index of the Series among the readings: one for all of them, and
    the rows' shape its length."""
    index = None
    for keyword, (_, _, _, other) in columns:
        if other is None:
            continue
        if index is None:
            index = other
        elif not index.equals(other):
            raise ValueError(
                f"{calculator.name}(): the Series have different indexes; rows are not "
                "aligned by label: give Series with one index (reindex them first)"
            )
    if index is not None and shape != (len(index),):
        raise ValueError(
            f"{calculator.name}(): a Series of {len(index)} rows and readings of shape "
            f"{shape} do not match; give arrays of the Series' length, or scalars"
        )
    return index


def calculate(name, given, digits, errors, threads, reference=False, default_na=True,
              order=(), caller=None):
    """The calculation of `given` (keywords, or each input's reading as
    _readings gives them); `order`: the inputs in the order of a frame's
    columns, that a row's first problem is the first in the row (for
    keywords, their order); `caller`: the function that messages name,
    where it is not the calculator's."""
    calculator = CALCULATORS[name]
    caller = caller or name
    digits = _arguments.choice(caller, "digits", digits, ("report", "stored"))
    errors = _arguments.choice(caller, "errors", errors, ("status", "raise"))
    threads = _arguments.threads(caller, threads)
    reference = _arguments.flag(caller, "reference", reference)

    if isinstance(given, list):
        readings = given
    else:
        readings = _readings(calculator, given)
        # The keywords are a call's columns: a row's first problem is named
        # in their order, as the batch filter names it in its columns'.
        keywords = list(given)
        order = order or sorted((k for k, r in enumerate(readings) if r is not None),
                                key=lambda k: keywords.index(readings[k][0]))
    columns = []
    for i, reading in zip(calculator.inputs, readings):
        if reading is not None:
            keyword, unit, value = reading
            columns.append((keyword, _column(calculator, keyword, i, unit, value, default_na)))
    try:
        shape = np.broadcast_shapes(*(c[0].shape for _, c in columns))
    except ValueError:
        shapes = ", ".join(f"{keyword} {c[0].shape}" for keyword, c in columns)
        raise ValueError(
            f"{name}(): the readings' shapes do not broadcast together ({shapes}); give "
            "arrays of one shape, shapes that numpy broadcasts, or scalars"
        ) from None
    index = _shared_index(calculator, columns, shape)
    rows = math.prod(shape)

    def flat(array):
        return None if array is None else np.broadcast_to(array, shape).reshape(-1)

    core_columns = []
    given_columns = iter(columns)
    for reading in readings:
        if reading is None:  # an alternative not given
            core_columns.append((None, 0, None, None))
            continue
        _, (values, codes, objects, _) = next(given_columns)
        core_columns.append((flat(values), reading[1], flat(codes), flat(objects)))
    results, status, first, is_fault = _core.calculate(
        name, core_columns, rows, digits == "stored", threads, reference, list(order)
    )
    names = calculator.results + (calculator.references if reference else [])
    if errors == "raise" and first >= 0:
        raise (ArithmeticFault if is_fault else ValueError)(status[first])

    if index is not None:
        pd = _pandas()
        frame = {n: r for n, r in zip(names, results)}
        frame["status"] = status
        return pd.DataFrame(frame, index=index)
    if shape == ():
        values = [r[0] if r.dtype == np.float32 else float(r[0]) for r in results]
        result_type = calculator.reference_type if reference else calculator.result_type
        return result_type(*values, status[0])
    out = {n: r.reshape(shape) for n, r in zip(names, results)}
    out["status"] = status.reshape(shape)
    return out
