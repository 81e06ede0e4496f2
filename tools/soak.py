#!/usr/bin/env python3
"""Soaks tarnwick on a pseudo-terminal with random keys.

  tools/soak.py [--binary build/default/tarnwick] [--keys 5000] [--seconds 900] [--seed N]

Keys are weighted towards digits, Enter, y and n, the editing keys and the
function keys, with a few Ctrl-C and window resizes. Menu digits reach all five
calculators. The program is started again whenever it ends, until the key
budget or the time is spent.

Each run must end by itself with status 0 (menu choice 6), 1 (arithmetic
failure) or 130 (break), never by a signal, with the terminal's modes as they
were before it started. Each key must be taken and its effect drawn within a
second, except while the program pauses on purpose (the title, the echo of a
menu choice, the pause after a failure). Resident memory must stay flat over a
long run. Prints the keys sent, the runs, the endings of each kind and the
slowest answers.
"""
import argparse
import collections
import os
import random
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pty_session as pty  # noqa: E402

ANSWER_LIMIT = 1.0          # seconds for a key's effect outside a pause
TITLE_PAUSE = 3.0 + 0.3     # the title screen, from the start
ECHO_PAUSE = 1.0 + 0.2      # after a menu digit
FAILURE_PAUSE = 0.5 + 0.2   # after "Hit any key to return to system"
QUIET = 0.03                # output silent this long: the key's effect is drawn
RSS_GROWTH_LIMIT_KB = 512   # over a long run, after its first keys
LONG_RUN_KEYS = 400
MAX_KEYS_PER_RUN = 3000

EDITING = ["backspace", "delete", "left", "right", "home", "end", "insert", "escape"]
FUNCTION = ["f%d" % i for i in range(1, 13)] + ["up", "down", "page_up", "page_down"]


def key_bytes(name):
    if name == "enter":
        return pty.ENTER
    if name == "backspace":
        return pty.BACKSPACE
    if name == "escape":
        return pty.ESCAPE
    if name == "ctrl_c":
        return pty.CTRL_C
    if name in pty.KEYS:
        return pty.KEYS[name]
    return name.encode()


def random_key(rng, may_exit):
    r = rng.random()
    if r < 0.40:
        digit = rng.choice("0123456789" if may_exit else "012345789")
        return digit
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
    if r < 0.997:
        return rng.choice("abcxyz ,/")
    if r < 0.9985:
        return "ctrl_c"
    return "resize"


def soak_run(binary, rng, keys_left, stats):
    """One program run: keys until it ends. Returns the keys sent."""
    may_exit = rng.random() < 0.5  # the others run long, to watch memory
    s = pty.Session(binary)
    sent = 0
    recent_digits = collections.deque()  # send times of menu-like digits
    failure_seen_at = None
    rss_after_warmup = None
    rss_last = None
    try:
        while sent < min(keys_left, MAX_KEYS_PER_RUN) and not s.poll_exit():
            key = random_key(rng, may_exit)
            now = time.monotonic()
            if key == "resize":
                rows, columns = rng.choice([(25, 80), (24, 80), (30, 100), (20, 60), (50, 132)])
                s.resize(rows, columns)
                stats["resizes"] += 1
                s.drain_until_quiet(QUIET, 0.5)
                continue
            s.send(key_bytes(key))
            sent += 1
            stats["keys"] += 1
            if key == "ctrl_c":
                stats["ctrl_c"] += 1
            if key in "123456" and len(key) == 1:
                recent_digits.append(now)
            while recent_digits and now - recent_digits[0] > ECHO_PAUSE * 2:
                recent_digits.popleft()

            # The key's effect: taken from the terminal and drawn, output quiet.
            # A pause on purpose extends the time allowed.
            allowance = ANSWER_LIMIT
            if now - s.started < TITLE_PAUSE:
                allowance += TITLE_PAUSE - (now - s.started)
            allowance += ECHO_PAUSE * len(recent_digits)
            deadline = now + allowance
            taken = None
            last_output = None
            while True:
                got = s.pump(0.005)
                t = time.monotonic()
                if got:
                    last_output = t
                    if failure_seen_at is None and b"Hit any key" in s.output[-8192:]:
                        failure_seen_at = t
                        allowance += FAILURE_PAUSE
                        deadline += FAILURE_PAUSE
                if taken is None and s.unread() == 0:
                    taken = t
                if s.poll_exit():
                    break
                if taken is not None and (last_output is None or t - last_output >= QUIET):
                    break
                if t > deadline:
                    break
            if s.status is not None:
                break
            done = max(taken if taken is not None else float("inf"), last_output or 0.0)
            if allowance == ANSWER_LIMIT:
                stats["latencies"].append((done - now, key))
            if taken is None or done > deadline:
                stats["stalls"].append((key, round(time.monotonic() - now, 3), s.unread()))
            if sent == LONG_RUN_KEYS:
                rss_after_warmup = s.rss_kb()
            if sent % 50 == 0 and sent >= LONG_RUN_KEYS:
                rss_last = s.rss_kb()
        if s.status is None:
            # The run outlived its keys: end it the way a user would.
            stats["ended_by_soak"] += 1
            s.send(pty.CTRL_C)
            s.wait_exit(3)
            if s.status is None:
                s.send(b"x")  # "Hit any key to return to system"
                s.wait_exit(3)
        else:
            s.wait_exit(1)
        ending = s.ending()
        stats["endings"][ending] += 1
        kept = s.status is not None and s.modes_now() == s.modes_before
        if not kept:
            stats["modes_changed"] += 1
        if rss_after_warmup and rss_last:
            growth = rss_last - rss_after_warmup
            stats["rss_growth"].append(growth)
            stats["longest_run"] = max(stats["longest_run"], sent)
        stats["calculator_runs"] += s.output.count(b"another run")
        for name in ("MAIN MENU",):
            stats["menus"] += s.output.count(name.encode())
    finally:
        s.close()
    return sent


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", default="build/default/tarnwick")
    parser.add_argument("--keys", type=int, default=5000)
    parser.add_argument("--seconds", type=float, default=900)
    parser.add_argument("--seed", type=int, default=int(time.time()))
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    rng = random.Random(args.seed)
    stats = collections.defaultdict(int)
    stats["endings"] = collections.Counter()
    stats["latencies"] = []
    stats["stalls"] = []
    stats["rss_growth"] = []
    start = time.monotonic()
    runs = 0
    while stats["keys"] < args.keys and time.monotonic() - start < args.seconds:
        soak_run(binary, rng, args.keys - stats["keys"], stats)
        runs += 1

    latencies = sorted(stats["latencies"], key=lambda x: x[0], reverse=True)
    allowed = {"exit 0", "exit 1", "exit 130"}
    bad_endings = {k: v for k, v in stats["endings"].items() if k not in allowed}
    growth = max(stats["rss_growth"]) if stats["rss_growth"] else None
    print(f"seed {args.seed}: {stats['keys']} keys ({stats['ctrl_c']} Ctrl-C) and {stats['resizes']} resizes "
          f"in {runs} runs, {time.monotonic() - start:.0f} s")
    print(f"runs ended by the soak's own Ctrl-C when their keys ran out: {stats['ended_by_soak']}")
    print("endings: " + ", ".join(f"{k}: {v}" for k, v in sorted(stats["endings"].items())))
    print(f"calculator reports reaching the end-of-run question: {stats['calculator_runs']}; "
          f"menus drawn: {stats['menus']}")
    print("slowest answers outside pauses (s): " +
          ", ".join(f"{lat:.3f} ({key})" for lat, key in latencies[:5]))
    print(f"keys not answered within a second: {len(stats['stalls'])} {stats['stalls'][:10]}")
    print(f"terminal modes changed after a run: {stats['modes_changed']}")
    if growth is None:
        print("resident memory: no run was long enough to watch")
    else:
        print(f"resident memory growth over long runs (up to {stats['longest_run']} keys): "
              f"at most {growth} KB")
    failed = bad_endings or stats["stalls"] or stats["modes_changed"] or (
        growth is not None and growth > RSS_GROWTH_LIMIT_KB)
    print("SOAK FAILED" if failed else "soak passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
