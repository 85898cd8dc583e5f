"""The draft view end to end: the chat is read, the AI tool's answer streams into the draft, the
agent edits and sends it, and the change is logged; a draft outlives closing the panel."""

import signal
import unittest

from panel_layout import (DOT_ERR, DRAFT_BOX, MAIN_BUTTON, MAIN_BUTTON_FACE, PRIMARY, QUIET_SPOT,
                          main_button_label, wait_first_paint)
from panel_session import PanelTestCase, read_json, read_json_lines, wait_for

CLIENT = "企业微信"
LAST_CUSTOMER_LINE = "收到了吗"  # the demo chat's last message
ANSWER = "您好，耳机右耳无声的问题已经为您记录，我们会安排免费换新，新耳机三天内寄出，请留意物流信息。"


class DraftTest(PanelTestCase):
    def test_generated_draft_is_edited_sent_and_logged(self):
        session = self.session(extra_env={"TOLK_ANSWER": ANSWER, "TOLK_PAUSE_MS": "100"})
        tolk_log = session.root / "tolk.jsonl"
        session.env["TOLK_ARGV_LOG"] = str(tolk_log)
        session.start()
        wid = session.window()
        idle = wait_first_paint(session, wid)

        session.click(wid, MAIN_BUTTON, then_rest_at=QUIET_SPOT)
        run = wait_for("the AI tool to start", lambda: read_json_lines(tolk_log))[0]
        self.assertIn(LAST_CUSTOMER_LINE, run["argv"][-1], "the prompt holds the chat read")
        # The main button cancels while the answer streams, and offers the send once it is in.
        wait_for("the generation", lambda: session.colour_at(wid, MAIN_BUTTON_FACE) == DOT_ERR)
        wait_for("the end of the generation",
                 lambda: session.colour_at(wid, MAIN_BUTTON_FACE) == PRIMARY)
        self.assertNotEqual(main_button_label(session, wid), idle, "the generation failed")

        session.click(wid, DRAFT_BOX, then_rest_at=QUIET_SPOT)
        session.keys(wid, "ctrl+End")
        session.type_text(" Thanks!")
        session.click(wid, MAIN_BUTTON, then_rest_at=QUIET_SPOT)

        sent = ANSWER + " Thanks!"
        self.assertEqual(session.wait_deliveries(1, "the draft in the chat"), [(CLIENT, sent)])
        records = wait_for("the draft diff record",
                           lambda: read_json_lines(session.file("draft_diffs.jsonl")))
        self.assertEqual(len(records), 1)
        self.assertEqual(
            {key: records[0][key] for key in ("client_id", "source", "original", "sent", "edited")},
            {"client_id": "wechat_work", "source": "ai_reply", "original": ANSWER, "sent": sent,
             "edited": True})

    def test_draft_survives_close_and_restart(self):
        draft = "Will call you back in ten minutes"
        session = self.session()
        config = session.file("config.json")
        first = session.start()
        wid = session.window()
        idle = wait_first_paint(session, wid)
        session.click(wid, DRAFT_BOX, then_rest_at=QUIET_SPOT)
        session.type_text(draft)
        wait_for("the send label", lambda: main_button_label(session, wid) != idle)
        with_draft = main_button_label(session, wid)

        session.request_close(wid)
        self.assertEqual(session.wait_exit(first, "closing"), 0)
        self.assertEqual(read_json(config)["draft_text"], draft)

        second = session.start()
        wid = session.window()
        wait_for("the restored draft", lambda: main_button_label(session, wid) == with_draft)
        session.request_close(wid)
        self.assertEqual(session.wait_exit(second, "closing again"), 0)
        self.assertEqual(read_json(config)["draft_text"], draft)

    def test_stop_signals_close_the_panel_and_keep_the_draft(self):
        # Ctrl+C in the terminal that started the panel, or a service manager stopping it.
        for stop in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=stop.name):
                draft = f"Stopped by {stop.name}"
                session = self.session()
                panel = session.start()
                wid = session.window()
                idle = wait_first_paint(session, wid)
                session.click(wid, DRAFT_BOX, then_rest_at=QUIET_SPOT)
                session.type_text(draft)
                wait_for("the send label", lambda: main_button_label(session, wid) != idle)

                panel.send_signal(stop)
                self.assertEqual(session.wait_exit(panel, stop.name), 0)
                self.assertEqual(read_json(session.file("config.json"))["draft_text"], draft)


if __name__ == "__main__":
    unittest.main()
