#!/usr/bin/env python3
"""The batch filter measured whole-process against other ways of doing the
same work, each pinned to one core, the median of several runs:

  bench/side_by_side.py [--binary build/default/tarnwick] [--rows 1000000]
                        [--repeat 5] [--core 3] [--big-bytes 1000000000]

- tarnwick relative-humidity --batch on 1,000,000 rows of temperature_f,
  dew_point_f (bench/make_observations.py, fixed seed);
- pandas + numpy (bench/pandas_rh.py: read_csv, the formula in float64,
  to_csv with float_format="%.2f");
- a lean C++ filter in double precision (bench/lean_rh_filter.cpp: getline,
  strtod, snprintf), built here with -O2;
- mawk with the formula (bench/rh.awk);
- cat, the floor: the bytes read and written, nothing computed;
- tarnwick on Air Properties and Air Stability rows (rows a second);
- with --big-bytes, peak resident memory of tarnwick on a file of that size.

Every file goes to a temporary folder, removed at the end. Prints Markdown.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def timed(command, stdin_path, stdout_path, core, allowed=(0,)):
    """Wall seconds and peak resident KB of one run. The peak comes from
    /usr/bin/time, a small parent: the rusage of a child forked from this
    script would count the script's own pages as well."""
    with open(stdin_path, "rb") as stdin, open(stdout_path, "wb") as stdout:
        start = time.monotonic()
        process = subprocess.run(["/usr/bin/time", "-f", "%M", "taskset", "-c", str(core)] + command,
                                 stdin=stdin, stdout=stdout, stderr=subprocess.PIPE)
        seconds = time.monotonic() - start
    errors = process.stderr.decode(errors="replace").strip().splitlines()
    if process.returncode not in allowed:
        sys.exit(f"{' '.join(command)} ended with status {process.returncode}: {errors[-5:]}")
    return seconds, int(errors[-1])


def median_run(command, stdin_path, stdout_path, core, repeat, allowed=(0,)):
    runs = [timed(command, stdin_path, stdout_path, core, allowed) for _ in range(repeat)]
    seconds = sorted(s for s, _ in runs)
    return statistics.median(seconds), seconds[0], seconds[-1], max(kb for _, kb in runs)


def make(calculator, rows, path, size=0):
    args = [sys.executable, os.path.join(HERE, "make_observations.py"), calculator]
    args += ["--bytes", str(size)] if size else ["--rows", str(rows)]
    with open(path, "w") as out:
        subprocess.run(args, stdout=out, check=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", default="build/default/tarnwick")
    parser.add_argument("--rows", type=int, default=1000000)
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--core", type=int, default=3)
    parser.add_argument("--big-bytes", type=int, default=0)
    parser.add_argument("--python", default="/usr/bin/python3", help="a python3 with pandas")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    work = tempfile.mkdtemp(prefix="tarnwick-bench-")
    try:
        obs = os.path.join(work, "obs.csv")
        out = os.path.join(work, "out.csv")
        make("rh", args.rows, obs)
        lean = os.path.join(work, "lean_rh_filter")
        subprocess.run(["c++", "-O2", "-o", lean, os.path.join(HERE, "lean_rh_filter.cpp")],
                       check=True)
        empty = os.path.join(work, "empty")
        open(empty, "w").close()
        contenders = [
            ("tarnwick rh --batch", [binary, "rh", "--batch", obs], empty),
            ("pandas + numpy", [args.python, os.path.join(HERE, "pandas_rh.py"), obs, "/dev/stdout"], empty),
            ("lean C++ (double)", [lean], obs),
            ("mawk", ["mawk", "-F,", "-f", os.path.join(HERE, "rh.awk"), obs], empty),
            ("cat", ["cat", obs], empty),
        ]
        results = []
        for name, command, stdin in contenders:
            results.append((name,) + median_run(command, stdin, out, args.core, args.repeat))
            if name.startswith("tarnwick"):
                shutil.copy(out, os.path.join(work, "tarnwick.csv"))
            if name.startswith("lean"):
                shutil.copy(out, os.path.join(work, "lean.csv"))
        ours = results[0][1]
        print(f"{args.rows:,} Relative Humidity rows, one core (taskset -c {args.core}), "
              f"median of {args.repeat} runs:\n")
        print("| Program | Median | Range | Rows/s | Time against tarnwick | Peak RSS |")
        print("|---|---|---|---|---|---|")
        for name, median, low, high, kb in results:
            print(f"| {name} | {median:.3f} s | {low:.3f} to {high:.3f} s | "
                  f"{args.rows / median / 1e6:.2f} M | {median / ours:.2f}x | {kb:,} KB |")

        with open(os.path.join(work, "tarnwick.csv")) as a, open(os.path.join(work, "lean.csv")) as b:
            next(a), next(b)
            differ = sum(1 for x, y in zip(a, b) if x.split(",")[2] != y.rstrip("\n").split(",")[2])
        print(f"\nCells that differ between tarnwick (float storage, extended intermediates) and "
              f"the double-precision filter: {differ:,} of {args.rows:,}.\n")

        rows = max(args.rows // 10, 1000)
        print(f"Other calculators, {rows:,} rows, median of {args.repeat} runs:\n")
        print("| Command | Median | Rows/s | Peak RSS | Rows with a problem |")
        print("|---|---|---|---|---|")
        for calculator, command in (("ap", "air-properties"), ("as", "air-stability")):
            path = os.path.join(work, calculator + ".csv")
            make(calculator, rows, path)
            median, low, high, kb = median_run([binary, command, "--batch", "--row-errors-ok", path],
                                               empty, out, args.core, args.repeat)
            with open(out) as f:
                problems = sum(1 for line in f if not line.endswith(",\n")) - 1
            print(f"| {command} --batch | {median:.3f} s | {rows / median:,.0f} | {kb:,} KB |"
                  f" {problems:,} |")

        if args.big_bytes:
            big = os.path.join(work, "big.csv")
            make("rh", 0, big, args.big_bytes)
            size = os.path.getsize(big)
            median, low, high, kb = median_run([binary, "rh", "--batch", big], empty, "/dev/null",
                                               args.core, 1)
            print(f"\nA {size / 1e9:.2f} GB file ({size:,} bytes): {median:.2f} s, "
                  f"peak resident memory {kb:,} KB.")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
