#!/usr/bin/env python3
"""Installs the module as a user would, with pip in a fresh virtual
environment (Debian's packages seen through --system-site-packages, no
network, no build isolation), from a copy of the sources, and checks that
the installed module calculates:

  check_pip_install.py SOURCE_DIR

Exits 77 (skipped) where venv or pip is not installed."""

import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

SKIPPED = 77


def main():
    source = Path(sys.argv[1]).resolve()
    try:
        import ensurepip  # noqa: F401  (python3-venv)
    except ImportError:
        print("skipped: the venv module cannot install pip (python3-venv)")
        return SKIPPED
    with tempfile.TemporaryDirectory() as scratch:
        scratch = Path(scratch)
        tree = scratch / "tarnwick"
        shutil.copytree(source, tree, ignore=shutil.ignore_patterns("build", ".git", "*.egg-info"))
        venv = scratch / "venv"
        subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)], check=True)
        python = venv / "bin" / "python"
        if subprocess.run([python, "-m", "pip", "--version"], capture_output=True).returncode != 0:
            print("skipped: pip is not installed (python3-pip)")
            return SKIPPED
        subprocess.run(
            [python, "-m", "pip", "install", "--no-index", "--no-build-isolation", "--quiet", "."],
            cwd=tree,
            check=True,
        )
        # Imported from elsewhere, so that only the installed module is found.
        check = (
            "import tarnwick, pathlib; "
            "assert 'site-packages' in tarnwick.__file__, tarnwick.__file__; "
            "r = tarnwick.relative_humidity(temperature_f=68, dew_point_f=50); "
            "assert r.relative_humidity_pct == 51.9 and r.status == '', r; "
            "stub = pathlib.Path(tarnwick.__file__).with_name('__init__.pyi'); "
            "assert stub.exists() and stub.with_name('py.typed').exists(); "
            "print('installed', tarnwick.__version__, r)"
        )
        subprocess.run([python, "-c", check], cwd=scratch, check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
