"""The installed quillet-profile on a real X11 desktop beside Gajim (the XMPP desktop): it lists
Gajim's window with its process, class and frame (around Gajim's own window), dumps Gajim's real accessibility tree with the
chat's messages, proposes the entry the shipped profile holds (its input found through
accessibility as a text area, its chat read from a list) and reads the customer's
message with it, and measures the pointer as a click point of Gajim's window."""

import json
import re
import subprocess
import unittest

from panel_session import PanelTestCase, install_programs
from xmpp_desktop import XmppDesktop, missing_programs

LINE = "请问退货地址在哪里？"


class ProfileToolTest(PanelTestCase):
    def setUp(self):
        missing = missing_programs()
        if missing:
            self.skipTest("not installed (scripts/setup installs them): " + ", ".join(missing))

    def test_lists_gajims_window_dumps_its_tree_and_proposes_its_profile(self):
        tool = install_programs(self) / "bin" / "quillet-profile"
        session = self.session(packaged=True)
        desktop = XmppDesktop(session)
        self.addCleanup(desktop.stop)
        desktop.start()
        desktop.customer.say(LINE)
        desktop.customer.round_trip()
        run = lambda *args: subprocess.run([str(tool), *args], env=session.env, capture_output=True,  # noqa: E731
                                           text=True, timeout=120)

        listed = run("windows")
        self.assertEqual(listed.returncode, 0, listed.stderr)
        x, y, width, height = session.geometry(desktop.client_window())
        gajim = [line.split("\t") for line in listed.stdout.splitlines() if line.startswith(f"{desktop.client_pid}\t")]
        self.assertTrue(gajim, listed.stdout)
        self.assertEqual(gajim[0][1:3], ["gajim", "Gajim"], listed.stdout)
        # The frame the window manager draws around Gajim's own window, as a click profile measures.
        fx, fy, fw, fh = map(int, re.fullmatch(r"(-?\d+),(-?\d+) (\d+)x(\d+)", gajim[0][3]).groups())
        self.assertTrue(fx <= x and fy <= y and x + width <= fx + fw and y + height <= fy + fh, gajim[0][3])

        shown = run("tree", "gajim")
        self.assertEqual(shown.returncode, 0, shown.stderr)
        self.assertRegex(shown.stdout, r"\n +\d+ AXTextArea editable")
        self.assertIn(f'AXStaticText name="{LINE}" text="{LINE}"', shown.stdout)
        entry = json.loads(shown.stdout[shown.stdout.rindex("\n{\n") + 1:])
        self.assertEqual(entry["process_names"], ["gajim"])
        self.assertEqual(entry["input"], {"focus": "accessibility", "role": "AXTextArea"})
        self.assertEqual(entry["read"]["by"], "accessibility")
        self.assertEqual(entry["read"]["container"]["role"], "AXList")
        self.assertTrue(re.search(r"customer \[\d{1,2}:\d{2}\] " + re.escape(LINE), shown.stdout), shown.stdout)

        subprocess.run(["xdotool", "mousemove", str(fx + fw // 2), str(fy + fh - 30)], env=session.env,
                       check=True)
        measured = run("point", str(desktop.client_pid))
        self.assertEqual(measured.returncode, 0, measured.stderr)
        self.assertEqual(json.loads(measured.stdout), {"focus": "click", "x": 0.5, "bottom": 30})


if __name__ == "__main__":
    unittest.main()
