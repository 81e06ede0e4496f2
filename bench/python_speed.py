#!/usr/bin/env python3
"""The Python module's many-rows calls against numpy, in one run, pinned
to the cores given: 1,000,000 rows from float64 arrays (F and mph, each
value to a tenth, seed 12) for Relative Humidity, Windchill, Temperature
Humidity and Temperature Humidity with reference=True.

  env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE /usr/bin/python3 bench/python_speed.py \\
      --cores 2-5 [--repeat 15] [--missing] [BUILD...]
  /usr/bin/python3 bench/python_speed.py --cores 2-5 --interrupt 60000000 [--repeat 3] [BUILD...]

For each call: numpy working out the calculator's formula in float64 on
the same arrays, every result the function gives (Windchill's F and C)
rounded to two decimals, half away from zero, as the report rounds it
(for the reference, Rothfusz's heat index beside the index); then each
BUILD's module (build/default where none is given) with threads=1 and
threads=0 (every pinned core). Each build's module runs in a process of
its own, the processes taking turns call by call. Prints Markdown: the
median of --repeat runs of each (the fastest in brackets) and its ratio
to numpy's median.

- Relative Humidity: 100 w(d) / w(t), w(x) = 622 e / (1013.25 - e),
  e = exp(21.4 - 5351 / K(x)), for t in [-20, 110) F, d = t less [0, 40);
- Windchill: (sqrt(v) 3.71 + (5.81 - 0.25 v)) 0.0817 (t - 91.4) + 91.4, at
  most t, and its C, for t in [-40, 50) F and v in [0, 60) mph;
- Temperature Humidity: t - (0.55 - 0.55 rh / 100) (t - 58), for t in
  [60, 110) F and rh in [0, 100) %.

With --missing, each build's calls twice over rows of which 2 % are
missing, marked two ways: NaN in plain arrays (1 % for each mark below),
and in numpy masked arrays, 1 % of the rows masked (a number under the
mask) and 1 % of them -9999 with na_values=[-9999]; the ratio of the two
is the cost of the masks and codes.

With --interrupt ROWS, how soon Ctrl-C ends a long call instead: a
temperature_humidity(reference=True) call of ROWS rows in a process of
its own, SIGINT half a second after it began, and the seconds until its
KeyboardInterrupt reaches the caller (or, where it comes only once the
call has ended, until that end), for threads=1 and threads=0.
"""
import argparse
import json
import os
import signal
import statistics
import subprocess
import sys
import textwrap
import time

import numpy as np

ROWS = 1_000_000
CALLS = ("relative_humidity", "windchill", "temperature_humidity",
         "temperature_humidity, reference=True")


def readings():
    random = np.random.default_rng(12)
    t = random.uniform(-20.0, 110.0, ROWS).round(1)
    d = (t - random.uniform(0.0, 40.0, ROWS)).round(1)
    cold = random.uniform(-40.0, 50.0, ROWS).round(1)
    wind = random.uniform(0.0, 60.0, ROWS).round(1)
    hot = random.uniform(60.0, 110.0, ROWS).round(1)
    rh = random.uniform(0.0, 100.0, ROWS).round(1)
    return {
        "relative_humidity": dict(temperature_f=t, dew_point_f=d),
        "windchill": dict(temperature_f=cold, wind_speed_mph=wind),
        "temperature_humidity": dict(temperature_f=hot, relative_humidity=rh),
    }


def report(x):
    """Two decimals, half away from zero, as a report field rounds."""
    return np.copysign(np.floor(np.abs(x) * 100 + 0.5) / 100, x)


def numpy_calls(given):
    def mixing_ratio(fahrenheit):
        e = np.exp(21.4 - 5351 / ((fahrenheit - 32) * 5 / 9 + 273.15))
        return 622 * e / (1013.25 - e)

    def relative_humidity():
        r = given["relative_humidity"]
        return report(100 * mixing_ratio(r["dew_point_f"]) / mixing_ratio(r["temperature_f"]))

    def windchill():
        r = given["windchill"]
        t, v = r["temperature_f"], r["wind_speed_mph"]
        chill = np.minimum((np.sqrt(v) * 3.71 + (5.81 - 0.25 * v)) * 0.0817 * (t - 91.4) + 91.4, t)
        return report(chill), report((chill - 32) * 5 / 9)

    def index(t, rh):
        return t - (0.55 - 0.55 * rh / 100) * (t - 58)

    def temperature_humidity():
        r = given["temperature_humidity"]
        return report(index(r["temperature_f"], r["relative_humidity"]))

    def with_heat_index():
        r = given["temperature_humidity"]
        T, R = r["temperature_f"], r["relative_humidity"]
        heat = (-42.379 + 2.04901523 * T + 10.14333127 * R - 0.22475541 * T * R
                - 6.83783e-3 * T * T - 5.481717e-2 * R * R + 1.22874e-3 * T * T * R
                + 8.5282e-4 * T * R * R - 1.99e-6 * T * T * R * R)
        return report(index(T, R)), report(heat)

    return dict(zip(CALLS, (relative_humidity, windchill, temperature_humidity,
                            with_heat_index)))


def with_missing(given):
    """The readings with 2 % of their rows missing: (NaN in plain arrays,
    masked arrays with codes and na_values)."""
    random = np.random.default_rng(13)
    plain, marked = {}, {}
    for name, readings in given.items():
        plain[name], marked[name] = {}, dict(na_values=[-9999])
        for keyword, values in readings.items():
            which = random.random(ROWS)
            masked, coded = which < 0.01, (which >= 0.01) & (which < 0.02)
            plain[name][keyword] = np.where(masked | coded, np.nan, values)
            numbers = np.where(coded, -9999.0, values)
            marked[name][keyword] = np.ma.masked_array(numbers, mask=masked)
    return plain, marked


def module_calls(tarnwick, given, threads):
    def call(name, reference=False):
        function = getattr(tarnwick, name)
        return lambda: function(**given[name], threads=threads, reference=reference)

    return dict(zip(CALLS, (call("relative_humidity"), call("windchill"),
                            call("temperature_humidity"),
                            call("temperature_humidity", reference=True))))


def timed(work):
    start = time.perf_counter()
    work()
    return time.perf_counter() - start


def child(build, missing):
    """Times one call at a time as the parent asks: a line with the call's
    name and threads in, its seconds out."""
    sys.path.insert(0, os.path.join(build, "python"))
    import tarnwick

    given = {"plain": readings()}
    if missing:
        given["plain"], given["marked"] = with_missing(given["plain"])
    calls = {(variant, threads): module_calls(tarnwick, readings_, threads)
             for variant, readings_ in given.items() for threads in (1, 0)}
    for (_, threads), each in calls.items():
        if threads == 1:
            for work in each.values():
                work()  # the engines and pages of the first call
    print(json.dumps(tarnwick.__file__), flush=True)
    for line in sys.stdin:
        name, threads, variant = json.loads(line)
        print(json.dumps(timed(calls[(variant, threads)][name])), flush=True)


INTERRUPTED = textwrap.dedent("""
    import signal
    import sys
    import numpy as np
    # Python leaves SIGINT ignored where it starts so (under a shell's &).
    signal.signal(signal.SIGINT, signal.default_int_handler)
    sys.path.insert(0, sys.argv[1])
    import tarnwick
    rows, threads = int(sys.argv[2]), int(sys.argv[3])
    random = np.random.default_rng(12)
    t = random.uniform(60.0, 110.0, rows).round(1)
    rh = random.uniform(0.0, 100.0, rows).round(1)
    print("started", flush=True)
    try:
        tarnwick.temperature_humidity(temperature_f=t, relative_humidity=rh, reference=True,
                                      threads=threads)
        print("done", flush=True)
    except KeyboardInterrupt:
        print("interrupted", flush=True)
""")


def interrupted(build, rows, threads):
    """Seconds from SIGINT to the caller's KeyboardInterrupt, or to the end
    of a call that ran on (the interrupt raised after it), and which."""
    child = subprocess.Popen([sys.executable, "-c", INTERRUPTED, os.path.join(build, "python"),
                              str(rows), str(threads)], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True)
    assert child.stdout.readline() == "started\n"
    time.sleep(0.5)
    sent = time.perf_counter()
    child.send_signal(signal.SIGINT)
    said = child.stdout.readline()
    seconds = time.perf_counter() - sent
    child.wait()
    return seconds, said.strip()


def cores(text):
    chosen = set()
    for part in text.split(","):
        low, _, high = part.partition("-")
        chosen.update(range(int(low), int(high or low) + 1))
    return chosen


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("builds", nargs="*", default=["build/default"])
    parser.add_argument("--cores", type=cores, required=True, help="e.g. 2-5 or 2,4,6")
    parser.add_argument("--repeat", type=int, default=15)
    parser.add_argument("--interrupt", type=int, metavar="ROWS")
    parser.add_argument("--missing", action="store_true")
    parser.add_argument("--child", help=argparse.SUPPRESS)
    args = parser.parse_args()
    os.sched_setaffinity(0, args.cores)
    if args.child:
        child(args.child, args.missing)
        return
    if args.interrupt:
        print(f"Ctrl-C in temperature_humidity(reference=True) of {args.interrupt:,} rows, "
              f"cores {','.join(map(str, sorted(args.cores)))}: seconds to KeyboardInterrupt, "
              f"median of {args.repeat} (slowest)\n")
        print("| Build | `threads=1` | `threads=0` |\n|---|---|---|")
        for build in args.builds:
            cells = []
            for threads in (1, 0):
                ends = [interrupted(build, args.interrupt, threads) for _ in range(args.repeat)]
                runs = [seconds for seconds, _ in ends]
                ran_on = " once the call had ended" if any(e == "done" for _, e in ends) else ""
                cells.append(f"{statistics.median(runs):.3f} s ({max(runs):.3f}){ran_on}")
            print(f"| {build} | " + " | ".join(cells) + " |")
        return

    children = []
    for build in args.builds:
        process = subprocess.Popen([sys.executable, __file__, "--cores",
                                    ",".join(map(str, sorted(args.cores))), "--child", build]
                                   + (["--missing"] if args.missing else []),
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        process.stdout.readline()
        children.append(process)

    ours = numpy_calls(readings())
    for work in ours.values():
        work()
    variants = ("plain", "marked") if args.missing else ("plain",)
    seconds = {}  # (call, who) -> [s]
    for _ in range(args.repeat):
        for name in CALLS:
            seconds.setdefault((name, "numpy"), []).append(timed(ours[name]))
            for build, process in zip(args.builds, children):
                for threads in (1, 0):
                    for variant in variants:
                        process.stdin.write(json.dumps([name, threads, variant]) + "\n")
                        process.stdin.flush()
                        seconds.setdefault((name, build, threads, variant), []).append(
                            json.loads(process.stdout.readline()))
    for process in children:
        process.stdin.close()
        process.wait()

    count = len(args.cores)
    print(f"{ROWS:,} rows, cores {','.join(map(str, sorted(args.cores)))}, numpy "
          f"{np.__version__}; median of {args.repeat} (fastest), and against numpy\n")
    header = ["Call", "numpy"]
    for build in args.builds:
        for threads in (1, 0):
            shown = "`threads=1`" if threads else f"`threads=0` ({count} cores)"
            if args.missing:
                header += [f"{build} {shown}, NaN", f"{build} {shown}, masks and na_values"]
            else:
                header += [f"{build} {shown}"]
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for name in CALLS:
        base = statistics.median(seconds[(name, "numpy")])
        cells = [f"`{name}`", f"{base * 1e3:.2f} ms ({min(seconds[(name, 'numpy')]) * 1e3:.2f})"]
        for build in args.builds:
            for threads in (1, 0):
                plain = statistics.median(seconds[(name, build, threads, "plain")])
                for variant in variants:
                    runs = seconds[(name, build, threads, variant)]
                    median = statistics.median(runs)
                    against = (f", {median / plain:.3f}x NaN's" if variant == "marked" else "")
                    cells.append(f"{median * 1e3:.2f} ms ({min(runs) * 1e3:.2f}) "
                                 f"{median / base:.2f}x{against}")
        print("| " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
