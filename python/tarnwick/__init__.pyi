from typing import Any, Literal, NamedTuple, Union

import numpy as np
import numpy.typing as npt

__version__: str

class ArithmeticFault(ArithmeticError): ...

# A reading: a number, a text with its unit ("68F"), None or NaN where
# missing, or a sequence, numpy array or pandas Series of them.
Reading = Union[float, str, None, npt.ArrayLike]

class RelativeHumidityResult(NamedTuple):
    relative_humidity_pct: float
    status: str

# A call with scalars gives the result; with arrays, a dict of arrays; with a
# pandas Series, a DataFrame (typed Any here, so that pandas is not needed).
def relative_humidity(
    *,
    temperature_f: Reading = ...,
    temperature_c: Reading = ...,
    temperature: Reading = ...,
    dew_point_f: Reading = ...,
    dew_point_c: Reading = ...,
    dew_point: Reading = ...,
    digits: Literal["report", "stored"] = "report",
    errors: Literal["status", "raise"] = "status",
    threads: int = 1,
) -> Union[RelativeHumidityResult, dict[str, np.ndarray], Any]: ...
