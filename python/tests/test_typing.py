"""The stubs: written from the calculator table, and checking ordinary use
under mypy --strict (typical scripts and the README's Python examples pass,
mistakes are found)."""

import doctest
import os
import re
import runpy
import subprocess
import sys
import textwrap
from pathlib import Path

import pytest

import tarnwick

SOURCE = Path(__file__).resolve().parents[2]


def test_the_stubs_are_what_the_table_gives():
    writer = runpy.run_path(str(SOURCE / "tools" / "update_python_stubs.py"))
    assert (SOURCE / "python" / "tarnwick" / "__init__.pyi").read_text() == writer["stubs"](tarnwick), (
        "run tools/update_python_stubs.py")


SCRIPTS = {
    "scalars.py": """
        import tarnwick

        one = tarnwick.relative_humidity(temperature_f=68, dew_point_f=50)
        humidity: float = one.relative_humidity_pct
        said: str = one.status
        both = tarnwick.temperature_humidity(temperature_c=30, relative_humidity="60%", reference=True)
        heat: float = both.heat_index_nws_f
        air = tarnwick.air_properties(elevation_ft=1000, outdoor_temperature_f=70,
                                      indoor_temperature_f=68, wind_speed_kn=10,
                                      station_pressure_hpa=1013.2, relative_humidity_percent=50)
        supersaturated: bool | None = air.supersaturated
        print(air.dew_point_f + air.wet_bulb_c, tarnwick.AirPropertiesReferenceResult._fields)
    """,
    "arrays.py": """
        import numpy as np
        import tarnwick

        t = np.linspace(-20.0, 40.0, 7)
        out = tarnwick.windchill(temperature_c=t, wind_speed_kmh=[20, 20, 20, 5, 5, 5, -1],
                                 na_values=["-9999", -999])
        chill = out["windchill_c"]
        status: tarnwick.StatusArray = out["status"]
        bad = np.flatnonzero(status != "")
        print(chill[status.ok].mean(), bad, status.texts)
        try:
            tarnwick.windchill(temperature_c=t, wind_speed_kmh=-1, errors="raise")
        except tarnwick.RowError as error:
            print(error.row, error.column, error.status)
        except tarnwick.ArithmeticFault as fault:
            print(fault.row)
    """,
    "labelled.py": """
        import numpy as np
        import pandas as pd
        import xarray as xr
        import tarnwick

        frame = tarnwick.relative_humidity(temperature_f=pd.Series([68.0, 70.0]), dew_point_f=50)
        print(frame["status"].cat.categories)
        grid = xr.DataArray(np.full((2, 3), 290.0, dtype=np.float32), dims=("time", "x"),
                            attrs={"units": "K"})
        fields = tarnwick.relative_humidity(temperature=grid, dew_point=grid - 5)
        mean: xr.DataArray = fields["relative_humidity_pct"].mean("time")
        print(mean, tarnwick.batch(pd.DataFrame({"temperature_f": [68], "dew_point_f": [50]}), "rh"))
    """,
    "mistakes.py": """
        import tarnwick

        one = tarnwick.relative_humidity(temperature_f=68, dew_point_f=50)
        print(one.relative_humidity)
        tarnwick.relative_humidity(temprature_f=68, dew_point_f=50)
        tarnwick.windchill(temperature_f=20, wind_speed_mph=15, digits="exact")
        count: int = tarnwick.windchill(temperature_f=20, wind_speed_mph=15).status
    """,
}
MISTAKES = {4: "attr-defined", 5: "call-overload", 6: "call-overload", 7: "assignment"}


def readme_examples():
    """The README's Python examples as scripts: its doctests, which run one
    after the other, as one by their sources, and each other example."""
    readme = (SOURCE / "README.md").read_text()
    start = readme.index("## The Python module")
    section = readme[start:readme.index("\n## ", start + 3)]
    doctests, scripts = [], []
    for block in re.findall(r"```python\n(.*?)```", section, re.S):
        if ">>>" in block:
            doctests += [e.source for e in doctest.DocTestParser().get_examples(block)]
        else:
            scripts.append(block)
    return ["".join(doctests), *scripts]


def test_ordinary_use_type_checks_under_mypy_strict(tmp_path):
    pytest.importorskip("mypy", reason="mypy is not installed (python3-mypy)")
    files = []
    for name, script in SCRIPTS.items():
        (tmp_path / name).write_text(textwrap.dedent(script).lstrip())
        files.append(name)
    for n, script in enumerate(readme_examples()):
        (tmp_path / f"readme_{n}.py").write_text(script)
        files.append(f"readme_{n}.py")
    assert len(files) > len(SCRIPTS)
    # The package as it is built, and Debian's numpy, pandas, xarray and
    # dask; pandas has no types of its own, dask's modules re-export names
    # (dask.dataframe.read_csv) without saying so, and numpy's stubs leave
    # its masked arrays untyped, which the README makes.
    readmes = ",".join(name[:-3] for name in files if name.startswith("readme_"))
    (tmp_path / "mypy.ini").write_text("[mypy]\nstrict = True\nignore_missing_imports = True\n"
                                       "[mypy-dask.*]\nimplicit_reexport = True\n"
                                       f"[mypy-{readmes}]\ndisallow_untyped_calls = False\n")
    environment = dict(os.environ, MYPYPATH=str(Path(tarnwick.__file__).parents[1]))
    done = subprocess.run(
        [sys.executable, "-m", "mypy", "--config-file", "mypy.ini", "--no-error-summary",
         "--cache-dir", str(tmp_path / "cache"), *files],
        cwd=tmp_path, env=environment, capture_output=True, text=True)
    errors = [line for line in done.stdout.splitlines() if ": error: " in line]
    found = {}
    for line in errors:
        name, number, _ = line.split(":", 2)
        assert name == "mistakes.py", line
        found[int(number)] = re.search(r"\[([\w-]+)\]$", line).group(1)
    assert found == MISTAKES, done.stdout
