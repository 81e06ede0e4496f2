#!/usr/bin/env python3
"""Two or more builds of tarnwick on the same batch run, whole-process,
runs interleaved so that a machine's changing load falls on each alike:

  bench/compare_builds.py [--calculator rh] [--rows 1000000] [--repeat 41]
                          [--core 3] [--pipe] BINARY...

Each run filters the calculator's rows (bench/make_observations.py, fixed
seed: rh, ap, as, wc or thi) from a file to a file of its own, or with --pipe
through `cat | tarnwick | cat`, pinned to one core. Prints, for each
binary, the median and range of the wall time and of the CPU time (user
and system) of its runs, its rows a second by the median wall time, and
the median's ratio to the first binary's. The outputs of the binaries
must be the same.
"""
import argparse
import hashlib
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def one_run(binary, calculator, obs, out, core, pipe):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    if pipe:
        pin = f"taskset -c {core}"
        subprocess.run(["bash", "-c", f"{pin} cat {obs} | {pin} {binary} {calculator} --batch - | "
                        f"{pin} cat > {out}"], check=True)
    else:
        with open(obs, "rb") as stdin, open(out, "wb") as stdout:
            subprocess.run(["taskset", "-c", str(core), binary, calculator, "--batch", "-"],
                           stdin=stdin, stdout=stdout, check=True)
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binaries", nargs="+")
    parser.add_argument("--calculator", choices=["rh", "ap", "as", "wc", "thi"], default="rh")
    parser.add_argument("--rows", type=int, default=1000000)
    parser.add_argument("--repeat", type=int, default=41)
    parser.add_argument("--core", type=int, default=3)
    parser.add_argument("--pipe", action="store_true")
    args = parser.parse_args()
    binaries = [os.path.abspath(b) for b in args.binaries]
    work = tempfile.mkdtemp(prefix="tarnwick-compare-")
    try:
        obs = os.path.join(work, "obs.csv")
        with open(obs, "w") as out:
            subprocess.run([sys.executable, os.path.join(HERE, "make_observations.py"),
                            args.calculator, "--rows", str(args.rows)], stdout=out, check=True)
        runs = {b: [] for b in binaries}
        for _ in range(args.repeat):
            for i, binary in enumerate(binaries):
                out = os.path.join(work, f"out{i}.csv")
                runs[binary].append(one_run(binary, args.calculator, obs, out, args.core,
                                            args.pipe))
        outputs = set()
        for i in range(len(binaries)):
            with open(os.path.join(work, f"out{i}.csv"), "rb") as output:
                outputs.add(hashlib.file_digest(output, "sha256").hexdigest())
        if len(outputs) != 1:
            sys.exit("the binaries' outputs differ")
        first = None
        print(f"{args.rows} {args.calculator} rows, {'pipe' if args.pipe else 'file'} to "
              f"{'pipe' if args.pipe else 'file'}, {args.repeat} runs each, core {args.core}")
        print("| Binary | Wall median | Wall range | CPU median | CPU range | Rows/s "
              "| Against the first |")
        print("|---|---|---|---|---|---|---|")
        for binary in binaries:
            wall = sorted(w for w, _ in runs[binary])
            cpu = sorted(c for _, c in runs[binary])
            median = statistics.median(wall)
            first = first or median
            print(f"| {binary} | {median:.3f} s | {wall[0]:.3f} to {wall[-1]:.3f} s | "
                  f"{statistics.median(cpu):.3f} s | {cpu[0]:.3f} to {cpu[-1]:.3f} s | "
                  f"{args.rows / median:,.0f} | {median / first:.3f}x |")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
