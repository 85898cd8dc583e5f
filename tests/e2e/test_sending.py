"""Sending from the keyboard: Ctrl+2 sends the second visible phrase and Ctrl+Return the custom
message into WeChat Work's open chat of the demo desktop."""

import json
import unittest

from panel_layout import CUSTOM_INPUT, QUIET_SPOT, show_phrase_view
from panel_session import PanelTestCase

CLIENT = "企业微信"
PHRASES = {
    "售后": ["您好，请问有什么可以帮您？", "耳机已为您登记换新，新耳机三天内寄出。"],
    "结束语": ["感谢咨询，再见！"],
}


class SendingTest(PanelTestCase):
    def test_ctrl_2_sends_the_second_phrase(self):
        session = self.session()
        session.file("phrases.json").write_text(json.dumps(PHRASES, ensure_ascii=False), "utf-8")
        session.start()
        wid = session.window()
        session.keys(wid, "ctrl+2")
        delivered = session.wait_deliveries(1, "the phrase in the chat")
        self.assertEqual(delivered, [(CLIENT, PHRASES["售后"][1])])
        # It was pasted into the client's input, as the agent's own paste would be.
        pastes = [e for e in session.journal() if e["kind"] == "paste"]
        self.assertEqual(pastes[-1]["app"], CLIENT)

    def test_ctrl_return_sends_the_custom_message(self):
        message = "Order 20240521-8836 has shipped"
        session = self.session()
        session.start()
        wid = session.window()
        show_phrase_view(session, wid)
        session.click(wid, CUSTOM_INPUT, then_rest_at=QUIET_SPOT)
        session.type_text(message)
        session.keys(wid, "ctrl+Return")
        self.assertEqual(session.wait_deliveries(1, "the custom message in the chat"),
                         [(CLIENT, message)])


if __name__ == "__main__":
    unittest.main()
