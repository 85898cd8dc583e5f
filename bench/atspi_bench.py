"""The accessibility lookups on a real GTK program: Gajim on the end-to-end tests' XMPP desktop
(Xvfb, a session bus, the accessibility bus, a local server), the customer's bot having sent 100
messages first. atspi_lookup_bench then times finding Gajim's input and reading the chat, each
against a bare AT-SPI breadth-first walk doing the same in the same run.

    QUILLET_BIN_DIR=build/release/bin /usr/bin/python3 bench/atspi_bench.py
"""

import os
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))

from panel_session import PanelSession  # noqa: E402
from xmpp_desktop import XmppDesktop, missing_programs  # noqa: E402

MESSAGES = 100


def main():
    missing = missing_programs()
    if missing:
        sys.exit("not installed (scripts/setup installs them): " + ", ".join(missing))
    bin_dir = Path(os.environ["QUILLET_BIN_DIR"])
    session = PanelSession(bin_dir)
    desktop = XmppDesktop(session)
    try:
        desktop.start()
        for number in range(1, MESSAGES + 1):
            desktop.customer.say(f"第 {number} 条消息：订单 #{4500 + number} 什么时候发货？")
        desktop.customer.round_trip()
        done = subprocess.run([str(bin_dir / "atspi_lookup_bench"), str(desktop.client_pid), str(MESSAGES)],
                              env=session.env, timeout=600)
        sys.exit(done.returncode)
    finally:
        desktop.stop()
        session.stop()


if __name__ == "__main__":
    main()
