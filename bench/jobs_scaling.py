#!/usr/bin/env python3
"""--jobs against one thread, GNU parallel and mawk, in one run so that the
ratios hold, every process pinned with taskset to the same cores:

  bench/jobs_scaling.py [--binary build/default/tarnwick] [--rows 10000000]
                        [--repeat 5] [--cores 0-7]

The file is the README's obs.csv shape, station,temperature_f,dew_point_f
(bench/make_observations.py rh, fixed seed, with a station first). The
output goes to /dev/null. Measured, each the median of --repeat runs, taken
in turn so that a burst of other work on the machine falls on all of them:

- tarnwick rh --batch --jobs 1 on the first 4 cores of --cores;
- --jobs 4 on those 4 cores, and --jobs 8 on all 8;
- `cat obs.csv | tarnwick rh --batch --jobs 4` (cat on the same 4 cores);
- the README's parallel recipe, `parallel --pipepart --header : --block -1
  -k -j N`, with tarnwick and with mawk (bench/rh.awk) on 4 and 8 cores;
- mawk alone, on one core.

Prints Markdown: seconds, rows a second, the speed-up over --jobs 1, and the
CPU seconds (user + system, all processes).
"""
import argparse
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def cpu_list(text):
    cores = []
    for part in text.split(","):
        if "-" in part:
            low, high = part.split("-")
            cores += list(range(int(low), int(high) + 1))
        else:
            cores.append(int(part))
    return cores


def timed(shell_command):
    """Wall and CPU seconds of one run of a shell command line."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    process = subprocess.run(["sh", "-c", shell_command], stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE)
    seconds = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if process.returncode not in (0, 1):
        sys.exit(f"{shell_command}: status {process.returncode}: {process.stderr[-500:]}")
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return seconds, cpu


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", default="build/default/tarnwick")
    parser.add_argument("--rows", type=int, default=10_000_000)
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--cores", default="0-7", help="8 cores; the first 4 for the 4-core runs")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    cores = cpu_list(args.cores)
    if len(cores) < 8:
        sys.exit("--cores names fewer than 8 cores")
    four = ",".join(map(str, cores[:4]))
    eight = ",".join(map(str, cores[:8]))
    awk = os.path.join(HERE, "rh.awk")
    with tempfile.TemporaryDirectory() as work:
        obs = os.path.join(work, "obs.csv")
        generator = subprocess.Popen([sys.executable, os.path.join(HERE, "make_observations.py"),
                                      "rh", "--rows", str(args.rows)], stdout=subprocess.PIPE)
        with open(obs, "w") as out:
            subprocess.run(["awk", 'NR == 1 { print "station," $0; next }'
                            ' { print "K" (NR % 500) "," $0 }'], stdin=generator.stdout,
                           stdout=out, check=True)
        generator.wait()
        size = os.path.getsize(obs)
        # An awk filter keeps the station: the same recipe for it, on
        # temperature and dew point in fields 2 and 3.
        awk3 = os.path.join(work, "rh3.awk")
        with open(awk) as source, open(awk3, "w") as target:
            target.write(source.read().replace("mixing_ratio($2) / mixing_ratio($1)",
                                               "mixing_ratio($3) / mixing_ratio($2)"))
        recipe = ("parallel --will-cite --pipepart -a {obs} --header : --block -1 -k -j {n} "
                  "{filter}")
        runs = [
            ("tarnwick --jobs 1", 4, f"taskset -c {four} {binary} rh --batch --jobs 1 {obs}"),
            ("tarnwick --jobs 4", 4, f"taskset -c {four} {binary} rh --batch --jobs 4 {obs}"),
            ("cat obs.csv | tarnwick --jobs 4", 4,
             f"taskset -c {four} cat {obs} | taskset -c {four} {binary} rh --batch --jobs 4 -"),
            ("tarnwick --jobs 8", 8, f"taskset -c {eight} {binary} rh --batch --jobs 8 {obs}"),
            ("parallel --pipepart, tarnwick, 4 jobs", 4, f"taskset -c {four} " + recipe.format(
                obs=obs, n=4, filter=f"{binary} rh --batch - --no-header-out --row-errors-ok")),
            ("parallel --pipepart, tarnwick, 8 jobs", 8, f"taskset -c {eight} " + recipe.format(
                obs=obs, n=8, filter=f"{binary} rh --batch - --no-header-out --row-errors-ok")),
            ("mawk, one core", 1, f"taskset -c {cores[0]} mawk -F, -f {awk3} {obs}"),
            ("parallel --pipepart, mawk, 4 jobs", 4, f"taskset -c {four} " + recipe.format(
                obs=obs, n=4, filter=f"mawk -F, -f {awk3}")),
            ("parallel --pipepart, mawk, 8 jobs", 8, f"taskset -c {eight} " + recipe.format(
                obs=obs, n=8, filter=f"mawk -F, -f {awk3}")),
        ]
        seconds = {name: [] for name, _, _ in runs}
        cpu = {name: [] for name, _, _ in runs}
        for _ in range(args.repeat):
            for name, _, command in runs:
                wall, used = timed(command)
                seconds[name].append(wall)
                cpu[name].append(used)
        base = statistics.median(seconds["tarnwick --jobs 1"])
        print(f"{args.rows:,} rows, {size / 1e6:.0f} MB; cores {four} and {eight}; "
              f"median of {args.repeat} runs, taken in turn\n")
        print("| Run | Cores | Seconds | Range | Rows a second | Speed-up over --jobs 1 | CPU s |")
        print("|---|---:|---:|---|---:|---:|---:|")
        for name, count, _ in runs:
            median = statistics.median(seconds[name])
            print(f"| {name} | {count} | {median:.3f} | {min(seconds[name]):.3f} to "
                  f"{max(seconds[name]):.3f} | {args.rows / median / 1e6:.1f} M | "
                  f"{base / median:.2f}x | {statistics.median(cpu[name]):.2f} |")


if __name__ == "__main__":
    main()
