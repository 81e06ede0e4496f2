#!/usr/bin/env python3
"""Fails where the platform's long double comes back: a long double variable,
literal or library function (expl, logl, powl ...) in any tracked C++ file,
outside the few that need the platform's own type. Every expression the
program evaluates is in its own extended type (src/arith/extended.h), the
same on every build; a long double is the x87's 80 bits on amd64 but 128
bits on arm64, and its library functions are the platform's.

    tools/check_extended.py [SOURCE_DIR]

Allowed: the extended type's x87 backend and its test against the x87,
numpy's long double arrays read by the Python face (a conversion, never
arithmetic), the tools that measure glibc's functions, and deleted
overloads (`Real(long double) = delete`), which keep the type out.
"""
import pathlib
import re
import subprocess
import sys

ALLOWED = {
    "src/arith/extended.h",
    "src/arith/extended_test.cpp",
    "src/python/module.cpp",
    "src/python/readings.cpp",
    "src/python/readings_test.cpp",
    "bench/extended_bench.cpp",
    "tools/extended_accuracy.cpp",
    "tools/library_accuracy.cpp",
}
PATTERNS = [
    ("a long double", re.compile(r"\blong\s+double\b")),
    ("a long double literal",
     re.compile(r"(?<![\w.])(?:\d+\.\d*|\.\d+|\d+[eE][-+]?\d+|\d+\.\d*[eE][-+]?\d+"
                r"|0[xX][0-9a-fA-F.]+[pP][-+]?\d+)[lL]\b")),
    ("a long double library function",
     re.compile(r"\b(?:expl|exp2l|expm1l|logl|log10l|log2l|log1pl|powl|sqrtl|cbrtl|fabsl"
                r"|frexpl|ldexpl|scalbnl|floorl|ceill|truncl|roundl|lroundl|nearbyintl|rintl"
                r"|fmodl|strtold|sinl|cosl|tanl|atanl|atan2l)\b")),
]


def strip_comments(line):
    # Enough for this code: a // comment outside a string.
    in_string = False
    for i, c in enumerate(line):
        if c == '"' and (i == 0 or line[i - 1] != "\\"):
            in_string = not in_string
        if not in_string and line.startswith("//", i):
            return line[:i]
    return line


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    files = subprocess.run(["git", "ls-files", "*.cpp", "*.cc", "*.h", "*.hpp"], cwd=root,
                           capture_output=True, text=True, check=True).stdout.split()
    found = 0
    for name in files:
        if name in ALLOWED:
            continue
        for number, line in enumerate((root / name).read_text().splitlines(), 1):
            code = strip_comments(line)
            if "= delete" in code:
                continue
            for what, pattern in PATTERNS:
                if pattern.search(code):
                    print("%s:%d: %s: %s" % (name, number, what, line.strip()))
                    found += 1
    if found:
        print("%d use(s) of the platform's long double: use the program's Extended "
              "(arith/extended.h) and its _ext constants" % found)
        return 1
    print("no long double outside the extended type's own files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
