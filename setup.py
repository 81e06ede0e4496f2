"""The Python module tarnwick, built by CMake with the project's own compiler
flags (no contraction, no fast math) and installed by pip:

    pip install --no-build-isolation .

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


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = Path(self.build_temp).resolve() / "cmake"
        build.mkdir(parents=True, exist_ok=True)
        generator = ["-G", "Ninja"] if shutil.which("ninja") else []
        subprocess.run(
            ["cmake", "-S", str(ROOT), "-B", str(build), *generator,
             "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DBUILD_TESTING=OFF",
             "-DTARNWICK_BENCHMARKS=OFF", "-DTARNWICK_REQUIRE_PYTHON_MODULE=ON",
             f"-DPython3_EXECUTABLE={sys.executable}"],
            check=True,
        )
        subprocess.run(
            ["cmake", "--build", str(build), "--target", "tarnwick_python_module",
             "--parallel", str(os.cpu_count() or 1)],
            check=True,
        )
        built = next((build / "python" / "tarnwick").glob("_core*.so"))
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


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
