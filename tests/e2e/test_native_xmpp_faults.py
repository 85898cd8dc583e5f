"""The installed panel beside Gajim on a local XMPP server meets the desktop's faults in the
middle of its sends (send_faults.py); the customer's bot says what arrived."""

import unittest

from native_client_case import NativeClientCase
from send_faults import SendFaultCases
from xmpp_desktop import XmppDesktop, missing_programs


class NativeXmppFaultTest(SendFaultCases, NativeClientCase):
    desktop_type = XmppDesktop
    missing = staticmethod(missing_programs)

    @staticmethod
    def heard(desktop):
        return desktop.customer.heard()

    @staticmethod
    def settle(desktop):
        desktop.customer.round_trip()


if __name__ == "__main__":
    unittest.main()
