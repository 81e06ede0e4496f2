#!/usr/bin/env python3
"""Whole-process measures of tarnwick, printed as one Markdown table.

  bench/measure.py [--binary build/default/tarnwick] [--scale 1.0] [--core 2]

- transcript throughput: thousands of runs of each calculator's worked
  example, answered Y for another run, piped through one process pinned to
  one core; runs per second of wall time, and the output bytes per run;
- start-up to the title screen in a pseudo-terminal, and the bytes written;
- bytes written to repaint the menu after a calculator (N at the end of a
  run), against the 4,000 bytes of the 80x25 screen's characters and
  attributes;
- CPU time over ten seconds idle at the menu and inside a prompt;
- peak resident memory of the transcript runs and of the terminal session.
"""
import argparse
import datetime
import os
import platform
import resource
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import pty_session  # noqa: E402

# Menu digit, the worked example's answers, and a text its report shows.
CALCULATORS = [
    ("Air Properties", "1", "1\n0\n1\n68\n70\n1\n10\n1\n29.92\n1\n50\n", "4221.01", 20000),
    ("Air Stability", "2", "2\n200\n1\n80\n60\n59\n50\n41\n28.4\n5\n2\n1013.25\n", "-4.97", 20000),
    ("Relative Humidity", "3", "1\n68\n50\n", " 51.90 PERCENT", 200000),
    ("Windchill", "4", "1\n0\n1\n20\n", "-38.54 F", 200000),
    ("Temperature Humidity", "5", "1\n80\n50\n", "73.95", 200000),
]
END_OF_RUN = b"Press 'Y' for another run"
IDLE_SECONDS = 10.0


def transcript_throughput(binary, digit, answers, marker, runs, core):
    keys = (digit + (answers + "y") * (runs - 1) + answers + "n6").encode()
    path = f"/tmp/tarnwick-measure-{os.getpid()}.keys"
    with open(path, "wb") as f:
        f.write(keys)
    output = bytearray()
    with open(path, "rb") as stdin:
        start = time.monotonic()
        process = subprocess.Popen(["taskset", "-c", str(core), binary], stdin=stdin,
                                   stdout=subprocess.PIPE)

        def read():
            while True:
                chunk = process.stdout.read1(1 << 20)
                if not chunk:
                    return
                output.extend(chunk)

        reader = threading.Thread(target=read)
        reader.start()
        _, status, rusage = os.wait4(process.pid, 0)
        wall = time.monotonic() - start
        reader.join()
    os.unlink(path)
    ok = (os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0
          and output.count(END_OF_RUN) == runs and output.count(marker.encode()) >= runs)
    return {
        "ok": ok, "runs": runs, "wall": wall, "cpu": rusage.ru_utime + rusage.ru_stime,
        "bytes_per_run": len(output) / runs, "peak_kb": rusage.ru_maxrss,
    }


def terminal_session(binary):
    s = pty_session.Session(binary)
    r = {}
    # The title: the first burst of output, ended by the three-second pause.
    last = s.drain_until_quiet(quiet=0.3, limit=2.5)
    r["title_ok"] = last is not None and b"Tarnwick" in s.output
    r["title_ms"] = (last - s.started) * 1000 if last else float("nan")
    r["title_bytes"] = len(s.output)

    if s.wait_for(b"MAIN MENU", 5) is None:
        s.close()
        r["menu_ok"] = False
        return r
    s.drain_until_quiet(quiet=0.3, limit=2)
    r["menu_ok"] = True
    r["menu_first_bytes"] = len(s.output) - r["title_bytes"]

    def idle_cpu():
        before = s.cpu_seconds()
        end = time.monotonic() + IDLE_SECONDS
        while time.monotonic() < end:
            s.pump(0.1)
        return s.cpu_seconds() - before

    r["idle_menu_s"] = idle_cpu()
    s.send(b"4")
    ok = s.wait_for(b"Enter Temperature Scale Choice", 3) is not None
    s.drain_until_quiet(quiet=0.3, limit=2)
    r["idle_prompt_s"] = idle_cpu() if ok else float("nan")
    for answer in (b"1", b"0", b"1", b"20"):
        s.send(answer + pty_session.ENTER)
        s.drain_until_quiet(quiet=0.1, limit=1)
    ok = ok and s.wait_for(END_OF_RUN, 3) is not None
    s.drain_until_quiet(quiet=0.3, limit=2)
    before = len(s.output)
    s.send(b"n")
    s.drain_until_quiet(quiet=0.3, limit=3)
    r["repaint_ok"] = ok
    r["repaint_bytes"] = len(s.output) - before
    s.send(b"6")
    s.wait_exit(5)
    r["ending"] = s.ending()
    r["peak_kb"] = s.rusage.ru_maxrss if s.rusage else 0
    r["modes_kept"] = s.modes_now() == s.modes_before
    s.close()
    return r


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", default="build/default/tarnwick")
    parser.add_argument("--scale", type=float, default=1.0, help="multiplies the number of runs")
    parser.add_argument("--core", type=int, default=2, help="the core the transcript runs are pinned to")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    # Keep this script off the measured core.
    others = os.sched_getaffinity(0) - {args.core}
    if others:
        os.sched_setaffinity(0, others)

    rows = []
    peak = 0
    for name, digit, answers, marker, runs in CALCULATORS:
        runs = max(100, int(runs * args.scale))
        t = transcript_throughput(binary, digit, answers, marker, runs, args.core)
        peak = max(peak, t["peak_kb"])
        if t["ok"]:
            rows.append((f"{name}: runs per second, transcript, one core",
                         f"{runs / t['wall']:,.0f}",
                         f"{runs:,} runs in {t['wall']:.2f} s wall, {t['cpu']:.2f} s CPU; "
                         f"{t['bytes_per_run']:.0f} output bytes a run"))
        else:
            rows.append((f"{name}: runs per second, transcript, one core", "n/a",
                         "the worked example did not give its report every run"))
    rows.append(("Peak resident memory, transcript runs", f"{peak:,} KB", "largest of the runs above"))

    t = terminal_session(binary)
    if t["title_ok"]:
        rows.append(("Start-up to title drawn, pty", f"{t['title_ms']:.1f} ms",
                     f"{t['title_bytes']:,} bytes written for it"))
    else:
        rows.append(("Start-up to title drawn, pty", "n/a", "no title screen on the terminal"))
    if t.get("menu_ok"):
        rows.append(("First menu paint, pty", f"{t['menu_first_bytes']:,} bytes", "after the title"))
        rows.append(("CPU time idle at the menu, 10 s", f"{t['idle_menu_s']:.2f} s",
                     f"accounting resolution {1 / os.sysconf('SC_CLK_TCK'):.2f} s"))
        rows.append(("CPU time idle inside a prompt, 10 s", f"{t['idle_prompt_s']:.2f} s",
                     "at \"Enter Temperature Scale Choice?\""))
        if t["repaint_ok"]:
            rows.append(("Menu repaint after a calculator, pty", f"{t['repaint_bytes']:,} bytes",
                         f"{t['repaint_bytes'] / 4000:.2f} of the 4,000-byte screen"))
        rows.append(("Peak resident memory, terminal session", f"{t['peak_kb']:,} KB",
                     f"ended {t['ending']}, terminal modes "
                     f"{'as before' if t['modes_kept'] else 'CHANGED'}"))
    else:
        rows.append(("Menu in a pty", "n/a", "the menu never showed"))

    print(f"Measured {datetime.date.today().isoformat()} on {os.cpu_count()} cores "
          f"({platform.processor() or platform.machine()}, {cpu_model()}), Linux {platform.release()}, "
          f"binary {args.binary}, transcript runs pinned to core {args.core}.\n")
    print("| Measure | Result | Notes |")
    print("|---|---|---|")
    for measure, result, notes in rows:
        print(f"| {measure} | {result} | {notes} |")


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return "unknown CPU"


if __name__ == "__main__":
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    main()
