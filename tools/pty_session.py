"""tarnwick on a pseudo-terminal, for the soak and the whole-process measures.

A Session starts the program with its standard streams on the slave side of a
new pty, keeps the slave open itself so that it can see the terminal's modes
and how many typed bytes the program has not read yet, and collects every
byte the program writes, with the time it arrived.
"""
import fcntl
import os
import select
import signal
import struct
import termios
import time

TIOCINQ = getattr(termios, "TIOCINQ", termios.FIONREAD)

# Keys as a terminal sends them.
ENTER = b"\r"
BACKSPACE = b"\x7f"
ESCAPE = b"\x1b"
CTRL_C = b"\x03"
KEYS = {
    "up": b"\x1b[A", "down": b"\x1b[B", "right": b"\x1b[C", "left": b"\x1b[D",
    "home": b"\x1b[H", "end": b"\x1b[F", "insert": b"\x1b[2~", "delete": b"\x1b[3~",
    "page_up": b"\x1b[5~", "page_down": b"\x1b[6~",
    "f1": b"\x1bOP", "f2": b"\x1bOQ", "f3": b"\x1bOR", "f4": b"\x1bOS",
    "f5": b"\x1b[15~", "f6": b"\x1b[17~", "f7": b"\x1b[18~", "f8": b"\x1b[19~",
    "f9": b"\x1b[20~", "f10": b"\x1b[21~", "f11": b"\x1b[23~", "f12": b"\x1b[24~",
}


def modes(fd):
    """The terminal's modes as one comparable value."""
    return tuple(termios.tcgetattr(fd)[:6])


def modes_of(path):
    fd = os.open(path, os.O_RDWR | os.O_NOCTTY)
    try:
        return modes(fd)
    finally:
        os.close(fd)


def set_size(fd, rows, columns):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


class Session:
    def __init__(self, binary, rows=25, columns=80, term="xterm-256color"):
        self.master, self.slave = os.openpty()
        self.slave_name = os.ttyname(self.slave)
        set_size(self.slave, rows, columns)
        self.modes_before = modes(self.slave)
        self.output = bytearray()
        self.arrivals = []  # (time, total bytes so far)
        self.started = time.monotonic()
        pid = os.fork()
        if pid == 0:
            try:
                os.close(self.master)
                os.setsid()
                fcntl.ioctl(self.slave, termios.TIOCSCTTY, 0)
                for fd in (0, 1, 2):
                    os.dup2(self.slave, fd)
                if self.slave > 2:
                    os.close(self.slave)
                env = dict(os.environ, TERM=term, LINES=str(rows), COLUMNS=str(columns))
                os.execve(binary, [binary], env)
            finally:
                os._exit(127)
        self.pid = pid
        self.status = None
        self.rusage = None

    # Output.
    def pump(self, timeout):
        """Reads what the program has written, waiting up to `timeout` seconds."""
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return 0
        try:
            data = os.read(self.master, 1 << 16)
        except OSError:
            return 0
        self.output += data
        self.arrivals.append((time.monotonic(), len(self.output)))
        return len(data)

    def drain_until_quiet(self, quiet, limit):
        """Reads until nothing has come for `quiet` seconds (or `limit` passed).
        Returns the time the last byte came, or None if none came."""
        end = time.monotonic() + limit
        last = None
        while time.monotonic() < end:
            if self.pump(min(quiet, max(0.0, end - time.monotonic()))):
                last = time.monotonic()
            elif last is not None or quiet <= 0:
                break
            elif self.poll_exit():
                break
        return last

    def wait_for(self, text, limit):
        """Reads until `text` has appeared in the output; the time it did, or None."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if text in self.output:
                return time.monotonic()
            self.pump(0.005)
            if self.poll_exit() and text not in self.output:
                return None
        return time.monotonic() if text in self.output else None

    # Input.
    def send(self, data):
        os.write(self.master, data)

    def unread(self):
        """Typed bytes the program has not read yet."""
        return struct.unpack("i", fcntl.ioctl(self.slave, TIOCINQ, b"\0\0\0\0"))[0]

    def resize(self, rows, columns):
        set_size(self.master, rows, columns)

    # The process.
    def cpu_seconds(self):
        with open(f"/proc/{self.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        ticks = os.sysconf("SC_CLK_TCK")
        return (int(fields[11]) + int(fields[12])) / ticks  # utime + stime

    def rss_kb(self):
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def state(self):
        """The process's state letter ('S' sleeping, 'R' running, 'T' stopped)."""
        try:
            with open(f"/proc/{self.pid}/stat") as f:
                return f.read().rsplit(")", 1)[1].split()[0]
        except (OSError, IndexError):
            return "?"

    def raw(self):
        """Whether the terminal is in the program's modes: no line editing."""
        return not termios.tcgetattr(self.slave)[3] & termios.ICANON

    def poll_exit(self):
        if self.status is None:
            pid, status, rusage = os.wait4(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.status, self.rusage = status, rusage
        return self.status is not None

    def wait_exit(self, limit):
        end = time.monotonic() + limit
        while not self.poll_exit() and time.monotonic() < end:
            self.pump(0.01)
        while self.pump(0.0):
            pass
        return self.status is not None

    def kill(self):
        if self.status is None:
            os.kill(self.pid, signal.SIGKILL)
            self.wait_exit(5)

    def modes_now(self):
        """The terminal's modes now. Once the program has ended, the terminal
        it controlled has been hung up: look through a fresh descriptor."""
        return modes_of(self.slave_name)

    def close(self):
        self.kill()
        os.close(self.slave)
        os.close(self.master)

    def ending(self):
        """'exit N' or 'signal NAME'."""
        if self.status is None:
            return "running"
        if os.WIFSIGNALED(self.status):
            return "signal " + signal.Signals(os.WTERMSIG(self.status)).name
        return f"exit {os.WEXITSTATUS(self.status)}"
