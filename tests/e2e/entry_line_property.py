"""The entry line at a terminal emulator: the program in a pseudo-terminal,
its output read through pyte's screen, keys typed as a user types them.

After every keystroke script the line the screen shows after the prompt
must equal the line the program holds (kept here by a model of the edits
over grapheme clusters), and the striking velocity the results screen
shows must be the one a piped session gives for the line the screen showed
at Enter. Scripts are random (seeded) over ASCII digits, CJK, emoji, emoji
joined by ZWJ and combining marks, at random widths, with resizes and
stops (SIGTSTP under a shell's job control, or SIGSTOP) with continues in
between. Fixed cases reproduce faults the entry line once had.

    /usr/bin/python3 entry_line_property.py --program build/app/armorpen \
        [--seed N] [--scripts N] [--time-limit SECONDS] [--cases-only]

Exit status 0 when every script held, 1 with the failing script printed,
77 when pyte is missing (the test is then skipped).
"""

import argparse
import fcntl
import os
import pty
import random
import re
import select
import signal
import struct
import subprocess
import sys
import termios
import time

try:
    import pyte
    from wcwidth import wcwidth
except ImportError:
    print("pyte is not installed (Debian: python3-pyte)")
    sys.exit(77)

PROMPT = "Striking Velocity (Feet/Second) (3500 Feet/Second Maximum): "
ELONGATION = "Percent Elongation of Armor Metal Used (10% Minimum): "
RESULT = re.compile(r"Striking Velocity \(VS\) = (\S+) (?:feet|foot)/second")
ROWS = 120
PATIENCE = 5.0  # seconds any one wait may take

ACUTE = "\u0301"
ZWJ = "\u200d"
# What a script types: each a whole cluster, but for the lone marks, which
# join the cluster before the cursor.
DIGITS = list("0123456789")
WIDE = ["\u4e2d", "\u6587", "\u5b57", "\U0001F600", "\U0001F468", "\U0001F469"]
JOINED = ["\U0001F468" + ZWJ + "\U0001F469", "\U0001F469" + ZWJ + "\U0001F467" + ZWJ + "\U0001F466"]
MARKED = ["e" + ACUTE, "5" + ACUTE, "a\u0308", "1\u0323" + ACUTE]
MARKS = [ACUTE, "\u0308", "\u0323"]


class XtermScreen(pyte.Screen):
    """pyte's screen with xterm's rules for what pyte leaves out: a wide
    character that does not fit at a row's end goes to the next row, and a
    zero-width character (a combining mark, a joiner) joins the character
    written before it, whatever its combining class. With `reflow`, a
    resize re-wraps the rows that wrapped, as tmux and most terminals of
    today do; without it the rows stay as they are, as xterm's and pyte's."""

    def __init__(self, columns, lines, reflow=False):
        super().__init__(columns, lines)
        self.reflow = reflow
        self.last = None  # (row, column) of the last character written
        self.wrapped = set()  # rows that continue on the next row

    def draw(self, data):
        for char in data:
            width = wcwidth(char)
            if width < 0:
                continue
            if width == 0:
                if self.last is not None:
                    row, column = self.last
                    cell = self.buffer[row][column]
                    self.buffer[row][column] = cell._replace(data=cell.data + char)
                continue
            if self.cursor.x == self.columns or (width == 2 and self.cursor.x == self.columns - 1):
                self.wrapped.add(self.cursor.y)
                self.carriage_return()
                self.linefeed()
            line = self.buffer[self.cursor.y]
            line[self.cursor.x] = self.cursor.attrs._replace(data=char)
            if width == 2 and self.cursor.x + 1 < self.columns:
                line[self.cursor.x + 1] = self.cursor.attrs._replace(data="")
            self.last = (self.cursor.y, self.cursor.x)
            self.cursor.x = min(self.cursor.x + width, self.columns)

    def erase_in_display(self, how=0, *args, **kwargs):
        if how == 0:
            self.wrapped = {y for y in self.wrapped if y < self.cursor.y}
        else:
            self.wrapped.clear()
        super().erase_in_display(how, *args, **kwargs)

    def row_text(self, y):
        line = self.buffer[y]
        return "".join(line[x].data for x in range(self.columns))

    def resize(self, lines=None, columns=None):
        if not self.reflow or columns is None or columns == self.columns:
            self.wrapped.clear()
            super().resize(lines, columns)
            return
        # The logical lines: rows joined where they wrapped, as cells of
        # (text, width); and where the cursor is among them.
        logical = []
        cursor = None
        y = 0
        while y < self.lines:
            cells = []
            while True:
                row = self.buffer[y]
                for x in range(self.columns):
                    data = row[x].data
                    if data == "":
                        continue  # a wide character's right half
                    if (y, x) == (self.cursor.y, self.cursor.x):
                        cursor = (len(logical), len(cells))
                    cells.append((data, max(wcwidth(data[0]), 1)))
                if (y, self.columns) == (self.cursor.y, self.cursor.x):
                    cursor = (len(logical), len(cells))
                if y not in self.wrapped or y + 1 >= self.lines:
                    break
                y += 1
            while cells and cells[-1][0] == " " and not (cursor and cursor[0] == len(logical) and cursor[1] >= len(cells)):
                cells.pop()
            logical.append(cells)
            y += 1
        # Re-wrapped at the new width, from the top.
        self.buffer.clear()
        self.wrapped = set()
        self.columns = columns
        y = 0
        new_cursor = (0, 0)
        for index, cells in enumerate(logical):
            x = 0
            for number in range(len(cells) + 1):
                if cursor == (index, number):
                    new_cursor = (y, x)
                if number == len(cells):
                    break
                data, width = cells[number]
                if x + width > columns:
                    self.wrapped.add(y)
                    y += 1
                    x = 0
                    if cursor == (index, number):
                        new_cursor = (y, x)
                self.buffer[y][x] = self.cursor.attrs._replace(data=data)
                if width == 2 and x + 1 < columns:
                    self.buffer[y][x + 1] = self.cursor.attrs._replace(data="")
                x += width
            y += 1
        self.cursor.y, self.cursor.x = new_cursor
        self.last = None
        self.dirty.update(range(self.lines))
        self.set_margins()


class Failure(Exception):
    pass


class Session:
    """The program in a pseudo-terminal of `columns` columns, started as a
    shell starts a job: a stand-in shell stays session leader and puts the
    program in a foreground process group of its own, so SIGTSTP stops it."""

    def __init__(self, program, columns, term="xterm", reflow=False):
        self.columns = columns
        self.screen = XtermScreen(columns, ROWS, reflow)
        self.stream = pyte.ByteStream(self.screen)
        self.output = b""
        pid_pipe = os.pipe()
        env = {k: v for k, v in os.environ.items() if k not in ("TERM", "LINES", "COLUMNS")}
        if term is not None:
            env["TERM"] = term
        env["ARMORPEN_PRINTER"] = os.devnull
        self.shell, self.fd = pty.fork()
        if self.shell == 0:
            os.close(pid_pipe[0])
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, columns, 0, 0))
            job = os.fork()
            if job == 0:
                os.setpgid(0, 0)
                signal.signal(signal.SIGTTOU, signal.SIG_IGN)
                os.tcsetpgrp(0, os.getpid())
                signal.signal(signal.SIGTTOU, signal.SIG_DFL)
                os.execve(program, [program], env)
            os.write(pid_pipe[1], str(job).encode())
            os.close(pid_pipe[1])
            while True:
                _, status = os.waitpid(job, os.WUNTRACED | os.WCONTINUED)
                if os.WIFEXITED(status) or os.WIFSIGNALED(status):
                    os._exit(0)
        os.close(pid_pipe[1])
        self.pid = int(os.read(pid_pipe[0], 32))
        os.close(pid_pipe[0])

    def close(self):
        for number in (signal.SIGKILL, signal.SIGCONT):
            try:
                os.kill(self.pid, number)
            except ProcessLookupError:
                pass
        os.waitpid(self.shell, 0)
        os.close(self.fd)

    def send(self, keys):
        data = keys.encode("utf-8", "surrogateescape") if isinstance(keys, str) else keys
        while data:
            written = os.write(self.fd, data)
            data = data[written:]

    def pump(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            return False
        self.output += data
        self.stream.feed(data)
        return bool(data)

    def wait_for(self, condition, what):
        deadline = time.monotonic() + PATIENCE
        while not condition():
            if time.monotonic() > deadline:
                raise Failure("timed out waiting for " + what)
            self.pump(0.05)

    def settle(self):
        """Reads until the program has written nothing for a while."""
        while self.pump(0.03):
            pass

    def wait_output(self, text, start):
        self.wait_for(lambda: text.encode() in self.output[start:], repr(text))

    def resize(self, columns):
        self.settle()
        self.columns = columns
        self.screen.resize(ROWS, columns)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, columns, 0, 0))

    def state(self):
        with open(f"/proc/{self.pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0]

    def stop_and_continue(self, number, shell_lines):
        self.settle()
        os.kill(self.pid, number)
        self.wait_for(lambda: self.state() == "T", "the program to stop")
        if shell_lines:
            # What a shell writes meanwhile: its notice, its prompt, "fg".
            self.stream.feed(b"\r\n[1]+  Stopped                 armorpen\r\n$ fg\r\narmorpen\r\n")
        os.kill(self.pid, signal.SIGCONT)
        self.wait_for(lambda: self.state() != "T", "the program to go on")
        # Keys typed before the program takes the terminal back would meet
        # the shell's canonical mode, which edits them itself.
        self.wait_for(lambda: termios.tcgetattr(self.fd)[3] & termios.ICANON == 0, "the program's terminal mode")

    def entry_line(self, prompt=PROMPT):
        """The line after the last prompt on the screen: its rows joined,
        the prompt taken off, blanks (the cells a wide character leaves at a
        row's end) left out."""
        head = prompt[: self.columns]
        rows = [self.screen.row_text(y) for y in range(ROWS)]
        starts = [y for y, text in enumerate(rows) if text.startswith(head)]
        if not starts:
            return None
        y = starts[-1]
        # The line is the last thing on the screen: up to the last row that
        # holds anything (the cursor may stand on an earlier one).
        last = max([r for r in range(y, ROWS) if rows[r].strip()] + [self.screen.cursor.y, y])
        joined = "".join(rows[y : last + 1])
        if not joined.startswith(prompt):
            return None
        return joined[len(prompt) :].replace(" ", "")


class Line:
    """The line the program should hold: clusters, and the cursor between."""

    def __init__(self):
        self.clusters = []
        self.cursor = 0

    def text(self):
        return "".join(self.clusters)

    def type(self, unit):
        if unit in MARKS:
            if self.cursor > 0:
                self.clusters[self.cursor - 1] += unit
            return
        if ZWJ not in unit:
            self.clusters.insert(self.cursor, unit)
            self.cursor += 1
            return
        # An emoji sequence arrives as its code points, each a key: an emoji
        # after a joiner joins the cluster before it, and a joiner typed in
        # front of an emoji joins that one too.
        for char in unit:
            before = self.clusters[self.cursor - 1] if self.cursor > 0 else ""
            if char != ZWJ and before.endswith(ZWJ):
                self.clusters[self.cursor - 1] += char
            elif char != ZWJ:
                self.clusters.insert(self.cursor, char)
                self.cursor += 1
            elif before:
                self.clusters[self.cursor - 1] += ZWJ
                if self.cursor < len(self.clusters) and ord(self.clusters[self.cursor][0]) >= 0x1F000:
                    self.clusters[self.cursor - 1] += self.clusters.pop(self.cursor)

    def key(self, name):
        n = len(self.clusters)
        if name == "left":
            self.cursor = max(0, self.cursor - 1)
        elif name == "right":
            self.cursor = min(n, self.cursor + 1)
        elif name == "home":
            self.cursor = 0
        elif name == "end":
            self.cursor = n
        elif name == "backspace" and self.cursor > 0:
            del self.clusters[self.cursor - 1]
            self.cursor -= 1
        elif name == "delete" and self.cursor < n:
            del self.clusters[self.cursor]
        elif name == "ctrl-k":
            del self.clusters[self.cursor :]
        elif name in ("ctrl-u", "ctrl-w"):  # no blanks are typed: a word is all
            del self.clusters[: self.cursor]
            self.cursor = 0


KEYS = {
    "left": "\x1b[D", "right": "\x1bOC", "home": "\x01", "end": "\x1b[F", "backspace": "\x7f",
    "delete": "\x1b[3~", "ctrl-k": "\x0b", "ctrl-u": "\x15", "ctrl-w": "\x17",
}


ASKED_AGAIN = "(asked again)"


def piped_velocity(program, line):
    """The striking velocity of the results screen when a piped session
    takes `line` at the velocity question, or ASKED_AGAIN."""
    script = "\n" * 5 + line + "\n\n"
    env = dict(os.environ, ARMORPEN_PRINTER=os.devnull)
    done = subprocess.run([program], input=script.encode(), stdout=subprocess.PIPE, env=env, timeout=PATIENCE)
    found = RESULT.search(done.stdout.decode("utf-8", "replace"))
    return found.group(1) if found else ASKED_AGAIN


def finish_run(session, start):
    """Enter has been typed at the velocity question: the velocity of the
    results screen (Enter alone taking the initial elongation), or
    ASKED_AGAIN when the question comes again."""
    after = lambda: session.output[start:]  # noqa: E731
    session.wait_for(lambda: after().endswith(PROMPT.encode()) or after().endswith(ELONGATION.encode()),
                     "the next question after Enter")
    if after().endswith(PROMPT.encode()):
        return ASKED_AGAIN
    start = len(session.output)
    session.send("\r")
    session.wait_for(lambda: RESULT.search(session.output[start:].decode("utf-8", "replace")), "the results screen")
    return RESULT.search(session.output[start:].decode("utf-8", "replace")).group(1)


def reach_velocity_question(session):
    session.wait_output("Projectile Diameter (Inches): ", 0)
    for prompt in ("Projectile Total Weight", "Plate Thickness", "Plate Quality", "Obliquity", "Striking Velocity"):
        start = len(session.output)
        session.send("\r")
        session.wait_output(prompt, start)
    session.wait_output(PROMPT, 0)
    session.settle()


def run_script(program, steps, columns, term="xterm", reflow=False):
    """Runs one script at the velocity question; raises Failure when the
    screen and the line part, or the value taken is not the one shown."""
    session = Session(program, columns, term, reflow)
    try:
        reach_velocity_question(session)
        line = Line()
        check = lambda: session.entry_line() == line.text()  # noqa: E731
        for step in steps:
            kind, value = step
            if kind == "type":
                line.type(value)
                session.send(value)
            elif kind == "key":
                line.key(value)
                session.send(KEYS[value])
            elif kind == "bytes":
                session.send(value)
            elif kind == "resize":
                session.wait_for(check, "the screen to show the line before a resize")
                session.resize(value)
            elif kind == "stop":
                session.wait_for(check, "the screen to show the line before a stop")
                session.stop_and_continue(*value)
        try:
            session.wait_for(check, "the screen to show the line held")
        except Failure:
            raise Failure(f"the screen shows {session.entry_line()!r}, the line held is {line.text()!r}")
        session.settle()
        shown = session.entry_line()
        if shown != line.text():
            raise Failure(f"the screen shows {shown!r}, the line held is {line.text()!r}")
        start = len(session.output)
        session.send("\r")
        taken = finish_run(session, start)
        expected = piped_velocity(program, shown)
        if taken != expected:
            raise Failure(f"the screen showed {shown!r} at Enter; the results screen shows {taken}, "
                          f"a piped session takes it as {expected}")
        return session.output
    except Failure as failure:
        screen = "\n".join(session.screen.row_text(y).rstrip() for y in range(ROWS)).rstrip()
        kind = "re-wrapping" if reflow else "keeping its rows"
        raise Failure(f"{failure}\nscreen at width {session.columns}, {kind} on a resize:\n{screen}") from None
    finally:
        session.close()


def random_script(rng):
    steps = []
    for _ in range(rng.randint(3, 25)):
        roll = rng.random()
        if roll < 0.40:
            steps.append(("type", rng.choice(DIGITS)))
        elif roll < 0.50:
            steps.append(("type", rng.choice(WIDE)))
        elif roll < 0.54:
            steps.append(("type", rng.choice(JOINED)))
        elif roll < 0.60:
            steps.append(("type", rng.choice(MARKED)))
        elif roll < 0.64:
            steps.append(("type", rng.choice(MARKS)))
        elif roll < 0.90:
            steps.append(("key", rng.choice(list(KEYS))))
        elif roll < 0.96:
            steps.append(("resize", rng.randint(20, 110)))
        else:
            steps.append(("stop", (rng.choice([signal.SIGTSTP, signal.SIGSTOP]), rng.random() < 0.5)))
    return steps


def fixed_cases():
    """Faults the entry line once had, each as a script, a width and the
    velocity the results screen must show."""
    long_csi = "\x1b[" + "1;" * 30 + "m"
    return [
        ("a line across the row's end, then a wider terminal that re-wraps",
         [("type", "2"), ("type", "5"), ("type", "0"), ("type", "0"), ("resize", 80),
          ("key", "home"), ("key", "delete")], 64, "xterm+reflow", "500"),
        ("a line across the row's end, then a narrower terminal that keeps its rows",
         [("type", "2"), ("type", "5"), ("type", "0"), ("type", "0"), ("resize", 40),
          ("key", "home"), ("key", "delete")], 64, "xterm", "500"),
        ("a stop and fg in the middle of the line",
         [("type", "2"), ("type", "5"), ("stop", (signal.SIGTSTP, True)), ("type", "0"), ("type", "0")],
         80, "xterm", "2500"),
        ("a combining mark after the first digit",
         [("type", "2"), ("type", ACUTE), ("type", "5"), ("type", "0"), ("type", "0"),
          ("key", "left"), ("key", "left"), ("key", "left"), ("key", "backspace")], 80, "xterm", "500"),
        ("wide characters edited away",
         [("type", "1"), ("type", "\u4e2d"), ("type", "\U0001F468" + ZWJ + "\U0001F469"), ("type", "6"),
          ("key", "home"), ("key", "right"), ("key", "delete"), ("key", "delete"), ("type", "0")],
         70, "xterm", "106"),
        ("a combining mark with nothing before it",
         [("type", ACUTE), ("type", "7"), ("key", "home"), ("type", ACUTE)], 80, "xterm", "7"),
        ("long sequences, OSC and DCS pasted between digits",
         [("type", "1"), ("bytes", long_csi), ("type", "2"), ("bytes", "\x1b]0;title 99\x07"), ("type", "3"),
          ("bytes", "\x1bPq#0;99\x1b\\"), ("type", "4"), ("bytes", "\x1b_99\x1b\\\x1b^99\x1b\\\x1bX99\x1b\\")],
         80, "xterm", "1234"),
        ("C1 CSI and invalid UTF-8",
         [("type", "1"), ("bytes", "\u009b2J"), ("bytes", b"\x9b2J\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80\xc2\x85"),
          ("type", "5")], 80, "xterm", "15"),
        ("TERM=dumb", [("type", "1"), ("type", "2"), ("key", "backspace"), ("type", "5"), ("key", "left")],
         80, "dumb", "15"),
        ("TERM unset", [("type", "1"), ("bytes", "\x1b[D"), ("type", "6")], 80, None, "16"),
    ]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--scripts", type=int, default=100)
    parser.add_argument("--time-limit", type=float, default=900)
    parser.add_argument("--cases-only", action="store_true")
    args = parser.parse_args()
    started = time.monotonic()

    for name, steps, columns, term, velocity in fixed_cases():
        reflow = term == "xterm+reflow"
        if reflow:
            term = "xterm"
        try:
            output = run_script(args.program, steps, columns, term, reflow)
            found = RESULT.search(output.decode("utf-8", "replace"))
            taken = found.group(1) if found else ASKED_AGAIN
            if taken != velocity:
                raise Failure(f"the results screen shows {taken}, not {velocity}")
            if term != "xterm" and (b"\x1b" in output or b"\x0c" not in output):
                raise Failure("a terminal that cannot move the cursor got an escape sequence, or no form feed")
        except (Failure, OSError, subprocess.SubprocessError) as failure:
            print(f"FAILED: {name}: {failure}")
            return 1
        print(f"ok: {name}")
    if args.cases_only:
        return 0

    rng = random.Random(args.seed)
    for index in range(args.scripts):
        if time.monotonic() - started > args.time_limit:
            print(f"FAILED: out of time after {index} scripts ({args.time_limit} s)")
            return 1
        columns = rng.randint(20, 110)
        reflow = rng.random() < 0.5
        steps = random_script(rng)
        try:
            run_script(args.program, steps, columns, reflow=reflow)
        except (Failure, OSError, subprocess.SubprocessError) as failure:
            print(f"FAILED: script {index} of seed {args.seed}, width {columns}, reflow {reflow}:")
            for step in steps:
                print(f"  {step!r}")
            print(failure)
            return 1
    print(f"{args.scripts} scripts held (seed {args.seed}) in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
