from typing import Any, Literal, NamedTuple, Optional, Union

import numpy as np
import numpy.typing as npt

__version__: str

class ArithmeticFault(ArithmeticError): ...

# A reading: a number, a text with its unit ("68F"), None or NaN where
# missing, or a sequence, numpy array or pandas Series of them.
Reading = Union[float, str, None, npt.ArrayLike]

# A call with scalars gives the result (with reference=True, one with the
# references too); with arrays, a dict of arrays; with a pandas Series, a
# DataFrame (typed Any here, so that pandas is not needed).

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
    supersaturated: float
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
    supersaturated: float
    dew_point_wmo_c: float
    wet_bulb_psychrometric_c: float
    windchill_nws2001_f: float
    heat_index_nws_f: float
    sea_level_pressure_hypsometric_mb: float
    air_density_station_kg_m3: float
    status: str

def air_properties(
    *,
    elevation_m: Reading = ...,
    elevation_ft: Reading = ...,
    elevation: Reading = ...,
    outdoor_temperature_f: Reading = ...,
    outdoor_temperature_c: Reading = ...,
    outdoor_temperature_k: Reading = ...,
    outdoor_temperature: Reading = ...,
    indoor_temperature_f: Reading = ...,
    indoor_temperature_c: Reading = ...,
    indoor_temperature_k: Reading = ...,
    indoor_temperature: Reading = ...,
    wind_speed_mph: Reading = ...,
    wind_speed_kmh: Reading = ...,
    wind_speed_kt: Reading = ...,
    wind_speed: Reading = ...,
    station_pressure_mb: Reading = ...,
    station_pressure_in: Reading = ...,
    station_pressure: Reading = ...,
    relative_humidity_pct: Reading = ...,
    relative_humidity: Reading = ...,
    wet_bulb_f: Reading = ...,
    wet_bulb_c: Reading = ...,
    wet_bulb_k: Reading = ...,
    wet_bulb: Reading = ...,
    digits: Literal["report", "stored"] = "report",
    errors: Literal["status", "raise"] = "status",
    threads: int = 1,
    reference: bool = False,
) -> Union[AirPropertiesResult, AirPropertiesReferenceResult, dict[str, np.ndarray], Any]: ...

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

def air_stability(
    *,
    elevation_m: Reading = ...,
    elevation_ft: Reading = ...,
    elevation: Reading = ...,
    surface_temperature_f: Reading = ...,
    surface_temperature_c: Reading = ...,
    surface_temperature_k: Reading = ...,
    surface_temperature: Reading = ...,
    surface_dew_point_f: Reading = ...,
    surface_dew_point_c: Reading = ...,
    surface_dew_point_k: Reading = ...,
    surface_dew_point: Reading = ...,
    temperature_850_f: Reading = ...,
    temperature_850_c: Reading = ...,
    temperature_850_k: Reading = ...,
    temperature_850: Reading = ...,
    dew_point_850_f: Reading = ...,
    dew_point_850_c: Reading = ...,
    dew_point_850_k: Reading = ...,
    dew_point_850: Reading = ...,
    temperature_700_f: Reading = ...,
    temperature_700_c: Reading = ...,
    temperature_700_k: Reading = ...,
    temperature_700: Reading = ...,
    dew_point_700_f: Reading = ...,
    dew_point_700_c: Reading = ...,
    dew_point_700_k: Reading = ...,
    dew_point_700: Reading = ...,
    temperature_500_f: Reading = ...,
    temperature_500_c: Reading = ...,
    temperature_500_k: Reading = ...,
    temperature_500: Reading = ...,
    sea_level_pressure_mb: Reading = ...,
    sea_level_pressure_in: Reading = ...,
    sea_level_pressure: Reading = ...,
    digits: Literal["report", "stored"] = "report",
    errors: Literal["status", "raise"] = "status",
    threads: int = 1,
    reference: bool = False,
) -> Union[AirStabilityResult, AirStabilityReferenceResult, dict[str, np.ndarray], Any]: ...

class RelativeHumidityResult(NamedTuple):
    relative_humidity_pct: float
    status: str

class RelativeHumidityReferenceResult(NamedTuple):
    relative_humidity_pct: float
    relative_humidity_wmo_pct: float
    status: str

def relative_humidity(
    *,
    temperature_f: Reading = ...,
    temperature_c: Reading = ...,
    temperature_k: Reading = ...,
    temperature: Reading = ...,
    dew_point_f: Reading = ...,
    dew_point_c: Reading = ...,
    dew_point_k: Reading = ...,
    dew_point: Reading = ...,
    digits: Literal["report", "stored"] = "report",
    errors: Literal["status", "raise"] = "status",
    threads: int = 1,
    reference: bool = False,
) -> Union[RelativeHumidityResult, RelativeHumidityReferenceResult, dict[str, np.ndarray], Any]: ...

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

def windchill(
    *,
    temperature_f: Reading = ...,
    temperature_c: Reading = ...,
    temperature_k: Reading = ...,
    temperature: Reading = ...,
    wind_speed_mph: Reading = ...,
    wind_speed_kmh: Reading = ...,
    wind_speed_kt: Reading = ...,
    wind_speed: Reading = ...,
    digits: Literal["report", "stored"] = "report",
    errors: Literal["status", "raise"] = "status",
    threads: int = 1,
    reference: bool = False,
) -> Union[WindchillResult, WindchillReferenceResult, dict[str, np.ndarray], Any]: ...

class TemperatureHumidityResult(NamedTuple):
    thi: float
    status: str

class TemperatureHumidityReferenceResult(NamedTuple):
    thi: float
    heat_index_nws_f: float
    status: str

def temperature_humidity(
    *,
    temperature_f: Reading = ...,
    temperature_c: Reading = ...,
    temperature_k: Reading = ...,
    temperature: Reading = ...,
    relative_humidity_pct: Reading = ...,
    relative_humidity: Reading = ...,
    digits: Literal["report", "stored"] = "report",
    errors: Literal["status", "raise"] = "status",
    threads: int = 1,
    reference: bool = False,
) -> Union[TemperatureHumidityResult, TemperatureHumidityReferenceResult, dict[str, np.ndarray], Any]: ...

def batch(
    frame: Any,
    command: str,
    *,
    map: Optional[dict[str, str]] = None,
    units: Optional[dict[str, str]] = None,
    na_values: Union[str, list[str], None] = None,
    keep_default_na: bool = True,
    results: Union[list[str], dict[str, str], None] = None,
    reference: bool = False,
    status_column: str = "status",
    errors: Literal["status", "raise"] = "status",
    threads: int = 1,
) -> Any: ...
