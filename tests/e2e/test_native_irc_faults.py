"""The installed panel beside HexChat on a local IRC server meets the desktop's faults in the
middle of its sends (send_faults.py); the bot in the channel says what the customer heard."""

import unittest

from irc_desktop import AGENT, IrcDesktop, missing_programs
from native_client_case import NativeClientCase
from send_faults import SendFaultCases


class NativeIrcFaultTest(SendFaultCases, NativeClientCase):
    desktop_type = IrcDesktop
    missing = staticmethod(missing_programs)

    @staticmethod
    def heard(desktop):
        return desktop.customer.heard_from(AGENT)

    @staticmethod
    def settle(desktop):
        """HexChat's lines reach the channel in the order it sent them; what was heard once the
        awaited count arrived is all there is."""


if __name__ == "__main__":
    unittest.main()
