"""The installed panel on a real desktop: it chooses the native platform by itself and stands
beside a real IRC client (HexChat) joined to a channel of a local IRC server, with a bot as the
customer. The panel snaps to the client's window and follows it, a phrase of text and a picture
is pasted as one composed picture, Ctrl+1 puts the first phrase into the channel, and "读取并生成"
reads the customer's words from the client's window for the AI tool. A profile file of the
agent's that cannot be used is named in a notice, and the shipped profiles serve meanwhile."""

import json
import struct
import subprocess
import unittest
import zlib

from chat_desktop import panel_beside
from irc_desktop import AGENT, IrcDesktop, missing_programs
from native_client_case import NativeClientCase
from panel_layout import BAR_PIXELS, INLINE_ERROR_BG, TOAST_BG, TOAST_PIXELS
from panel_session import wait_for

PICTURE_SIZE = (48, 32)


def phrases(picture):
    return {"售后": ["您好，请问有什么可以帮您？", "Your replacement ships within three days.",
                   [{"type": "text", "content": "退货地址如下"},
                    {"type": "image", "path": str(picture)}]]}


def png(width, height):
    """A real PNG file's bytes: an opaque orange picture."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    rows = b"".join(b"\0" + b"\xff\x80\x00" * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def png_size(data):
    assert data.startswith(b"\x89PNG"), "not a PNG"
    return struct.unpack(">II", data[16:24])


def clipboard_png(session):
    """The PNG the CLIPBOARD selection's owner serves, or None while it serves none."""
    read = subprocess.run(["xclip", "-selection", "clipboard", "-target", "image/png", "-out"],
                          env=session.env, capture_output=True, timeout=30)
    return read.stdout if read.returncode == 0 and read.stdout.startswith(b"\x89PNG") else None


class NativeIrcTest(NativeClientCase):
    desktop_type = IrcDesktop
    missing = staticmethod(missing_programs)

    @staticmethod
    def prepare(session):
        picture = session.root / "label.png"
        picture.write_bytes(png(*PICTURE_SIZE))
        session.file("phrases.json").write_text(json.dumps(phrases(picture), ensure_ascii=False), "utf-8")
        session.file("client_profiles.json").write_text('{"programs": [{"id": "hexchat"}]}', "utf-8")

    def test_the_installed_panel_snaps_sends_and_reads_on_a_real_client(self):
        session, desktop, panel, client = self.start_beside_client()
        wait_for("the profile notice", lambda: session.count_colour(panel, INLINE_ERROR_BG) > BAR_PIXELS)

        wait_for("the panel beside HexChat", lambda: panel_beside(session, panel, client))
        # Frame against frame: the panel's title bar counts into its height as HexChat's does.
        wait_for("the panel as tall as HexChat's frame",
                 lambda: session.frame_height(panel) == session.frame_height(client))
        desktop.move_client(200, 150)
        wait_for("the panel following HexChat", lambda: panel_beside(session, panel, client))

        # Text and picture go as one composed picture, which the panel serves on the clipboard
        # while HexChat pastes it; an IRC client takes no pictures, so none of it reaches the
        # channel, and the phrase sent next is the first thing the customer hears.
        session.keys(panel, "ctrl+3")
        composed = wait_for("the composed picture on the clipboard", lambda: clipboard_png(session))
        width, height = png_size(composed)
        self.assertGreater(height, PICTURE_SIZE[1], "the text is drawn above the picture")
        self.assertGreaterEqual(width, PICTURE_SIZE[0])
        wait_for("the end of the send", lambda: session.count_colour(panel, TOAST_BG) > TOAST_PIXELS)

        first = phrases(None)["售后"][0]
        session.keys(panel, "ctrl+1")
        heard = wait_for("the phrase in the channel", lambda: desktop.customer.heard_from(AGENT))
        self.assertEqual(heard, [first])

        self.assert_reads_the_customer(session, panel)


if __name__ == "__main__":
    unittest.main()
