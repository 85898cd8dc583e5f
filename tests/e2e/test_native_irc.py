"""The installed panel on a real desktop: it chooses the native platform by itself and stands
beside a real IRC client (HexChat) joined to a channel of a local IRC server, with a bot as the
customer. The panel snaps to the client's window and follows it, a phrase of text and a picture
reaches the channel as its text alone (an IRC client takes no pictures) and leaves the agent's
clipboard as it was, Ctrl+1 puts the first phrase into the channel, and "读取并生成" reads the
customer's words from the client's window for the AI tool, each line with the nick that said it,
the agent's line included (recognition reads the column between nick and text as "|"). A profile
file of the agent's that cannot be used is named in a notice, and the shipped profiles serve
meanwhile."""

import json
import subprocess
import unittest

from chat_desktop import panel_beside
from irc_desktop import AGENT, IrcDesktop, missing_programs
from native_client_case import NativeClientCase, png
from panel_layout import BAR_PIXELS, INLINE_ERROR_BG, TOAST_BG, TOAST_PIXELS
from panel_session import read_json_lines, wait_for

PICTURE_SIZE = (48, 32)


def phrases(picture):
    return {"售后": ["您好，请问有什么可以帮您？", "Your replacement ships within three days.",
                   [{"type": "text", "content": "退货地址如下"},
                    {"type": "image", "path": str(picture)}]]}


def clipboard_text(session):
    read = subprocess.run(["xclip", "-selection", "clipboard", "-out"], env=session.env,
                          capture_output=True, timeout=30)
    return read.stdout.decode("utf-8", "replace") if read.returncode == 0 else None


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

        # The agent copied something of their own before sending text and a picture: the text
        # reaches the channel, the picture is left out, and the clipboard serves the agent's words
        # again afterwards.
        own = "the agent's own words"
        subprocess.run(["xclip", "-selection", "clipboard", "-in"], input=own.encode(), env=session.env,
                       check=True, timeout=30)
        wait_for("the agent's words on the clipboard", lambda: clipboard_text(session) == own)
        session.keys(panel, "ctrl+3")
        heard = wait_for("the text in the channel", lambda: desktop.customer.heard_from(AGENT))
        self.assertEqual(heard, ["退货地址如下"])
        wait_for("the end of the send", lambda: session.count_colour(panel, TOAST_BG) > TOAST_PIXELS)
        wait_for("the agent's words back on the clipboard", lambda: clipboard_text(session) == own)
        self.assertIsNone(clipboard_png(session))

        first = phrases(None)["售后"][0]
        session.keys(panel, "ctrl+1")
        wait_for("the phrase in the channel", lambda: len(desktop.customer.heard_from(AGENT)) == 2)
        self.assertEqual(desktop.customer.heard_from(AGENT), ["退货地址如下", first])

        self.assert_reads_the_customer(session, panel)
        transcript = read_json_lines(session.root / "tolk.jsonl")[0]["argv"][-1].split("\n")
        self.assertTrue(any(line.startswith(f"{AGENT}: ") for line in transcript), transcript)


if __name__ == "__main__":
    unittest.main()
