"""What a screen reader finds of the panel on the real accessibility bus: every push button and
text field of both views has a name that says what it does in words, not a glyph."""

import json
import subprocess
import sys
import unicodedata
import unittest
from pathlib import Path

from chat_desktop import ChatDesktop, missing_programs
from panel_layout import show_phrase_view, wait_first_paint
from panel_session import PanelTestCase, wait_for

TREE = Path(__file__).with_name("atspi_tree.py")
CONTROLS = {"push button", "text", "entry", "password text", "combo box"}


def spoken(name):
    """Whether a name reads as words: not empty and without glyphs (symbols such as ⋯ ● ✕)."""
    return bool(name.strip()) and not any(unicodedata.category(c).startswith("S") for c in name)


class AccessiblePanelTest(PanelTestCase):
    def setUp(self):
        missing = missing_programs()
        try:
            import pyatspi  # noqa: F401  (only whether it is there)
        except ImportError:
            missing.append("python3-pyatspi")
        if missing:
            self.skipTest("not installed (scripts/setup installs them): " + ", ".join(missing))

    def tree(self, session):
        result = subprocess.run([sys.executable, str(TREE), "quillet"], env=session.env,
                                capture_output=True, text=True, timeout=60)
        if result.returncode != 0:
            return None
        return [json.loads(line) for line in result.stdout.splitlines()]

    def shown_controls(self, session, needed):
        """The showing controls, once the names in `needed` are among them."""
        def probe():
            nodes = self.tree(session) or []
            controls = [n for n in nodes if n["role"] in CONTROLS and n["showing"]]
            return controls if needed <= {n["name"] for n in controls} else None
        return wait_for(f"the panel's controls {sorted(needed)} on the accessibility bus", probe)

    def test_every_button_and_field_of_both_views_says_what_it_does(self):
        session = self.session(extra_env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        desktop = ChatDesktop(session)
        self.addCleanup(desktop.stop)
        desktop.start_desktop()
        session.start()
        wid = session.window()
        wait_first_paint(session, wid)

        views = [("the draft view", {"更多操作", "更多草稿操作", "回复草稿", "连接状态"})]
        for view, needed in views + [("the phrase view", {"新建分组", "话术管理", "清空搜索", "搜索全部话术",
                                                        "自定义消息", "添加话术"})]:
            with self.subTest(view):
                if view == "the phrase view":
                    show_phrase_view(session, wid)
                controls = self.shown_controls(session, needed)
                for control in controls:
                    self.assertTrue(spoken(control["name"]), f"{control['role']} named {control['name']!r}")
                self.assertTrue(any(c["name"].startswith(("固定", "跟随")) for c in controls),
                                "the snap button says what a press does")


if __name__ == "__main__":
    unittest.main()
