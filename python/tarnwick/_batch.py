"""tarnwick.batch: the batch filter on a pandas DataFrame, its columns
planned as the batch filter plans a CSV header."""

import numpy as np

from . import _arguments, _calculate, _core


def _command(command):
    names = ", ".join(f"{c.command} ({c.alias})" for c in _calculate.CALCULATORS.values())
    if not isinstance(command, str):
        raise TypeError(
            f"batch(): command is a calculator's command or alias ({names}), "
            f"not {_arguments.shown(command)}"
        )
    for calculator in _calculate.CALCULATORS.values():
        if command in (calculator.name, calculator.command, calculator.alias):
            return calculator
    raise ValueError(
        f"batch(): no calculator named {_arguments.shown(command)}; the calculators: {names}"
    )


def _first_row(frame):
    """The first row's cells as texts, "" where missing, as the batch filter
    reads a CSV's first row; none for a frame without rows."""
    import pandas as pd

    if len(frame) == 0:
        return []
    texts = []
    for item in frame.iloc[0].tolist():
        if isinstance(item, np.generic):
            item = item.item()
        if isinstance(item, str):
            texts.append(item)
        elif _calculate._is_missing(item, pd):
            texts.append("")
        else:
            texts.append(_arguments.shown(item, longest=None))
    return texts


def _column_values(frame, column, na_values, keep_default_na):
    """A column's values, those that stand for a missing value made None."""
    values = frame.iloc[:, column]
    if values.dtype.kind in "fiu" and not na_values:
        return values.to_numpy()
    cells = values.to_numpy(dtype=object)
    texts = [c if isinstance(c, str) else _arguments.shown(c, longest=None) for c in cells]
    missing = _core.missing_texts(texts, na_values, keep_default_na)
    if values.dtype.kind in "fiu":
        out = values.to_numpy(dtype=np.float64, copy=True)
        out[missing] = np.nan
        return out
    cells = cells.copy()
    for n in np.flatnonzero(missing):
        cells[n] = None
    return cells


def batch(
    frame,
    command,
    *,
    map=None,
    units=None,
    na_values=None,
    keep_default_na=True,
    results=None,
    reference=False,
    status_column="status",
    errors="status",
    threads=1,
):
    """The batch filter on a DataFrame: a new frame of its columns, then the
    result columns the batch filter writes (named "..._report" where an input
    column has the same name) and the status column ('' where the row has
    results, else the batch filter's status for the row: its first problem
    in the order of the columns, the cell at fault quoted as the batch filter
    quotes it, a number as its shortest text). Its columns are planned as the
    batch filter plans a header; a row whose calculation faults or whose
    reading is out of range keeps its references.

    command: a calculator's command or alias ("rh", "windchill").
    map: {reading: column} where a column is not named after its reading.
    units: {reading: unit} where neither a column's name nor its cells say it.
    na_values: codes of missing values beside pandas' tokens ("-9999", "M");
        keep_default_na=False drops pandas' tokens.
    results: the results to write, in order, a list, or {result: new name}.
    reference: today's references after the results.

    With Dask, ddf.map_partitions(tarnwick.batch, "rh") calculates each
    partition as it comes.

    >>> tarnwick.batch(pandas.DataFrame({"tmpf": [68], "dwpf": [50]}), "rh",
    ...                map={"temperature": "tmpf", "dew_point": "dwpf"}, units={"temperature": "F", "dew_point": "F"})
       tmpf  dwpf  relative_humidity_pct status
    0    68    50                   51.9
    """
    import pandas as pd

    if not isinstance(frame, pd.DataFrame):
        raise TypeError(f"batch(): frame is a pandas DataFrame, not {type(frame).__name__}")
    calculator = _command(command)
    na = _arguments.na_values("batch", na_values)
    keep_default_na = _arguments.flag("batch", "keep_default_na", keep_default_na)
    reference = _arguments.flag("batch", "reference", reference)
    errors = _arguments.choice("batch", "errors", errors, ("status", "raise"))
    threads = _arguments.threads("batch", threads)
    columns = _arguments.mapping(
        "batch", "map", map, "{reading: column}",
        lambda reading, column: _arguments.label(
            "batch", f"map: the column of {reading!r}", column))
    units = _arguments.mapping(
        "batch", "units", units, "{reading: unit}",
        lambda reading, unit: _arguments.text("batch", f"units: the unit of {reading!r}", unit))
    names = [_arguments.label("batch", "the frame's column", c) for c in frame.columns]
    planned = _core.plan(
        calculator.name,
        names,
        columns,
        units,
        na,
        keep_default_na,
        _arguments.results("batch", results),
        reference,
        _arguments.text("batch", "status_column", status_column),
        _first_row(frame),
    )
    if isinstance(planned, str):
        raise ValueError(f"batch(): {planned}")
    inputs, written, status_name, order = planned
    readings = []
    for i, (column, unit) in zip(calculator.inputs, inputs):
        if column < 0:
            readings.append(None)
            continue
        values = _column_values(frame, column, na, keep_default_na)
        if unit == 0 and values.dtype != object:
            # Numbers without a unit past the first row: each such row's
            # problem, as in the batch filter.
            values = values.astype(object)
        readings.append((names[column], unit, values))
    if all(r is None for r in readings):
        readings = [(i.name, 1, np.full(len(frame), np.nan)) for i in calculator.inputs]
        order = []
    wants_references = any(kind == 1 for _, kind, _ in written)
    # The cells that stand for a missing value are None already: with
    # keep_default_na=False a cell "NA" is a text that is no number, as in
    # the batch filter.
    call = _calculate.Call(calculator.name, "report", errors, threads, wants_references,
                           keep_default_na, None, "batch")
    done, _, _ = _calculate.calculate_columns(call, readings, order)
    _calculate.raise_first(done, readings, lambda first: (frame.index[first], True))
    columns = _calculate.frame_columns(done)
    result = frame.copy()
    for name, kind, index in written:
        key = calculator.references[index] if kind == 1 else calculator.results[index]
        result[name] = columns[key]
    result[status_name] = columns["status"]
    return result
