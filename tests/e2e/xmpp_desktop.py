"""A real desktop around the panel with an XMPP chat: a local Prosody server on 127.0.0.1, a real
XMPP client (Gajim) logged in as the agent with the customer's chat open, and a bot logged in as
the customer that records every message body it receives. Gajim will not run as root, so as root
the client, the server and the buses run as an unprivileged user of their own, with a folder of
their own that ends with the desktop."""

import asyncio
import importlib.util
import json
import os
import pwd
import shutil
import sqlite3
import subprocess
import tempfile
import threading
from pathlib import Path

from chat_desktop import ChatDesktop, free_port, listens, missing_programs as desktop_missing
from panel_session import wait_for

DOMAIN = "localhost"
AGENT = "agent"
CUSTOMER = "customer"
PASSWORD = "quillet-e2e-secret"
AGENT_RESOURCE = "gajim"
USER = "quillet-e2e"


def missing_programs():
    """The programs this desktop needs that are not installed (scripts/setup installs them)."""
    missing = desktop_missing("prosody", "prosodyctl", "gajim")
    if importlib.util.find_spec("slixmpp") is None:
        missing.append("python3-slixmpp")
    return missing


def jid(name):
    return f"{name}@{DOMAIN}"


class Customer:
    """The customer's XMPP connection, on an event loop of its own thread: says messages to the
    agent and keeps the exact body of every message it receives from the agent."""

    def __init__(self, port):
        import slixmpp

        self._lock = threading.Lock()
        self._heard = []
        self._online = threading.Event()
        self._agent_online = threading.Event()
        self._loop = asyncio.new_event_loop()
        self._client = slixmpp.ClientXMPP(jid(CUSTOMER), PASSWORD)
        self._client.loop = self._loop
        self._client.register_plugin("xep_0199")
        self._client.add_event_handler("session_start", self._session_start)
        self._client.add_event_handler("message", self._message)
        self._client.add_event_handler("presence_available", self._presence)
        self._thread = threading.Thread(target=self._loop.run_forever, daemon=True)
        self._thread.start()
        # Loopback only and no certificate: the server offers no TLS and takes SCRAM in the clear.
        self._loop.call_soon_threadsafe(
            lambda: self._client.connect(("127.0.0.1", port), force_starttls=False, disable_starttls=True))
        if not self._online.wait(30):
            self.close()
            raise AssertionError("the customer could not log in to the XMPP server")

    async def _session_start(self, _event):
        self._client.send_presence()
        await self._client.get_roster()
        self._online.set()

    def _message(self, message):
        if message["type"] in ("chat", "normal") and message["from"].bare == jid(AGENT) and message["body"]:
            with self._lock:
                self._heard.append(message["body"])

    def _presence(self, presence):
        if presence["from"].bare == jid(AGENT):
            self._agent_online.set()

    def wait_agent_online(self):
        if not self._agent_online.wait(60):
            raise AssertionError("the agent never came online")

    def say(self, text):
        self._loop.call_soon_threadsafe(
            lambda: self._client.send_message(mto=jid(AGENT), mbody=text, mtype="chat"))

    def round_trip(self):
        """Pings the agent's Gajim and returns once it answered: whatever Gajim sent before the
        ping came has arrived by then, as its stream keeps the order."""
        ping = self._client["xep_0199"].ping(f"{jid(AGENT)}/{AGENT_RESOURCE}", timeout=30)
        try:
            asyncio.run_coroutine_threadsafe(ping, self._loop).result(40)
        except Exception as error:
            raise AssertionError(f"Gajim did not answer the customer's ping: {error!r}") from None

    def heard(self):
        """The bodies of the agent's messages so far, exactly as received, oldest first."""
        with self._lock:
            return list(self._heard)

    def close(self):
        future = asyncio.run_coroutine_threadsafe(self._finish(), self._loop)
        try:
            future.result(15)
        finally:
            self._loop.call_soon_threadsafe(self._loop.stop)
            self._thread.join(10)
            self._loop.close()

    async def _finish(self):
        await self._client.disconnect(wait=1)
        # The stream's own tasks end here, not half-run when the loop goes.
        tasks = [task for task in asyncio.all_tasks() if task is not asyncio.current_task()]
        for task in tasks:
            task.cancel()
        await asyncio.gather(*tasks, return_exceptions=True)


def ensure_user():
    """The unprivileged user the client runs as, created once on this machine."""
    try:
        return pwd.getpwnam(USER)
    except KeyError:
        # Another test may create it at the same moment: exit status 9 says it exists now.
        created = subprocess.run(["useradd", "--system", "--create-home", USER], capture_output=True, text=True)
        if created.returncode not in (0, 9):
            raise AssertionError(f"could not create the user {USER}: {created.stderr}")
        return pwd.getpwnam(USER)


class XmppDesktop(ChatDesktop):
    """`start` starts everything on the session's display; `stop` ends what started and removes
    the client user's folder."""

    def __init__(self, session):
        super().__init__(session)
        self.customer = None
        self.home = None

    def start(self):
        self._make_home()
        config = self.home / "bus.conf"
        # The panel runs as root: the session bus of another user lets it in only when told to.
        config.write_text(
            "<busconfig><include>/usr/share/dbus-1/session.conf</include>"
            '<policy context="default"><allow user="root"/></policy></busconfig>', encoding="utf-8")
        self.start_desktop(bus_config=config, **self._as_user())
        self.port = free_port()
        self._start_prosody()
        self.customer = Customer(self.port)
        self._start_gajim()

    def _make_home(self):
        self.home = Path(tempfile.mkdtemp(prefix="quillet-xmpp-"))
        self._user = ensure_user() if os.geteuid() == 0 else pwd.getpwuid(os.geteuid())
        for folder in ("home", "runtime", "config", "data", "cache", "prosody"):
            (self.home / folder).mkdir(mode=0o700)
        for path in [self.home, *self.home.iterdir()]:
            os.chown(path, self._user.pw_uid, self._user.pw_gid)
        # GTK's accessibility bridge also serves each reader on a socket of its own in the runtime
        # folder, but only readers of its own user; the panel runs as root. Without a folder to
        # make that socket in, Gajim answers every reader on the accessibility bus.
        (self.home / "client-runtime").mkdir(mode=0o755)
        env = self.session.env
        self._env = {
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "HOME": str(self.home / "home"),
            "USER": self._user.pw_name,
            "LOGNAME": self._user.pw_name,
            "LANG": "C.UTF-8",
            "DISPLAY": env["DISPLAY"],
            "XDG_RUNTIME_DIR": str(self.home / "runtime"),
            "XDG_CONFIG_HOME": str(self.home / "config"),
            "XDG_DATA_HOME": str(self.home / "data"),
            "XDG_CACHE_HOME": str(self.home / "cache"),
            # Settings stay in the process: no dconf service to start or to write.
            "GSETTINGS_BACKEND": "memory",
        }

    def _as_user(self):
        if self._user.pw_uid == os.geteuid():
            return {"env": self._env}
        return {"env": self._env, "user": self._user.pw_uid, "group": self._user.pw_gid}

    def _run_as_user(self, argv, what):
        done = subprocess.run(argv, capture_output=True, text=True, timeout=60, cwd="/",
                              **self._as_user())
        if done.returncode != 0:
            raise AssertionError(f"{what} failed: {done.stdout}{done.stderr}")

    def _hand_over(self, path):
        """Gives a file of the user's folder, and the folders above it, to the user."""
        for part in [path, *path.parents]:
            if part == self.home:
                return
            os.chown(part, self._user.pw_uid, self._user.pw_gid)

    def _write_as_user(self, path, text):
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
        self._hand_over(path)

    def _start_prosody(self):
        folder = self.home / "prosody"
        config = folder / "prosody.cfg.lua"
        # Loopback only: no server-to-server links, no HTTP, no TLS; SCRAM works in the clear.
        self._write_as_user(config, f"""
pidfile = "{folder}/prosody.pid"
data_path = "{folder}/data"
log = {{ {{ levels = {{ min = "info" }}, to = "console" }} }}
interfaces = {{ "127.0.0.1" }}
c2s_ports = {{ {self.port} }}
c2s_require_encryption = false
allow_unencrypted_plain_auth = true
authentication = "internal_hashed"
modules_enabled = {{ "roster", "saslauth", "disco", "ping", "carbons", "private", "blocklist" }}
modules_disabled = {{ "s2s" }}
VirtualHost "{DOMAIN}"
""")
        (folder / "data").mkdir(mode=0o700)
        self._hand_over(folder / "data")
        for name in (AGENT, CUSTOMER):
            self._run_as_user(["prosodyctl", "--config", str(config), "register", name, DOMAIN, PASSWORD],
                              f"registering {name}")
            other = CUSTOMER if name == AGENT else AGENT
            # Each has the other in the roster, both ways subscribed: presence and receipts flow.
            self._write_as_user(
                folder / "data" / DOMAIN / "roster" / f"{name}.dat",
                f'return {{ [false] = {{ version = 1; pending = {{}} }};'
                f' ["{jid(other)}"] = {{ subscription = "both"; groups = {{}}; name = "{other}" }} }};\n')
        self._start(["prosody", "--config", str(config)], "prosody", **self._as_user())
        wait_for("the XMPP server", lambda: listens(self.port))

    def _seed_gajim(self):
        """Gajim's settings database as Gajim would have it after the agent set up the account:
        the local server, no TLS, the password stored in the settings, the customer's chat open."""
        path = self.home / "config" / "gajim" / "settings.sqlite"
        path.parent.mkdir(mode=0o700)
        app = {
            "use_keyring": False, "check_for_update": False, "plugins_update_check": False,
            "plugins_repository_enabled": False, "sounds_on": False, "show_trayicon": False,
            "autoaway": False, "autoxa": False, "show_main_window_on_startup": "always",
            "mainwin_width": 900, "mainwin_height": 700,
        }
        account = {
            "account": {
                "active": True, "name": AGENT, "hostname": DOMAIN, "password": PASSWORD, "savepass": True,
                "resource": AGENT_RESOURCE, "use_custom_host": True, "custom_host": "127.0.0.1",
                "custom_port": self.port, "custom_type": "PLAIN", "confirm_unencrypted_connection": False,
                "autoconnect": True, "restore_last_status": False,
            },
            "contact": {}, "group_chat": {},
        }
        chat = {"account": AGENT, "jid": {"__type": "JID", "value": jid(CUSTOMER)}, "type": "contact",
                "pinned": False, "position": -1}
        workspaces = {"quillet-support": {"name": "Support", "color": "", "avatar_sha": "", "chats": [chat]}}
        database = sqlite3.connect(path)
        database.executescript("""
            CREATE TABLE settings (name TEXT UNIQUE, settings TEXT);
            CREATE TABLE account_settings (account TEXT UNIQUE, settings TEXT);
            PRAGMA user_version = 5;
        """)
        rows = {"app": app, "soundevents": {}, "status_presets": {}, "proxies": {}, "plugins": {},
                "workspaces": workspaces}
        database.executemany("INSERT INTO settings VALUES (?, ?)",
                             [(name, json.dumps(value)) for name, value in rows.items()])
        database.execute("INSERT INTO account_settings VALUES (?, ?)", (AGENT, json.dumps(account)))
        database.commit()
        database.close()
        self._hand_over(path)

    def _start_gajim(self):
        self._seed_gajim()
        as_user = self._as_user()
        as_user["env"] = {**self._env, "XDG_RUNTIME_DIR": str(self.home / "client-runtime")}
        gajim = self._start(["gajim"], "gajim", **as_user)
        self.client_pid = gajim.pid
        wait_for("Gajim's window", self.client_window)
        self.customer.wait_agent_online()
        # A second start hands the address to the running Gajim, which shows that chat; it returns
        # once the chat is selected.
        self._run_as_user(["gajim", f"xmpp:{jid(CUSTOMER)}?message"], "opening the customer's chat")

    def client_window(self):
        return self._window_of(self.client_pid, "")

    def stop(self):
        if self.customer:
            self.customer.close()
        super().stop()
        if self.home:
            shutil.rmtree(self.home, ignore_errors=True)
