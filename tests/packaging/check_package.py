#!/usr/bin/env python3
"""Packs this build as the Debian package and checks it: no lintian error or warning at
--pedantic, AppStream metadata that appstreamcli accepts offline, the maintainer the build was
given, the recommended run-time packages, a changelog whose latest version is the package's, a
compressed manual page for every command and the icon at every usual size.

The sanitizer builds are neither optimised nor hardened; scripts/package checks the release
package's hardening with the same lintian call.

Usage: check_package.py CPACK CPACK_CONFIG CHANGELOG MAINTAINER
"""
import gzip
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

RECOMMENDED = ("tesseract-ocr-chi-sim", "tesseract-ocr-eng", "at-spi2-core", "libatk-adaptor")
ICON_SIZES = (16, 32, 48, 64, 128, 256)


def run(*command):
    """Runs a command; fails with its output when it fails, else returns its standard output."""
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        raise AssertionError(f"{' '.join(map(str, command))} ended with {done.returncode}:\n"
                             f"{done.stdout}{done.stderr}")
    return done.stdout


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="quillet-package-")
        out = Path(cls.folder.name)
        run(CPACK, "--config", CPACK_CONFIG, "-B", out)
        (cls.deb,) = out.glob("quillet_*.deb")
        cls.root = out / "root"
        run("dpkg-deb", "-x", cls.deb, cls.root)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def field(self, name):
        return run("dpkg-deb", "-f", self.deb, name).strip()

    def test_lintian_finds_no_error_or_warning(self):
        found = run("lintian", "--pedantic", "--fail-on", "error,warning", "--tag-display-limit", "0",
                    self.deb)
        print(found)

    def test_appstream_accepts_the_metadata(self):
        (metainfo,) = (self.root / "usr/share/metainfo").glob("*.metainfo.xml")
        print(run("appstreamcli", "validate", "--no-net", "--pedantic", "--no-color", metainfo))

    def test_control_fields(self):
        self.assertEqual(self.field("Maintainer"), MAINTAINER)
        recommends = {name.strip() for name in self.field("Recommends").split(",")}
        for name in RECOMMENDED:
            self.assertIn(name, recommends)
        self.assertIn("\n .\n", run("dpkg-deb", "-f", self.deb, "Description"), "an extended description")

    def test_the_changelog_names_this_version(self):
        changelog = gzip.decompress((self.root / "usr/share/doc/quillet/changelog.gz").read_bytes())
        self.assertEqual(changelog, Path(CHANGELOG).read_bytes())
        latest = run("dpkg-parsechangelog", "-l", CHANGELOG, "-S", "Version").strip()
        self.assertEqual(latest, self.field("Version"))

    def test_every_command_has_its_manual_page_and_the_icon_every_size(self):
        for command in sorted((self.root / "usr/bin").iterdir()):
            page = self.root / "usr/share/man/man1" / f"{command.name}.1.gz"
            self.assertTrue(page.is_file(), page)
            self.assertIn(b"--version", gzip.decompress(page.read_bytes()).replace(b"\\-", b"-"))
        for size in ICON_SIZES:
            icon = self.root / f"usr/share/icons/hicolor/{size}x{size}/apps/quillet.png"
            header = icon.read_bytes()[:24]
            self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n", icon)
            self.assertEqual((int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")),
                             (size, size), icon)


if __name__ == "__main__":
    CPACK, CPACK_CONFIG, CHANGELOG, MAINTAINER = sys.argv[1:5]
    unittest.main(argv=sys.argv[:1] + ["-v"])
