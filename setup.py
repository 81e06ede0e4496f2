"""The Python module tarnwick, built by CMake with the project's own compiler
flags (no contraction, no fast math), stripped, and installed or made a
wheel by pip:

    pip install --no-build-isolation .
    pip wheel --no-build-isolation .

Only the module's target is built, without the tests."""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(tarnwick VERSION ([0-9.]+)", text).group(1)


def build_jobs():
    """The compilers to run at once: CMAKE_BUILD_PARALLEL_LEVEL where it is
    set, else one for each processor this process may run on (its affinity,
    which taskset and a container's CPU set narrow), not every processor
    of the machine."""
    given = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "")
    if given.isdigit() and int(given) > 0:
        return int(given)
    if hasattr(os, "sched_getaffinity"):
        return max(1, len(os.sched_getaffinity(0)))
    return os.cpu_count() or 1


def pybind11_dir():
    """pybind11's CMake files where pip installed it; else CMake finds the
    system's."""
    try:
        import pybind11
    except ImportError:
        return []
    return [f"-Dpybind11_DIR={pybind11.get_cmake_dir()}"]


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = Path(self.build_temp).resolve() / "cmake"
        build.mkdir(parents=True, exist_ok=True)
        generator = ["-G", "Ninja"] if shutil.which("ninja") else []
        # A release build with the optimisation the tests run (-O2, as the
        # default preset's), without debug information.
        subprocess.run(
            ["cmake", "-S", str(ROOT), "-B", str(build), *generator,
             "-DCMAKE_BUILD_TYPE=Release", "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG",
             "-DBUILD_TESTING=OFF", "-DTARNWICK_BENCHMARKS=OFF",
             "-DTARNWICK_REQUIRE_PYTHON_MODULE=ON", f"-DPython3_EXECUTABLE={sys.executable}",
             *pybind11_dir()],
            check=True,
        )
        jobs = build_jobs()
        print(f"building the module with {jobs} jobs", flush=True)
        subprocess.run(
            ["cmake", "--build", str(build), "--target", "tarnwick_python_module",
             "--parallel", str(jobs)],
            check=True,
        )
        built = next((build / "python" / "tarnwick").glob("_core*.so"))
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)
        strip(build, target)


def strip(build, module):
    """The module without its symbol table and notes of the compiler, as
    Debian strips a shared library: its dynamic symbols stay."""
    program = None
    cache = build / "CMakeCache.txt"
    if cache.exists():
        found = re.search(r"^CMAKE_STRIP:FILEPATH=(.+)$", cache.read_text(), re.M)
        program = found.group(1) if found else None
    program = program or shutil.which("strip")
    if not program:
        raise RuntimeError("no strip program found (binutils); the module is shipped stripped")
    subprocess.run([program, "--strip-unneeded", "--remove-section=.comment", str(module)],
                   check=True)


setup(
    name="tarnwick",
    version=project_version(),
    description="Meteorological calculators with 32-bit storage and 80-bit intermediates",
    license="MIT",
    packages=["tarnwick"],
    package_dir={"": "python"},
    package_data={"tarnwick": ["py.typed", "*.pyi"]},
    ext_modules=[Extension("tarnwick._core", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    python_requires=">=3.9",
    install_requires=["numpy"],
    zip_safe=False,
)
