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

class AirPropertiesResult(NamedTuple):
    temperature_f: float
    temperature_c: float
    indoor_temperature_f: float
    indoor_temperature_c: float
    dew_point_f: float
    dew_point_c: float
    wet_bulb_f: float
    wet_bulb_c: float
    windchill_f: float
    windchill_c: float
    wind_speed_mph: float
    wind_speed_kmh: float
    station_pressure_mb: float
    station_pressure_in: float
    sea_level_pressure_mb: float
    sea_level_pressure_in: float
    vapor_pressure_prev_mb: float
    vapor_pressure_sat_mb: float
    mixing_ratio_prev_ppt: float
    mixing_ratio_sat_ppt: float
    relative_humidity_pct: float
    thi: float
    humiture: float
    condensation_level_ft: float
    condensation_level_m: float
    air_density_kg_m3: float
    water_vapor_density_kg_m3: float
    supersaturated: Optional[bool]
    status: str

class AirPropertiesReferenceResult(NamedTuple):
    temperature_f: float
    temperature_c: float
    indoor_temperature_f: float
    indoor_temperature_c: float
    dew_point_f: float
    dew_point_c: float
    wet_bulb_f: float
    wet_bulb_c: float
    windchill_f: float
    windchill_c: float
    wind_speed_mph: float
    wind_speed_kmh: float
    station_pressure_mb: float
    station_pressure_in: float
    sea_level_pressure_mb: float
    sea_level_pressure_in: float
    vapor_pressure_prev_mb: float
    vapor_pressure_sat_mb: float
    mixing_ratio_prev_ppt: float
    mixing_ratio_sat_ppt: float
    relative_humidity_pct: float
    thi: float
    humiture: float
    condensation_level_ft: float
    condensation_level_m: float
    air_density_kg_m3: float
    water_vapor_density_kg_m3: float
    supersaturated: Optional[bool]
    dew_point_wmo_c: float
    wet_bulb_psychrometric_c: float
    windchill_nws2001_f: float
    heat_index_nws_f: float
    sea_level_pressure_hypsometric_mb: float
    air_density_station_kg_m3: float
    status: str

@overload
def air_properties(  # type: ignore[misc]
    *,
    elevation: Scalar = ...,
    elevation_m: Scalar = ...,
    elevation_ft: Scalar = ...,
    outdoor_temperature: Scalar = ...,
    outdoor_temperature_f: Scalar = ...,
    outdoor_temperature_c: Scalar = ...,
    outdoor_temperature_k: Scalar = ...,
    indoor_temperature: Scalar = ...,
    indoor_temperature_f: Scalar = ...,
    indoor_temperature_c: Scalar = ...,
    indoor_temperature_k: Scalar = ...,
    wind_speed: Scalar = ...,
    wind_speed_mph: Scalar = ...,
    wind_speed_kmh: Scalar = ...,
    wind_speed_kt: Scalar = ...,
    wind_speed_kn: Scalar = ...,
    wind_speed_knots: Scalar = ...,
    station_pressure: Scalar = ...,
    station_pressure_mb: Scalar = ...,
    station_pressure_hpa: Scalar = ...,
    station_pressure_in: Scalar = ...,
    station_pressure_inhg: Scalar = ...,
    relative_humidity: Scalar = ...,
    relative_humidity_pct: Scalar = ...,
    relative_humidity_percent: Scalar = ...,
    wet_bulb: Scalar = ...,
    wet_bulb_f: Scalar = ...,
    wet_bulb_c: Scalar = ...,
    wet_bulb_k: Scalar = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: Literal[False] = ...,
    na_values: NaValues = ...,
) -> AirPropertiesResult: ...

@overload
def air_properties(  # type: ignore[misc]
    *,
    elevation: Scalar = ...,
    elevation_m: Scalar = ...,
    elevation_ft: Scalar = ...,
    outdoor_temperature: Scalar = ...,
    outdoor_temperature_f: Scalar = ...,
    outdoor_temperature_c: Scalar = ...,
    outdoor_temperature_k: Scalar = ...,
    indoor_temperature: Scalar = ...,
    indoor_temperature_f: Scalar = ...,
    indoor_temperature_c: Scalar = ...,
    indoor_temperature_k: Scalar = ...,
    wind_speed: Scalar = ...,
    wind_speed_mph: Scalar = ...,
    wind_speed_kmh: Scalar = ...,
    wind_speed_kt: Scalar = ...,
    wind_speed_kn: Scalar = ...,
    wind_speed_knots: Scalar = ...,
    station_pressure: Scalar = ...,
    station_pressure_mb: Scalar = ...,
    station_pressure_hpa: Scalar = ...,
    station_pressure_in: Scalar = ...,
    station_pressure_inhg: Scalar = ...,
    relative_humidity: Scalar = ...,
    relative_humidity_pct: Scalar = ...,
    relative_humidity_percent: Scalar = ...,
    wet_bulb: Scalar = ...,
    wet_bulb_f: Scalar = ...,
    wet_bulb_c: Scalar = ...,
    wet_bulb_k: Scalar = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: Literal[True],
    na_values: NaValues = ...,
) -> AirPropertiesReferenceResult: ...

@overload
def air_properties(  # type: ignore[misc]
    *,
    elevation: Scalar = ...,
    elevation_m: Scalar = ...,
    elevation_ft: Scalar = ...,
    outdoor_temperature: Scalar = ...,
    outdoor_temperature_f: Scalar = ...,
    outdoor_temperature_c: Scalar = ...,
    outdoor_temperature_k: Scalar = ...,
    indoor_temperature: Scalar = ...,
    indoor_temperature_f: Scalar = ...,
    indoor_temperature_c: Scalar = ...,
    indoor_temperature_k: Scalar = ...,
    wind_speed: Scalar = ...,
    wind_speed_mph: Scalar = ...,
    wind_speed_kmh: Scalar = ...,
    wind_speed_kt: Scalar = ...,
    wind_speed_kn: Scalar = ...,
    wind_speed_knots: Scalar = ...,
    station_pressure: Scalar = ...,
    station_pressure_mb: Scalar = ...,
    station_pressure_hpa: Scalar = ...,
    station_pressure_in: Scalar = ...,
    station_pressure_inhg: Scalar = ...,
    relative_humidity: Scalar = ...,
    relative_humidity_pct: Scalar = ...,
    relative_humidity_percent: Scalar = ...,
    wet_bulb: Scalar = ...,
    wet_bulb_f: Scalar = ...,
    wet_bulb_c: Scalar = ...,
    wet_bulb_k: Scalar = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: bool = ...,
    na_values: NaValues = ...,
) -> Union[AirPropertiesResult, AirPropertiesReferenceResult]: ...

@overload
def air_properties(  # type: ignore[misc]
    *,
    elevation: Values = ...,
    elevation_m: Values = ...,
    elevation_ft: Values = ...,
    outdoor_temperature: Values = ...,
    outdoor_temperature_f: Values = ...,
    outdoor_temperature_c: Values = ...,
    outdoor_temperature_k: Values = ...,
    indoor_temperature: Values = ...,
    indoor_temperature_f: Values = ...,
    indoor_temperature_c: Values = ...,
    indoor_temperature_k: Values = ...,
    wind_speed: Values = ...,
    wind_speed_mph: Values = ...,
    wind_speed_kmh: Values = ...,
    wind_speed_kt: Values = ...,
    wind_speed_kn: Values = ...,
    wind_speed_knots: Values = ...,
    station_pressure: Values = ...,
    station_pressure_mb: Values = ...,
    station_pressure_hpa: Values = ...,
    station_pressure_in: Values = ...,
    station_pressure_inhg: Values = ...,
    relative_humidity: Values = ...,
    relative_humidity_pct: Values = ...,
    relative_humidity_percent: Values = ...,
    wet_bulb: Values = ...,
    wet_bulb_f: Values = ...,
    wet_bulb_c: Values = ...,
    wet_bulb_k: Values = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: bool = ...,
    na_values: NaValues = ...,
) -> dict[str, Any]: ...

@overload
def air_properties(
    *,
    elevation: Union[xarray.DataArray, Scalar] = ...,
    elevation_m: Union[xarray.DataArray, Scalar] = ...,
    elevation_ft: Union[xarray.DataArray, Scalar] = ...,
    outdoor_temperature: Union[xarray.DataArray, Scalar] = ...,
    outdoor_temperature_f: Union[xarray.DataArray, Scalar] = ...,
    outdoor_temperature_c: Union[xarray.DataArray, Scalar] = ...,
    outdoor_temperature_k: Union[xarray.DataArray, Scalar] = ...,
    indoor_temperature: Union[xarray.DataArray, Scalar] = ...,
    indoor_temperature_f: Union[xarray.DataArray, Scalar] = ...,
    indoor_temperature_c: Union[xarray.DataArray, Scalar] = ...,
    indoor_temperature_k: Union[xarray.DataArray, Scalar] = ...,
    wind_speed: Union[xarray.DataArray, Scalar] = ...,
    wind_speed_mph: Union[xarray.DataArray, Scalar] = ...,
    wind_speed_kmh: Union[xarray.DataArray, Scalar] = ...,
    wind_speed_kt: Union[xarray.DataArray, Scalar] = ...,
    wind_speed_kn: Union[xarray.DataArray, Scalar] = ...,
    wind_speed_knots: Union[xarray.DataArray, Scalar] = ...,
    station_pressure: Union[xarray.DataArray, Scalar] = ...,
    station_pressure_mb: Union[xarray.DataArray, Scalar] = ...,
    station_pressure_hpa: Union[xarray.DataArray, Scalar] = ...,
    station_pressure_in: Union[xarray.DataArray, Scalar] = ...,
    station_pressure_inhg: Union[xarray.DataArray, Scalar] = ...,
    relative_humidity: Union[xarray.DataArray, Scalar] = ...,
    relative_humidity_pct: Union[xarray.DataArray, Scalar] = ...,
    relative_humidity_percent: Union[xarray.DataArray, Scalar] = ...,
    wet_bulb: Union[xarray.DataArray, Scalar] = ...,
    wet_bulb_f: Union[xarray.DataArray, Scalar] = ...,
    wet_bulb_c: Union[xarray.DataArray, Scalar] = ...,
    wet_bulb_k: Union[xarray.DataArray, Scalar] = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: bool = ...,
    na_values: NaValues = ...,
) -> xarray.Dataset: ...

@overload
def air_properties(
    *,
    elevation: Reading = ...,
    elevation_m: Reading = ...,
    elevation_ft: Reading = ...,
    outdoor_temperature: Reading = ...,
    outdoor_temperature_f: Reading = ...,
    outdoor_temperature_c: Reading = ...,
    outdoor_temperature_k: Reading = ...,
    indoor_temperature: Reading = ...,
    indoor_temperature_f: Reading = ...,
    indoor_temperature_c: Reading = ...,
    indoor_temperature_k: Reading = ...,
    wind_speed: Reading = ...,
    wind_speed_mph: Reading = ...,
    wind_speed_kmh: Reading = ...,
    wind_speed_kt: Reading = ...,
    wind_speed_kn: Reading = ...,
    wind_speed_knots: Reading = ...,
    station_pressure: Reading = ...,
    station_pressure_mb: Reading = ...,
    station_pressure_hpa: Reading = ...,
    station_pressure_in: Reading = ...,
    station_pressure_inhg: Reading = ...,
    relative_humidity: Reading = ...,
    relative_humidity_pct: Reading = ...,
    relative_humidity_percent: Reading = ...,
    wet_bulb: Reading = ...,
    wet_bulb_f: Reading = ...,
    wet_bulb_c: Reading = ...,
    wet_bulb_k: Reading = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: bool = ...,
    na_values: NaValues = ...,
) -> Any: ...

class AirStabilityResult(NamedTuple):
    surface_temperature_c: float
    surface_temperature_f: float
    surface_dew_point_c: float
    surface_dew_point_f: float
    sea_level_pressure_mb: float
    sea_level_pressure_in: float
    station_pressure_mb: float
    station_pressure_in: float
    mixing_ratio_g_kg: float
    lcl_temperature_c: float
    lcl_temperature_f: float
    lcl_pressure_mb: float
    lcl_pressure_in: float
    parcel_temperature_c: float
    parcel_temperature_f: float
    lifted_index: float
    k_index: float
    status: str

class AirStabilityReferenceResult(NamedTuple):
    surface_temperature_c: float
    surface_temperature_f: float
    surface_dew_point_c: float
    surface_dew_point_f: float
    sea_level_pressure_mb: float
    sea_level_pressure_in: float
    station_pressure_mb: float
    station_pressure_in: float
    mixing_ratio_g_kg: float
    lcl_temperature_c: float
    lcl_temperature_f: float
    lcl_pressure_mb: float
    lcl_pressure_in: float
    parcel_temperature_c: float
    parcel_temperature_f: float
    lifted_index: float
    k_index: float
    lcl_bolton_c: float
    lcl_bolton_mb: float
    station_pressure_hypsometric_mb: float
    status: str

@overload
def air_stability(  # type: ignore[misc]
    *,
    elevation: Scalar = ...,
    elevation_m: Scalar = ...,
    elevation_ft: Scalar = ...,
    surface_temperature: Scalar = ...,
    surface_temperature_f: Scalar = ...,
    surface_temperature_c: Scalar = ...,
    surface_temperature_k: Scalar = ...,
    surface_dew_point: Scalar = ...,
    surface_dew_point_f: Scalar = ...,
    surface_dew_point_c: Scalar = ...,
    surface_dew_point_k: Scalar = ...,
    temperature_850: Scalar = ...,
    temperature_850_f: Scalar = ...,
    temperature_850_c: Scalar = ...,
    temperature_850_k: Scalar = ...,
    dew_point_850: Scalar = ...,
    dew_point_850_f: Scalar = ...,
    dew_point_850_c: Scalar = ...,
    dew_point_850_k: Scalar = ...,
    temperature_700: Scalar = ...,
    temperature_700_f: Scalar = ...,
    temperature_700_c: Scalar = ...,
    temperature_700_k: Scalar = ...,
    dew_point_700: Scalar = ...,
    dew_point_700_f: Scalar = ...,
    dew_point_700_c: Scalar = ...,
    dew_point_700_k: Scalar = ...,
    temperature_500: Scalar = ...,
    temperature_500_f: Scalar = ...,
    temperature_500_c: Scalar = ...,
    temperature_500_k: Scalar = ...,
    sea_level_pressure: Scalar = ...,
    sea_level_pressure_mb: Scalar = ...,
    sea_level_pressure_hpa: Scalar = ...,
    sea_level_pressure_in: Scalar = ...,
    sea_level_pressure_inhg: Scalar = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: Literal[False] = ...,
    na_values: NaValues = ...,
) -> AirStabilityResult: ...

@overload
def air_stability(  # type: ignore[misc]
    *,
    elevation: Scalar = ...,
    elevation_m: Scalar = ...,
    elevation_ft: Scalar = ...,
    surface_temperature: Scalar = ...,
    surface_temperature_f: Scalar = ...,
    surface_temperature_c: Scalar = ...,
    surface_temperature_k: Scalar = ...,
    surface_dew_point: Scalar = ...,
    surface_dew_point_f: Scalar = ...,
    surface_dew_point_c: Scalar = ...,
    surface_dew_point_k: Scalar = ...,
    temperature_850: Scalar = ...,
    temperature_850_f: Scalar = ...,
    temperature_850_c: Scalar = ...,
    temperature_850_k: Scalar = ...,
    dew_point_850: Scalar = ...,
    dew_point_850_f: Scalar = ...,
    dew_point_850_c: Scalar = ...,
    dew_point_850_k: Scalar = ...,
    temperature_700: Scalar = ...,
    temperature_700_f: Scalar = ...,
    temperature_700_c: Scalar = ...,
    temperature_700_k: Scalar = ...,
    dew_point_700: Scalar = ...,
    dew_point_700_f: Scalar = ...,
    dew_point_700_c: Scalar = ...,
    dew_point_700_k: Scalar = ...,
    temperature_500: Scalar = ...,
    temperature_500_f: Scalar = ...,
    temperature_500_c: Scalar = ...,
    temperature_500_k: Scalar = ...,
    sea_level_pressure: Scalar = ...,
    sea_level_pressure_mb: Scalar = ...,
    sea_level_pressure_hpa: Scalar = ...,
    sea_level_pressure_in: Scalar = ...,
    sea_level_pressure_inhg: Scalar = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: Literal[True],
    na_values: NaValues = ...,
) -> AirStabilityReferenceResult: ...

@overload
def air_stability(  # type: ignore[misc]
    *,
    elevation: Scalar = ...,
    elevation_m: Scalar = ...,
    elevation_ft: Scalar = ...,
    surface_temperature: Scalar = ...,
    surface_temperature_f: Scalar = ...,
    surface_temperature_c: Scalar = ...,
    surface_temperature_k: Scalar = ...,
    surface_dew_point: Scalar = ...,
    surface_dew_point_f: Scalar = ...,
    surface_dew_point_c: Scalar = ...,
    surface_dew_point_k: Scalar = ...,
    temperature_850: Scalar = ...,
    temperature_850_f: Scalar = ...,
    temperature_850_c: Scalar = ...,
    temperature_850_k: Scalar = ...,
    dew_point_850: Scalar = ...,
    dew_point_850_f: Scalar = ...,
    dew_point_850_c: Scalar = ...,
    dew_point_850_k: Scalar = ...,
    temperature_700: Scalar = ...,
    temperature_700_f: Scalar = ...,
    temperature_700_c: Scalar = ...,
    temperature_700_k: Scalar = ...,
    dew_point_700: Scalar = ...,
    dew_point_700_f: Scalar = ...,
    dew_point_700_c: Scalar = ...,
    dew_point_700_k: Scalar = ...,
    temperature_500: Scalar = ...,
    temperature_500_f: Scalar = ...,
    temperature_500_c: Scalar = ...,
    temperature_500_k: Scalar = ...,
    sea_level_pressure: Scalar = ...,
    sea_level_pressure_mb: Scalar = ...,
    sea_level_pressure_hpa: Scalar = ...,
    sea_level_pressure_in: Scalar = ...,
    sea_level_pressure_inhg: Scalar = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: bool = ...,
    na_values: NaValues = ...,
) -> Union[AirStabilityResult, AirStabilityReferenceResult]: ...

@overload
def air_stability(  # type: ignore[misc]
    *,
    elevation: Values = ...,
    elevation_m: Values = ...,
    elevation_ft: Values = ...,
    surface_temperature: Values = ...,
    surface_temperature_f: Values = ...,
    surface_temperature_c: Values = ...,
    surface_temperature_k: Values = ...,
    surface_dew_point: Values = ...,
    surface_dew_point_f: Values = ...,
    surface_dew_point_c: Values = ...,
    surface_dew_point_k: Values = ...,
    temperature_850: Values = ...,
    temperature_850_f: Values = ...,
    temperature_850_c: Values = ...,
    temperature_850_k: Values = ...,
    dew_point_850: Values = ...,
    dew_point_850_f: Values = ...,
    dew_point_850_c: Values = ...,
    dew_point_850_k: Values = ...,
    temperature_700: Values = ...,
    temperature_700_f: Values = ...,
    temperature_700_c: Values = ...,
    temperature_700_k: Values = ...,
    dew_point_700: Values = ...,
    dew_point_700_f: Values = ...,
    dew_point_700_c: Values = ...,
    dew_point_700_k: Values = ...,
    temperature_500: Values = ...,
    temperature_500_f: Values = ...,
    temperature_500_c: Values = ...,
    temperature_500_k: Values = ...,
    sea_level_pressure: Values = ...,
    sea_level_pressure_mb: Values = ...,
    sea_level_pressure_hpa: Values = ...,
    sea_level_pressure_in: Values = ...,
    sea_level_pressure_inhg: Values = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: bool = ...,
    na_values: NaValues = ...,
) -> dict[str, Any]: ...

@overload
def air_stability(
    *,
    elevation: Union[xarray.DataArray, Scalar] = ...,
    elevation_m: Union[xarray.DataArray, Scalar] = ...,
    elevation_ft: Union[xarray.DataArray, Scalar] = ...,
    surface_temperature: Union[xarray.DataArray, Scalar] = ...,
    surface_temperature_f: Union[xarray.DataArray, Scalar] = ...,
    surface_temperature_c: Union[xarray.DataArray, Scalar] = ...,
    surface_temperature_k: Union[xarray.DataArray, Scalar] = ...,
    surface_dew_point: Union[xarray.DataArray, Scalar] = ...,
    surface_dew_point_f: Union[xarray.DataArray, Scalar] = ...,
    surface_dew_point_c: Union[xarray.DataArray, Scalar] = ...,
    surface_dew_point_k: Union[xarray.DataArray, Scalar] = ...,
    temperature_850: Union[xarray.DataArray, Scalar] = ...,
    temperature_850_f: Union[xarray.DataArray, Scalar] = ...,
    temperature_850_c: Union[xarray.DataArray, Scalar] = ...,
    temperature_850_k: Union[xarray.DataArray, Scalar] = ...,
    dew_point_850: Union[xarray.DataArray, Scalar] = ...,
    dew_point_850_f: Union[xarray.DataArray, Scalar] = ...,
    dew_point_850_c: Union[xarray.DataArray, Scalar] = ...,
    dew_point_850_k: Union[xarray.DataArray, Scalar] = ...,
    temperature_700: Union[xarray.DataArray, Scalar] = ...,
    temperature_700_f: Union[xarray.DataArray, Scalar] = ...,
    temperature_700_c: Union[xarray.DataArray, Scalar] = ...,
    temperature_700_k: Union[xarray.DataArray, Scalar] = ...,
    dew_point_700: Union[xarray.DataArray, Scalar] = ...,
    dew_point_700_f: Union[xarray.DataArray, Scalar] = ...,
    dew_point_700_c: Union[xarray.DataArray, Scalar] = ...,
    dew_point_700_k: Union[xarray.DataArray, Scalar] = ...,
    temperature_500: Union[xarray.DataArray, Scalar] = ...,
    temperature_500_f: Union[xarray.DataArray, Scalar] = ...,
    temperature_500_c: Union[xarray.DataArray, Scalar] = ...,
    temperature_500_k: Union[xarray.DataArray, Scalar] = ...,
    sea_level_pressure: Union[xarray.DataArray, Scalar] = ...,
    sea_level_pressure_mb: Union[xarray.DataArray, Scalar] = ...,
    sea_level_pressure_hpa: Union[xarray.DataArray, Scalar] = ...,
    sea_level_pressure_in: Union[xarray.DataArray, Scalar] = ...,
    sea_level_pressure_inhg: Union[xarray.DataArray, Scalar] = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: bool = ...,
    na_values: NaValues = ...,
) -> xarray.Dataset: ...

@overload
def air_stability(
    *,
    elevation: Reading = ...,
    elevation_m: Reading = ...,
    elevation_ft: Reading = ...,
    surface_temperature: Reading = ...,
    surface_temperature_f: Reading = ...,
    surface_temperature_c: Reading = ...,
    surface_temperature_k: Reading = ...,
    surface_dew_point: Reading = ...,
    surface_dew_point_f: Reading = ...,
    surface_dew_point_c: Reading = ...,
    surface_dew_point_k: Reading = ...,
    temperature_850: Reading = ...,
    temperature_850_f: Reading = ...,
    temperature_850_c: Reading = ...,
    temperature_850_k: Reading = ...,
    dew_point_850: Reading = ...,
    dew_point_850_f: Reading = ...,
    dew_point_850_c: Reading = ...,
    dew_point_850_k: Reading = ...,
    temperature_700: Reading = ...,
    temperature_700_f: Reading = ...,
    temperature_700_c: Reading = ...,
    temperature_700_k: Reading = ...,
    dew_point_700: Reading = ...,
    dew_point_700_f: Reading = ...,
    dew_point_700_c: Reading = ...,
    dew_point_700_k: Reading = ...,
    temperature_500: Reading = ...,
    temperature_500_f: Reading = ...,
    temperature_500_c: Reading = ...,
    temperature_500_k: Reading = ...,
    sea_level_pressure: Reading = ...,
    sea_level_pressure_mb: Reading = ...,
    sea_level_pressure_hpa: Reading = ...,
    sea_level_pressure_in: Reading = ...,
    sea_level_pressure_inhg: Reading = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: bool = ...,
    na_values: NaValues = ...,
) -> Any: ...

class RelativeHumidityResult(NamedTuple):
    relative_humidity_pct: float
    status: str

class RelativeHumidityReferenceResult(NamedTuple):
    relative_humidity_pct: float
    relative_humidity_wmo_pct: float
    status: str

@overload
def relative_humidity(  # type: ignore[misc]
    *,
    temperature: Scalar = ...,
    temperature_f: Scalar = ...,
    temperature_c: Scalar = ...,
    temperature_k: Scalar = ...,
    dew_point: Scalar = ...,
    dew_point_f: Scalar = ...,
    dew_point_c: Scalar = ...,
    dew_point_k: Scalar = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: Literal[False] = ...,
    na_values: NaValues = ...,
) -> RelativeHumidityResult: ...

@overload
def relative_humidity(  # type: ignore[misc]
    *,
    temperature: Scalar = ...,
    temperature_f: Scalar = ...,
    temperature_c: Scalar = ...,
    temperature_k: Scalar = ...,
    dew_point: Scalar = ...,
    dew_point_f: Scalar = ...,
    dew_point_c: Scalar = ...,
    dew_point_k: Scalar = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: Literal[True],
    na_values: NaValues = ...,
) -> RelativeHumidityReferenceResult: ...

@overload
def relative_humidity(  # type: ignore[misc]
    *,
    temperature: Scalar = ...,
    temperature_f: Scalar = ...,
    temperature_c: Scalar = ...,
    temperature_k: Scalar = ...,
    dew_point: Scalar = ...,
    dew_point_f: Scalar = ...,
    dew_point_c: Scalar = ...,
    dew_point_k: Scalar = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: bool = ...,
    na_values: NaValues = ...,
) -> Union[RelativeHumidityResult, RelativeHumidityReferenceResult]: ...

@overload
def relative_humidity(  # type: ignore[misc]
    *,
    temperature: Values = ...,
    temperature_f: Values = ...,
    temperature_c: Values = ...,
    temperature_k: Values = ...,
    dew_point: Values = ...,
    dew_point_f: Values = ...,
    dew_point_c: Values = ...,
    dew_point_k: Values = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: bool = ...,
    na_values: NaValues = ...,
) -> dict[str, Any]: ...

@overload
def relative_humidity(
    *,
    temperature: Union[xarray.DataArray, Scalar] = ...,
    temperature_f: Union[xarray.DataArray, Scalar] = ...,
    temperature_c: Union[xarray.DataArray, Scalar] = ...,
    temperature_k: Union[xarray.DataArray, Scalar] = ...,
    dew_point: Union[xarray.DataArray, Scalar] = ...,
    dew_point_f: Union[xarray.DataArray, Scalar] = ...,
    dew_point_c: Union[xarray.DataArray, Scalar] = ...,
    dew_point_k: Union[xarray.DataArray, Scalar] = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: bool = ...,
    na_values: NaValues = ...,
) -> xarray.Dataset: ...

@overload
def relative_humidity(
    *,
    temperature: Reading = ...,
    temperature_f: Reading = ...,
    temperature_c: Reading = ...,
    temperature_k: Reading = ...,
    dew_point: Reading = ...,
    dew_point_f: Reading = ...,
    dew_point_c: Reading = ...,
    dew_point_k: Reading = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: bool = ...,
    na_values: NaValues = ...,
) -> Any: ...

class WindchillResult(NamedTuple):
    windchill_f: float
    windchill_c: float
    status: str

class WindchillReferenceResult(NamedTuple):
    windchill_f: float
    windchill_c: float
    windchill_nws2001_f: float
    windchill_nws2001_c: float
    status: str

@overload
def windchill(  # type: ignore[misc]
    *,
    temperature: Scalar = ...,
    temperature_f: Scalar = ...,
    temperature_c: Scalar = ...,
    temperature_k: Scalar = ...,
    wind_speed: Scalar = ...,
    wind_speed_mph: Scalar = ...,
    wind_speed_kmh: Scalar = ...,
    wind_speed_kt: Scalar = ...,
    wind_speed_kn: Scalar = ...,
    wind_speed_knots: Scalar = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: Literal[False] = ...,
    na_values: NaValues = ...,
) -> WindchillResult: ...

@overload
def windchill(  # type: ignore[misc]
    *,
    temperature: Scalar = ...,
    temperature_f: Scalar = ...,
    temperature_c: Scalar = ...,
    temperature_k: Scalar = ...,
    wind_speed: Scalar = ...,
    wind_speed_mph: Scalar = ...,
    wind_speed_kmh: Scalar = ...,
    wind_speed_kt: Scalar = ...,
    wind_speed_kn: Scalar = ...,
    wind_speed_knots: Scalar = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: Literal[True],
    na_values: NaValues = ...,
) -> WindchillReferenceResult: ...

@overload
def windchill(  # type: ignore[misc]
    *,
    temperature: Scalar = ...,
    temperature_f: Scalar = ...,
    temperature_c: Scalar = ...,
    temperature_k: Scalar = ...,
    wind_speed: Scalar = ...,
    wind_speed_mph: Scalar = ...,
    wind_speed_kmh: Scalar = ...,
    wind_speed_kt: Scalar = ...,
    wind_speed_kn: Scalar = ...,
    wind_speed_knots: Scalar = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: bool = ...,
    na_values: NaValues = ...,
) -> Union[WindchillResult, WindchillReferenceResult]: ...

@overload
def windchill(  # type: ignore[misc]
    *,
    temperature: Values = ...,
    temperature_f: Values = ...,
    temperature_c: Values = ...,
    temperature_k: Values = ...,
    wind_speed: Values = ...,
    wind_speed_mph: Values = ...,
    wind_speed_kmh: Values = ...,
    wind_speed_kt: Values = ...,
    wind_speed_kn: Values = ...,
    wind_speed_knots: Values = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: bool = ...,
    na_values: NaValues = ...,
) -> dict[str, Any]: ...

@overload
def windchill(
    *,
    temperature: Union[xarray.DataArray, Scalar] = ...,
    temperature_f: Union[xarray.DataArray, Scalar] = ...,
    temperature_c: Union[xarray.DataArray, Scalar] = ...,
    temperature_k: Union[xarray.DataArray, Scalar] = ...,
    wind_speed: Union[xarray.DataArray, Scalar] = ...,
    wind_speed_mph: Union[xarray.DataArray, Scalar] = ...,
    wind_speed_kmh: Union[xarray.DataArray, Scalar] = ...,
    wind_speed_kt: Union[xarray.DataArray, Scalar] = ...,
    wind_speed_kn: Union[xarray.DataArray, Scalar] = ...,
    wind_speed_knots: Union[xarray.DataArray, Scalar] = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: bool = ...,
    na_values: NaValues = ...,
) -> xarray.Dataset: ...

@overload
def windchill(
    *,
    temperature: Reading = ...,
    temperature_f: Reading = ...,
    temperature_c: Reading = ...,
    temperature_k: Reading = ...,
    wind_speed: Reading = ...,
    wind_speed_mph: Reading = ...,
    wind_speed_kmh: Reading = ...,
    wind_speed_kt: Reading = ...,
    wind_speed_kn: Reading = ...,
    wind_speed_knots: Reading = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: bool = ...,
    na_values: NaValues = ...,
) -> Any: ...

class TemperatureHumidityResult(NamedTuple):
    thi: float
    status: str

class TemperatureHumidityReferenceResult(NamedTuple):
    thi: float
    heat_index_nws_f: float
    status: str

@overload
def temperature_humidity(  # type: ignore[misc]
    *,
    temperature: Scalar = ...,
    temperature_f: Scalar = ...,
    temperature_c: Scalar = ...,
    temperature_k: Scalar = ...,
    relative_humidity: Scalar = ...,
    relative_humidity_pct: Scalar = ...,
    relative_humidity_percent: Scalar = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: Literal[False] = ...,
    na_values: NaValues = ...,
) -> TemperatureHumidityResult: ...

@overload
def temperature_humidity(  # type: ignore[misc]
    *,
    temperature: Scalar = ...,
    temperature_f: Scalar = ...,
    temperature_c: Scalar = ...,
    temperature_k: Scalar = ...,
    relative_humidity: Scalar = ...,
    relative_humidity_pct: Scalar = ...,
    relative_humidity_percent: Scalar = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: Literal[True],
    na_values: NaValues = ...,
) -> TemperatureHumidityReferenceResult: ...

@overload
def temperature_humidity(  # type: ignore[misc]
    *,
    temperature: Scalar = ...,
    temperature_f: Scalar = ...,
    temperature_c: Scalar = ...,
    temperature_k: Scalar = ...,
    relative_humidity: Scalar = ...,
    relative_humidity_pct: Scalar = ...,
    relative_humidity_percent: Scalar = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: bool = ...,
    na_values: NaValues = ...,
) -> Union[TemperatureHumidityResult, TemperatureHumidityReferenceResult]: ...

@overload
def temperature_humidity(  # type: ignore[misc]
    *,
    temperature: Values = ...,
    temperature_f: Values = ...,
    temperature_c: Values = ...,
    temperature_k: Values = ...,
    relative_humidity: Values = ...,
    relative_humidity_pct: Values = ...,
    relative_humidity_percent: Values = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: bool = ...,
    na_values: NaValues = ...,
) -> dict[str, Any]: ...

@overload
def temperature_humidity(
    *,
    temperature: Union[xarray.DataArray, Scalar] = ...,
    temperature_f: Union[xarray.DataArray, Scalar] = ...,
    temperature_c: Union[xarray.DataArray, Scalar] = ...,
    temperature_k: Union[xarray.DataArray, Scalar] = ...,
    relative_humidity: Union[xarray.DataArray, Scalar] = ...,
    relative_humidity_pct: Union[xarray.DataArray, Scalar] = ...,
    relative_humidity_percent: Union[xarray.DataArray, Scalar] = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: bool = ...,
    na_values: NaValues = ...,
) -> xarray.Dataset: ...

@overload
def temperature_humidity(
    *,
    temperature: Reading = ...,
    temperature_f: Reading = ...,
    temperature_c: Reading = ...,
    temperature_k: Reading = ...,
    relative_humidity: Reading = ...,
    relative_humidity_pct: Reading = ...,
    relative_humidity_percent: Reading = ...,
    digits: Digits = ...,
    errors: Errors = ...,
    threads: int = ...,
    reference: bool = ...,
    na_values: NaValues = ...,
) -> Any: ...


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
