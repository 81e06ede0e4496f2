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
import statistics
import subprocess
import sys
import tempfile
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
MENU = b"ENTER NUMBER OF CHOICE"
IDLE_SECONDS = 10.0


def peak_resident_kb(pid):
    # VmHWM of the process itself: the rusage of a child forked from this
    # script would count the script's own memory as well.
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def transcript_throughput(binary, digit, answers, marker, runs, core):
    # Everything but the final 6: the process waits at the menu after its last
    # run, so that its memory can be read before it ends.
    keys = (digit + (answers + "y") * (runs - 1) + answers + "n").encode()
    output = bytearray()
    menu_after_last_run = threading.Event()
    start = time.monotonic()
    process = subprocess.Popen(["taskset", "-c", str(core), binary], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE)

    def write():
        process.stdin.write(keys)
        process.stdin.flush()

    def read():
        seen_runs = 0
        while True:
            chunk = process.stdout.read1(1 << 20)
            if not chunk:
                menu_after_last_run.set()
                return
            tail = bytes(output[-64:]) + chunk
            seen_runs += tail.count(END_OF_RUN) - bytes(output[-64:]).count(END_OF_RUN)
            output.extend(chunk)
            if seen_runs == runs and MENU in output[output.rfind(END_OF_RUN):]:
                menu_after_last_run.set()

    writer = threading.Thread(target=write)
    reader = threading.Thread(target=read)
    writer.start()
    reader.start()
    menu_after_last_run.wait()
    wall = time.monotonic() - start
    peak_kb = peak_resident_kb(process.pid) if process.poll() is None else 0
    writer.join()
    process.stdin.write(b"6")
    process.stdin.close()
    _, status, rusage = os.wait4(process.pid, 0)
    reader.join()
    ok = (os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0
          and output.count(END_OF_RUN) == runs and output.count(marker.encode()) >= runs)
    return {
        "ok": ok, "runs": runs, "wall": wall, "cpu": rusage.ru_utime + rusage.ru_stime,
        "bytes_per_run": len(output) / runs, "peak_kb": peak_kb,
    }


def scheduled_ns(pid):
    try:
        with open(f"/proc/{pid}/schedstat") as f:
            return int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        return 0


def title_time(binary):
    """(drawn, milliseconds from the start to the title's last byte, bytes)."""
    s = pty_session.Session(binary)
    # The title: the first burst of output, ended by the three-second pause.
    last = s.drain_until_quiet(quiet=0.3, limit=2.5)
    result = (last is not None and b"Tarnwick" in s.output,
              (last - s.started) * 1000 if last else float("nan"), len(s.output))
    s.close()
    return result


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
        # (seconds by the tick accounting, seconds on the CPU by the scheduler's
        # nanosecond count, which catches even a short wake-up)
        before, before_ns = s.cpu_seconds(), scheduled_ns(s.pid)
        end = time.monotonic() + IDLE_SECONDS
        while time.monotonic() < end:
            s.pump(0.1)
        return s.cpu_seconds() - before, (scheduled_ns(s.pid) - before_ns) / 1e9

    r["idle_menu_s"] = idle_cpu()
    s.send(b"4")
    ok = s.wait_for(b"Enter Temperature Scale Choice", 3) is not None
    s.drain_until_quiet(quiet=0.3, limit=2)
    r["idle_prompt_s"] = idle_cpu() if ok else (float("nan"), float("nan"))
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
    r["peak_kb"] = peak_resident_kb(s.pid)
    s.send(b"6")
    s.wait_exit(5)
    r["ending"] = s.ending()
    r["modes_kept"] = s.modes_now() == s.modes_before
    s.close()
    return r


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", default="build/default/tarnwick")
    parser.add_argument("--scale", type=float, default=1.0, help="multiplies the number of runs")
    parser.add_argument("--core", type=int, default=2, help="the core the transcript runs are pinned to")
    parser.add_argument("--repeat", type=int, default=5,
                        help="times each throughput and start-up measure is taken; the median is shown")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    # Keep this script off the measured core.
    others = os.sched_getaffinity(0) - {args.core}
    if others:
        os.sched_setaffinity(0, others)

    rows = []
    peak = 0
    repeat = max(1, args.repeat)
    # Start-up first, while this script is small and quick to fork.
    titles = [title_time(binary) for _ in range(repeat)]
    for name, digit, answers, marker, runs in CALCULATORS:
        runs = max(100, int(runs * args.scale))
        takes = [transcript_throughput(binary, digit, answers, marker, runs, args.core) for _ in range(repeat)]
        peak = max([peak] + [t["peak_kb"] for t in takes])
        if all(t["ok"] for t in takes):
            rates = sorted(runs / t["wall"] for t in takes)
            t = takes[0]
            rows.append((f"{name}: runs per second, transcript, one core",
                         f"{statistics.median(rates):,.0f}",
                         f"median of {repeat} pipes of {runs:,} runs (range {rates[0]:,.0f} to {rates[-1]:,.0f}); "
                         f"{t['bytes_per_run']:.0f} output bytes a run"))
        else:
            rows.append((f"{name}: runs per second, transcript, one core", "n/a",
                         "the worked example did not give its report every run"))
    rows.append(("Peak resident memory, transcript runs", f"{peak:,} KB", "largest of the runs above"))

    if all(ok for ok, _, _ in titles):
        times = sorted(ms for _, ms, _ in titles)
        rows.append(("Start-up to title drawn, pty", f"{statistics.median(times):.1f} ms",
                     f"median of {repeat} starts (range {times[0]:.1f} to {times[-1]:.1f} ms); "
                     f"{titles[0][2]:,} bytes written for it"))
    else:
        rows.append(("Start-up to title drawn, pty", "n/a", "no title screen on the terminal"))

    t = terminal_session(binary)
    if t.get("menu_ok"):
        rows.append(("First menu paint, pty", f"{t['menu_first_bytes']:,} bytes", "after the title"))
        tick = 1 / os.sysconf("SC_CLK_TCK")
        for label, (ticks, ns) in (("at the menu", t["idle_menu_s"]),
                                   ("inside a prompt", t["idle_prompt_s"])):
            rows.append((f"CPU time idle {label}, 10 s", f"{ticks:.2f} s",
                         f"tick accounting (resolution {tick:.2f} s); {ns * 1e6:,.0f} µs by the scheduler's count"))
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
