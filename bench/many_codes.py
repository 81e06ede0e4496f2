#!/usr/bin/env python3
"""The batch filter with many --na-values codes against a few, whole-process,
runs taken in turns so that a machine's changing load falls on each alike:

  bench/many_codes.py [--rows 200000] [--repeat 5] [--core 3] [BINARY...]

Each run is `BINARY rh --batch obs.csv --na-values CODES` on Relative
Humidity rows (bench/make_observations.py rh, fixed seed), pinned to one
core, output to a file, with no codes, 10 codes and 10,000 codes. Both
lists begin with the same five codes that the rows hold (55.5, -3.0, 100.2,
7.10 for 7.1, and the text code M), so that the same rows are missing; the
rest are numbers that no row holds (-10000, 200.01, -10002, ...). Prints,
for each binary (build/default/tarnwick by default), the median wall time
of each, and the ratio of 10,000 codes to 10; checks that both lists give
the same output.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
HELD = ["55.5", "-3.0", "100.2", "7.10", "M"]


def codes(count):
    listed = list(HELD)
    i = 0
    while len(listed) < count:
        listed.append(str(-10000 - i) if i % 2 == 0 else f"{200 + i / 100:.2f}")
        i += 1
    return ",".join(listed)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rows", type=int, default=200000)
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--core", type=int, default=3)
    parser.add_argument("binaries", nargs="*", default=["build/default/tarnwick"])
    args = parser.parse_args()
    lists = {"no codes": None, "10 codes": codes(10), "10,000 codes": codes(10000)}
    with tempfile.TemporaryDirectory() as folder:
        obs = os.path.join(folder, "obs.csv")
        with open(obs, "w") as out:
            subprocess.run([sys.executable, os.path.join(HERE, "make_observations.py"), "rh",
                            "--rows", str(args.rows)], stdout=out, check=True)
        times = {(b, name): [] for b in args.binaries for name in lists}
        outputs = {}
        for _ in range(args.repeat):
            for binary in args.binaries:
                for name, listed in lists.items():
                    command = ["taskset", "-c", str(args.core), binary, "rh", "--batch", obs]
                    if listed:
                        command += ["--na-values", listed]
                    result = os.path.join(folder, "out.csv")
                    start = time.monotonic()
                    with open(result, "wb") as out:
                        process = subprocess.run(command, stdout=out, stderr=subprocess.DEVNULL)
                    times[(binary, name)].append(time.monotonic() - start)
                    if process.returncode not in (0, 1):
                        sys.exit(f"{binary}: status {process.returncode}")
                    with open(result, "rb") as out:
                        outputs[(binary, name)] = out.read()
        print(f"{args.rows:,} rows, median of {args.repeat} runs each, core {args.core}:\n")
        print("| Binary | " + " | ".join(lists) + " | 10,000 against 10 |")
        print("|---|" + "---|" * (len(lists) + 1))
        for binary in args.binaries:
            medians = [statistics.median(times[(binary, name)]) for name in lists]
            print(f"| {binary} | " + " | ".join(f"{m:.3f} s" for m in medians) +
                  f" | {medians[2] / medians[1]:.3f}x |")
            if outputs[(binary, "10 codes")] != outputs[(binary, "10,000 codes")]:
                sys.exit(f"{binary}: 10 and 10,000 codes give different outputs")


if __name__ == "__main__":
    main()
