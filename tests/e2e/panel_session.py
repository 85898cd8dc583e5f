"""A private desktop for driving the built quillet binary from outside, as a user would.

Each session has its own virtual X display, home, runtime folder, program folder and simulated
desktop journal, and puts the stand-in AI and knowledge tools on the search path. Keys and
clicks go through xdotool; the window's close request is sent the way a window manager does.
Everything is checked by polling the journal and the files with generous time limits, because
the tests share two busy cores with everything else.
"""

import json
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

from Xlib import X, display as xdisplay, protocol

# Long enough for a debug build to start on a loaded machine; only reached when a test fails.
PATIENCE = 90
SCREEN = "1920x1080x24"


def wait_for(what, probe, timeout=PATIENCE):
    """Polls `probe` until it returns something true and returns that; fails after `timeout`."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"gave up waiting for {what}")
        time.sleep(0.1)


def read_json_lines(path):
    """The complete JSON lines of a file that another process may be appending to."""
    try:
        text = Path(path).read_text(encoding="utf-8")
    except FileNotFoundError:
        return []
    return [json.loads(line) for line in text.splitlines(keepends=True) if line.endswith("\n")]


def read_json(path):
    """A JSON file's content, or None while it is missing or half written."""
    try:
        return json.loads(Path(path).read_text(encoding="utf-8"))
    except (FileNotFoundError, json.JSONDecodeError):
        return None


class VirtualDisplay:
    """An Xvfb server on a display number it picks itself, so parallel tests never collide."""

    def __init__(self, log_path):
        read_end, write_end = os.pipe()
        self._log = open(log_path, "wb")
        self._server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-dpi", "96",
             "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=self._log, stderr=subprocess.STDOUT)
        os.close(write_end)
        with os.fdopen(read_end) as reply:
            number = reply.readline().strip()
        if not number:
            self.stop()
            raise RuntimeError(f"Xvfb did not start; see {log_path}")
        self.name = f":{number}"
        self.x = xdisplay.Display(self.name)

    def stop(self):
        if getattr(self, "x", None):
            self.x.close()
            self.x = None
        self._server.terminate()
        self._server.wait(timeout=30)
        self._log.close()


class PanelSession:
    """One user's desktop. The panel's data lives in `data_dir`: a program folder of its own in
    development mode, or $XDG_DATA_HOME/Quilldesk for an installed (`packaged`) program."""

    def __init__(self, bin_dir, scene=None, extra_env=None, packaged=False):
        self.bin_dir = Path(bin_dir).resolve()
        self.root = Path(tempfile.mkdtemp(prefix="quillet-e2e-"))
        self.home = self.root / "home"
        xdg_data = self.home / ".local" / "share"
        self.data_dir = xdg_data / "Quilldesk" if packaged else self.root / "program"
        self.journal_path = self.root / "journal.jsonl"
        runtime = self.root / "runtime"
        tools = self.root / "tools"
        for folder in (self.home, self.data_dir, runtime, tools):
            folder.mkdir(mode=0o700, parents=True, exist_ok=True)
        # The stand-ins answer under the names the panel looks for.
        (tools / "tolk").symlink_to(self.bin_dir / "tolk-standin")
        (tools / "vell-kb").symlink_to(self.bin_dir / "vell-kb")
        self.display = VirtualDisplay(self.root / "xvfb.log")
        self.env = {
            "PATH": f"{tools}:/usr/local/bin:/usr/bin:/bin",
            "HOME": str(self.home),
            "LANG": "C.UTF-8",
            "DISPLAY": self.display.name,
            "QT_QPA_PLATFORM": "xcb",
            "XDG_RUNTIME_DIR": str(runtime),
            "XDG_DATA_HOME": str(xdg_data),
            "XDG_CACHE_HOME": str(self.home / ".cache"),
            "XDG_CONFIG_HOME": str(self.home / ".config"),
            "QUILLET_SIM_JOURNAL": str(self.journal_path),
        }
        if not packaged:
            self.env["QUILLET_PROGRAM_DIR"] = str(self.data_dir)
        if scene:
            self.env["QUILLET_SCENE"] = str(scene)
        self.env.update(extra_env or {})
        self._processes = []

    # --- the panel process

    def start(self, executable=None, env=None):
        """Starts a panel (or a second start of it) and returns its process."""
        index = len(self._processes)
        output = open(self.root / f"panel-{index}.out", "wb")
        process = subprocess.Popen([str(executable or self.bin_dir / "quillet")],
                                   env={**self.env, **(env or {})}, cwd=self.root,
                                   stdout=output, stderr=subprocess.STDOUT)
        output.close()
        self._processes.append(process)
        return process

    def output(self, process):
        return (self.root / f"panel-{self._processes.index(process)}.out").read_text(
            encoding="utf-8", errors="replace")

    def wait_exit(self, process, what):
        try:
            return process.wait(timeout=PATIENCE)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"{what}: the process did not end") from None

    def stop(self):
        """Ends the panels and the display; their output is printed for a failing test's log."""
        for process in self._processes:
            if process.poll() is None:
                process.send_signal(signal.SIGKILL)
                process.wait()
            print(f"--- output of {process.args[0]} (status {process.returncode}):")
            print(self.output(process))
        self.display.stop()
        shutil.rmtree(self.root, ignore_errors=True)

    # --- the panel's window

    def _panel_windows(self, visible_only):
        found = subprocess.run(
            ["xdotool", "search"] + (["--onlyvisible"] if visible_only else [])
            + ["--name", "^Quillet$"],
            env=self.env, capture_output=True, text=True)
        return [int(line) for line in found.stdout.split()]

    def window(self):
        """The panel's window once it is shown, focused so that it takes the keys."""
        wid = wait_for("the panel window", lambda: self._panel_windows(True))[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", str(wid)], env=self.env, check=True)
        return wid

    def shown_window(self):
        """The panel's window once it is shown, left as it is: whether it has the keyboard
        focus is up to the panel."""
        return wait_for("the panel window", lambda: self._panel_windows(True))[0]

    def has_focus(self, wid):
        """Whether the keyboard focus is in the window."""
        self.display.x.sync()
        return self.display.x.get_input_focus().focus.id == wid

    def focused_window_of_another_program(self):
        """Maps a window of the test's own and gives it the keyboard focus; returns its id."""
        x = self.display.x
        window = x.screen().root.create_window(0, 0, 200, 100, 0, x.screen().root_depth)
        window.map()
        x.sync()
        wait_for("the other window mapped",
                 lambda: window.get_attributes().map_state == X.IsViewable)
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        x.sync()
        return window.id

    def press_unfocused(self, *combos):
        """Presses key combinations into whatever window has the keyboard focus."""
        subprocess.run(["xdotool", "key", "--clearmodifiers", *combos], env=self.env, check=True)

    def window_shown(self):
        return bool(self._panel_windows(True))

    def window_hidden(self):
        return bool(self._panel_windows(False)) and not self._panel_windows(True)

    def geometry(self, wid):
        """x, y, width, height of the window on the screen."""
        window = self.display.x.create_resource_object("window", wid)
        size = window.get_geometry()
        origin = window.translate_coords(self.display.x.screen().root, 0, 0)
        return -origin.x, -origin.y, size.width, size.height

    def frame_height(self, wid):
        """The height of the window with the decorations its window manager drew around it."""
        window = self.display.x.create_resource_object("window", wid)
        extents = window.get_full_property(self.display.x.intern_atom("_NET_FRAME_EXTENTS"), 0)
        top, bottom = (extents.value[2], extents.value[3]) if extents else (0, 0)
        return window.get_geometry().height + top + bottom

    def keys(self, wid, *combos):
        """Presses key combinations (xdotool names, e.g. "ctrl+2") into the focused panel."""
        subprocess.run(["xdotool", "windowfocus", "--sync", str(wid)], env=self.env, check=True)
        subprocess.run(["xdotool", "key", "--clearmodifiers", *combos], env=self.env, check=True)

    def type_text(self, text):
        subprocess.run(["xdotool", "type", "--delay", "20", text], env=self.env, check=True)

    def _point(self, wid, x, y):
        """Window coordinates, with negative values counted from the far edge."""
        _, _, width, height = self.geometry(wid)
        return (x if x >= 0 else width + x), (y if y >= 0 else height + y)

    def click(self, wid, point, then_rest_at=None):
        """A left click at a point of the window; the pointer then moves on so that no hover
        colour stays behind on the clicked control."""
        x, y = self._point(wid, *point)
        command = ["xdotool", "mousemove", "--window", str(wid), str(x), str(y), "click", "1"]
        if then_rest_at:
            rest_x, rest_y = self._point(wid, *then_rest_at)
            command += ["mousemove", "--window", str(wid), str(rest_x), str(rest_y)]
        subprocess.run(command, env=self.env, check=True)

    def request_close(self, wid):
        """What a window manager sends for the title bar's close button: WM_DELETE_WINDOW."""
        x = self.display.x
        window = x.create_resource_object("window", wid)
        event = protocol.event.ClientMessage(
            window=window, client_type=x.intern_atom("WM_PROTOCOLS"),
            data=(32, [x.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        x.flush()

    def pixels(self, wid, rect):
        """The screen's pixels in a rectangle (x, y, width, height) of the window, as 32-bit
        little-endian values: blue, green, red, pad."""
        left, top, _, _ = self.geometry(wid)
        x, y = self._point(wid, rect[0], rect[1])
        root = self.display.x.screen().root
        return root.get_image(left + x, top + y, rect[2], rect[3], X.ZPixmap, 0xFFFFFFFF).data

    def colour_at(self, wid, point):
        """The colour (0xRRGGBB) at a point of the window."""
        blue, green, red = self.pixels(wid, (point[0], point[1], 1, 1))[:3]
        return red << 16 | green << 8 | blue

    def count_colour(self, wid, rgb):
        """How many pixels of the whole window have exactly the colour `rgb` (0xRRGGBB)."""
        _, _, width, height = self.geometry(wid)
        data = self.pixels(wid, (0, 0, width, height))
        wanted = bytes([rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF])
        return sum(1 for i in range(0, len(data), 4) if data[i:i + 3] == wanted)

    # --- what the desktop and the files show

    def journal(self):
        return read_json_lines(self.journal_path)

    def deliveries(self):
        """(application, text) of each message delivered into a chat so far, oldest first."""
        return [(entry["app"], entry.get("text")) for entry in self.journal()
                if entry["kind"] == "deliver"]

    def wait_deliveries(self, count, what):
        return wait_for(what, lambda: len(found := self.deliveries()) >= count and found)

    def file(self, name):
        """A file of the panel's data folder."""
        return self.data_dir / name


def install_programs(test_case):
    """Installs the built programs with `cmake --install` into a throw-away prefix, removed after
    the test, and returns the prefix."""
    prefix = Path(tempfile.mkdtemp(prefix="quillet-prefix-"))
    test_case.addCleanup(shutil.rmtree, prefix, True)
    subprocess.run([os.environ["CMAKE_COMMAND"], "--install", os.environ["QUILLET_BUILD_DIR"],
                    "--prefix", str(prefix)], check=True, stdout=subprocess.DEVNULL)
    return prefix


class PanelTestCase(unittest.TestCase):
    """Gives each test its own sessions, torn down afterwards with the panel's output shown."""

    def session(self, **options):
        session = PanelSession(os.environ["QUILLET_BIN_DIR"], **options)
        self.addCleanup(session.stop)
        return session
