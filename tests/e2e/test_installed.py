"""The release: `cmake --install` into a throw-away prefix gives the programs, their resources, a
desktop entry with its icons and AppStream metadata, the manual pages, the changelog and the
copyright file, and nothing of the development stand-ins; the installed programs answer
--version; the installed panel runs in packaged mode, with the phrase library and settings in
$XDG_DATA_HOME/Quilldesk."""

import os
import subprocess
import unittest
from pathlib import Path

from panel_session import PanelTestCase, install_programs, read_json, wait_for


class InstalledTest(PanelTestCase):
    def setUp(self):
        self.prefix = install_programs(self)

    def test_install_layout(self):
        installed = {str(p.relative_to(self.prefix)) for p in self.prefix.rglob("*") if p.is_file()}
        for name in ("bin/quillet", "bin/quillet-send", "bin/quillet-kb", "bin/quillet-profile"):
            self.assertIn(name, installed)
            self.assertTrue(os.access(self.prefix / name, os.X_OK), name)
        for name in ("share/quillet/assets/donation-wechat.jpg", "share/quillet/scenes/demo.json",
                     "share/applications/quillet.desktop", "share/doc/quillet/copyright",
                     "share/doc/quillet/changelog.gz",
                     "share/icons/hicolor/scalable/apps/quillet.svg",
                     "share/metainfo/org.quillet.quillet.metainfo.xml",
                     *(f"share/icons/hicolor/{n}x{n}/apps/quillet.png" for n in (16, 32, 48, 64, 128, 256)),
                     *(f"share/man/man1/{command}.1.gz"
                       for command in ("quillet", "quillet-send", "quillet-kb", "quillet-profile"))):
            self.assertIn(name, installed)
        self.assertFalse({p for p in installed if Path(p).name in
                          ("tolk-standin", "tolk", "vell-kb", "quillet-screenshots")})
        entry = (self.prefix / "share/applications/quillet.desktop").read_text("utf-8")
        self.assertIn("\nExec=quillet\n", entry)
        self.assertIn("\nIcon=quillet\n", entry)

    def test_installed_programs_answer_their_version(self):
        version = os.environ["QUILLET_VERSION"]
        for command in ("quillet", "quillet-send", "quillet-kb", "quillet-profile"):
            done = subprocess.run([self.prefix / "bin" / command, "--version"], capture_output=True,
                                  text=True, timeout=60, env={"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8"})
            self.assertEqual((done.returncode, done.stdout, done.stderr), (0, f"{command} {version}\n", ""))

    def test_installed_panel_keeps_its_data_in_the_xdg_data_folder(self):
        session = self.session(packaged=True)
        # A damaged library shows that the panel reads it there: it sets a backup beside it.
        session.file("phrases.json").write_bytes(b"{")
        panel = session.start(self.prefix / "bin" / "quillet")
        wid = session.window()
        wait_for("the backup", lambda: list(session.data_dir.glob("phrases.json.corrupt.*")))

        session.request_close(wid)
        self.assertEqual(session.wait_exit(panel, "closing"), 0)
        self.assertEqual(read_json(session.file("config.json"))["draft_text"], "")
        written = [p for p in self.prefix.rglob("*") if "phrases" in p.name or "config" in p.name]
        self.assertEqual(written, [], "nothing is written under the prefix")

if __name__ == "__main__":
    unittest.main()
