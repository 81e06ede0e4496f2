#!/usr/bin/env python3
"""Builds the module's wheel as a user would, with pip in a fresh virtual
environment (Debian's packages seen through --system-site-packages, no
network, no build isolation), from a copy of the sources, on a few of the
processors this process may run on; checks that the build ran as many
compilers as those processors, that the wheel's extension is stripped, and
that the module installed from the wheel calculates:

  check_pip_install.py SOURCE_DIR

Exits 77 (skipped) where venv or pip is not installed."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

SKIPPED = 77
# The most a stripped extension may weigh; with debug information it is
# several times as much.
MOST_BYTES = 4 * 1024 * 1024


def section_names(elf):
    """The names of an ELF file's sections."""
    assert elf[:4] == b"\x7fELF", "not an ELF file"
    wide = elf[4] == 2
    order = "<" if elf[5] == 1 else ">"
    if wide:
        offset, = struct.unpack_from(order + "Q", elf, 0x28)
        size, count, names = struct.unpack_from(order + "HHH", elf, 0x3A)
    else:
        offset, = struct.unpack_from(order + "I", elf, 0x20)
        size, count, names = struct.unpack_from(order + "HHH", elf, 0x2E)

    def header(n):
        at = offset + n * size
        name, = struct.unpack_from(order + "I", elf, at)
        place = struct.unpack_from(order + ("Q" if wide else "I"), elf, at + (0x18 if wide else 0x10))[0]
        return name, place

    _, table = header(names)
    out = []
    for n in range(count):
        name, _ = header(n)
        end = elf.index(b"\0", table + name)
        out.append(elf[table + name:end].decode())
    return out


def main():
    source = Path(sys.argv[1]).resolve()
    try:
        import ensurepip  # noqa: F401  (python3-venv)
    except ImportError:
        print("skipped: the venv module cannot install pip (python3-venv)")
        return SKIPPED
    cores = sorted(os.sched_getaffinity(0))[:3]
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
        environment = {k: v for k, v in os.environ.items() if k != "CMAKE_BUILD_PARALLEL_LEVEL"}
        wheels = scratch / "wheels"
        built = subprocess.run(
            [python, "-m", "pip", "wheel", "--no-index", "--no-build-isolation", "--no-deps", "-v",
             "--wheel-dir", str(wheels), "."],
            cwd=tree, env=environment, capture_output=True, text=True,
            preexec_fn=lambda: os.sched_setaffinity(0, cores))
        if built.returncode != 0:
            print(built.stdout[-5000:], built.stderr[-5000:])
            return 1
        said = f"building the module with {len(cores)} jobs"
        assert said in built.stdout + built.stderr, (built.stdout[-3000:], built.stderr[-3000:])
        wheel, = wheels.glob("tarnwick-*.whl")
        with zipfile.ZipFile(wheel) as archive:
            names = archive.namelist()
            module, = [n for n in names if n.startswith("tarnwick/_core") and n.endswith(".so")]
            elf = archive.read(module)
        for wanted in ("tarnwick/__init__.pyi", "tarnwick/py.typed", "tarnwick/_lazy.py"):
            assert wanted in names, (wanted, names)
        sections = section_names(elf)
        assert not [s for s in sections if s.startswith(".debug")], sections
        assert ".symtab" not in sections and ".comment" not in sections, sections
        assert len(elf) < MOST_BYTES, len(elf)
        subprocess.run([python, "-m", "pip", "install", "--no-index", "--quiet", str(wheel)],
                       check=True)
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
        print(f"wheel {wheel.name}: extension of {len(elf):,} bytes, stripped; built with "
              f"{len(cores)} jobs on processors {cores}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
