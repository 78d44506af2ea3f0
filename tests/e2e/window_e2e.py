#!/usr/bin/env python3
"""End-to-end tests of the real game in a real window.

Each case starts its own virtual X server (Xvfb, 1024 x 768), and for the cases that need one
a window manager (openbox), runs the real kulo01 in it, plays it with real mouse and key events
(xdotool), looks at what it shows (xwd, xwininfo, xprop) and cleans up its server, its game and
its files whatever happens. Everything waits by polling with a deadline, never by a fixed
sleep alone, so that a loaded machine only makes the cases slower.

    window_e2e.py --game build/kulo01 [--case NAME]...   (no --case: every case)
"""
import argparse
import os
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zlib

SCREEN_W, SCREEN_H = 1024, 768
TIMEOUT = 60.0  # seconds for anything to happen, generous for a loaded 2-core machine


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def wait_for(what, probe, timeout=TIMEOUT, interval=0.05):
    """Polls probe() until it returns something true; returns it, or fails naming what."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(interval)


def test_home(root):
    """A home of its own under root for every game the test starts (as tests/test_home.h):
    the variables pointing at its home, configuration, data, pictures and runtime folders."""
    folders = dict(HOME="home", XDG_CONFIG_HOME="config", XDG_DATA_HOME="data-home",
                   XDG_PICTURES_DIR="pictures", XDG_RUNTIME_DIR="runtime")
    env = {}
    for variable, name in folders.items():
        env[variable] = os.path.join(root, name)
        os.makedirs(env[variable], exist_ok=True)
    os.chmod(env["XDG_RUNTIME_DIR"], 0o700)
    return env


def run(args, env, check_status=True):
    result = subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True, timeout=TIMEOUT)
    if check_status and result.returncode != 0:
        raise Failure("%s failed: %s" % (" ".join(args), result.stderr.strip()))
    return result.stdout


# --- Pictures -----------------------------------------------------------------------------

class Picture:
    """A window's pixels as xwd gives them: blue, green, red (and an unused byte)."""

    def __init__(self, data):
        h = struct.unpack(">25I", data[:100])
        header_size, self.width, self.height = h[0], h[4], h[5]
        self.stride, ncolors = h[12], h[19]
        check(h[11] in (24, 32), "xwd gave %d bits a pixel" % h[11])
        self.bytes = h[11] // 8
        start = header_size + 12 * ncolors
        self.pixels = data[start:start + self.stride * self.height]

    def rgb(self, x, y):
        i = y * self.stride + self.bytes * x
        return self.pixels[i + 2], self.pixels[i + 1], self.pixels[i]


class PngPicture:
    """An 8-bit RGB or RGBA PNG file (as the game writes them), with rgb(x, y) as Picture's."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        check(data[:8] == b"\x89PNG\r\n\x1a\n", "%s is no PNG" % path)
        at, idat = 8, b""
        while at < len(data):
            length, kind = struct.unpack(">I4s", data[at:at + 8])
            body = data[at + 8:at + 8 + length]
            if kind == b"IHDR":
                self.width, self.height, depth, colour = struct.unpack(">IIBB", body[:10])
                check(depth == 8 and colour in (2, 6), "%s: not 8-bit RGB(A)" % path)
                self.bytes = 3 if colour == 2 else 4
            elif kind == b"IDAT":
                idat += body
            at += 12 + length
        raw, n = zlib.decompress(idat), self.bytes
        self.stride = self.width * n
        rows, prior = [], bytearray(self.stride)
        for y in range(self.height):
            start = y * (self.stride + 1)
            kind, row = raw[start], bytearray(raw[start + 1:start + 1 + self.stride])
            for i in range(self.stride):
                a = row[i - n] if i >= n else 0
                b, c = prior[i], prior[i - n] if i >= n else 0
                if kind == 1:
                    row[i] = (row[i] + a) & 255
                elif kind == 2:
                    row[i] = (row[i] + b) & 255
                elif kind == 3:
                    row[i] = (row[i] + (a + b) // 2) & 255
                elif kind == 4:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            rows.append(bytes(row))
            prior = row
        self.rows = rows

    def rgb(self, x, y):
        i = x * self.bytes
        return tuple(self.rows[y][i:i + 3])


def changed(a, b, rect, step=2):
    """Pixels (on a grid of step) inside rect = (left, top, right, bottom) that differ."""
    left, top, right, bottom = rect
    n = 0
    for y in range(top, bottom, step):
        for x in range(left, right, step):
            pa, pb = a.rgb(x, y), b.rgb(x, y)
            if max(abs(pa[k] - pb[k]) for k in range(3)) > 24:
                n += 1
    return n


# --- A server, a game --------------------------------------------------------------------

class Session:
    """One X server (and window manager), one scratch folder, the games started in them."""

    def __init__(self, game_path, wm=False):
        self.game_path = game_path
        self.procs = []
        self.tmp = tempfile.mkdtemp(prefix="kulo01-e2e-")
        try:
            self._start_server()
            if wm:
                self._start_window_manager()
        except BaseException:
            self.close()
            raise

    def _start_server(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             "%dx%dx24" % (SCREEN_W, SCREEN_H), "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(self.xvfb)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + TIMEOUT
        while not number.endswith(b"\n"):
            check(time.monotonic() < deadline and self.xvfb.poll() is None,
                  "the X server did not start")
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        check(number.strip().isdigit(), "the X server named no display")
        env = {k: v for k, v in os.environ.items()
               if k not in ("SDL_VIDEODRIVER", "KULO01_DATA", "KULO01_DEBUG", "WAYLAND_DISPLAY",
                            "XAUTHORITY")}
        env.update(test_home(self.tmp), DISPLAY=":" + number.decode().strip(),
                   ALSOFT_DRIVERS="null", ASAN_OPTIONS="detect_leaks=0")
        self.env = env
        # A settings file of nothing but a comment: the game starts as on a fresh machine but
        # for the first start's line of controls, which only the case about it wants.
        os.makedirs(os.path.dirname(self.settings_path()), exist_ok=True)
        with open(self.settings_path(), "w") as f:
            f.write("# no settings yet\n")
        wait_for("the X server", lambda: subprocess.run(
            ["xdpyinfo"], env=env, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL).returncode == 0)

    def _start_window_manager(self):
        self.procs.append(subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_for("the window manager", lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], self.env, check_status=False))

    def settings_path(self):
        return os.path.join(self.env["XDG_CONFIG_HOME"], "kulo01", "settings")

    def game(self, *args, env=None):
        return Game(self, list(args), env or {})

    def close(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)


class Game:
    """The real game, started in a session, with its window found and shown."""

    def __init__(self, session, args, env):
        self.session = session
        self.env = dict(session.env, **env)
        self.err_path = os.path.join(session.tmp, "stderr-%d.txt" % len(session.procs))
        with open(self.err_path, "w") as err:
            self.proc = subprocess.Popen([session.game_path] + args, env=self.env,
                                         stdout=subprocess.DEVNULL, stderr=err,
                                         cwd=session.tmp)
        session.procs.append(self.proc)
        self.wid = wait_for("the window Kulo01", self._find)
        wait_for("the window to be shown", lambda: "IsViewable" in self.xwininfo())
        self.wait_drawn()

    def _find(self):
        check(self.proc.poll() is None, "the game ended at start-up: " + self.stderr())
        out = run(["xdotool", "search", "--name", "^Kulo01$"], self.env, check_status=False)
        ids = out.split()
        return ids[0] if ids else None

    def stderr(self):
        with open(self.err_path) as f:
            return f.read()

    def xwininfo(self):
        return run(["xwininfo", "-id", self.wid], self.env, check_status=False)

    def geometry(self):
        """The client area: x, y on the screen, width, height."""
        info = {}
        for line in self.xwininfo().splitlines():
            key, _, value = line.strip().partition(":")
            info[key] = value.strip()
        return (int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"]),
                int(info["Width"]), int(info["Height"]))

    def shot(self):
        data = subprocess.run(["xwd", "-silent", "-id", self.wid], env=self.env,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              timeout=TIMEOUT).stdout
        check(len(data) > 100, "xwd took no picture")
        return Picture(data)

    def wait_drawn(self):
        """Waits until the game draws (the frame-rate corner is not black)."""
        def drawn():
            p = self.shot()
            w = p.width
            return any(max(p.rgb(x, y)) > 64 for y in range(0, 24, 2)
                       for x in range(w - 120, w, 2))
        wait_for("a frame", drawn)

    def xdo(self, *args):
        run(["xdotool"] + list(args), self.env)

    def focus(self):
        self.xdo("windowfocus", "--sync", self.wid)

    def move(self, x, y):
        self.xdo("mousemove", "--window", self.wid, str(x), str(y))

    def click(self, x, y, button=1):
        self.move(x, y)
        self.xdo("click", str(button))

    def key(self, name):
        self.focus()
        self.xdo("key", "--window", self.wid, name)

    def wait_picture(self, what, rect, against, least=20):
        """Waits until the picture inside rect differs from against in at least least points."""
        return wait_for(what, lambda: changed(self.shot(), against, rect) >= least)

    def steady(self, what, rect):
        """A picture once two in a row show the same inside rect."""
        last = [self.shot()]

        def same():
            now = self.shot()
            if changed(now, last[0], rect) <= 2:
                return now
            last[0] = now
            return None
        return wait_for(what, same, interval=0.1)

    def wait_still(self, what, rect, against, most=2):
        """Waits until the picture inside rect is (nearly) against again; returns it."""
        def still():
            now = self.shot()
            return now if changed(now, against, rect) <= most else None
        return wait_for(what, still)

    def wait_exit(self):
        try:
            return self.proc.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("the game did not end")


# The layout of the pause menu in the 640 x 480 overlay space: the title at (32, 8), rows of
# 24 below it; the display-mode list opens beside the row that opened it.
MENU_RECT = (32, 8, 242, 104)
CONTINUE, END_GAME, DISPLAY_MODE = (60, 44), (60, 68), (60, 92)
WINDOW_ROW, FIRST_MODE_ROW = (80, 116), (80, 140)
BALL_RECT = (192, 24, 448, 200)  # above the launcher, below the frame-rate text


def at(game, point):
    """An overlay point in the window's client pixels."""
    _, _, w, h = game.geometry()
    return point[0] * w // 640, point[1] * h // 480


def pause(game, how):
    before = game.shot()
    if how == "escape":
        game.key("Escape")
    else:
        game.click(*at(game, (320, 240)), button=3)  # where the launcher aims at the start
    game.wait_picture("the menu to open", MENU_RECT, before)


def resume(game, list_open=False):
    """Escape while paused (twice when the display-mode list is open: the first closes it):
    waits until the menu has gone."""
    if list_open:
        before = game.shot()
        game.key("Escape")
        _, _, w, h = game.geometry()
        where = (60 * w // 640, 104 * h // 480, 290 * w // 640, 250 * h // 480)
        game.wait_picture("the list to close", where, before, least=5)
    before = game.shot()
    game.key("Escape")
    game.wait_picture("the menu to close", MENU_RECT, before)


# --- The cases ----------------------------------------------------------------------------

def case_window_appears(s):
    g = s.game()
    x, y, w, h = g.geometry()
    check((w, h) == (640, 480), "the client area is %dx%d, not 640x480" % (w, h))
    check(0 <= x and x + w <= SCREEN_W and 0 <= y and y + h <= SCREEN_H, "the window is on screen")
    props = run(["xprop", "-id", g.wid], s.env)
    check("WM_TRANSIENT_FOR" not in props, "the window is marked transient: " + props)
    check("_NET_WM_ICON(CARDINAL)" in props, "the window has no icon")
    g.key("Escape")
    g.click(*at(g, END_GAME))
    check(g.wait_exit() == 0, "End game ends with status 0")


def case_fire_and_camera(s):
    g = s.game()
    g.focus()
    g.move(320, 240)
    before = g.shot()
    g.xdo("keydown", "Left")
    try:
        g.wait_picture("the camera to move", (0, 120, 640, 440), before, least=200)
    finally:
        g.xdo("keyup", "Left")
    still = g.steady("the camera to stop", BALL_RECT)
    g.xdo("click", "1")
    g.wait_picture("a ball in flight", BALL_RECT, still)


def case_pause_menu(s):
    g = s.game()
    g.move(320, 240)  # the launcher aims straight up, as at the start
    upright = g.steady("the launcher upright", (260, 130, 600, 440))
    for how in ("right", "escape"):
        g.move(320, 240)
        running = g.wait_still("the launcher upright", (260, 130, 600, 440), upright)
        pause(g, how)
        elsewhere = changed(g.shot(), running, (260, 130, 600, 440))
        check(elsewhere <= 2, "only the menu appears (%d points changed elsewhere)" % elsewhere)
        if how == "right":
            g.click(*at(g, CONTINUE))
        else:
            g.key("Escape")
        g.wait_still("the menu to close (%s)" % how, MENU_RECT, running, most=40)
    pause(g, "right")
    g.click(*at(g, END_GAME))
    check(g.wait_exit() == 0, "End game ends with status 0")


def case_resize_keeps_four_to_three(s):
    g = s.game()
    for w, h in ((800, 500), (1000, 700), (300, 300)):
        g.xdo("windowsize", g.wid, str(w), str(h))
        def settled():
            x, y, cw, ch = g.geometry()
            return (cw, ch) if abs(ch - cw * 3 // 4) <= 1 and (cw, ch) != (640, 480) else None
        cw, ch = wait_for("4:3 after %dx%d" % (w, h), settled)
        x, y, _, _ = g.geometry()
        check(x + cw <= SCREEN_W and y + ch <= SCREEN_H,
              "a %dx%d window at (%d, %d) stays on the screen" % (cw, ch, x, y))
        g.wait_drawn()
        g.xdo("windowsize", g.wid, "640", "480")
        wait_for("640x480 again", lambda: g.geometry()[2:] == (640, 480))


def case_screenshot(s):
    g = s.game()
    g.key("F12")
    pics = s.env["XDG_PICTURES_DIR"]
    name = wait_for("a screenshot", lambda: [n for n in os.listdir(pics) if n.endswith(".png")])
    path = os.path.join(pics, name[0])
    wait_for("the line naming it", lambda: path in g.stderr())
    check(g.stderr().count("screenshot saved") == 1, "the path is said once")
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", "the screenshot is a PNG")
    check(struct.unpack(">II", head[16:24]) == (640, 480), "the screenshot is 640x480")


def case_close_request(s):
    g = s.game()
    run(["wmctrl", "-i", "-c", g.wid], s.env)
    check(g.wait_exit() == 0, "closing the window ends with status 0")


def case_no_sound_device(s):
    g = s.game(env={"ALSOFT_DRIVERS": "no-such-driver", "KULO01_DEBUG": "1"})
    g.key("Escape")
    g.click(*at(g, END_GAME))
    check(g.wait_exit() == 0, "End game ends with status 0")
    err = g.stderr()
    check(err.count("kulo01: no audio device, running without sound\n") == 1,
          "no sound device is said once: " + err)
    lines = [l for l in err.splitlines() if l and not l.startswith("==")]
    check(all(l.startswith("kulo01: ") for l in lines), "every line is the game's: " + err)


def open_mode_list(g):
    before = g.shot()
    g.click(*at(g, DISPLAY_MODE))
    g.wait_picture("the display-mode list", (60, 104, 290, 250), before, least=5)


def full_screen_round_trip(g):
    """From the open display-mode list to full screen and back; the list stays open."""
    g.click(*at(g, FIRST_MODE_ROW))
    wait_for("full screen", lambda: g.geometry() == (0, 0, SCREEN_W, SCREEN_H))
    g.wait_drawn()
    g.click(*at(g, WINDOW_ROW))
    wait_for("a window again", lambda: g.geometry()[2:] == (640, 480))


def settle(g):
    """The window's place once the window manager has stopped moving it."""
    last = [None]

    def same():
        now = g.geometry()
        stable, last[0] = now == last[0], now
        return now if stable else None
    return wait_for("the window to settle", same, interval=0.3)


def case_full_screen_keeps_the_place(s):
    g = s.game()
    start = settle(g)
    pause(g, "escape")
    open_mode_list(g)
    for _ in range(2):
        full_screen_round_trip(g)
        check(settle(g) == start, "back at %s after full screen, not %s" % (start, g.geometry()))
    resume(g, list_open=True)
    g.xdo("windowminimize", "--sync", g.wid)
    g.xdo("windowactivate", "--sync", g.wid)
    g.wait_drawn()
    pause(g, "escape")
    open_mode_list(g)
    full_screen_round_trip(g)
    check(settle(g) == start, "back at %s after minimise and full screen" % (start,))


def case_settings_remembered(s):
    g = s.game()
    g.xdo("windowsize", g.wid, "800", "600")
    wait_for("800x600", lambda: g.geometry()[2:] == (800, 600))
    g.xdo("windowmove", g.wid, "40", "30")
    placed = settle(g)
    pause(g, "escape")
    g.click(*at(g, END_GAME))
    check(g.wait_exit() == 0, "End game ends with status 0")
    path = os.path.join(s.env["XDG_CONFIG_HOME"], "kulo01", "settings")
    with open(path) as f:
        text = f.read()
    check("window %d %d 800 600" % placed[:2] in text, "the settings keep the window: " + text)
    again = s.game()
    check(settle(again) == placed, "the window comes back at %s, not %s" % (placed,
                                                                             again.geometry()))
    pause(again, "escape")
    open_mode_list(again)
    again.click(*at(again, FIRST_MODE_ROW))
    wait_for("full screen", lambda: again.geometry() == (0, 0, SCREEN_W, SCREEN_H))
    again.wait_drawn()
    resume(again, list_open=True)  # the open list takes the clicks: continue, pause afresh
    pause(again, "escape")
    again.click(*at(again, END_GAME))
    check(again.wait_exit() == 0, "End game in full screen ends with status 0")
    third = s.game()
    wait_for("full screen remembered", lambda: third.geometry() == (0, 0, SCREEN_W, SCREEN_H))
    run(["wmctrl", "-i", "-c", third.wid], s.env)
    check(third.wait_exit() == 0, "closing the window ends with status 0")
    with open(path, "w") as f:
        f.write("window x\n")
    fourth = s.game()
    wait_for("the damaged settings said", lambda: "ignoring the damaged settings" in
             fourth.stderr())
    check(fourth.geometry()[2:] == (640, 480), "damaged settings: the first-run size")


def end_game(g):
    pause(g, "escape")
    g.click(*at(g, END_GAME))
    check(g.wait_exit() == 0, "End game ends with status 0")


def settings_text(s):
    with open(os.path.join(s.env["XDG_CONFIG_HOME"], "kulo01", "settings")) as f:
        return f.read()


FIELD_LIST_RECT = (282, 8, 460, 130)  # beside the pause menu
PILLARS_ROW = (310, 92)  # the list's third row
FIELD_RECT = (0, 200, 640, 480)  # the field below the menus


def case_field_list(s):
    g = s.game()
    g.move(320, 240)
    octagon = g.steady("the octagon", FIELD_RECT)
    before = g.shot()
    g.key("F5")
    g.wait_picture("the Field list beside the pause menu", FIELD_LIST_RECT, before)
    g.click(*at(g, PILLARS_ROW))
    g.wait_picture("the pillars field", FIELD_RECT, octagon)
    listed = g.shot()
    g.key("F5")  # closes the list; the pause menu stays
    g.wait_picture("the Field list to close", FIELD_LIST_RECT, listed)
    g.click(*at(g, END_GAME))
    check(g.wait_exit() == 0, "End game ends with status 0")
    text = settings_text(s)
    check("\nfield pillars\n" in text, "the settings keep the field: " + text)
    again = s.game()
    again.move(320, 240)
    shown = again.steady("the remembered field", FIELD_RECT)
    check(changed(shown, octagon, FIELD_RECT) >= 20, "the game starts on the remembered field")
    end_game(again)


def case_full_screen_keeps_the_size(s):
    g = s.game()
    g.xdo("windowsize", g.wid, "800", "600")
    wait_for("800x600", lambda: g.geometry()[2:] == (800, 600))
    g.xdo("windowmove", g.wid, "40", "30")
    placed = settle(g)
    pause(g, "escape")
    open_mode_list(g)
    g.click(*at(g, FIRST_MODE_ROW))
    wait_for("full screen", lambda: g.geometry() == (0, 0, SCREEN_W, SCREEN_H))
    g.wait_drawn()
    g.click(*at(g, WINDOW_ROW))  # the windowed entry: the window the player had
    wait_for("800x600 again", lambda: g.geometry()[2:] == (800, 600))
    check(settle(g) == placed, "back at %s after full screen, not %s" % (placed, g.geometry()))
    resume(g, list_open=True)
    end_game(g)
    text = settings_text(s)
    check("window %d %d 800 600\n" % placed[:2] in text, "the window is kept: " + text)
    check("fullscreen" not in text and "maximised" not in text, "a plain window: " + text)


def maximised(g):
    return "_NET_WM_STATE_MAXIMIZED_HORZ" in run(["xprop", "-id", g.wid, "_NET_WM_STATE"],
                                                 g.env, check_status=False)


def case_maximised_kept(s):
    g = s.game()
    run(["wmctrl", "-i", "-r", g.wid, "-b", "add,maximized_vert,maximized_horz"], s.env)
    wait_for("the window maximised", lambda: maximised(g) and g.geometry()[2] > 640)
    big = settle(g)
    g.wait_drawn()
    pause(g, "escape")
    open_mode_list(g)
    g.click(*at(g, FIRST_MODE_ROW))
    wait_for("full screen", lambda: g.geometry() == (0, 0, SCREEN_W, SCREEN_H))
    g.wait_drawn()
    g.click(*at(g, WINDOW_ROW))
    wait_for("maximised again", lambda: maximised(g) and g.geometry()[2:] == big[2:])
    check(settle(g) == big, "back at %s after full screen, not %s" % (big, g.geometry()))
    resume(g, list_open=True)
    end_game(g)
    text = settings_text(s)
    check("\nmaximised\n" in text, "the settings keep the maximised window: " + text)
    again = s.game()
    wait_for("maximised at start", lambda: maximised(again))
    check(settle(again) == big, "maximised at %s, not %s" % (big, again.geometry()))


def case_special_files(s):
    # A FIFO in place of the window's icon cannot hold the start.
    data = os.path.join(s.tmp, "data")
    shutil.copytree(os.path.join(os.path.dirname(s.game_path), "data"), data)
    os.remove(os.path.join(data, "kulo01.png"))
    os.mkfifo(os.path.join(data, "kulo01.png"))
    # Screenshots go to the desktop's Pictures folder, where FIFOs wait under the names of the
    # coming seconds: each picture is made new under the next free name.
    home = s.env["HOME"]
    pics = os.path.join(home, "Bilder")
    os.makedirs(pics)
    with open(os.path.join(s.env["XDG_CONFIG_HOME"], "user-dirs.dirs"), "w") as f:
        f.write('# the desktop\'s folders\nXDG_PICTURES_DIR="$HOME/Bilder"\n')
    now = time.time()
    fifos = set()
    for t in range(int(now) - 2, int(now) + 300):
        name = time.strftime("kulo01-%Y%m%d-%H%M%S.png", time.localtime(t))
        os.mkfifo(os.path.join(pics, name))
        fifos.add(name)
    g = s.game(env={"KULO01_DATA": data, "XDG_PICTURES_DIR": ""})
    g.key("F12")
    name = wait_for("a screenshot", lambda: [n for n in os.listdir(pics) if n not in fifos])
    path = os.path.join(pics, name[0])
    check(name[0].endswith("-2.png"), "the next free name: " + name[0])
    wait_for("the line naming it", lambda: path in g.stderr())
    with open(path, "rb") as f:
        check(f.read(8) == b"\x89PNG\r\n\x1a\n", "the screenshot is a PNG")
    check(all(stat.S_ISFIFO(os.lstat(os.path.join(pics, n)).st_mode) for n in fifos),
          "the FIFOs are left as they were")
    end_game(g)


CAPTION_RECT = (24, 400, 160, 442)  # "Kulo01" and "Release"
RATE_RECT = (500, 8, 632, 30)  # the frame-rate text
HINT_RECT = (40, 370, 600, 390)  # the first start's line of controls


def case_overlays_key(s):
    g = s.game()
    g.move(320, 240)
    time.sleep(1.5)  # the frame rate is shown from the first second on
    shown = g.steady("the caption", CAPTION_RECT)
    g.key("F3")
    g.wait_picture("the caption to go", CAPTION_RECT, shown)
    hidden = g.shot()
    check(changed(hidden, shown, RATE_RECT) > 20, "the frame rate goes with the caption")
    check(changed(hidden, shown, (32, 456, 608, 474)) > 20, "the profiler bars go too")
    check(changed(hidden, shown, (200, 100, 440, 300)) <= 2, "the scene stays as it was")
    g.key("F3")
    g.wait_still("the caption again", CAPTION_RECT, shown, most=8)
    g.key("F3")
    g.wait_picture("the caption to go again", CAPTION_RECT, shown)
    pause(g, "escape")
    g.click(*at(g, END_GAME))
    check(g.wait_exit() == 0, "End game ends with status 0")
    with open(s.settings_path()) as f:
        text = f.read()
    check("overlays-hidden" in text, "the hidden overlays are kept: " + text)
    again = s.game()
    time.sleep(1.5)
    check(changed(again.shot(), shown, CAPTION_RECT) > 20, "the overlays stay hidden")
    again.key("F3")
    again.wait_still("the caption on the next start", CAPTION_RECT, shown, most=8)


def case_first_start_hint(s):
    os.remove(s.settings_path())
    g = s.game()
    g.move(320, 240)
    with_hint = g.steady("the first start's line", HINT_RECT)
    g.click(320, 240)  # the first click takes it away
    g.wait_picture("the line to go", HINT_RECT, with_hint, least=100)
    cleared = g.shot()
    run(["wmctrl", "-i", "-c", g.wid], s.env)
    check(g.wait_exit() == 0, "closing the window ends with status 0")
    check(os.path.exists(s.settings_path()), "the settings are written")
    again = s.game()
    again.move(320, 240)
    time.sleep(1.0)
    check(changed(again.shot(), cleared, HINT_RECT) <= 20, "no line on the second start")
    run(["wmctrl", "-i", "-c", again.wid], s.env)
    check(again.wait_exit() == 0, "closing the window ends with status 0")


def case_menu_by_keys(s):
    g = s.game()
    g.move(600, 300)  # away from the menu
    g.focus()
    pause(g, "escape")
    still = g.steady("the paused game", (0, 0, 640, 480))
    g.key("Down")  # Continue is hot; the camera keeps still
    g.key("Down")  # End game
    time.sleep(0.5)
    check(changed(g.shot(), still, (260, 130, 640, 440)) <= 2, "the camera keeps still")
    g.key("Return")
    check(g.wait_exit() == 0, "End game from the keys ends with status 0")
    again = s.game()
    again.move(600, 300)
    pause(again, "escape")
    for name in ("End", "Return", "Next", "Prior", "Home", "Escape", "Home", "space"):
        again.key(name)  # to "Display mode", open the list, scroll it, close it, to Continue
    again.wait_picture("the menu to close", MENU_RECT, still, least=5)


def case_full_screen_keys(s):
    g = s.game()
    start = settle(g)
    for key in ("F11", "alt+Return"):
        g.key(key)
        wait_for("full screen on " + key, lambda: g.geometry() == (0, 0, SCREEN_W, SCREEN_H))
        g.wait_drawn()
        g.key(key)
        wait_for("a window again on " + key, lambda: g.geometry()[2:] == (640, 480))
        check(settle(g) == start, "back at %s after %s, not %s" % (start, key, g.geometry()))


def case_focus_rule(s):
    """A second window takes the keyboard focus: the game's sounds fall silent (its debug line
    says so), and come back when the game has the focus again."""
    g = s.game(env={"KULO01_DEBUG": "1"})
    behind = "another window is in front, the sounds are silent"
    front = "the window is in front, the sounds are heard"
    g.focus()
    other = subprocess.Popen(["xlogo", "-name", "kulo01-other"], env=s.env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    s.procs.append(other)
    wid = wait_for("the other window", lambda: run(
        ["xdotool", "search", "--onlyvisible", "--classname", "kulo01-other"], s.env,
        check_status=False).split())[0]
    for _ in range(2):
        behinds = g.stderr().count(behind)
        g.xdo("windowfocus", "--sync", wid)
        wait_for("the sounds to fall silent", lambda: g.stderr().count(behind) > behinds)
        fronts = g.stderr().count(front)
        g.focus()
        wait_for("the sounds to come back", lambda: g.stderr().count(front) > fronts)
    end_game(g)


def case_display_named(s):
    number = 900
    while os.path.exists("/tmp/.X11-unix/X%d" % number):
        number += 1
    env = dict(s.env, DISPLAY=":%d" % number)
    result = subprocess.run([s.game_path], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, timeout=TIMEOUT)
    check(result.returncode == 1, "a display that cannot be opened ends with status 1")
    check("cannot open the display ':%d' named by DISPLAY" % number in result.stderr,
          "the display is named: " + result.stderr)


def lit(picture, rect, least=180):
    """Points (on a grid of 2 overlay pixels, in the picture's scale) inside the overlay rect
    with every channel at least least: the white text drawn there."""
    sx, sy = picture.width / 640.0, picture.height / 480.0
    left, top, right, bottom = rect
    return sum(1 for y in range(top, bottom) for x in range(left, right, 2)
               if min(picture.rgb(int(x * sx), int(y * sy))) >= least)


def case_full_screen_label(s):
    """The mode list's window entry stays written in every frame after a switch to full
    screen from a window of another size than the list's first mode."""
    g = s.game()
    g.xdo("windowsize", g.wid, "800", "600")
    wait_for("800x600", lambda: g.geometry()[2:] == (800, 600))
    g.wait_drawn()
    pause(g, "escape")
    open_mode_list(g)
    label = (WINDOW_ROW[0], WINDOW_ROW[1] - 8, WINDOW_ROW[0] + 160, WINDOW_ROW[1] + 4)
    written = lit(g.shot(), label)
    check(written >= 20, "the window entry is written in the window (%d points)" % written)
    g.click(*at(g, FIRST_MODE_ROW))
    wait_for("full screen", lambda: g.geometry() == (0, 0, SCREEN_W, SCREEN_H))
    g.wait_drawn()
    g.steady("the full-screen menu", MENU_RECT)
    blank = []
    for i in range(25):
        g.move(*at(g, (FIRST_MODE_ROW[0] + 8 * (i % 5), FIRST_MODE_ROW[1] + 40 * (i % 2))))
        n = lit(g.shot(), label)
        if n < written // 2:
            blank.append((i, n))
        time.sleep(0.04)
    check(not blank, "the window entry is blank in %d of 25 pictures: %s" % (len(blank), blank))
    # The player's screenshots (F12) of the same frames.
    pics = s.env["XDG_PICTURES_DIR"]
    for i in range(5):
        g.key("F12")
        wait_for("screenshot %d" % (i + 1), lambda: len(os.listdir(pics)) > i)
    for name in sorted(os.listdir(pics)):
        path = os.path.join(pics, name)
        wait_for("the line naming " + name, lambda: path in g.stderr())
        n = lit(PngPicture(path), label)
        check(n >= written // 2, "the window entry is blank in the screenshot %s (%d)" % (name, n))


CASES = {
    "window_appears": (case_window_appears, False),
    "fire_and_camera": (case_fire_and_camera, False),
    "pause_menu": (case_pause_menu, False),
    "resize": (case_resize_keeps_four_to_three, True),
    "screenshot": (case_screenshot, False),
    "close_request": (case_close_request, True),
    "no_sound_device": (case_no_sound_device, False),
    "full_screen_place": (case_full_screen_keeps_the_place, True),
    "full_screen_label": (case_full_screen_label, True),
    "settings": (case_settings_remembered, True),
    "display_named": (case_display_named, False),
    "full_screen_size": (case_full_screen_keeps_the_size, True),
    "maximised": (case_maximised_kept, True),
    "special_files": (case_special_files, False),
    "overlays_key": (case_overlays_key, False),
    "first_start_hint": (case_first_start_hint, True),
    "menu_by_keys": (case_menu_by_keys, False),
    "full_screen_keys": (case_full_screen_keys, True),
    "focus_rule": (case_focus_rule, False),
    "field_list": (case_field_list, False),
}


TOOLS = {"Xvfb": "xvfb", "xdotool": "xdotool", "openbox": "openbox", "wmctrl": "wmctrl",
         "xwd": "x11-apps", "xprop": "x11-utils", "xwininfo": "x11-utils",
         "xdpyinfo": "x11-utils"}


def main():
    missing = sorted({package for tool, package in TOOLS.items() if not shutil.which(tool)})
    if missing:
        print("FAIL: missing tools; install Debian's " + " ".join(missing) + " (scripts/deps.sh)")
        return 1
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--case", action="append", choices=sorted(CASES))
    args = parser.parse_args()
    failed = 0
    for name in args.case or sorted(CASES):
        fn, wm = CASES[name]
        start = time.monotonic()
        session = None
        try:
            session = Session(os.path.abspath(args.game), wm=wm)
            fn(session)
            print("ok   %s (%.1f s)" % (name, time.monotonic() - start))
        except Exception as e:
            failed += 1
            print("FAIL %s: %s" % (name, e))
            traceback.print_exc(limit=-2 if isinstance(e, Failure) else None)
        finally:
            if session:
                session.close()
        sys.stdout.flush()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
