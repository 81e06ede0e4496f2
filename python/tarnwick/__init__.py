"""tarnwick's meteorological calculators on numbers, numpy arrays and pandas
Series, with the same digits as its reports and its batch filter: every
stored value a 32-bit float, every expression at 80-bit extended precision.

Each function takes its readings as keywords named as the batch filter's
header names them, the unit as a suffix (temperature_f, dew_point_c), or
without the suffix as texts that carry their unit ("68F"). Scalars give one
result, arrays a dict of arrays, Series a DataFrame with their index,
DataArrays a Dataset, dask arrays lazy ones.
tarnwick.batch runs the batch filter on a DataFrame.
"""

from . import _calculate, _core
from ._calculate import ArithmeticFault, RowError
from ._core import __version__
from ._status import StatusArray

__all__ = [
    "AirPropertiesReferenceResult",
    "AirPropertiesResult",
    "AirStabilityReferenceResult",
    "AirStabilityResult",
    "ArithmeticFault",
    "RelativeHumidityReferenceResult",
    "RelativeHumidityResult",
    "RowError",
    "StatusArray",
    "TemperatureHumidityReferenceResult",
    "TemperatureHumidityResult",
    "WindchillReferenceResult",
    "WindchillResult",
    "__version__",
    "air_properties",
    "air_stability",
    "relative_humidity",
    "temperature_humidity",
    "windchill",
]

# The first readings of each calculator's example, by input name.
_EXAMPLES = {
    "air_properties": dict(
        elevation_ft=1000,
        outdoor_temperature_f=70,
        indoor_temperature_f=68,
        wind_speed_mph=10,
        station_pressure_in=29.92,
        relative_humidity=50,
    ),
    "air_stability": dict(
        elevation_ft=1000,
        surface_temperature_f=70,
        surface_dew_point_f=55,
        temperature_850_c=12,
        dew_point_850_c=8,
        temperature_700_c=2,
        dew_point_700_c=-5,
        temperature_500_c=-15,
        sea_level_pressure_mb=1013.2,
    ),
    "relative_humidity": dict(temperature_f=68, dew_point_f=50),
    "windchill": dict(temperature_f=20, wind_speed_mph=15),
    "temperature_humidity": dict(temperature_f=85, relative_humidity=60),
}


def _docstring(calculator):
    lines = [f"{calculator.title}: {calculator.summary}", ""]
    lines.append(
        f"The function of tarnwick's {calculator.command} ({calculator.alias}) command."
    )
    lines += ["", "Readings (one form of each):"]
    for i in calculator.inputs:
        keywords = ", ".join(f"{i.name}_{suffix}" for suffix, _ in i.units)
        units = ", ".join(name for _, name in i.units)
        more = f"; {i.range}" if i.range else ""
        lines.append(f"    {keywords}   in {units}{more}")
        if i.needs_unit:
            lines.append(f"    {i.name}   texts with their unit: {i.example}")
        else:
            lines.append(f"    {i.name}   numbers in percent, or texts: {i.example}")
    group = [i.name for i in calculator.inputs if i.alternative]
    if group:
        lines.append(f"    Exactly one of {' and '.join(group)} in each row.")
    lines += [
        "",
        "Each value may be a number, a text with its unit, a sequence, a numpy",
        "array (masked too), a pandas Series, a pint Quantity, an xarray DataArray",
        "or a dask array; values broadcast together as numpy broadcasts them, Series",
        "align on their labels and DataArrays as xarray's arithmetic aligns them. A",
        "number becomes the reading that is the nearest 32-bit float to it (for a",
        "short decimal, the same as typing it).",
        "",
        "A value's own unit wins over the keyword's suffix, as a cell's unit does in",
        "the batch filter: a text's (\"293.15K\" as temperature_c is in kelvin), a",
        "pint Quantity's, a DataArray's units attribute. One of the calculator's",
        "units is read as its text would be; pint converts any other to the",
        "keyword's unit, and one it cannot convert is refused, never dropped.",
        "",
        "Missing: None, NaN, pd.NA, a masked array's masked values, and the codes",
        "of na_values (a text or a list of texts or numbers: na_values=[-9999, 'M']),",
        "which match a number written otherwise, as in tarnwick.batch.",
        "",
        "Results:",
    ]
    lines += [f"    {name}" for name in calculator.results]
    lines += [
        "    status   '' where the row has results; otherwise why not, in the",
        "             batch filter's words (\"missing: temperature\"): the first",
        "             problem in the order of the keywords, and the value at",
        "             fault quoted as the batch filter quotes its cell, a text",
        "             as given, a number as the shortest text that reads back",
        "             as it (std::to_chars): 'out of range: wind_speed: \"-2.03\"',",
        "             \"-1e+06\" for -1e6, \"1e+39\"",
        "With reference=True, today's references follow the results (NaN where",
        "one is undefined); as in the batch filter, a row whose calculation",
        "faults or whose reading is out of range keeps them, and a row without",
        "readings has none:",
    ]
    lines += [f"    {name}" for name in calculator.references]
    lines += [
        "",
        'digits: "report" (the default) gives each result as the float64 nearest',
        '    the decimal the report prints (51.9 for "51.90"); "stored" gives the',
        "    stored 32-bit value, as float32.",
        'errors: "status" (the default) gives a row that cannot be calculated NaN',
        '    results and says why in its status; "raise" raises at the first such',
        "    row instead: ArithmeticFault for a fault, RowError (a ValueError)",
        "    otherwise, its message the row's status, with the row (its label for",
        "    pandas, else its position) and the column in .row and .column.",
        "threads: how many threads share the rows (the calculation runs without",
        f"    the GIL), up to {_core.MAX_THREADS}; 0 is every processor this process may",
        "    run on. Ctrl-C stops the call soon, whatever the number.",
        "",
        "A scalar call gives a small result with a field for each result and the",
        "status (supersaturated: True, False, or None where the row has a",
        "problem). Arrays give a dict of numpy arrays of their broadcast shape",
        "(supersaturated 1.0, 0.0 or NaN), the status a StatusArray: a small code",
        "a row into its texts, read as an array of texts. Series give a DataFrame",
        "with their index, supersaturated in pandas' boolean dtype and the status",
        "a category. DataArrays give a Dataset with their coordinates, a variable",
        "for each result with its units attribute; dask-backed values give lazy",
        "results, each block calculated once, as they are computed.",
        "",
        "Example:",
    ]
    example = _EXAMPLES[calculator.name]
    call = ", ".join(f"{k}={v!r}" for k, v in example.items())
    result = _calculate.calculate(calculator.name, example, "report", "status", 1)
    shown = ", ".join(f"{name}={getattr(result, name)!r}" for name in calculator.results[:3])
    lines.append(f"    >>> tarnwick.{calculator.name}({call})")
    more = ", ..." if len(calculator.results) > 3 else ""
    lines.append(f"    {type(result).__name__}({shown}{more}, status='')")
    return "\n".join(lines)


def _function(name):
    calculator = _calculate.CALCULATORS[name]

    def function(*, digits="report", errors="status", threads=1, reference=False, na_values=None,
                 **readings):
        return _calculate.calculate(name, readings, digits, errors, threads, reference,
                                    na_values=na_values)

    function.__name__ = function.__qualname__ = name
    function.__module__ = __name__
    function.__doc__ = _docstring(calculator)
    return function


air_properties = _function("air_properties")
air_stability = _function("air_stability")
relative_humidity = _function("relative_humidity")
windchill = _function("windchill")
temperature_humidity = _function("temperature_humidity")

# The result of a call with scalars, one field for each result and the status.
AirPropertiesResult = _calculate.CALCULATORS["air_properties"].result_type
AirStabilityResult = _calculate.CALCULATORS["air_stability"].result_type
RelativeHumidityResult = _calculate.CALCULATORS["relative_humidity"].result_type
WindchillResult = _calculate.CALCULATORS["windchill"].result_type
TemperatureHumidityResult = _calculate.CALCULATORS["temperature_humidity"].result_type
# The same with reference=True, today's references after the results.
AirPropertiesReferenceResult = _calculate.CALCULATORS["air_properties"].reference_type
AirStabilityReferenceResult = _calculate.CALCULATORS["air_stability"].reference_type
RelativeHumidityReferenceResult = _calculate.CALCULATORS["relative_humidity"].reference_type
WindchillReferenceResult = _calculate.CALCULATORS["windchill"].reference_type
TemperatureHumidityReferenceResult = _calculate.CALCULATORS["temperature_humidity"].reference_type

from ._batch import batch  # noqa: E402

__all__.append("batch")
