"""The panel on a real X11 desktop beside HexChat (the end-to-end tests' IRC desktop): its idle CPU
over a minute against HexChat's own, and the time from Ctrl+1 to the phrase arriving at the
customer against the same clipboard paste and Return done straight into HexChat.

    QUILLET_BIN_DIR=build/release/bin /usr/bin/python3 bench/native_panel_bench.py [--idle 60]

The send's fixed waits are the panel's own pauses on the way (activation settle, the click that
focuses HexChat's input and its settle, the Ctrl+V key hold, paste to Return); what the panel adds beyond them and
beyond the anchor is its overhead.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))

from irc_desktop import AGENT, IrcDesktop, missing_programs  # noqa: E402
from panel_session import PanelSession, wait_for  # noqa: E402

PHRASE = "您好，请问有什么可以帮您？"
# src/accessibility/ax_helpers.h, src/im_clients/focus_click.h and src/input/input_primitives.h:
# activation settle 0.1 s, click hold 0.05 s, focus settle 0.2 s, the Ctrl+V key held 0.05 s and
# 0.05 s after its release, paste to Return 0.1 s.
FIXED_WAITS = 0.55
ROUNDS = 7
# The IRC server delays a client that talks fast; sends this far apart all go straight through.
PAUSE_BETWEEN_SENDS = 2.0


def cpu_seconds(pid):
    """User and system time a process has used so far."""
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def idle_cpu(panel_pid, client_pid, seconds):
    before = cpu_seconds(panel_pid), cpu_seconds(client_pid)
    time.sleep(seconds)
    after = cpu_seconds(panel_pid), cpu_seconds(client_pid)
    return [100 * (a - b) / seconds for a, b in zip(after, before)]


def until_heard(desktop, count):
    wait_for("the phrase at the customer", lambda: len(desktop.customer.heard_from(AGENT)) >= count,
             timeout=30)
    return time.monotonic()


def panel_send(session, desktop, panel, count):
    session.keys(panel, "ctrl+1")  # xdotool returns once the keys are sent
    start = time.monotonic()
    return until_heard(desktop, count) - start


def direct_send(session, desktop, count):
    """The anchor: the phrase put on the clipboard, pasted and sent into HexChat by hand."""
    subprocess.run(["xclip", "-selection", "clipboard"], input=PHRASE.encode(), env=session.env,
                   check=True)
    subprocess.run(["xdotool", "windowactivate", "--sync", str(desktop.client_window())],
                   env=session.env, check=True)
    start = time.monotonic()
    subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+v", "Return"], env=session.env,
                   check=True)
    return until_heard(desktop, count) - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--idle", type=float, default=60, help="seconds of idle CPU measurement")
    args = parser.parse_args()
    missing = missing_programs()
    if missing:
        sys.exit("not installed (scripts/setup installs them): " + ", ".join(missing))

    session = PanelSession(os.environ["QUILLET_BIN_DIR"], extra_env={"QUILLET_PLATFORM": "native"})
    desktop = IrcDesktop(session)
    try:
        session.file("phrases.json").write_text(json.dumps({"售后": [PHRASE]}, ensure_ascii=False),
                                                "utf-8")
        desktop.start()
        process = session.start()
        panel = session.window()
        px = lambda: session.geometry(panel)[0]  # noqa: E731
        client = desktop.client_window()
        wait_for("the panel beside HexChat",
                 lambda: abs(px() - sum(session.geometry(client)[0:3:2])) <= 16)
        time.sleep(3)  # the start's one-off work

        panel_cpu, client_cpu = idle_cpu(process.pid, desktop.client_pid, args.idle)
        print(f"idle CPU over {args.idle:.0f} s: panel {panel_cpu:.2f} % of one core "
              f"(budget 1 %); anchor: HexChat {client_cpu:.2f} %")

        sent = 0
        panel_times, direct_times = [], []
        for _ in range(ROUNDS):  # interleaved, so that both meet the same machine
            sent += 1
            panel_times.append(panel_send(session, desktop, panel, sent))
            time.sleep(PAUSE_BETWEEN_SENDS)
            sent += 1
            direct_times.append(direct_send(session, desktop, sent))
            time.sleep(PAUSE_BETWEEN_SENDS)
        panel_ms = 1000 * statistics.median(panel_times)
        direct_ms = 1000 * statistics.median(direct_times)
        overhead = panel_ms - direct_ms - 1000 * FIXED_WAITS
        print(f"send Ctrl+1 → customer, median of {ROUNDS}: {panel_ms:.0f} ms; anchor: paste and "
              f"Return straight into HexChat {direct_ms:.0f} ms; fixed waits {1000 * FIXED_WAITS:.0f} ms; "
              f"the panel's own time {overhead:.0f} ms (budget 50 ms)")
    finally:
        desktop.stop()
        session.stop()


if __name__ == "__main__":
    main()
