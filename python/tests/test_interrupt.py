"""Ctrl-C in a long call: KeyboardInterrupt soon after it, every thread of
the call ended first; a signal whose handler raises nothing leaves the call
to give every row."""

import os
import signal
import subprocess
import sys
import textwrap
import time

import pytest

# Soon, on a loaded machine: the call looks at its signals every 10 ms
# between blocks of rows, and ends its threads within a block each.
BOUND = 2.0

# A call of many rows that takes seconds on any machine, in a process of
# its own: it says when it has begun, then how it ended.
CHILD = textwrap.dedent("""
    import os, signal, sys
    import numpy as np
    import tarnwick

    rows, threads, handled = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3] == "handled"
    # The threads the process has when the handler runs: those of the call
    # while it runs, as many as before it once it has ended.
    during = []
    if handled:
        signal.signal(signal.SIGINT, lambda *_: during.append(len(os.listdir("/proc/self/task"))))
    else:  # as Python sets it, also where it started with SIGINT ignored (under &)
        signal.signal(signal.SIGINT, signal.default_int_handler)
    elevation = np.linspace(0, 3000, rows).round()
    readings = dict(elevation_ft=elevation, outdoor_temperature_f=70, indoor_temperature_f=68,
                    wind_speed_mph=10, station_pressure_in=29.92, relative_humidity=50)
    # Rows all through the call, calculated apart.
    apart = tarnwick.air_properties(**dict(readings, elevation_ft=elevation[::997]), reference=True)
    tasks = len(os.listdir("/proc/self/task"))
    print("started", flush=True)
    try:
        got = tarnwick.air_properties(**readings, reference=True, threads=threads)
    except KeyboardInterrupt:
        print("interrupted", tasks, len(os.listdir("/proc/self/task")), flush=True)
        sys.exit(0)
    every = all((got["status"] == "").tolist()) and all(
        np.array_equal(got[name][::997], apart[name], equal_nan=True)
        for name in apart if name != "status")
    print("done", [n - tasks for n in during], every, len(got["status"]), flush=True)
""")


def start(rows, threads, handled):
    child = subprocess.Popen([sys.executable, "-c", CHILD, str(rows), str(threads),
                              "handled" if handled else "raised"],
                             stdout=subprocess.PIPE, text=True)
    assert child.stdout.readline() == "started\n"
    time.sleep(0.3)
    return child


@pytest.mark.parametrize("threads", [1, 0, 3])
def test_ctrl_c_stops_a_long_call_soon_with_its_threads_ended(threads):
    child = start(10_000_000, threads, handled=False)
    sent = time.monotonic()
    child.send_signal(signal.SIGINT)
    line = child.stdout.readline()
    waited = time.monotonic() - sent
    child.communicate(timeout=60)
    words = line.split()
    assert words[:1] == ["interrupted"], line
    assert waited < BOUND
    assert words[1] == words[2]  # the threads the process had before the call


def test_a_signal_that_raises_nothing_leaves_every_row():
    child = start(300_000, 2, handled=True)
    child.send_signal(signal.SIGINT)
    out, _ = child.communicate(timeout=120)
    # The handler ran during the call, beside its one other thread, and the
    # call went on.
    assert out == "done [1] True 300000\n"
