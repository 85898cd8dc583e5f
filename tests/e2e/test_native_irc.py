"""The panel on a real desktop: the native platform beside a real IRC client (HexChat) joined to
a channel of a local IRC server, with a bot as the customer. The panel snaps to the client's
window and follows it, Ctrl+1 puts the first phrase into the channel, and "读取并生成" reads the
customer's words from the client's window for the AI tool. A profile file of the agent's that
cannot be used is named in a notice, and the shipped profiles serve meanwhile."""

import json
import unittest

from irc_desktop import AGENT, IrcDesktop, missing_programs
from panel_layout import BAR_PIXELS, INLINE_ERROR_BG, MAIN_BUTTON, QUIET_SPOT, wait_first_paint
from panel_session import PanelTestCase, read_json_lines, wait_for

PHRASES = {"售后": ["您好，请问有什么可以帮您？", "Your replacement ships within three days."]}
CUSTOMER_LINE = "Hello, my headphones have no sound"
# Window managers put a border of a few pixels around the client's frame.
EDGE_SLACK = 16


class NativeIrcTest(PanelTestCase):
    def setUp(self):
        missing = missing_programs()
        if missing:
            self.skipTest("not installed (scripts/setup installs them): " + ", ".join(missing))

    def desktop(self, **options):
        session = self.session(extra_env={"QUILLET_PLATFORM": "native", "TOLK_PAUSE_MS": "0"},
                               **options)
        session.file("phrases.json").write_text(json.dumps(PHRASES, ensure_ascii=False), "utf-8")
        session.file("client_profiles.json").write_text('{"programs": [{"id": "hexchat"}]}', "utf-8")
        desktop = IrcDesktop(session)
        self.addCleanup(desktop.stop)
        desktop.start()
        return session, desktop

    def beside(self, session, panel, client):
        """The panel stands against the client window's right edge, level with its top."""
        px, py, _, _ = session.geometry(panel)
        cx, cy, cw, _ = session.geometry(client)
        return abs(px - (cx + cw)) <= EDGE_SLACK and abs(py - cy) <= EDGE_SLACK * 3

    def test_the_panel_snaps_sends_and_reads_on_a_real_client(self):
        session, desktop = self.desktop()
        tolk_log = session.root / "tolk.jsonl"
        session.env["TOLK_ARGV_LOG"] = str(tolk_log)
        desktop.customer.say(CUSTOMER_LINE)
        session.start()
        panel = session.window()
        client = desktop.client_window()
        wait_for("the profile notice", lambda: session.count_colour(panel, INLINE_ERROR_BG) > BAR_PIXELS)

        wait_for("the panel beside HexChat", lambda: self.beside(session, panel, client))
        desktop.move_client(200, 150)
        wait_for("the panel following HexChat", lambda: self.beside(session, panel, client))

        session.keys(panel, "ctrl+1")
        heard = wait_for("the phrase in the channel", lambda: desktop.customer.heard_from(AGENT))
        self.assertEqual(heard, [PHRASES["售后"][0]])

        wait_first_paint(session, panel)
        session.click(panel, MAIN_BUTTON, then_rest_at=QUIET_SPOT)
        run = wait_for("the AI tool to start", lambda: read_json_lines(tolk_log))[0]
        self.assertIn("headphones", run["argv"][-1], "the prompt holds the customer's words")


if __name__ == "__main__":
    unittest.main()
