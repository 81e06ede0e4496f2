"""xarray and Dask kept: a DataArray gives a Dataset with its coordinates and
units attributes, dask-backed readings stay lazy and calculate each block
once, with the digits of the plain-array call."""

import numpy as np
import pytest

import tarnwick

xr = pytest.importorskip("xarray", reason="xarray is not installed (python3-xarray)")


def gridded_field():
    """Days x latitude x longitude of float32 temperatures and dew points in
    kelvin, as a reanalysis gives them, a few missing and one fault."""
    random = np.random.default_rng(4)
    shape = (6, 4, 5)
    t = random.uniform(250, 310, shape).astype(np.float32)
    d = (t - random.uniform(0, 25, shape)).astype(np.float32)
    t[2, 1, 3] = np.nan
    d[4, 0, 0] = 0.0  # absolute zero: a fault
    coords = {"time": np.arange("2024-01-01", "2024-01-07", dtype="datetime64[D]"),
              "latitude": ("latitude", [60.0, 50.0, 40.0, 30.0], {"units": "degrees_north"}),
              "longitude": np.arange(5) * 2.5}
    attrs = {"units": "K", "source": "a model", "long_name": "2 m temperature"}
    dims = ("time", "latitude", "longitude")
    temperature = xr.DataArray(t, dims=dims, coords=coords, attrs=attrs)
    dew_point = xr.DataArray(d, dims=dims, coords=coords,
                             attrs=dict(attrs, long_name="2 m dew point"))
    return temperature, dew_point


def test_a_dataarray_gives_a_dataset_with_the_plain_calls_digits():
    t, d = gridded_field()
    got = tarnwick.relative_humidity(temperature=t, dew_point=d, reference=True)
    plain = tarnwick.relative_humidity(temperature_k=t.values, dew_point_k=d.values, reference=True)
    assert isinstance(got, xr.Dataset)
    assert set(got.data_vars) == {"relative_humidity_pct", "relative_humidity_wmo_pct", "status"}
    for name in ("relative_humidity_pct", "relative_humidity_wmo_pct"):
        assert got[name].dims == t.dims
        np.testing.assert_array_equal(got[name].values, plain[name])
        assert got[name].attrs == {"units": "%"}
    assert (got.status.values == np.asarray(plain["status"])).all()
    assert got.status.values[2, 1, 3] == "missing: temperature"
    assert got.status.values[4, 0, 0].startswith("Division by zero")
    # The coordinates with their attributes; the attributes the readings
    # share but for those of their quantity.
    assert got.time.equals(t.time) and got.latitude.attrs == {"units": "degrees_north"}
    assert got.attrs == {"source": "a model"}


def test_dataarrays_align_as_xarrays_arithmetic_does():
    t, d = gridded_field()
    got = tarnwick.relative_humidity(temperature=t.isel(latitude=slice(1, None)),
                                     dew_point=d.isel(time=[5, 0, 3]))
    assert dict(got.sizes) == {"time": 3, "latitude": 3, "longitude": 5}
    one = tarnwick.relative_humidity(temperature_k=float(t.sel(time="2024-01-06")[1, 0]),
                                     dew_point_k=float(d.sel(time="2024-01-06")[1, 0]))
    assert got.relative_humidity_pct.sel(time="2024-01-06")[0, 0] == one.relative_humidity_pct
    # A scalar beside them broadcasts; a plain array is refused.
    humid = tarnwick.temperature_humidity(temperature=t, relative_humidity=50)
    assert humid.thi.attrs == {"units": "degF"} and humid.thi.shape == t.shape
    with pytest.raises(TypeError, match="beside a DataArray, give DataArrays or scalars"):
        tarnwick.relative_humidity(temperature=t, dew_point_k=d.values)


def test_a_units_attribute_that_is_no_unit_is_refused():
    t, d = gridded_field()
    with pytest.raises(ValueError, match="its units attribute 'furlong' is no unit of temperature"):
        tarnwick.relative_humidity(temperature=t.assign_attrs(units="furlong"), dew_point=d)
    bare = t.copy()
    bare.attrs = {}
    with pytest.raises(ValueError, match="temperature has numbers without a unit"):
        tarnwick.relative_humidity(temperature=bare, dew_point=d)
    celsius = tarnwick.relative_humidity(temperature_c=bare - 273.15, dew_point=d)
    assert int((celsius.status == "").sum()) == bare.size - 2


def test_dask_backed_readings_stay_lazy_until_computed():
    pytest.importorskip("dask.array", reason="dask is not installed (python3-dask)")
    import dask

    t, d = gridded_field()
    store = xr.backends.InMemoryDataStore()
    xr.Dataset({"t2m": t, "d2m": d}).dump_to_store(store)
    opened = xr.open_dataset(store, chunks={"time": 2, "longitude": 3})
    calls = []
    original = tarnwick._calculate.calculate_columns

    def counted(*arguments):
        calls.append(1)
        return original(*arguments)

    tarnwick._calculate.calculate_columns = counted
    try:
        lazy = tarnwick.relative_humidity(temperature=opened.t2m, dew_point=opened.d2m.chunk({"time": 3}))
        assert calls == [] and lazy.relative_humidity_pct.chunks is not None
        computed = lazy.compute()
    finally:
        tarnwick._calculate.calculate_columns = original
    # Each block of rows once, for every variable (blocks of 1 to 3 days by 3 longitudes).
    assert len(calls) == 4 * 2
    plain = tarnwick.relative_humidity(temperature=t, dew_point=d)
    xr.testing.assert_identical(computed, plain)
    with dask.config.set(scheduler="synchronous"):
        single = tarnwick.relative_humidity(temperature_k=opened.t2m.data, dew_point_k=opened.d2m.data)
        assert isinstance(single["relative_humidity_pct"], dask.array.Array)
        np.testing.assert_array_equal(single["relative_humidity_pct"].compute(),
                                      plain.relative_humidity_pct.values)
        assert (single["status"].compute() == plain.status.values).all()


def test_errors_raise_in_a_block_names_the_whole_arrays_position():
    da = pytest.importorskip("dask.array", reason="dask is not installed (python3-dask)")
    t = np.full(10, 20.0)
    t[7] = -300.0
    lazy = tarnwick.relative_humidity(temperature_c=da.from_array(t, chunks=3), dew_point_c=5,
                                      errors="raise")
    with pytest.raises(tarnwick.ArithmeticFault) as raised:
        lazy["relative_humidity_pct"].compute()
    assert raised.value.row == 7 and raised.value.__notes__ == ["at row 7"]
    field, _ = gridded_field()
    with pytest.raises(tarnwick.RowError) as raised:
        tarnwick.relative_humidity(temperature=field.chunk({"time": 2}), dew_point_k=280,
                                   errors="raise").compute()
    assert raised.value.row == {"time": 2, "latitude": 1, "longitude": 3}
    assert raised.value.column == "temperature"


def test_a_dask_series_is_refused_pointing_to_its_partitions():
    dd = pytest.importorskip("dask.dataframe", reason="dask is not installed (python3-dask)")
    pd = pytest.importorskip("pandas", reason="pandas is not installed (python3-pandas)")
    series = dd.from_pandas(pd.Series([68.0, 70.0]), npartitions=2)
    with pytest.raises(TypeError, match=r"^relative_humidity\(\): temperature_f: a dask Series is no reading.*map_partitions"):
        tarnwick.relative_humidity(temperature_f=series, dew_point_f=50)
