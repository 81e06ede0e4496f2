#!/usr/bin/env python3
"""The batch filter on files as they come, measured whole-process against
the plain run on the same rows, the median of several runs:

  bench/observation_files.py [--binary build/default/tarnwick] [--rows 1000000]
                             [--repeat 5] [--core 3]

- plain: `tarnwick rh --batch obs.csv` on 1,000,000 rows of temperature_f,
  dew_point_f (bench/make_observations.py, fixed seed), pinned to one core;
- options: the same rows under the header tmpf,dwpf, with --map
  temperature=tmpf,dew_point=dwpf --units temperature=F,dew_point=F
  --na-values -9999,M --results relative_humidity_pct=rh, one row in a
  thousand holding -9999 or M, pinned to the same core;
- gzip: the plain file gzipped (gzip -6), read as obs.csv.gz, against
  `zcat obs.csv.gz | tarnwick rh --batch`: the CPU time (user and system)
  of every process, and the wall time;
- every output compared: the options run gives the plain run's cells where
  its rows are the same, and the gzip runs give the plain run's bytes;
- with --instructions N, the instructions that valgrind counts for the
  plain and the options run on the first N rows: a figure that a busy
  machine does not move.

Every file goes to a temporary folder, removed at the end. Prints Markdown.
"""
import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def run(command, stdout_path, core=None):
    """Wall seconds and CPU seconds (user + system, the children's too)."""
    prefix = ["taskset", "-c", str(core)] if core is not None else []
    # The rusage of the waited-for children, in microseconds: the shell's
    # children (zcat and tarnwick) are counted in the shell's.
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    with open(stdout_path, "wb") as out:
        process = subprocess.run(prefix + command, stdout=out, stderr=subprocess.PIPE)
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if process.returncode not in (0, 1):
        sys.exit(f"{' '.join(command)}: status {process.returncode}: {process.stderr[-400:]}")
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", default="build/default/tarnwick")
    parser.add_argument("--rows", type=int, default=1000000)
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--core", type=int, default=3)
    parser.add_argument("--instructions", type=int, default=0, metavar="ROWS")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    work = tempfile.mkdtemp(prefix="tarnwick-files-")
    try:
        obs = os.path.join(work, "obs.csv")
        with open(obs, "w") as out:
            subprocess.run([sys.executable, os.path.join(HERE, "make_observations.py"), "rh",
                            "--rows", str(args.rows)], stdout=out, check=True)
        own = os.path.join(work, "own.csv")
        with open(obs) as src, open(own, "w") as dst:
            next(src)
            dst.write("tmpf,dwpf\n")
            for n, line in enumerate(src):
                if n % 1000 == 999:
                    line = "-9999," + line.split(",", 1)[1] if n % 2000 == 999 else line.split(",")[0] + ",M\n"
                dst.write(line)
        subprocess.run(["gzip", "-6", "-k", obs], check=True)
        gz = obs + ".gz"

        outputs = {name: os.path.join(work, name + ".out") for name in ("plain", "options", "gz", "zcat")}
        options = ["--map", "temperature=tmpf,dew_point=dwpf", "--units", "temperature=F,dew_point=F",
                   "--na-values", "-9999,M", "--results", "relative_humidity_pct=rh"]
        # The two runs on one core take turns, so that a drift of the
        # machine's speed falls on both alike.
        plain_takes, option_takes = [], []
        for _ in range(args.repeat):
            plain_takes.append(run([binary, "rh", "--batch", obs], outputs["plain"], args.core))
            option_takes.append(run([binary, "rh", "--batch", own] + options, outputs["options"],
                                    args.core))
        gz_takes, piped_takes = [], []
        for _ in range(args.repeat):
            gz_takes.append(run([binary, "rh", "--batch", gz], outputs["gz"]))
            piped_takes.append(run(["sh", "-c", f"zcat '{gz}' | '{binary}' rh --batch"],
                                   outputs["zcat"]))

        def cpu_summary(takes):
            walls = sorted(w for w, _ in takes)
            cpus = sorted(c for _, c in takes)
            return (statistics.median(walls), walls[0], walls[-1], statistics.median(cpus), cpus[0],
                    cpus[-1])

        gz_own = cpu_summary(gz_takes)
        piped = cpu_summary(piped_takes)

        def summary(takes):
            walls = sorted(w for w, _ in takes)
            return statistics.median(walls), walls[0], walls[-1]

        plain = summary(plain_takes)
        with_options = summary(option_takes)

        # The outputs: the same cells, and the same bytes through gzip.
        with open(outputs["plain"]) as a, open(outputs["options"]) as b:
            next(a), next(b)
            differ = 0
            for n, (x, y) in enumerate(zip(a, b)):
                if n % 1000 != 999 and x.split(",")[2:] != y.split(",")[2:]:
                    differ += 1
        same_gz = all(open(outputs[name], "rb").read() == open(outputs["plain"], "rb").read()
                      for name in ("gz", "zcat"))

        size = os.path.getsize(obs)
        gz_size = os.path.getsize(gz)
        print(f"{args.rows:,} Relative Humidity rows ({size:,} bytes; gzipped {gz_size:,}), "
              f"median of {args.repeat} runs.\n")
        print("| Run | Median wall | Range | Against plain |")
        print("|---|---|---|---|")
        print(f"| `rh --batch obs.csv`, core {args.core} | {plain[0]:.3f} s | {plain[1]:.3f} to {plain[2]:.3f} s | 1.00x |")
        print(f"| the same rows with --map, --units, --na-values, --results, core {args.core} | "
              f"{with_options[0]:.3f} s | {with_options[1]:.3f} to {with_options[2]:.3f} s | "
              f"{with_options[0] / plain[0]:.3f}x |")
        print()
        print("| Gzip input | Median CPU (user + system, all processes) | Range | Median wall |")
        print("|---|---|---|---|")
        print(f"| `rh --batch obs.csv.gz` | {gz_own[3]:.3f} s | {gz_own[4]:.3f} to {gz_own[5]:.3f} s | {gz_own[0]:.3f} s |")
        print(f"| `zcat obs.csv.gz \\| rh --batch` | {piped[3]:.3f} s | {piped[4]:.3f} to {piped[5]:.3f} s | {piped[0]:.3f} s |")
        print(f"\nCPU time of the .gz read against the pipe: {gz_own[3] / piped[3]:.3f}x.")
        print(f"Cells of the options run that differ from the plain run's (rows without codes): {differ:,}.")
        print(f"Gzip runs give the plain run's bytes: {'yes' if same_gz else 'NO'}.")

        if args.instructions:
            counts = {}
            for name, path, extra in (("plain", obs, []), ("options", own, options)):
                part = os.path.join(work, name + ".part.csv")
                with open(path) as src, open(part, "w") as dst:
                    for n, line in enumerate(src):
                        if n > args.instructions:
                            break
                        dst.write(line)
                out = os.path.join(work, "callgrind.out")
                done = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}",
                                       binary, "rh", "--batch", part] + extra,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
                refs = [line for line in done.stderr.splitlines() if "refs:" in line]
                counts[name] = int(refs[-1].split()[-1].replace(",", ""))
            # Gzip: the filter on the .gz against gzip -cd (what zcat runs)
            # piped into it, every process counted, the shell's too.
            part_gz = os.path.join(work, "plain.part.csv.gz")
            subprocess.run(["gzip", "-6", "-k", os.path.join(work, "plain.part.csv")], check=True)
            for name, command in (("gz", [binary, "rh", "--batch", part_gz]),
                                  ("zcat", ["sh", "-c", f"gzip -cd '{part_gz}' | '{binary}' rh --batch"])):
                done = subprocess.run(["valgrind", "--tool=callgrind", "--trace-children=yes",
                                       f"--callgrind-out-file={work}/callgrind.%p"] + command,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
                counts[name] = sum(int(line.split()[-1].replace(",", ""))
                                   for line in done.stderr.splitlines() if "refs:" in line)
            print(f"\nInstructions for {args.instructions:,} rows (valgrind): plain {counts['plain']:,}, "
                  f"options {counts['options']:,}, {counts['options'] / counts['plain']:.3f}x; "
                  f".gz {counts['gz']:,}, gzip -cd piped in {counts['zcat']:,} (every process), "
                  f"{counts['gz'] / counts['zcat']:.3f}x.")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
