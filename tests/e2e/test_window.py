"""One panel per user: Ctrl+W hides the window while the panel keeps running, and starting quillet
again shows that panel instead of opening a second one."""

import unittest

from panel_session import PanelTestCase, wait_for


class WindowTest(PanelTestCase):
    def test_ctrl_w_hides_and_a_second_start_shows_the_panel(self):
        session = self.session()
        panel = session.start()
        wid = session.window()
        session.keys(wid, "ctrl+w")
        wait_for("the hidden window", session.window_hidden)
        self.assertIsNone(panel.poll(), "the panel keeps running while hidden")

        second = session.start()
        self.assertEqual(session.wait_exit(second, "the second start"), 0)
        self.assertIn("Quillet 已在运行，已显示其面板", session.output(second))
        self.assertEqual(session.window(), wid, "the same window comes back")
        self.assertIsNone(panel.poll())

    def test_the_panel_takes_the_keys_when_shown_without_a_window_manager(self):
        session = self.session()
        session.start()
        wid = session.shown_window()
        wait_for("the keyboard focus in the panel", lambda: session.has_focus(wid))
        session.press_unfocused("ctrl+w")
        wait_for("the hidden window", session.window_hidden)

        # Another program takes the focus; a second start brings the panel back with it.
        other = session.focused_window_of_another_program()
        self.assertFalse(session.has_focus(wid))
        second = session.start()
        self.assertEqual(session.wait_exit(second, "the second start"), 0)
        wait_for("the keyboard focus back in the panel", lambda: session.has_focus(wid))
        self.assertNotEqual(other, wid)


if __name__ == "__main__":
    unittest.main()
