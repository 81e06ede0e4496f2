#!/usr/bin/env python3
"""Writes the Python module's type stubs, python/tarnwick/__init__.pyi, from
the calculator table as the built module describes it: each function with
every keyword its readings take (each unit's every suffix), overloads by the
kind of its readings, and the result types the module has at run time. A
test compares the file with what this writes.

  PYTHONPATH=build/default/python /usr/bin/python3 tools/update_python_stubs.py [--check]
"""

import inspect
import sys
from pathlib import Path

STUB = Path(__file__).resolve().parents[1] / "python" / "tarnwick" / "__init__.pyi"

HEAD = '''\
# The types of tarnwick's functions, written by tools/update_python_stubs.py
# from the calculator table: do not edit by hand.
import decimal
from typing import Any, Iterator, Literal, NamedTuple, Optional, Sequence, Union, overload

import numpy as np
import numpy.typing as npt
import xarray

__version__: str

class ArithmeticFault(ArithmeticError):
    status: Optional[str]
    row: Any
    column: Optional[str]

class RowError(ValueError):
    status: str
    row: Any
    column: Optional[str]
    def __init__(self, status: str, row: Any = ..., column: Optional[str] = ...) -> None: ...

# Each row's status for arrays: a code a row into its texts, read as an
# array of texts.
class StatusArray:
    codes: npt.NDArray[np.signedinteger[Any]]
    texts: npt.NDArray[np.object_]
    def __init__(self, codes: npt.NDArray[np.signedinteger[Any]], texts: npt.NDArray[np.object_]) -> None: ...
    @property
    def shape(self) -> tuple[int, ...]: ...
    @property
    def ndim(self) -> int: ...
    @property
    def size(self) -> int: ...
    @property
    def ok(self) -> npt.NDArray[np.bool_]: ...
    def __len__(self) -> int: ...
    def __array__(self, dtype: Any = ...) -> npt.NDArray[Any]: ...
    def to_numpy(self) -> npt.NDArray[np.object_]: ...
    def tolist(self) -> Any: ...
    def astype(self, dtype: Any) -> npt.NDArray[Any]: ...
    def reshape(self, *shape: Any) -> StatusArray: ...
    def ravel(self) -> StatusArray: ...
    # A text for one row, a StatusArray for several.
    def __getitem__(self, key: Any) -> Any: ...
    def __iter__(self) -> Iterator[Any]: ...
    def __eq__(self, other: object) -> npt.NDArray[np.bool_]: ...  # type: ignore[override]
    def __ne__(self, other: object) -> npt.NDArray[np.bool_]: ...  # type: ignore[override]

# One reading of one row: a number, a text with its unit ("68F"), or None.
Scalar = Union[float, str, None, np.number[Any], decimal.Decimal]
# Readings of many rows as numpy takes them.
Values = Union[Scalar, npt.NDArray[Any], Sequence[Any]]
# Any reading the functions take: also a pandas Series, a pint Quantity, an
# xarray DataArray, a dask array.
Reading = Any
Digits = Literal["report", "stored"]
Errors = Literal["status", "raise"]
NaValues = Union[str, Sequence[Union[str, float]], None]

# A call with scalars gives the result (with reference=True, the one with
# the references too; fields of digits="stored" are numpy's float32); with
# arrays, a dict of arrays and the status's StatusArray; with DataArrays, a
# Dataset; with a pandas Series (a DataFrame) or dask arrays, typed Any
# here, so that neither is needed.
'''

TAIL = '''
def batch(
    frame: Any,
    command: str,
    *,
    map: Optional[dict[str, str]] = None,
    units: Optional[dict[str, str]] = None,
    na_values: NaValues = None,
    keep_default_na: bool = True,
    results: Union[list[str], dict[str, str], None] = None,
    reference: bool = False,
    status_column: str = "status",
    errors: Errors = "status",
    threads: int = 1,
) -> Any: ...
'''


def result_class(name, fields):
    lines = [f"class {name}(NamedTuple):"]
    for field in fields:
        kind = "Optional[bool]" if field == "supersaturated" else "float"
        lines.append(f"    {field}: {kind}")
    lines.append("    status: str")
    return "\n".join(lines) + "\n"


def keywords(calculator):
    """Every keyword a reading takes: its name, then each unit's every suffix."""
    out = []
    for i in calculator.inputs:
        out.append(i.name)
        out += [f"{i.name}_{suffix}" for suffix, _ in i.suffixes]
    return out


def overload(name, words, reading, reference, result, ignore=False):
    lines = ["@overload", f"def {name}(  # type: ignore[misc]" if ignore else f"def {name}(",
             "    *,"]
    lines += [f"    {word}: {reading} = ...," for word in words]
    lines += [
        "    digits: Digits = ...,",
        "    errors: Errors = ...,",
        "    threads: int = ...,",
        f"    reference: {reference},",
        "    na_values: NaValues = ...,",
        f") -> {result}: ...",
    ]
    return "\n".join(lines) + "\n"


def stubs(tarnwick):
    from tarnwick import _calculate

    parts = [HEAD]
    for name, calculator in _calculate.CALCULATORS.items():
        plain = type(getattr(tarnwick, name)(**tarnwick._EXAMPLES[name])).__name__
        referenced = plain.replace("Result", "ReferenceResult")
        assert getattr(tarnwick, plain) is calculator.result_type
        assert getattr(tarnwick, referenced) is calculator.reference_type
        parts.append(result_class(plain, calculator.results))
        parts.append(result_class(referenced, calculator.results + calculator.references))
        words = keywords(calculator)
        parts += [
            overload(name, words, "Scalar", "Literal[False] = ...", plain, ignore=True),
            overload(name, words, "Scalar", "Literal[True]", referenced, ignore=True),
            overload(name, words, "Scalar", "bool = ...", f"Union[{plain}, {referenced}]",
                     ignore=True),
            overload(name, words, "Values", "bool = ...", "dict[str, Any]", ignore=True),
            overload(name, words, "Union[xarray.DataArray, Scalar]", "bool = ...",
                     "xarray.Dataset"),
            overload(name, words, "Reading", "bool = ...", "Any"),
        ]
    parts.append(TAIL)
    # batch() as it is: every keyword, in order.
    declared = [p for p in inspect.signature(tarnwick.batch).parameters]
    assert declared == ["frame", "command", "map", "units", "na_values", "keep_default_na",
                        "results", "reference", "status_column", "errors", "threads"], declared
    return "\n".join(parts)


def main():
    import tarnwick

    text = stubs(tarnwick)
    if "--check" in sys.argv[1:]:
        if STUB.read_text() != text:
            print(f"{STUB} is not what tools/update_python_stubs.py writes: run it")
            return 1
        return 0
    STUB.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
