"""The demo's other side: with QUILLET_DEMO_WINDOWS=1 the simulated WeChat Work window is a real
window beside the panel. Dragging it by its top band moves the scene's window, and the panel
follows; a phrase sent from the panel shows in its chat; its "客户说…" field speaks for the
customer."""

import json
import subprocess
import unittest

from panel_session import PanelTestCase, wait_for

CLIENT = "企业微信"
PHRASES = {"售后": ["您好，请问有什么可以帮您？", "耳机已为您登记换新，新耳机三天内寄出。"]}
# The demo scene's WeChat Work window, and where its parts are drawn (see chat_layout).
CLIENT_FRAME = (120, 80, 900, 700)
OWN_BUBBLE = 0x95EC69
CUSTOMER_FIELD = (-130, 23)  # the "客户说…" field at the right of the top band
GRAB = (280, 20)  # the top band, clear of the chat title and of the field
DRAG = (100, 60)


def pixel_rows(session, wid):
    """The window's pixels as rows of (red, green, blue)."""
    _, _, width, height = session.geometry(wid)
    data = session.pixels(wid, (0, 0, width, height))
    return [[(data[i + 2], data[i + 1], data[i]) for i in range(row * width * 4, (row + 1) * width * 4, 4)]
            for row in range(height)]


def green_points(rows):
    wanted = ((OWN_BUBBLE >> 16) & 0xFF, (OWN_BUBBLE >> 8) & 0xFF, OWN_BUBBLE & 0xFF)
    return {(x, y) for y, row in enumerate(rows) for x, rgb in enumerate(row) if rgb == wanted}


class DemoWindowTest(PanelTestCase):
    def client_window(self, session):
        found = wait_for("the demo's WeChat Work window", lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", f"^{CLIENT}$"],
            env=session.env, capture_output=True, text=True).stdout.split())
        return int(found[0])

    def test_the_client_window_is_dragged_and_shows_the_phrase_sent(self):
        session = self.session(extra_env={"QUILLET_DEMO_WINDOWS": "1", "QUILLET_ENABLE_DRAG_FOLLOW": "1"})
        session.file("phrases.json").write_text(json.dumps(PHRASES, ensure_ascii=False), "utf-8")
        session.start()
        panel = session.window()
        client = self.client_window(session)
        self.assertEqual(session.geometry(client), CLIENT_FRAME)
        x, y, width, _ = CLIENT_FRAME
        wait_for("the panel at the client's right edge", lambda: session.geometry(panel)[:2] == (x + width, y))

        # Dragged by its top band as a user would: the scene's window moves, then this one.
        start = (x + GRAB[0], y + GRAB[1])
        subprocess.run(["xdotool", "mousemove", str(start[0]), str(start[1]), "mousedown", "1",
                        "mousemove", str(start[0] + DRAG[0] // 2), str(start[1] + DRAG[1] // 2),
                        "mousemove", str(start[0] + DRAG[0]), str(start[1] + DRAG[1]), "mouseup", "1"],
                       env=session.env, check=True)
        moved = (x + DRAG[0], y + DRAG[1])
        wait_for("the dragged client window", lambda: session.geometry(client)[:2] == moved)
        wait_for("the panel following it", lambda: session.geometry(panel)[:2] == (moved[0] + width, moved[1]))
        self.assertIn("left_dragged", [e["type"] for e in session.journal() if e["kind"] == "user_mouse"])

        # A phrase sent from the panel lands in the client's chat: a new own bubble with text in it.
        before = green_points(pixel_rows(session, client))
        session.keys(panel, "ctrl+2")
        self.assertEqual(session.wait_deliveries(1, "the phrase in the chat"), [(CLIENT, PHRASES["售后"][1])])
        rows = wait_for("the new bubble", lambda: (
            len(green_points(rows := pixel_rows(session, client)) - before) > 1000 and rows))
        new = green_points(rows) - before
        left, right = min(p[0] for p in new), max(p[0] for p in new)
        top, bottom = min(p[1] for p in new), max(p[1] for p in new)
        self.assertGreater(left, width // 2, "own messages stand on the right")
        ink = [rgb for row in rows[top:bottom + 1] for rgb in row[left:right + 1] if max(rgb) < 0x80]
        self.assertGreater(len(ink), 50, "the bubble holds the phrase's text")

        # The customer answers through the window's own field.
        session.click(client, CUSTOMER_FIELD)
        session.keys(client, "ctrl+a")
        session.type_text("Is it on its way?")
        session.keys(client, "Return")
        received = wait_for("the customer's message", lambda: [
            e for e in session.journal() if e["kind"] == "receive"])
        self.assertEqual(received[-1]["text"], "Is it on its way?")
        self.assertEqual(received[-1]["app"], CLIENT)


if __name__ == "__main__":
    unittest.main()
