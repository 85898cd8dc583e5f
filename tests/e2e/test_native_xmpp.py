"""The installed panel beside a real XMPP client (Gajim) logged in to a local server, with the
customer's chat open and a bot as the customer. The panel snaps to Gajim's window, each phrase
sent with its shortcut reaches the customer exactly, once and as a message of its own, and
"读取并生成" reads the customer's words from Gajim's window for the AI tool."""

import json
import unittest

from chat_desktop import panel_beside
from native_client_case import NativeClientCase
from panel_layout import TOAST_BG, TOAST_PIXELS
from panel_session import wait_for
from xmpp_desktop import XmppDesktop, missing_programs

PHRASES = ["您好，请问有什么可以帮您？", "Your replacement ships within three days."]


class NativeXmppTest(NativeClientCase):
    desktop_type = XmppDesktop
    missing = staticmethod(missing_programs)

    @staticmethod
    def prepare(session):
        session.file("phrases.json").write_text(json.dumps({"售后": PHRASES}, ensure_ascii=False), "utf-8")

    def send(self, session, panel, desktop, combo, count):
        """Presses a phrase's shortcut in the panel; returns what the customer has heard once the
        send ended, `count` messages arrived and Gajim answered a ping sent after them."""
        session.keys(panel, combo)
        wait_for("the end of the send", lambda: session.count_colour(panel, TOAST_BG) > TOAST_PIXELS)
        wait_for(f"message {count} at the customer", lambda: len(desktop.customer.heard()) >= count)
        desktop.customer.round_trip()
        return desktop.customer.heard()

    def test_the_installed_panel_snaps_to_gajim_sends_each_phrase_once_and_reads_the_chat(self):
        session, desktop, panel, client = self.start_beside_client()
        wait_for("the panel beside Gajim", lambda: panel_beside(session, panel, client))

        self.assertEqual(self.send(session, panel, desktop, "ctrl+1", 1), PHRASES[:1])
        wait_for("the send's notice gone", lambda: session.count_colour(panel, TOAST_BG) < TOAST_PIXELS)
        # Its own message: never appended to the first one, which Gajim's input no longer holds.
        self.assertEqual(self.send(session, panel, desktop, "ctrl+2", 2), PHRASES)

        self.assert_reads_the_customer(session, panel)


if __name__ == "__main__":
    unittest.main()
