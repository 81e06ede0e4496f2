"""Readings that are xarray DataArrays or dask arrays: labelled results and
lazy ones. DataArrays are aligned and broadcast as xarray's arithmetic
aligns them and give a Dataset with their coordinates; dask-backed values
stay lazy, the calculation mapped over their blocks, each block's rows
calculated once for every result."""

import sys

import numpy as np

from . import _units

# Attributes that describe one reading's quantity, not the call's rows.
QUANTITY_ATTRIBUTES = {"units", "long_name", "standard_name", "description", "valid_min",
                       "valid_max", "valid_range", "actual_range", "_FillValue",
                       "missing_value", "scale_factor", "add_offset"}


def _dask_array():
    return sys.modules.get("dask.array")


def _is_dask(value):
    da = _dask_array()
    return da is not None and isinstance(value, da.Array)


def kind(caller, readings):
    """"xarray" where a reading is a DataArray (or a Dataset, to refuse),
    "dask" where one is a dask array, else None."""
    xr = sys.modules.get("xarray")
    dd = sys.modules.get("dask.dataframe")
    for keyword, _, value in (r for r in readings if r is not None):
        if dd is not None and isinstance(value, (dd.Series, dd.DataFrame)):
            # Its partitions' lengths are not known until computed.
            raise TypeError(
                f"{caller}(): {keyword}: a dask {type(value).__name__} is no reading; "
                "calculate its partitions with ddf.map_partitions(tarnwick.batch, ...), or give "
                "dask arrays "
                "(series.to_dask_array(lengths=True))"
            )
    values = [r[2] for r in readings if r is not None]
    if xr is not None and any(isinstance(v, (xr.DataArray, xr.Dataset)) for v in values):
        return "xarray"
    if any(_is_dask(v) for v in values):
        return "dask"
    return None


def _numbers_need_a_unit(call, keyword, i, unit, dtype):
    # Found before any block is computed, as a call with arrays finds it.
    if unit == 0 and i.needs_unit and dtype.kind in "fiu":
        raise ValueError(
            f"{call.calculator.name}(): {keyword} has numbers without a unit; give {i.forms()}"
        )


def _record_type(call):
    """The dtype of a block's rows: one field for each result, then the status."""
    float_type = np.float32 if call.digits == "stored" else np.float64
    fields = [(n, float_type) for n in call.calculator.results]
    if call.reference:
        fields += [(n, np.float64) for n in call.calculator.references]
    return np.dtype(fields + [("status", object)])


def _mapped(call, readings, order, arrays, dims=None):
    """Each result as a lazy array, from one map of the calculation over the
    blocks of `arrays` ({input: array}, of one shape): a dict of dask
    arrays, the status one of texts."""
    from . import _calculate

    da = _dask_array()
    record = _record_type(call)
    places = list(arrays)

    def block(*blocks, block_info=None):
        pieces = list(readings)
        for k, values in zip(places, blocks):
            keyword, unit, _ = pieces[k]
            pieces[k] = (keyword, unit, values)
        done, shape, _ = _calculate.calculate_columns(call, pieces, order)
        if call.errors == "raise" and done.first >= 0:
            start = [0] * len(shape)
            if block_info and 0 in block_info:
                start = [low for low, _ in block_info[0]["array-location"]]
            at = np.unravel_index(done.first, shape)
            row = tuple(int(a) + int(s) for a, s in zip(at, start))
            if dims is not None:
                row = dict(zip(dims, row))
            elif len(row) == 1:
                row = row[0]
            _calculate.raise_first(done, pieces, lambda first: (row, dims is not None))
        out = np.empty(shape, dtype=record)
        for name, values in zip(done.names, done.results):
            out[name] = values.reshape(shape)
        out["status"] = done.texts[done.codes].reshape(shape)
        return out

    blocks = [da.asarray(arrays[k]) for k in places]
    ndim = blocks[0].ndim
    # One block of every array for each block of rows.
    axes = tuple(range(ndim))
    _, blocks = da.core.unify_chunks(*[part for b in blocks for part in (b, axes)])
    rows = da.map_blocks(block, *blocks, dtype=record, meta=np.empty((0,) * ndim, dtype=record))
    return {name: rows[name] for name in record.names}


def calculate_lazily(call, readings, order):
    """dask arrays among the readings: a dict of dask arrays, as a call with
    arrays gives numpy arrays, the status a dask array of texts."""
    da = _dask_array()
    arrays = {}
    for k, reading in enumerate(readings):
        if reading is None:
            continue
        keyword, unit, value = reading
        i = call.calculator.inputs[k]
        if _is_dask(value):
            _numbers_need_a_unit(call, keyword, i, unit, value.dtype)
            arrays[k] = value
        elif np.ndim(value) != 0:
            arrays[k] = da.asarray(np.asarray(value))
    broadcast = da.broadcast_arrays(*arrays.values())
    return _mapped(call, readings, order, dict(zip(arrays, broadcast)))


def _join(xr):
    try:
        return xr.get_options()["arithmetic_join"]
    except Exception:  # an xarray without get_options
        from xarray.core.options import OPTIONS

        return OPTIONS["arithmetic_join"]


def _own_unit(call, keyword, i, unit, array):
    """A DataArray's numbers in a unit of the input's: (DataArray, unit from
    1), by its units attribute or its pint Quantity, where it has one."""
    if _units.pint_quantity(array.data):
        numbers, code = _units.quantity(call.caller, keyword, i, unit, array.data)
        return array.copy(data=numbers), code
    if "units" not in array.attrs:
        return array, unit
    code, convert = _units.attribute_unit(call.caller, call.name, keyword, i, unit,
                                          array.attrs["units"])
    if convert is None:
        return array, code
    if _is_dask(array.data):
        return array.copy(data=array.data.map_blocks(convert, dtype=np.float64)), code
    return array.copy(data=convert(array.values)), code


def calculate_labelled(call, readings, order):
    """DataArrays among the readings (and scalars beside them): a Dataset of
    one variable for each result and the status, with the DataArrays'
    coordinates, each result's units attribute, and the attributes that the
    DataArrays share; lazy where any of them is dask-backed."""
    from . import _calculate

    xr = sys.modules["xarray"]
    readings = list(readings)
    labelled = []
    for k, reading in enumerate(readings):
        if reading is None:
            continue
        keyword, unit, value = reading
        i = call.calculator.inputs[k]
        if isinstance(value, xr.Dataset):
            raise TypeError(
                f"{call.caller}(): {keyword}: a Dataset is no reading; give one of its "
                "variables, dataset['...']"
            )
        if not isinstance(value, xr.DataArray):
            if np.ndim(value) != 0:
                raise TypeError(
                    f"{call.caller}(): {keyword}: beside a DataArray, give DataArrays or "
                    f"scalars, not {type(value).__name__}"
                )
            continue
        value, unit = _own_unit(call, keyword, i, unit, value)
        _numbers_need_a_unit(call, keyword, i, unit, value.dtype)
        readings[k] = (keyword, unit, value)
        labelled.append(k)
    arrays = [readings[k][2] for k in labelled]
    broadcast = xr.broadcast(*xr.align(*arrays, join=_join(xr)))
    dims, shape = broadcast[0].dims, broadcast[0].shape
    coords = {}
    for array in broadcast:
        for name, coordinate in array.coords.items():
            coords.setdefault(name, coordinate)
    attrs = {}
    for name, value in arrays[0].attrs.items():
        if name not in QUANTITY_ATTRIBUTES and all(
                name in a.attrs and _same(a.attrs[name], value) for a in arrays[1:]):
            attrs[name] = value

    if any(_is_dask(array.data) for array in broadcast):
        columns = _mapped(call, readings, order,
                          {k: array.data for k, array in zip(labelled, broadcast)}, dims)
    else:
        for k, array in zip(labelled, broadcast):
            keyword, unit, _ = readings[k]
            readings[k] = (keyword, unit, array.values)
        done, _, _ = _calculate.calculate_columns(call, readings, order)

        def position(first):
            at = np.unravel_index(first, shape)
            return dict(zip(dims, (int(n) for n in at))), True

        _calculate.raise_first(done, readings, position)
        columns = {n: r.reshape(shape) for n, r in zip(done.names, done.results)}
        columns["status"] = done.texts[done.codes].reshape(shape)
    variables = {}
    for name, values in columns.items():
        units = _units.result_units(name) if name != "status" else None
        variables[name] = (dims, values, {"units": units} if units else {})
    return xr.Dataset(variables, coords=coords, attrs=attrs)


def _same(a, b):
    try:
        return bool(np.all(a == b))
    except Exception:  # values that do not compare
        return False
