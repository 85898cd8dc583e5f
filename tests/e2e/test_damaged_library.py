"""A damaged phrase file: the panel starts on the default phrases, says so in its inline error
bar, and keeps a byte-for-byte backup beside the damaged file, which stays untouched."""

import unittest

from panel_layout import BAR_PIXELS, INLINE_ERROR_BG
from panel_session import PanelTestCase, wait_for

DAMAGED = '{"售后": ["您好", '.encode("utf-8")  # cut off mid-write
FIRST_DEFAULT_PHRASE = "您好，我是您的专属客服，请问有什么可以帮您？"


class DamagedLibraryTest(PanelTestCase):
    def test_damaged_phrase_file_is_backed_up_and_noticed(self):
        session = self.session()
        phrases = session.file("phrases.json")
        phrases.write_bytes(DAMAGED)
        session.start()
        wid = session.window()

        backups = wait_for("the backup", lambda: list(session.data_dir.glob("phrases.json.corrupt.*")))
        self.assertEqual(len(backups), 1)
        self.assertRegex(backups[0].name, r"^phrases\.json\.corrupt\.\d+$")
        self.assertEqual(backups[0].read_bytes(), DAMAGED)
        wait_for("the notice", lambda: session.count_colour(wid, INLINE_ERROR_BG) > BAR_PIXELS)

        session.keys(wid, "ctrl+1")
        self.assertEqual(session.wait_deliveries(1, "the first default phrase"),
                         [("企业微信", FIRST_DEFAULT_PHRASE)])
        self.assertEqual(phrases.read_bytes(), DAMAGED, "a send does not rewrite the library")


if __name__ == "__main__":
    unittest.main()
