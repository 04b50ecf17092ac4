#!/usr/bin/env python3
"""The window back end in real windows, on Xvfb servers of their own.

On the first a window manager (openbox) runs, as on a desktop. A probe (a
test card that prints every key code it reads) checks the keys as xdotool
types them, F11, F12, F9, Alt+Enter, the title, resizing and the close
button; then the program itself runs in a window with keys from --keys and
from xdotool, and its window is compared pixel for pixel with the headless
views of the same keys, scaled by 2, and with the pictures of its buffers
that F2 and F3 show; then drags and wheel turns made with
xdotool must give the views of the keys they stand for, byte for byte, and
the title says where the viewer is. The second server has no window
manager: fullscreen and the first window's place must come out as with
one. Exits 77 when Xvfb is not installed.
"""

import argparse
import os
import queue
import select
import shutil
import signal
import subprocess
import sys
import threading
import time

SKIP = 77
TOOLS = ["openbox", "xprop", "xev", "xwininfo", "xdotool", "import", "convert"]
# How long any one wait may take: a cold start on a busy machine (the X
# server, the window manager, the SDL and GL libraries read from disk, the
# sanitizer build drawing slowly) can take many seconds.
PATIENCE = 60.0


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(what, probe, timeout=PATIENCE, interval=0.05):
    """Calls probe until it returns something true; fails after timeout,
    naming what did not come."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("%s did not come within %d s" % (what, timeout))
        time.sleep(interval)


class Xvfb:
    """An X server on the first free display number, with a 1280x1024 screen."""

    def __init__(self, log_path):
        read_end, write_end = os.pipe()
        self.log = open(log_path, "wb")
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=self.log, stderr=self.log)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + PATIENCE
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            ready, _, _ = select.select([read_end], [], [], max(left, 0))
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:
                os.close(read_end)
                self.stop()
                raise Failure("Xvfb reported no display number within %d s (see %s)"
                              % (PATIENCE, log_path))
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()

    def start_window_manager(self, work):
        env = dict(os.environ, DISPLAY=self.display, XDG_CONFIG_HOME=os.path.join(work, "config"))
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                                   stdout=self.log, stderr=self.log)
        # openbox is up once it has announced itself on the root window
        def announced():
            if self.wm.poll() is not None:
                raise Failure("openbox ended with status %d before managing the display"
                              % self.wm.returncode)
            return b"window id" in subprocess.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                capture_output=True, timeout=PATIENCE).stdout
        wait_until("openbox's mark on the root window (_NET_SUPPORTING_WM_CHECK)", announced)
        # The mark comes early in openbox's start: a window mapped after it
        # but before openbox manages windows stays unmapped for good (seen
        # with a cold font cache, while openbox reads its fonts). So a window
        # of our own must be mapped first, tried again, each time waiting
        # twice as long, until one is.
        deadline = time.monotonic() + PATIENCE
        seconds = 1.0
        while not self.maps_a_window(env, min(seconds, max(deadline - time.monotonic(), 0.1))):
            if time.monotonic() > deadline:
                raise Failure("openbox mapped no test window within %d s" % PATIENCE)
            seconds *= 2

    def maps_a_window(self, env, seconds):
        """Whether a new xev window is shown within seconds."""
        name = "shadowcube-window-manager-check"
        proc = subprocess.Popen(["xev", "-name", name], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        try:
            end = time.monotonic() + seconds
            while time.monotonic() < end:
                info = subprocess.run(["xwininfo", "-name", name], env=env, capture_output=True,
                                      timeout=PATIENCE).stdout
                if b"IsViewable" in info:
                    return True
                time.sleep(0.05)
            return False
        finally:
            proc.kill()
            proc.wait()

    def stop(self):
        wm = getattr(self, "wm", None)
        if wm and wm.poll() is None:
            wm.terminate()
            wm.wait(5)
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.log.close()


class Session:
    """Tools run against the Xvfb display."""

    def __init__(self, display, close_tool, work, sanitized):
        self.env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
            self.env.pop(name, None)
        self.env["DISPLAY"] = display
        # A process that started SDL's video ends with memory that
        # LeakSanitizer counts as lost but that is not ours: libdbus keeps a
        # read buffer of the connection SDL opens, and the GL driver's
        # allocations are referenced only from the driver, which is unloaded
        # before the check runs. Address and undefined-behaviour checks stay
        # on; headless runs keep the leak check.
        self.window_env = dict(self.env)
        if sanitized:
            options = self.env.get("ASAN_OPTIONS", "")
            self.window_env["ASAN_OPTIONS"] = (options + ":" if options else "") + "detect_leaks=0"
        self.close_tool = close_tool
        self.work = work

    def tool(self, *args, timeout=PATIENCE, utf8=False):
        """Runs a tool on the display; utf8: in a UTF-8 locale, for text."""
        env = dict(self.env, LC_ALL="C.UTF-8") if utf8 else self.env
        try:
            done = subprocess.run(list(args), env=env, capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("%s did not finish in %d s" % (" ".join(args), timeout))
        if done.returncode != 0:
            raise Failure("%s failed (%d): %s" % (" ".join(args), done.returncode,
                                                 done.stderr.decode(errors="replace").strip()))
        return done.stdout

    def window_of(self, proc, timeout=PATIENCE):
        """The first visible window of proc; a process that ends first
        fails at once."""
        def found():
            if proc.poll() is not None:
                raise Failure("pid %d ended with status %d before showing a window"
                              % (proc.pid, proc.returncode))
            done = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)],
                                  env=self.env, capture_output=True, timeout=PATIENCE)
            return done.stdout.split()[0].decode() if done.returncode == 0 and done.stdout else None
        return wait_until("a visible window of pid %d" % proc.pid, found, timeout, interval=0.1)

    def placement(self, wid):
        """The window's x, y, width and height on the screen."""
        out = self.tool("xdotool", "getwindowgeometry", "--shell", wid).decode()
        fields = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return tuple(int(fields[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def geometry(self, wid):
        return self.placement(wid)[2:]

    def wait_geometry(self, wid, size):
        wait_until("window size %dx%d" % size, lambda: self.geometry(wid) == size)

    def grab(self, wid, size):
        """The window's pixels as 8-bit RGB rows."""
        data = self.tool("import", "-silent", "-window", wid, "-depth", "8", "rgb:-")
        return data if len(data) == size[0] * size[1] * 3 else None

    def full_title(self, wid):
        return self.tool("xdotool", "getwindowname", wid, utf8=True).decode().rstrip("\n")

    def title(self, wid):
        """The title less the parts that are always there (the view in words,
        first, and the help key, last): what the window has to say now, then
        "shadowcube"."""
        parts = self.full_title(wid).split(" - ")
        return " - ".join(p for p in parts if not p.startswith("azimuth ") and p != "F1 help")

    def focus_and_type(self, wid, *keys):
        self.tool("xdotool", "windowfocus", "--sync", wid)
        self.tool("xdotool", "key", "--delay", "20", *keys)

    def close(self, wid):
        self.tool(self.close_tool, wid)


def rgb_of(png, size):
    """A PNG enlarged to size with nearest-neighbour sampling, as RGB rows."""
    return subprocess.run(
        ["convert", png, "-sample", "%dx%d!" % size, "-depth", "8", "rgb:-"],
        check=True, capture_output=True).stdout


def gif_frames(gif, size):
    """Each image of a GIF enlarged to size, as RGB rows."""
    count = len(subprocess.run(["identify", gif], check=True, capture_output=True).stdout.splitlines())
    return [rgb_of("%s[%d]" % (gif, n), size) for n in range(count)]


def save_rgb(data, size, path):
    subprocess.run(["convert", "-size", "%dx%d" % size, "-depth", "8", "rgb:-", path],
                   input=data, check=True)


def first_difference(a, b, width):
    for i in range(0, min(len(a), len(b)), 3):
        if a[i:i + 3] != b[i:i + 3]:
            p = i // 3
            return "first at (%d, %d): shown %s, expected %s" % (
                p % width, p // width, tuple(a[i:i + 3]), tuple(b[i:i + 3]))
    return "sizes differ"


def expect_window_shows(session, wid, size, expected, name, timeout=PATIENCE):
    """Waits until the window shows exactly expected (RGB rows of size);
    on failure leaves NAME-shown.png and NAME-expected.png in the work dir."""
    last = [None]

    def matches():
        last[0] = session.grab(wid, size)
        return last[0] == expected

    try:
        wait_until(name, matches, timeout)
    except Failure:
        shown = os.path.join(session.work, name + "-shown.png")
        wanted = os.path.join(session.work, name + "-expected.png")
        save_rgb(expected, size, wanted)
        if last[0]:
            save_rgb(last[0], size, shown)
            raise Failure("%s: the window differs (%s); see %s" % (
                name, first_difference(last[0], expected, size[0]), shown))
        raise Failure("%s: no screenshot of the window within %d s" % (name, timeout))


class Lines:
    """Reads a process's stdout lines in the background."""

    def __init__(self, stream, who):
        self.queue = queue.Queue()
        self.who = who
        threading.Thread(target=self._pump, args=(stream,), daemon=True).start()

    def _pump(self, stream):
        for line in stream:
            self.queue.put(line.decode(errors="replace").rstrip("\n"))

    def take(self, count, timeout=PATIENCE):
        got = []
        deadline = time.monotonic() + timeout
        while len(got) < count:
            try:
                got.append(self.queue.get(timeout=max(deadline - time.monotonic(), 0.01)))
            except queue.Empty:
                raise Failure("%s printed %r, and %d more lines did not come within %d s"
                              % (self.who, got, count - len(got), timeout))
        return got

    def idle(self, seconds):
        """Fails if a line arrives within seconds."""
        try:
            line = self.queue.get(timeout=seconds)
        except queue.Empty:
            return
        raise Failure("%s printed %r unasked" % (self.who, line))


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def finish(proc, session, wid, what):
    session.close(wid)
    try:
        status = proc.wait(PATIENCE)
    except subprocess.TimeoutExpired:
        proc.kill()
        raise Failure("%s did not end within %d s after its window was closed" % (what, PATIENCE))
    check(status == 0, "%s ended with status %d after the window was closed" % (what, status))


# Keys typed into the probe with xdotool and the codes the program must read.
PROBE_KEYS = [
    ("Left", [0, 75]), ("Right", [0, 77]), ("Up", [0, 72]), ("Down", [0, 80]),
    ("Prior", [0, 73]), ("Next", [0, 81]),
    # the keypad with Num Lock off
    ("KP_Left", [0, 75]), ("KP_Right", [0, 77]), ("KP_Up", [0, 72]), ("KP_Down", [0, 80]),
    ("KP_Prior", [0, 73]), ("KP_Next", [0, 81]), ("KP_Begin", []),
    ("Return", [13]), ("KP_Enter", [13]),
    ("plus", [43]), ("minus", [45]), ("KP_Add", [43]), ("KP_Subtract", [45]),
    ("H", [72]), ("K", [75]), ("P", [80]), ("h", [104]),
    # the window's own: F1 shows the help and hides it, F2 and F3 show a
    # buffer and then the picture again; with Shift, F1 is the program's
    ("F1", []), ("F1", []), ("shift+F1", [0, 84]),
    ("F2", []), ("F2", []), ("F3", []), ("F3", []),
    ("ctrl+a", [1]), ("alt+x", [0, 45]), ("Home", [0, 71]),
    ("BackSpace", [8]), ("eacute", [130]),
    # the keypad with Num Lock on; its keys are named by their cursor keysyms
    # so that xdotool presses no Num Lock of its own to reach the digits
    ("Num_Lock", []), ("KP_Left", [52]), ("KP_Home", [55]), ("KP_Add", [43]),
    ("Num_Lock", []), ("KP_Left", [0, 75]),
]


def probe_test(session, probe, work):
    cards = os.path.join(work, "probe")
    os.makedirs(cards)
    # The screenshot must take the first free number, not overwrite.
    with open(os.path.join(cards, "shadowcube-0000.png"), "wb") as f:
        f.write(b"taken")
    proc = subprocess.Popen([probe, cards, "--aspect", "square", "--scale", "2"], cwd=cards,
                            env=session.window_env, stdout=subprocess.PIPE)
    try:
        out = Lines(proc.stdout, "the probe")
        wid = session.window_of(proc)
        small = (640, 400)
        check(session.geometry(wid) == small,
              "--scale 2 --aspect square: window is %dx%d, not 640x400" % session.geometry(wid))
        step = 0

        def card(n, size=small):
            # The probe writes card N (whole, by a rename) just before it
            # shows it, which may be after its window appears.
            path = os.path.join(cards, "card-%d.png" % n)
            wait_until("the probe's " + path, lambda: os.path.exists(path))
            return rgb_of(path, size)

        expect_window_shows(session, wid, small, card(0), "probe-start")

        # Waiting for a key costs no CPU: a busy loop would take about 100 ticks.
        before = cpu_ticks(proc.pid)
        time.sleep(1.0)
        idle = cpu_ticks(proc.pid) - before
        check(idle <= 10, "waiting for a key took %d CPU ticks in one second" % idle)

        for key, codes in PROBE_KEYS:
            session.focus_and_type(wid, key)
            if not codes:
                out.idle(0.3)
                continue
            got = out.take(len(codes))
            check(got == ["key %d" % c for c in codes],
                  "xdotool key %s: read %r, expected codes %r" % (key, got, codes))
            step += len(codes)
        expect_window_shows(session, wid, small, card(step), "probe-after-keys")

        # F12 writes the view as it is, under the first free name.
        session.focus_and_type(wid, "F12")
        written = os.path.join(cards, "shadowcube-0001.png")
        line = out.take(1)[0]
        check(line == written, "F12 printed %r, expected %r" % (line, written))
        with open(written, "rb") as a, open(os.path.join(cards, "card-%d.png" % step), "rb") as b:
            check(a.read() == b.read(), "F12's PNG differs from the view shown")
        wait_until("the title to name the screenshot",
                   lambda: session.title(wid) == "wrote shadowcube-0001.png - shadowcube")

        # F9 records the views from the one on screen into the first free
        # GIF name, F9 again writes it; the title says so meanwhile.
        with open(os.path.join(cards, "shadowcube-0000.gif"), "wb") as f:
            f.write(b"taken")
        session.focus_and_type(wid, "F9")
        recording = os.path.join(cards, "shadowcube-0001.gif")
        line = out.take(1)[0]
        check(line == "recording " + recording, "F9 printed %r" % line)
        wait_until("the title to say it records", lambda: session.title(wid) ==
                   "recording shadowcube-0001.gif - shadowcube")
        first = step
        for key, codes in (("Left", 2), ("plus", 1)):
            session.focus_and_type(wid, key)
            out.take(codes)
            step += codes
        session.focus_and_type(wid, "F9")
        line = out.take(1)[0]
        check(line == recording, "F9 again printed %r, expected %r" % (line, recording))
        wait_until("the title to name the recording",
                   lambda: session.title(wid) == "wrote shadowcube-0001.gif - shadowcube")
        check(gif_frames(recording, small) == [card(n) for n in range(first, step + 1)],
              "the recording is not the views shown from F9 to F9")
        delays = subprocess.run(["identify", "-format", "%T ", recording], check=True,
                                capture_output=True).stdout.split()
        check(delays == [b"10"] * (step + 1 - first), "the recording's delays: %r" % delays)
        # The name stays in the title for a few seconds only.
        wait_until("the title to be plain again", lambda: session.title(wid) == "shadowcube", 10.0)

        check_fullscreen(session, wid, lambda size: card(step, size), small, "probe")

        # F1 and ? show the keys on a card over the picture and hide it
        # again; Esc hides it too.
        for show, hide in (("F1", "F1"), ("question", "question"), ("F1", "Escape")):
            session.focus_and_type(wid, show)
            wait_until("the help card after %s" % show,
                       lambda: session.grab(wid, small) not in (None, card(step)))
            session.focus_and_type(wid, hide)
            expect_window_shows(session, wid, small, card(step), "probe-help-hidden-" + hide)
        out.idle(0.3)  # F1, ?, Esc on the help, F11, F12 and Alt+Enter reach no program

        # A resized window: 3 times exactly, then letterboxed with smoothing.
        session.tool("xdotool", "windowsize", wid, "960", "600")
        session.wait_geometry(wid, (960, 600))
        expect_window_shows(session, wid, (960, 600), card(step, (960, 600)), "probe-resized-3x")
        wide = (800, 300)
        session.tool("xdotool", "windowsize", wid, str(wide[0]), str(wide[1]))
        session.wait_geometry(wid, wide)
        smooth = subprocess.run(
            ["convert", os.path.join(cards, "card-%d.png" % step), "-sample", "640x400!",
             "-filter", "Triangle", "-resize", "480x300!", "-depth", "8", "rgb:-"],
            check=True, capture_output=True).stdout

        def letterboxed():
            shot = session.grab(wid, wide)
            if not shot:
                return False
            rows = [shot[y * 2400:(y + 1) * 2400] for y in range(300)]
            bars = all(r[:160 * 3] == bytes(480) and r[640 * 3:] == bytes(480) for r in rows)
            picture = b"".join(r[160 * 3:640 * 3] for r in rows)
            error = sum(abs(a - b) for a, b in zip(picture, smooth)) / len(smooth)
            return bars and error < 6
        wait_until("an 800x300 window to show the picture between black bars", letterboxed)

        # Smaller than the frame, then back: the enlargement must be sharp again.
        session.tool("xdotool", "windowsize", wid, "300", "180")
        session.wait_geometry(wid, (300, 180))
        session.tool("xdotool", "windowsize", wid, "640", "400")
        session.wait_geometry(wid, small)
        expect_window_shows(session, wid, small, card(step), "probe-resized-back")

        finish(proc, session, wid, "the probe")
        check(out.take(1) == ["key 27"], "closing the window did not read as Esc")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


def check_fullscreen(session, wid, picture, small, name):
    """F11 and Alt+Enter, each on and off: the whole 1280x1024 screen with
    the square-pixel picture 4 times (picture(size) gives it), bars above and
    below, then the window as it was."""
    screen = (1280, 1024)
    before = session.placement(wid)
    for toggle in ("F11", "alt+Return"):
        session.focus_and_type(wid, toggle)
        session.wait_geometry(wid, screen)
        bar = bytes(1280 * 112 * 3)
        expect_window_shows(session, wid, screen, bar + picture((1280, 800)) + bar,
                            "%s-fullscreen-%s" % (name, toggle))
        session.focus_and_type(wid, toggle)
        session.wait_geometry(wid, small)
        expect_window_shows(session, wid, small, picture(small), "%s-back-from-%s" % (name, toggle))
        wait_until("the window back in its place", lambda: session.placement(wid) == before)


# The program: keys from --keys first, then typed ones; the headless run of
# the same codes must give the same views.
PRE_KEYS = "Left*2,Plus"
PRE_CODES = 5
LIVE = [("Right", "Right", 2), ("KP_Up", "Up", 2), ("plus", "Plus", 1), ("Return", "Enter", 1),
        ("H", "72", 1), ("KP_Prior", "PageUp", 2), ("minus", "Minus", 1), ("KP_Add", "Plus", 1)]


def frames_in(folder):
    return sorted(n for n in os.listdir(folder) if n.startswith("frame-"))


def expect_same_views(headless, windowed, views, what):
    """The window run wrote the headless run's views, file for file."""
    shown = frames_in(windowed)
    check(shown == views, "the window run wrote %d views, headless %d" % (len(shown), len(views)))
    for name in views:
        with open(os.path.join(headless, name), "rb") as a, open(os.path.join(windowed, name), "rb") as b:
            check(a.read() == b.read(), "view %s differs between %s" % (name, what))


def program_test(session, program, work):
    headless = os.path.join(work, "headless")
    windowed = os.path.join(work, "window")
    keys = ",".join([PRE_KEYS] + [name for _, name, _ in LIVE])
    subprocess.run([program, "--headless", "--keys", keys, "--frames", headless],
                   check=True, env=session.env)
    views = frames_in(headless)
    total = PRE_CODES + sum(n for _, _, n in LIVE) + 1
    check(len(views) == total, "headless wrote %d views, expected %d" % (len(views), total))

    size = (640, 400)

    def view(n):
        return rgb_of(os.path.join(headless, views[n]), size)

    proc = subprocess.Popen([program, "--window", "--aspect", "square", "--scale", "2",
                             "--keys", PRE_KEYS, "--frames", windowed], env=session.window_env)
    try:
        wid = session.window_of(proc)
        check(session.geometry(wid) == size,
              "--scale 2 --aspect square: window is %dx%d, not 640x400" % session.geometry(wid))
        count = PRE_CODES
        expect_window_shows(session, wid, size, view(count), "program-after-key-list")
        for key, _, codes in LIVE:
            session.focus_and_type(wid, key)
            count += codes
            # a view is written as each code is read
            wait_until("%d views after xdotool key %s" % (count, key),
                       lambda: len(frames_in(windowed)) == count)
        expect_window_shows(session, wid, size, view(count), "program-after-typed-keys")
        finish(proc, session, wid, "the program")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    expect_same_views(headless, windowed, views, "window and headless")


def buffers_test(session, program, work):
    """F2 and F3 show the view's depth buffer and the light buffer, named in
    the title, as --buffer-images writes them; the same key again shows the
    picture as it was. The program reads none of them."""
    keys, codes = "Left*2,Up", 6
    headless = os.path.join(work, "buffers-headless")
    subprocess.run([program, "--headless", "--aspect", "square", "--keys", keys + ",Right",
                    "--frames", headless, "--buffer-images", headless], check=True, env=session.env)
    size = (640, 400)

    def image(name):
        return rgb_of(os.path.join(headless, name), size)

    def caption(name):
        done = subprocess.run(["identify", "-format", "%[Description]", os.path.join(headless, name)],
                              check=True, capture_output=True)
        return done.stdout.decode()

    picture, after = image("frame-%04d.png" % codes), image("frame-%04d.png" % (codes + 2))
    depth, light = "depth-image-%04d.png" % codes, "light-image.png"
    windowed = os.path.join(work, "buffers-window")
    proc = subprocess.Popen([program, "--window", "--aspect", "square", "--scale", "2",
                             "--keys", keys, "--frames", windowed], env=session.window_env)
    try:
        wid = session.window_of(proc)
        expect_window_shows(session, wid, size, picture, "buffers-picture")

        steps = [("F2", image(depth), caption(depth) + " - shadowcube", "buffers-depth"),
                 ("F3", image(light), caption(light) + " - shadowcube", "buffers-light"),
                 ("F3", picture, "shadowcube", "buffers-back-from-light"),
                 ("F2", image(depth), caption(depth) + " - shadowcube", "buffers-depth-again"),
                 ("F2", picture, "shadowcube", "buffers-back-from-depth")]
        for key, shown, name, what in steps:
            session.focus_and_type(wid, key)
            expect_window_shows(session, wid, size, shown, what)
            wait_until("the title %r after %s" % (name, key), lambda: session.title(wid) == name)
        # a view is written as each code is read
        check(len(frames_in(windowed)) == codes, "F2 or F3 reached the program")

        # A key read while the depth buffer is shown: the next view's, then its picture.
        session.focus_and_type(wid, "F2")
        session.focus_and_type(wid, "Right")
        expect_window_shows(session, wid, size, image("depth-image-%04d.png" % (codes + 2)),
                            "buffers-next-depth")
        session.focus_and_type(wid, "F2")
        expect_window_shows(session, wid, size, after, "buffers-next-picture")
        finish(proc, session, wid, "the program")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


# Pointer gestures with xdotool, in a 640x400 window of square pixels where
# the picture is the whole window: a step every 640/36 = 17.8 pixels of a
# drag. Each action, the keys it stands for, and the codes they give.
POINTER = [
    # 200 and 60 pixels: 11.25 and 3.4 steps; the figure follows the hand
    (["mousemove", "--window", "{w}", "100", "100", "mousedown", "1",
      "mousemove", "--window", "{w}", "300", "160", "mouseup", "1"], "Right*11,PageUp*3", 28),
    # back across the window in one motion: 35.2 steps, more than the
    # window's key queue holds at once
    (["mousemove", "--window", "{w}", "630", "200", "mousedown", "1",
      "mousemove", "--window", "{w}", "5", "200", "mouseup", "1"], "Left*35", 70),
    # a motion with no button held turns nothing
    (["mousemove", "--window", "{w}", "320", "300"], "", 0),
    # the wheel zooms by the focal length, with Ctrl too; with Shift it
    # moves nearer and farther
    (["click", "--repeat", "3", "--delay", "30", "4"], "Plus*3", 3),
    (["click", "5"], "Minus", 1),
    (["keydown", "ctrl", "click", "4", "click", "5", "click", "5", "keyup", "ctrl"],
     "Plus,Minus*2", 3),
    (["keydown", "shift", "click", "4", "click", "4", "click", "5", "keyup", "shift"],
     "Up*2,Down", 6),
]


def pointer_test(session, program, work):
    headless = os.path.join(work, "pointer-headless")
    windowed = os.path.join(work, "pointer-window")
    keys = ",".join(k for _, k, _ in POINTER if k)
    subprocess.run([program, "--headless", "--keys", keys, "--frames", headless],
                   check=True, env=session.env)
    views = frames_in(headless)
    proc = subprocess.Popen([program, "--window", "--aspect", "square", "--scale", "2",
                             "--frames", windowed], env=session.window_env)
    try:
        wid = session.window_of(proc)
        size = (640, 400)
        check(session.geometry(wid) == size, "the window is not 640x400")
        # The pointer's places are the window's own: it must have settled.
        expect_window_shows(session, wid, size, rgb_of(os.path.join(headless, views[0]), size),
                            "pointer-start")
        session.tool("xdotool", "windowfocus", "--sync", wid)
        count = 0
        for action, keys, codes in POINTER:
            session.tool("xdotool", *[a.format(w=wid) for a in action])
            count += codes
            wait_until("%d views after xdotool %s" % (count, " ".join(action)),
                       lambda: len(frames_in(windowed)) >= count)
            time.sleep(0.2)
            check(len(frames_in(windowed)) == count,
                  "xdotool %s gave %d codes, not %d" % (" ".join(action), len(frames_in(windowed)),
                                                       count))
        # The title says where the viewer is, in UTF-8 for the desktop.
        title = session.full_title(wid)
        # The view first, so that a title cut short keeps it.
        check(title.startswith("azimuth ") and "polar 30\u00b0, distance 290" in title and
              title.endswith("focal length 155 - shadowcube - F1 help"),
              "window title %r" % title)
        out = session.tool("xprop", "-id", wid, "-notype", "_NET_WM_NAME", utf8=True).decode()
        check(out.strip() == '_NET_WM_NAME = "%s"' % title, "the desktop's UTF-8 name: %r" % out)
        finish(proc, session, wid, "the program")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    expect_same_views(headless, windowed, views, "the pointer and the keys")


def bare_test(session, program, probe, work):
    """No window manager: F11 and Alt+Enter make the window cover the
    screen as a manager would, and the first window fits the screen whatever
    --scale asks."""
    cards = os.path.join(work, "bare-probe")
    os.makedirs(cards)
    proc = subprocess.Popen([probe, cards, "--aspect", "square", "--scale", "2"], cwd=cards,
                            env=session.window_env, stdout=subprocess.PIPE)
    try:
        wid = session.window_of(proc)
        small = (640, 400)
        check(session.geometry(wid) == small, "--scale 2: the window is not 640x400")
        check(session.placement(wid)[:2] == (320, 312), "the window is not centred on the screen")
        path = os.path.join(cards, "card-0.png")
        wait_until("the probe's " + path, lambda: os.path.exists(path))
        expect_window_shows(session, wid, small, rgb_of(path, small), "bare-start")
        check_fullscreen(session, wid, lambda size: rgb_of(path, size), small, "bare")
        finish(proc, session, wid, "the probe")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()

    # 16 times 320x240 is 5120x3840; the screen takes 4 times, centred.
    proc = subprocess.Popen([program, "--window", "--scale", "16"], env=session.window_env, cwd=work)
    try:
        wid = session.window_of(proc)
        got = session.placement(wid)
        check(got == (0, 32, 1280, 960), "--scale 16 on 1280x1024: the window is at %r" % (got,))
        finish(proc, session, wid, "shadowcube --scale 16")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


def wait_idle(proc, what):
    """Waits until proc, its threads included, has used no processor time
    for 0.3 s."""
    def used():
        with open("/proc/%d/stat" % proc.pid) as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])  # utime and stime
    last = [used()]

    def still():
        time.sleep(0.3)
        now = used()
        idle = now == last[0]
        last[0] = now
        return idle
    wait_until(what, still)


def huge_window_test(session, program, work):
    """No window manager to hold the window to a size: resized past 8192
    pixels a side, up to the X server's largest, the window is brought back
    to 8192 a side and drawn there, without a crash or gigabytes; the
    picture is the same when the window is small again, and Esc ends the
    program at once."""
    still = os.path.join(work, "huge-headless.png")
    subprocess.run([program, "--headless", "--screenshot", still], check=True, cwd=work)
    small = (640, 400)
    picture = rgb_of(still, small)
    proc = subprocess.Popen([program, "--window", "--scale", "1", "--aspect", "square"],
                            env=session.window_env, cwd=work, stdout=subprocess.DEVNULL)
    try:
        wid = session.window_of(proc)
        # The first view drawn, before any resize: one that comes while the
        # window is being drawn reaches the driver ahead of the program
        # (below).
        expect_window_shows(session, wid, (320, 200), rgb_of(still, (320, 200)), "huge-start")
        for size in ((32767, 32767), (20000, 20000), (9000, 300)):
            session.tool("xdotool", "windowsize", wid, *map(str, size))
            largest = (min(size[0], 8192), min(size[1], 8192))

            def back():
                if proc.poll() is not None:
                    raise Failure("a %dx%d window ended the program with status %d"
                                  % (size + (proc.returncode,)))
                return session.geometry(wid) == largest
            wait_until("a %dx%d window back to %dx%d" % (size + largest), back)
            # Drawn there before the next size: a resize that comes while a
            # window of 8192 a side is being drawn (a second on Mesa's
            # llvmpipe) reaches the driver before the program hears of it.
            wait_idle(proc, "the drawing at %dx%d" % largest)
            session.tool("xdotool", "windowsize", wid, *map(str, small))
            expect_window_shows(session, wid, small, picture, "huge-%dx%d" % size)
        with open("/proc/%d/status" % proc.pid) as status:
            peak = [int(line.split()[1]) for line in status if line.startswith("VmHWM:")][0]
        # 0.85 GB drawing in 8192x8192 on llvmpipe; 3.4 GB at 20000x20000
        # without the bound.
        check(peak < 1536 * 1024, "%d MB resident at the largest window" % (peak // 1024))
        start = time.monotonic()
        session.focus_and_type(wid, "Escape")
        try:
            status = proc.wait(PATIENCE)
        except subprocess.TimeoutExpired:
            raise Failure("Esc after the huge sizes did not end the program")
        check(status == 0, "Esc after the huge sizes: status %d" % status)
        check(time.monotonic() - start < 2, "Esc took %.1f s" % (time.monotonic() - start))
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


def lost_display_test(server, session, program, work):
    """The X server ends under the window, during an F9 recording: the
    program ends as for a lost window, with status 1 and one line, the
    screenshot, the GIF and the recording written whole (Xlib would end it
    at once with its own message)."""
    folder = os.path.join(work, "lost")
    os.makedirs(folder)
    shot, gif = os.path.join(folder, "k.png"), os.path.join(folder, "k.gif")
    proc = subprocess.Popen([program, "--window", "--scale", "1", "--screenshot", shot, "--gif", gif],
                            env=session.window_env, cwd=folder,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        lines = Lines(proc.stdout, "the program")
        wid = session.window_of(proc)
        session.focus_and_type(wid, "F9")
        recording = os.path.join(folder, "shadowcube-0000.gif")
        check(lines.take(1) == ["recording " + recording], "F9 did not start a recording")
        azimuth = lambda: int(session.full_title(wid).split("azimuth ")[1].split("\u00b0")[0])
        first = azimuth()
        session.focus_and_type(wid, "Left", "Left")
        wait_until("the view of two Lefts", lambda: azimuth() == (first + 20) % 360)
        server.stop()
        try:
            status = proc.wait(PATIENCE)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end within %d s of the X server's end" % PATIENCE)
        err = proc.stderr.read().decode(errors="replace")
        check(status == 1 and err.count("\n") == 1 and "lost the window" in err,
              "the X server's end: status %d, stderr %r" % (status, err))
        check(lines.take(1) == [recording], "the recording was not written")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    for path in (shot, gif, recording):
        check(os.path.exists(path), "no %s after the X server's end" % path)
    # The recording holds the views from F9 on, and the GIF every view.
    frames = len(gif_frames(recording, (320, 200)))
    check(frames >= 3, "the recording holds %d views, not the three shown" % frames)
    check(len(gif_frames(gif, (320, 200))) >= frames, "the GIF holds fewer views than the recording")
    check(not [n for n in os.listdir(folder) if n.startswith(".shadowcube-")],
          "a temporary file was left")


def choice_test(session, program, work):
    """Which back end the program takes, and its window size by default."""
    for args, size in ((["--scale", "1"], (320, 240)), ([], (1280, 960))):
        proc = subprocess.Popen([program] + args, env=session.window_env, cwd=work)
        try:
            wid = session.window_of(proc)
            got = session.geometry(wid)
            check(got == size, "shadowcube %s: window is %dx%d, expected %dx%d"
                  % (" ".join(args), got[0], got[1], size[0], size[1]))
            finish(proc, session, wid, "shadowcube " + " ".join(args))
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()

    # Interrupted from the terminal, the program ends at once, as headless.
    proc = subprocess.Popen([program, "--window", "--scale", "1"], env=session.window_env, cwd=work)
    session.window_of(proc)
    proc.send_signal(signal.SIGINT)
    try:
        status = proc.wait(PATIENCE)
    except subprocess.TimeoutExpired:
        proc.kill()
        raise Failure("the program did not end within %d s of SIGINT" % PATIENCE)
    check(status == -signal.SIGINT, "SIGINT ended the program with status %d" % status)

    # Ctrl-C in the window is SIGINT, as in a terminal: the view shown is
    # written as the screenshot and the program ends by SIGINT.
    shot = os.path.join(work, "ctrl-c.png")
    proc = subprocess.Popen([program, "--window", "--scale", "1", "--keys", "Left",
                             "--screenshot", shot], env=session.window_env, cwd=work)
    try:
        wid = session.window_of(proc)
        session.focus_and_type(wid, "ctrl+c")
        status = proc.wait(15)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    check(status == -signal.SIGINT, "Ctrl-C in the window ended it with status %d" % status)
    check(os.path.exists(shot), "Ctrl-C in the window wrote no screenshot")
    os.remove(shot)

    # Nobody reads standard output: F12's path cannot be printed, which is
    # said once, and the program goes on; Esc still writes the screenshot,
    # and the status says that something could not be written.
    shot = os.path.join(work, "piped.png")
    proc = subprocess.Popen([program, "--window", "--scale", "1", "--screenshot", shot],
                            env=session.window_env, cwd=work,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    proc.stdout.close()
    try:
        wid = session.window_of(proc)
        session.focus_and_type(wid, "F12")
        wait_until("F12's picture", lambda: os.path.exists(os.path.join(work, "shadowcube-0000.png")))
        session.focus_and_type(wid, "Escape")
        status = proc.wait(15)
        err = proc.stderr.read().decode()
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    check(status == 1 and err == "shadowcube: cannot write to standard output: Broken pipe\n",
          "F12 into a closed pipe: status %d, stderr %r" % (status, err))
    check(os.path.exists(shot), "after F12 into a closed pipe no screenshot was written")
    os.remove(shot)
    os.remove(os.path.join(work, "shadowcube-0000.png"))

    no_display = {k: v for k, v in session.window_env.items() if k != "DISPLAY"}
    bad_display = dict(session.window_env, DISPLAY=":%d" % 60000)
    # A display name that would drive the terminal reaches it quoted.
    done = subprocess.run([program, "--window"], capture_output=True, cwd=work,
                          env=dict(session.window_env, DISPLAY="\x1b[2J\x9b:60000"))
    err = done.stderr.decode(errors="replace")
    check(done.returncode == 2 and "display '\\x1b[2J\\xc2\\x9b:60000'" in err
          and "\x1b" not in err, "a display name with escapes: status %d, stderr %r"
          % (done.returncode, err))
    for env, args, wanted in ((no_display, ["--window"], "cannot open a window: no display"),
                              (bad_display, ["--window"], "cannot open a window"),
                              (no_display, [], "no display back end")):
        done = subprocess.run([program] + args, env=env, capture_output=True, cwd=work)
        err = done.stderr.decode()
        check(done.returncode == 2 and wanted in err and err.count("\n") == 1
              and err.startswith("shadowcube: "),
              "shadowcube %s without a display: status %d, stderr %r"
              % (" ".join(args), done.returncode, err))
    check(not [n for n in os.listdir(work) if n.startswith("shadowcube-")],
          "a failed start left files behind")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--close", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--sanitized", action="store_true")
    args = parser.parse_args()
    if not shutil.which("Xvfb"):
        print("Xvfb is not installed (scripts/deps installs it); skipping")
        return SKIP
    missing = [t for t in TOOLS if not shutil.which(t)]
    if missing:
        print("missing tools: " + " ".join(missing) + " (scripts/deps installs them)")
        return 1
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    for managed, tests in (
        (True, (("probe", lambda s: probe_test(s, args.probe, args.work)),
                ("program", lambda s: program_test(s, args.program, args.work)),
                ("pointer", lambda s: pointer_test(s, args.program, args.work)),
                ("choice", lambda s: choice_test(s, args.program, args.work)))),
        (False, (("no window manager", lambda s: bare_test(s, args.program, args.probe,
                                                           args.work)),
                 ("a huge window", lambda s: huge_window_test(s, args.program, args.work)))),
        # Last on its server: it ends the server.
        (False, (("the X server's end", lambda s: lost_display_test(server, s, args.program,
                                                                     args.work)),))):
        server = Xvfb(os.path.join(args.work, "xvfb-%s.log" % (tests[0][0].replace(" ", "-"))))
        try:
            if managed:
                server.start_window_manager(args.work)
            session = Session(server.display, args.close, args.work, args.sanitized)
            for name, test in tests:
                test(session)
                print("ok:", name)
        except Failure as failure:
            print("FAIL:", failure)
            return 1
        finally:
            server.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
