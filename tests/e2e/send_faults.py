"""A send into a real chat program that meets the desktop's faults, checked at the customer's
end: text left in the program's input is replaced, never merged; a program stopped before the
send gets nothing and the panel says so, and once it runs again "重试" sends the message once;
another window taking the focus mid-send stops it, nothing arrives and the panel says so. The
test class names how the customer's side is read (`heard`) and waited for (`settle`)."""

import json
import os
import select
import signal
import subprocess
import threading
from collections import Counter

from Xlib import X, Xutil, display as xdisplay
from Xlib.ext import xfixes
from Xlib.protocol import event as xevent

from chat_desktop import panel_beside
from panel_layout import BAR_PIXELS, INLINE_ERROR_BG, QUIET_SPOT, TOAST_BG, TOAST_PIXELS, retry_button, \
    wait_first_paint
from panel_session import wait_for

PHRASES = ["您好，请问有什么可以帮您？", "Your replacement ships within three days.",
           "请稍等，我查一下订单。", "The refund reaches your card within a week."]
LEFTOVER = "half typed draft"
# The bottom strip of the client's window, where both programs keep their input.
INPUT_STRIP_HEIGHT = 70
# Typed text adds far more ink to the strip than a blinking caret.
TYPED_INK = 150


class FocusThief:
    """A small window of the test's own, on a connection of its own, that has the window manager
    activate it as soon as the clipboard gets an owner after `arm`: the moment the panel puts a
    message there to paste it."""

    def __init__(self, session):
        self._x = xdisplay.Display(session.env["DISPLAY"])
        screen = self._x.screen()
        self.window = screen.root.create_window(40, 820, 220, 120, 0, screen.root_depth,
                                                background_pixel=screen.white_pixel)
        self.window.set_wm_name("thief")
        self.window.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.USSize, x=40, y=820,
                                        width=220, height=120)
        self.window.map()
        self._x.sync()
        wait_for("the other window mapped", lambda: self.window.get_attributes().map_state == X.IsViewable)
        self._x.xfixes_query_version()
        self.fired = threading.Event()
        self._stop = threading.Event()
        self._thread = None

    def arm(self):
        self._x.xfixes_select_selection_input(self._x.screen().root, self._x.intern_atom("CLIPBOARD"),
                                              xfixes.XFixesSetSelectionOwnerNotifyMask)
        self._x.sync()
        self._thread = threading.Thread(target=self._watch, daemon=True)
        self._thread.start()

    def _watch(self):
        x = self._x
        base = x.query_extension("XFIXES").first_event
        while not self._stop.is_set():
            if not x.pending_events():
                select.select([x.fileno()], [], [], 0.1)
                if not x.pending_events():
                    continue
            event = x.next_event()
            if event.type == base + xfixes.XFixesSelectionNotify:
                self._activate()
                self.fired.set()
                return

    def _activate(self):
        """What a pager does for the user's click: _NET_ACTIVE_WINDOW with source 2."""
        root = self._x.screen().root
        message = xevent.ClientMessage(window=self.window,
                                       client_type=self._x.intern_atom("_NET_ACTIVE_WINDOW"),
                                       data=(32, [2, X.CurrentTime, 0, 0, 0]))
        root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self._x.flush()

    def close(self):
        self._stop.set()
        if self._thread:
            self._thread.join(10)
        self._x.close()


def input_strip_ink(session, client):
    """How many pixels of the input strip differ from its most common colour."""
    _, _, width, _ = session.geometry(client)
    data = session.pixels(client, (0, -INPUT_STRIP_HEIGHT, width, INPUT_STRIP_HEIGHT))
    colours = Counter(data[i:i + 3] for i in range(0, len(data), 4))
    return sum(colours.values()) - colours.most_common(1)[0][1]


class SendFaultCases:
    """Mixed into a NativeClientCase whose `prepare` writes PHRASES as the panel's phrases."""

    @staticmethod
    def prepare(session):
        session.file("phrases.json").write_text(json.dumps({"售后": PHRASES}, ensure_ascii=False), "utf-8")

    def sent(self, session, panel, desktop, count):
        """Waits for the send's "已发送" and `count` messages at the customer; returns them."""
        wait_for("the send's notice", lambda: session.count_colour(panel, TOAST_BG) > TOAST_PIXELS)
        wait_for(f"message {count} at the customer", lambda: len(self.heard(desktop)) >= count)
        self.settle(desktop)
        return self.heard(desktop)

    @staticmethod
    def failed(session, panel):
        wait_for("the failure's bar", lambda: session.count_colour(panel, INLINE_ERROR_BG) > BAR_PIXELS)

    def type_leftover(self, session, client):
        """Types a draft into the program's own input, as the agent half-typing a reply."""
        subprocess.run(["xdotool", "windowactivate", "--sync", str(client)], env=session.env, check=True)
        empty = input_strip_ink(session, client)
        session.type_text(LEFTOVER)
        wait_for("the draft in the program's input", lambda: input_strip_ink(session, client) > empty + TYPED_INK)

    def test_each_fault_of_a_send_reaches_the_customer_as_nothing_or_exactly_the_message(self):
        session, desktop, panel, client = self.start_beside_client()
        wait_for("the panel beside the program", lambda: panel_beside(session, panel, client))
        wait_first_paint(session, panel)

        # Text left in the input: the paste replaces it, the customer hears the phrase alone.
        self.type_leftover(session, client)
        session.keys(panel, "ctrl+1")
        self.assertEqual(self.sent(session, panel, desktop, 1), PHRASES[:1])

        # Stopped before the send: nothing is typed into it, and the panel says it does not
        # respond; running again, "重试" sends the message once.
        os.kill(desktop.client_pid, signal.SIGSTOP)
        self.addCleanup(os.kill, desktop.client_pid, signal.SIGCONT)
        session.keys(panel, "ctrl+2")
        self.failed(session, panel)
        os.kill(desktop.client_pid, signal.SIGCONT)
        retry = wait_for("the bar's 重试", lambda: retry_button(session, panel))
        session.click(panel, retry, then_rest_at=QUIET_SPOT)
        self.assertEqual(self.sent(session, panel, desktop, 2), PHRASES[:2])

        # Another window takes the focus the moment the message goes on the clipboard: the send
        # stops, the panel says why, and the customer hears nothing of it.
        thief = FocusThief(session)
        self.addCleanup(thief.close)
        thief.arm()
        session.keys(panel, "ctrl+3")
        self.failed(session, panel)
        self.assertTrue(thief.fired.is_set(), "the other window took the focus")
        # The next message is the first thing after the second: nothing of the third went out.
        session.keys(panel, "ctrl+4")
        self.assertEqual(self.sent(session, panel, desktop, 3), PHRASES[:2] + PHRASES[3:])
