"""tarnwick's meteorological calculators on numbers, numpy arrays and pandas
Series, with the same digits as its reports and its batch filter: every
stored value a 32-bit float, every expression at 80-bit extended precision.

Each function takes its readings as keywords named as the batch filter's
header names them, the unit as a suffix (temperature_f, dew_point_c), or
without the suffix as texts that carry their unit ("68F"). Scalars give one
result, arrays a dict of arrays, Series a DataFrame with their index.
"""

from . import _calculate
from ._calculate import ArithmeticFault
from ._core import __version__

__all__ = ["ArithmeticFault", "RelativeHumidityResult", "__version__", "relative_humidity"]

# The result of a call with scalars, one field for each result and the status.
RelativeHumidityResult = _calculate.CALCULATORS["relative_humidity"].result_type


def relative_humidity(*, digits="report", errors="status", threads=1, **readings):
    """The relative humidity of air at a temperature with a dew point, both
    mixing ratios taken at 1013.25 mb, as tarnwick's Relative Humidity
    calculator reports it.

    Readings (one form of each):
        temperature_f, temperature_c   the air temperature, in F or in C
        dew_point_f, dew_point_c       its dew point, in F or in C
        temperature, dew_point         texts with their unit: "68F", "20 C"

    Each value may be a number, a text with its unit, None or NaN (missing),
    a sequence, a numpy array or a pandas Series; values broadcast together
    as numpy broadcasts them. A number becomes the reading that is the
    nearest 32-bit float to it (for a short decimal, the same as typing it).

    Results:
        relative_humidity_pct   the relative humidity, percent
        status                  '' where the row has results; otherwise why
                                not: "missing: dew_point", "out of range:
                                temperature: 1e+39", "Overflow in
                                saturation vapour pressure"

    digits: "report" (the default) gives each result as the float64 nearest
        the decimal the report prints (51.9 for "51.90"); "stored" gives the
        stored 32-bit value, as float32.
    errors: "status" (the default) gives a row that cannot be calculated NaN
        results and says why in its status; "raise" raises at the first such
        row instead: ArithmeticFault for a fault, ValueError otherwise.
    threads: how many threads share the rows (the calculation runs without
        the GIL); 0 is every processor this process may run on.

    A scalar call gives a small result with a field for each result and the
    status; arrays give a dict of numpy arrays of their broadcast shape;
    Series give a DataFrame with their index.

    >>> tarnwick.relative_humidity(temperature_f=68, dew_point_f=50)
    RelativeHumidityResult(relative_humidity_pct=51.9, status='')
    >>> tarnwick.relative_humidity(temperature="20C", dew_point=["10C", "50F", None])
    {'relative_humidity_pct': array([51.9, 51.9,  nan]), 'status': array(['', '', 'missing: dew_point'], dtype=object)}
    """
    return _calculate.calculate("relative_humidity", readings, digits, errors, threads)
