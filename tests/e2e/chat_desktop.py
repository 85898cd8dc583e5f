"""What every real desktop around the panel shares: a window manager, a D-Bus session with the
accessibility bus, the processes started on them (ended with the desktop, children and all) and
the chat program's windows as the window manager lists them."""

import os
import shutil
import signal
import socket
import subprocess

from panel_session import wait_for

NEEDED = ("openbox", "wmctrl", "dbus-daemon", "xclip")
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# Window managers put a border of a few pixels around the client's frame.
EDGE_SLACK = 16


def missing_programs(*programs):
    """Of the desktop's programs and `programs`, those not installed (scripts/setup installs
    them)."""
    missing = [name for name in NEEDED + programs if shutil.which(name) is None]
    if not os.path.exists(BUS_LAUNCHER):
        missing.append(BUS_LAUNCHER)
    return missing


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def listens(port):
    try:
        socket.create_connection(("127.0.0.1", port), timeout=1).close()
        return True
    except OSError:
        return False


def panel_beside(session, panel, client):
    """Whether the panel stands against the client window's right edge, level with its top."""
    px, py, _, _ = session.geometry(panel)
    cx, cy, cw, _ = session.geometry(client)
    return abs(px - (cx + cw)) <= EDGE_SLACK and abs(py - cy) <= EDGE_SLACK * 3


class ChatDesktop:
    """`start_desktop` starts the window manager and the buses on the session's display; `stop`
    ends every process started, in reverse order, also after a failed start. Each process leads a
    process group of its own, so what it started itself (a bus daemon, an activated service)
    ends with it."""

    def __init__(self, session):
        self.session = session
        self._processes = []
        self.client_pid = None

    def start_desktop(self, bus_config=None, **as_user):
        """Starts openbox and the buses; `as_user` (user, group, env) runs the buses as another
        user, whose session bus then needs `bus_config` to let the panel (root) in."""
        self._start(["openbox", "--sm-disable"], "openbox")
        wait_for("the window manager", lambda: self._succeeds(["wmctrl", "-m"]))
        command = ["dbus-daemon", "--nofork", "--print-address=1"]
        command.append(f"--config-file={bus_config}" if bus_config else "--session")
        bus = self._spawn(command, stdout=subprocess.PIPE, text=True, **as_user)
        address = bus.stdout.readline().strip()
        if not address:
            raise AssertionError("the session bus did not start")
        self.session.env["DBUS_SESSION_BUS_ADDRESS"] = address
        if "env" in as_user:
            as_user["env"]["DBUS_SESSION_BUS_ADDRESS"] = address
        self._start([BUS_LAUNCHER, "--launch-immediately"], "at-spi", **as_user)

    def _spawn(self, argv, env=None, user=None, group=None, **options):
        process = subprocess.Popen(argv, env=env if env is not None else self.session.env,
                                   cwd=self.session.root if user is None else "/",
                                   user=user, group=group, extra_groups=[] if user else None,
                                   start_new_session=True, **options)
        self._processes.append(process)
        return process

    def _start(self, argv, name, env=None, **as_user):
        """Starts a program with its output in <name>.log of the session; `env` replaces the
        session's environment."""
        log = open(self.session.root / f"{name}.log", "wb")
        try:
            return self._spawn(argv, env=env, stdout=log, stderr=subprocess.STDOUT, **as_user)
        finally:
            log.close()

    def _succeeds(self, argv):
        return subprocess.run(argv, env=self.session.env, capture_output=True).returncode == 0

    def _window_of(self, pid, title_part):
        """The id of a window of the process whose title holds `title_part`, or None."""
        listed = subprocess.run(["wmctrl", "-l", "-p"], env=self.session.env,
                                capture_output=True, text=True).stdout
        for line in listed.splitlines():
            fields = line.split(None, 4)
            title = fields[4] if len(fields) > 4 else ""
            if len(fields) >= 3 and fields[2] == str(pid) and title_part in title:
                return int(fields[0], 16)
        return None

    def move_client(self, x, y):
        subprocess.run(["wmctrl", "-i", "-r", hex(self.client_window()), "-e", f"0,{x},{y},-1,-1"],
                       env=self.session.env, check=True)

    def stop(self):
        for process in reversed(self._processes):
            self._end_group(process)
        self._processes = []

    @staticmethod
    def _end_group(process):
        def signal_group(number):
            try:
                os.killpg(process.pid, number)
            except ProcessLookupError:
                pass
        signal_group(signal.SIGTERM)
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass
        # Whatever of the group is still there, the leader included, goes now.
        signal_group(signal.SIGKILL)
        process.wait()
        if process.stdout:
            process.stdout.close()
