"""The installed panel beside a real XMPP client (Gajim) logged in to a local server, with the
customer's chat open and a bot as the customer. The panel snaps to Gajim's window, each phrase
sent with its shortcut reaches the customer exactly, once and as a message of its own (a phrase of
text and a picture as its text alone: Gajim turns a pasted picture into a file transfer that waits
for the agent, so it gets none), and "读取并生成" reads the chat through Gajim's accessibility tree
for the AI tool: every customer line exactly, whatever its script, and the agent's own messages as
"我"."""

import json
import re
import unittest

from chat_desktop import panel_beside
from native_client_case import NativeClientCase, png
from panel_layout import TOAST_BG, TOAST_PIXELS
from panel_session import read_json_lines, wait_for
from xmpp_desktop import XmppDesktop, missing_programs

PHRASES = ["您好，请问有什么可以帮您？", "Your replacement ships within three days."]
# What recognition got wrong on Gajim's window: full-width punctuation, "#", "?" and emoji.
CUSTOMER_LINES = ["耳机还是没有声音？怎么办", "Order #4521 arrived broken? I need a refund", "😀👍🎧"]
MIXED_TEXT = "退货地址如下"


class NativeXmppTest(NativeClientCase):
    desktop_type = XmppDesktop
    missing = staticmethod(missing_programs)

    @staticmethod
    def prepare(session):
        picture = session.root / "label.png"
        picture.write_bytes(png(48, 32))
        mixed = [{"type": "text", "content": MIXED_TEXT}, {"type": "image", "path": str(picture)}]
        session.file("phrases.json").write_text(json.dumps({"售后": PHRASES + [mixed]}, ensure_ascii=False),
                                                "utf-8")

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
        wait_for("the send's notice gone", lambda: session.count_colour(panel, TOAST_BG) < TOAST_PIXELS)
        self.assertEqual(self.send(session, panel, desktop, "ctrl+3", 3), PHRASES + [MIXED_TEXT])

        for line in CUSTOMER_LINES:
            desktop.customer.say(line)
        desktop.customer.round_trip()
        self.assert_reads_the_customer(session, panel)
        prompt = read_json_lines(session.root / "tolk.jsonl")[0]["argv"][-1]
        transcript = prompt.split("\n")
        for line in CUSTOMER_LINES:
            self.assertTrue(any(re.fullmatch(r"customer \[\d{1,2}:\d{2}\]: " + re.escape(line), entry)
                                for entry in transcript), f"{line!r} exactly, from the customer, in {prompt!r}")
        for phrase in PHRASES:
            self.assertTrue(any(re.fullmatch(r"我 \[\d{1,2}:\d{2}\]: " + re.escape(phrase), entry)
                                for entry in transcript), f"{phrase!r} as the agent's own in {prompt!r}")


if __name__ == "__main__":
    unittest.main()
