#!/usr/bin/env python3
"""Soaks tarnwick on a pseudo-terminal with random keys.

  tools/soak.py [--binary build/default/tarnwick] [--keys 5000] [--seconds 900] [--seed N]
                [--bursts 50]

Keys are weighted towards digits, Enter, y and n, the editing keys and the
function keys, with a few Ctrl-C, window resizes and bursts of stop and
continue signals; menu digits reach all five calculators. The program is started again whenever it ends, until the key
budget or the time is spent.

Checks:
- every run ends by itself with status 0 (menu choice 6), 1 (arithmetic
  failure) or 130 (break), never by a signal, with the terminal's modes as
  they were before it started;
- the program keeps answering: a key that must show something (a character or
  Enter typed into an answer, a menu choice, Y or N at the end of a run, a
  Ctrl-C, any key after a failure) shows it within a second, and the pauses
  on purpose (the title, the echo of a menu choice, the pause after a failure)
  end on time;
- a burst of 100 SIGTSTP and SIGCONT pairs sent back to back leaves the
  program running, in its own modes, with its screen drawn anew;
- resident memory stays flat over long runs.
Before the random keys, one run takes --bursts bursts back to back, half at
the main menu and half at a calculator's question.
Prints the keys sent, the runs, the endings of each kind and the slowest answers.
"""
import argparse
import collections
import os
import random
import re
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pty_session as pty  # noqa: E402

ANSWER_LIMIT = 1.0    # seconds for a key's effect to show
TITLE_PAUSE = 3.0     # the title screen
ECHO_PAUSE = 1.0      # after a menu choice is echoed
FAILURE_PAUSE = 0.5   # after "Hit any key to return to system"
QUIET = 0.03          # output silent this long: the key's effect is drawn
RSS_GROWTH_LIMIT_KB = 512  # over a long run, after its first keys
WARM_UP_KEYS = 300
MAX_KEYS_PER_RUN = 3000
BURST_PAIRS = 100     # stop and continue signals in one burst

MARKERS = [  # the last one in the output tells where the program stands
    (re.compile(rb"ENTER NUMBER OF CHOICE"), "menu"),
    # "? ", where the terminal may clear the row's end first, or draw the
    # space as part of an erased run of cells
    (re.compile(rb"\?(?:\x1b\[K)?(?: |\x1b\[\d*X)"), "prompt"),
    (re.compile(rb"another run or 'N'"), "end of run"),
    (re.compile(rb"Hit any key to return to system"), "failed"),
]
EDITING = ["backspace", "delete", "left", "right", "home", "end", "insert", "escape"]
FUNCTION = ["f%d" % i for i in range(1, 13)] + ["up", "down", "page_up", "page_down"]
PRINTABLE = "0123456789yYnN.-+eEabcxyz ,/"


def key_bytes(name):
    special = {"enter": pty.ENTER, "backspace": pty.BACKSPACE, "escape": pty.ESCAPE, "ctrl_c": pty.CTRL_C}
    if name in special:
        return special[name]
    return pty.KEYS.get(name, name.encode())


def random_key(rng, may_exit):
    r = rng.random()
    if r < 0.40:
        return rng.choice("0123456789" if may_exit else "012345789")
    if r < 0.58:
        return "enter"
    if r < 0.68:
        return rng.choice("yYnN")
    if r < 0.72:
        return rng.choice(".-+eE")
    if r < 0.83:
        return rng.choice(EDITING)
    if r < 0.93:
        return rng.choice(FUNCTION)
    if r < 0.987:
        return rng.choice("abcxyz ,/")
    if r < 0.9885:
        return "ctrl_c"
    if r < 0.9985:
        return "burst"
    return "resize"


def plausible_answer(rng):
    r = rng.random()
    if r < 0.5:
        return rng.choice(["1", "2", "1", "2", "3", "0", "1.5", ""])
    if r < 0.9:
        return str(rng.randint(-60, 130))
    return rng.choice(["29.92", "1013.25", "-273.15", "1e38", "-1e38", "0.001", "12,5", "1e39", "50e"])


def state_of(output, window=1 << 16):
    tail = bytes(output[-window:])
    best, state = -1, "title"
    for marker, name in MARKERS:
        for match in marker.finditer(tail):
            if match.start() > best:
                best, state = match.start(), name
    if best < 0 and len(output) > window:
        return state_of(output, window * 4)
    return state


class Run:
    """One program run on a fresh terminal."""

    def __init__(self, binary, stats):
        self.s = pty.Session(binary)
        self.stats = stats
        self.failed_at = None  # when "Hit any key" showed
        self.size = (25, 80)  # the window's rows and columns

    def stall(self, what, waited):
        self.stats["stalls"].append((what, round(waited, 3)))
        if os.environ.get("SOAK_DEBUG"):
            sys.stderr.write(f"stall: {what}; output ends {bytes(self.s.output[-400:])!r}\n")

    def effect(self, limit):
        """Reads until the output has been quiet a while. Returns the delay
        to the first byte, or None when nothing came within `limit`."""
        start = time.monotonic()
        first = None
        last = None
        while True:
            got = self.s.pump(0.005)
            t = time.monotonic()
            if got:
                first = first or t
                last = t
            if self.s.poll_exit():
                break
            if last is not None and t - last >= QUIET:
                break
            if last is None and t - start > limit:
                break
        return None if first is None else first - start

    def wait_state(self, states, limit, what):
        start = time.monotonic()
        mark = len(self.s.output)
        while time.monotonic() - start < limit:
            self.s.pump(0.005)
            if len(self.s.output) > mark and state_of(self.s.output) in states:
                self.effect(limit)
                return True
            if self.s.poll_exit():
                return "ended" in states
        self.stall(what, time.monotonic() - start)
        return False

    def resize(self, rng):
        """A new window size: the screen is drawn again at once. A window too
        small for it (below 80x24) shows a notice instead, and keys typed then
        wait, showing nothing; it goes back to a size that fits after a few of
        them."""
        s = self.s
        rows, columns = rng.choice([(25, 80), (30, 100), (50, 132), (24, 80), (20, 60)])
        if (rows, columns) == self.size:
            return  # no change, and nothing to draw
        self.size = (rows, columns)
        started = time.monotonic()
        s.resize(rows, columns)
        self.stats["resizes"] += 1
        if self.effect(ANSWER_LIMIT) is None and s.status is None:
            self.stall(f"redraw at {columns}x{rows}", time.monotonic() - started)
        if rows >= 24 and columns >= 80:
            return
        for _ in range(rng.randrange(4)):
            s.send(key_bytes(rng.choice(["5", "enter", "f1", "y"])))
            self.stats["keys"] += 1
            self.effect(0.1)
        started = time.monotonic()
        s.resize(25, 80)
        self.size = (25, 80)
        self.stats["resizes"] += 1
        if self.effect(ANSWER_LIMIT) is None and s.status is None:
            self.stall("redraw back at 80x25", time.monotonic() - started)

    def burst(self):
        """Stops and continues back to back, the continue last: whatever order
        the program sees them in, it must end up running, in its own modes,
        with its screen drawn again."""
        s = self.s
        self.stats["bursts"] += 1
        started = time.monotonic()
        for _ in range(BURST_PAIRS):
            os.kill(s.pid, signal.SIGTSTP)
            os.kill(s.pid, signal.SIGCONT)
        if self.effect(ANSWER_LIMIT) is None and s.status is None:
            self.stall("redraw after a burst of stops and continues", time.monotonic() - started)
        deadline = time.monotonic() + ANSWER_LIMIT
        while s.status is None and (s.state() == "T" or not s.raw()):
            if time.monotonic() > deadline:
                self.stats["bursts_left_stopped"] += 1
                self.stall(f"after a burst: state {s.state()}, raw modes {s.raw()}",
                           time.monotonic() - started)
                os.kill(s.pid, signal.SIGCONT)  # so that the run can go on
                break
            s.pump(0.01)

    def press(self, key, rng):
        s = self.s
        state = state_of(s.output)
        if key == "resize":
            self.resize(rng)
            return
        if key == "burst":
            self.burst()
            return
        if state == "failed":
            # Keys typed in the pause after the failure report are dropped on
            # purpose: type after it.
            self.failed_at = self.failed_at or time.monotonic()
            time.sleep(max(0.0, self.failed_at + FAILURE_PAUSE + 0.1 - time.monotonic()))
        sent_at = time.monotonic()
        s.send(key_bytes(key))
        self.stats["keys"] += 1
        self.stats["ctrl_c"] += key == "ctrl_c"

        if key == "ctrl_c" and state != "failed":
            must_show = True
        elif state == "failed":
            # Any key ends the program once the pause after the report is over.
            if not s.wait_exit(FAILURE_PAUSE + ANSWER_LIMIT):
                self.stall("exit after a failure", time.monotonic() - sent_at)
            return
        elif state == "menu":
            must_show = key in "123456" and len(key) == 1
        elif state == "end of run":
            must_show = key in "yYnN" and len(key) == 1
        else:
            must_show = key == "enter" or (len(key) == 1 and key in PRINTABLE)
        # Keys that may show nothing get a short look; the rest their second.
        delay = self.effect(ANSWER_LIMIT if must_show else 0.1)
        if self.failed_at is None and state_of(s.output) == "failed":
            self.failed_at = time.monotonic()
        if must_show:
            if delay is None:
                self.stall(f"{key} at the {state}", time.monotonic() - sent_at)
            else:
                self.stats["delays"].append((delay, key, state))
        if state == "menu" and key == "6" and s.status is None:
            if not s.wait_exit(ECHO_PAUSE + ANSWER_LIMIT):
                self.stall("exit after choice 6", time.monotonic() - sent_at)
        elif state == "menu" and must_show and key != "ctrl_c":
            self.stats["calculators"][key] += 1
            self.wait_state({"prompt", "failed"}, ECHO_PAUSE + ANSWER_LIMIT, f"calculator {key} after its echo")


def soak_run(binary, rng, keys_left, stats):
    may_exit = rng.random() < 0.5  # the others run long, to watch memory
    run = Run(binary, stats)
    s = run.s
    sent = 0
    rss_warm = rss_last = None
    try:
        run.wait_state({"menu"}, TITLE_PAUSE + ANSWER_LIMIT, "menu after the title")
        while sent < min(keys_left, MAX_KEYS_PER_RUN) and not s.poll_exit():
            if state_of(s.output) == "prompt" and rng.random() < 0.5:
                # Half the answers are typed whole, so that runs get through
                # their dialogues to the reports.
                for key in list(plausible_answer(rng)) + ["enter"]:
                    run.press(key, rng)
                    sent += 1
                continue
            run.press(random_key(rng, may_exit), rng)
            sent += 1
            if s.status is None and sent == WARM_UP_KEYS:
                rss_warm = s.rss_kb()
            elif s.status is None and sent > WARM_UP_KEYS and sent % 50 == 0:
                rss_last = s.rss_kb()
        if s.status is None:
            # The run outlived its keys: end it the way a user would.
            stats["ended_by_soak"] += 1
            s.send(pty.CTRL_C)
            run.effect(ANSWER_LIMIT)
            time.sleep(FAILURE_PAUSE + 0.1)
            s.send(b"x")
            if not s.wait_exit(FAILURE_PAUSE + ANSWER_LIMIT + 1):
                run.stall("exit after the soak's Ctrl-C", FAILURE_PAUSE + ANSWER_LIMIT + 1)
        s.wait_exit(5)
        stats["endings"][s.ending()] += 1
        if s.status is None or s.modes_now() != s.modes_before:
            stats["modes_changed"] += 1
        if rss_warm and rss_last:
            stats["rss_growth"].append(rss_last - rss_warm)
            stats["longest_run"] = max(stats["longest_run"], sent)
        stats["calculator_runs"] += len(MARKERS[2][0].findall(bytes(s.output)))
    finally:
        s.close()


def soak_bursts(binary, count, stats):
    """One run that takes `count` bursts, at the menu and then at a question."""
    run = Run(binary, stats)
    s = run.s
    try:
        run.wait_state({"menu"}, TITLE_PAUSE + ANSWER_LIMIT, "menu after the title")
        for i in range(count):
            if i == count // 2:
                s.send(b"4")
                run.wait_state({"prompt"}, ECHO_PAUSE + ANSWER_LIMIT, "calculator 4 after its echo")
            run.burst()
            if s.poll_exit():
                break
        s.send(pty.CTRL_C)
        run.effect(ANSWER_LIMIT)
        time.sleep(FAILURE_PAUSE + 0.1)
        s.send(b"x")
        s.wait_exit(FAILURE_PAUSE + ANSWER_LIMIT + 1)
        stats["endings"][s.ending()] += 1
        if s.status is None or s.modes_now() != s.modes_before:
            stats["modes_changed"] += 1
    finally:
        s.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", default="build/default/tarnwick")
    parser.add_argument("--keys", type=int, default=5000)
    parser.add_argument("--seconds", type=float, default=900)
    parser.add_argument("--seed", type=int, default=int(time.time()))
    parser.add_argument("--bursts", type=int, default=50)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    rng = random.Random(args.seed)
    stats = collections.defaultdict(int)
    stats["endings"] = collections.Counter()
    stats["calculators"] = collections.Counter()
    for name in ("delays", "stalls", "rss_growth"):
        stats[name] = []
    start = time.monotonic()
    runs = 0
    if args.bursts > 0:
        soak_bursts(binary, args.bursts, stats)
        runs += 1
    while stats["keys"] < args.keys and time.monotonic() - start < args.seconds:
        soak_run(binary, rng, args.keys - stats["keys"], stats)
        runs += 1

    delays = sorted(stats["delays"], reverse=True)
    allowed = {"exit 0", "exit 1", "exit 130"}
    bad_endings = {k: v for k, v in stats["endings"].items() if k not in allowed}
    growth = max(stats["rss_growth"]) if stats["rss_growth"] else None
    print(f"seed {args.seed}: {stats['keys']} keys ({stats['ctrl_c']} Ctrl-C), {stats['resizes']} resizes "
          f"and {stats['bursts']} bursts of stops and continues in {runs} runs, "
          f"{time.monotonic() - start:.0f} s")
    print("endings: " + ", ".join(f"{k}: {v}" for k, v in sorted(stats["endings"].items())) +
          f" (of them ended by the soak's own Ctrl-C when their keys ran out: {stats['ended_by_soak']})")
    print("calculators started from the menu: " +
          ", ".join(f"{k}: {v}" for k, v in sorted(stats["calculators"].items())) +
          f"; end-of-run questions shown: {stats['calculator_runs']}")
    if delays:
        print(f"keys that must show something: {len(delays)}; median delay {delays[len(delays) // 2][0] * 1000:.1f} ms; "
              "slowest: " + ", ".join(f"{d * 1000:.0f} ms ({k} at the {st})" for d, k, st in delays[:3]))
    print(f"stalls (nothing shown within the limit): {len(stats['stalls'])} {stats['stalls'][:10]}")
    print(f"runs that left the terminal's modes changed: {stats['modes_changed']}")
    print(f"bursts that left the program stopped or out of its modes: {stats['bursts_left_stopped']}")
    if growth is None:
        print("resident memory: no run was long enough to watch")
    else:
        print(f"resident memory growth after {WARM_UP_KEYS} keys, over runs of up to {stats['longest_run']} keys: "
              f"at most {growth} KB")
    failed = bad_endings or stats["stalls"] or stats["modes_changed"] or (
        growth is not None and growth > RSS_GROWTH_LIMIT_KB)
    print("SOAK FAILED" if failed else "soak passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
