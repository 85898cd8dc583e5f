"""A real desktop around the panel for the native platform: a window manager, a D-Bus session
with the accessibility bus, a local IRC server, a real IRC client (HexChat) joined to a channel,
and a bot in that channel acting as the customer. Everything listens on 127.0.0.1 only and ends
with the session."""

import os
import shutil
import socket
import subprocess
import threading

from chat_desktop import ChatDesktop, free_port, listens, missing_programs as desktop_missing
from panel_session import wait_for

CHANNEL = "#support"
AGENT = "agent"
CUSTOMER = "customer"


def missing_programs():
    """The programs this desktop needs that are not installed (scripts/setup installs them)."""
    return desktop_missing("ngircd", "hexchat")


class Customer:
    """An IRC connection in the channel: says lines as the customer and keeps what others say."""

    def __init__(self, port):
        self._socket = socket.create_connection(("127.0.0.1", port), timeout=30)
        # The time-out was for connecting: a quiet channel must not end the reader.
        self._socket.settimeout(None)
        self._lock = threading.Lock()
        self.heard = []  # (nick, text) of every channel message, oldest first
        self.joined = set()  # nicks seen joining the channel
        self._joined = threading.Event()
        self._send(f"NICK {CUSTOMER}")
        self._send(f"USER {CUSTOMER} 0 * :Customer")
        self._send(f"JOIN {CHANNEL}")
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        if not self._joined.wait(30):
            raise AssertionError("the customer could not join the channel")

    def _send(self, line):
        self._socket.sendall((line + "\r\n").encode("utf-8"))

    def _read(self):
        buffer = b""
        while True:
            try:
                chunk = self._socket.recv(4096)
            except OSError:
                return
            if not chunk:
                return
            buffer += chunk
            while b"\r\n" in buffer:
                raw, buffer = buffer.split(b"\r\n", 1)
                self._handle(raw.decode("utf-8", errors="replace"))

    def _handle(self, line):
        if line.startswith("PING"):
            self._send("PONG" + line[4:])
            return
        parts = line.split(" ", 3)
        if len(parts) >= 3 and parts[1] == "JOIN":
            nick = parts[0][1:].split("!", 1)[0]
            with self._lock:
                self.joined.add(nick)
            if nick == CUSTOMER:
                self._joined.set()
        if len(parts) == 4 and parts[1] == "PRIVMSG" and parts[2] == CHANNEL:
            nick = parts[0][1:].split("!", 1)[0]
            with self._lock:
                self.heard.append((nick, parts[3][1:]))

    def say(self, text):
        self._send(f"PRIVMSG {CHANNEL} :{text}")

    def has_joined(self, nick):
        with self._lock:
            return nick in self.joined

    def heard_from(self, nick):
        with self._lock:
            return [text for who, text in self.heard if who == nick]

    def close(self):
        try:
            self._send("QUIT :bye")
        except OSError:
            pass
        self._socket.close()


class IrcDesktop(ChatDesktop):
    """`start` starts everything on the session's display; `stop` ends what started, in reverse
    order, also after a failed start."""

    def __init__(self, session):
        super().__init__(session)
        self.customer = None

    def start(self):
        root = self.session.root
        self.start_desktop()
        self.port = free_port()
        (root / "ngircd.conf").write_text(
            "[Global]\nName = irc.quillet.test\nInfo = test\nListen = 127.0.0.1\n"
            f"Ports = {self.port}\nPidFile = {root / 'ngircd.pid'}\nMotdPhrase = \"test\"\n"
            "[Options]\nPAM = no\nDNS = no\nIdent = no\n", encoding="utf-8")
        self._start([shutil.which("ngircd"), "--nodaemon", "--config", str(root / "ngircd.conf")], "ngircd")
        wait_for("the IRC server", lambda: listens(self.port))
        self.customer = Customer(self.port)
        self.client_pid = self._start_hexchat()

    def _start_hexchat(self):
        config = self.session.root / "hexchat"
        config.mkdir()
        (config / "hexchat.conf").write_text(
            "version = 2.16.1\n"
            f"irc_nick1 = {AGENT}\nirc_nick2 = {AGENT}_\nirc_nick3 = {AGENT}__\n"
            f"irc_user_name = {AGENT}\nirc_real_name = Agent\n"
            "gui_join_dialog = 0\ngui_quit_dialog = 0\ngui_tray = 0\ngui_slist_skip = 1\n"
            "stamp_text = 0\ntext_font = Noto Sans CJK SC 14\nnet_throttle = 0\n"
            "gui_win_width = 900\ngui_win_height = 700\n", encoding="utf-8")
        # GTK 2 programs speak to the accessibility bus through these modules.
        hexchat = self._start(
            ["hexchat", "--cfgdir", str(config), f"irc://127.0.0.1:{self.port}/{CHANNEL}"],
            "hexchat", env={**self.session.env, "GTK_MODULES": "gail:atk-bridge", "NO_AT_BRIDGE": "0"})
        # As root, HexChat first warns in a small dialog; the agent would press its OK.
        if os.geteuid() == 0:
            wait_for("HexChat's warning", lambda: self._window_of(hexchat.pid, "") is not None)
            subprocess.run(["xdotool", "key", "Return"], env=self.session.env, check=True)
        wait_for("HexChat in the channel", lambda: self._window_of(hexchat.pid, CHANNEL))
        wait_for("the agent in the channel", lambda: self.customer.has_joined(AGENT))
        return hexchat.pid

    def client_window(self):
        return self._window_of(self.client_pid, CHANNEL)

    def stop(self):
        if self.customer:
            self.customer.close()
        super().stop()
