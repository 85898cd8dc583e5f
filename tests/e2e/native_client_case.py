"""The steps the tests of the installed panel beside a real chat program share: the program
installed, its desktop started with the customer's first words in the chat, the panel started
beside it, and the check that "读取并生成" reads those words from the chat program's window."""

from panel_layout import MAIN_BUTTON, QUIET_SPOT, wait_first_paint
from panel_session import PanelTestCase, install_programs, read_json_lines, wait_for

CUSTOMER_LINE = "Hello, my headphones have no sound"


class NativeClientCase(PanelTestCase):
    """Each test names its desktop's class in `desktop_type`, the function listing what that
    desktop needs and is missing in `missing`, and writes the panel's files in `prepare`."""

    def setUp(self):
        missing = self.missing()
        if missing:
            self.skipTest("not installed (scripts/setup installs them): " + ", ".join(missing))

    def start_beside_client(self):
        """Installs the programs, writes the panel's files, starts the desktop, lets the customer
        speak and starts the installed panel; returns the session, the desktop and the panel's
        and the client's windows."""
        prefix = install_programs(self)
        session = self.session(packaged=True, extra_env={"TOLK_PAUSE_MS": "0"})
        self.prepare(session)
        desktop = self.desktop_type(session)
        self.addCleanup(desktop.stop)
        desktop.start()
        session.env["TOLK_ARGV_LOG"] = str(session.root / "tolk.jsonl")
        desktop.customer.say(CUSTOMER_LINE)
        session.start(prefix / "bin" / "quillet")
        return session, desktop, session.window(), desktop.client_window()

    def assert_reads_the_customer(self, session, panel):
        """The main button hands the customer's words, read from the client's window, to the AI
        tool."""
        wait_first_paint(session, panel)
        session.click(panel, MAIN_BUTTON, then_rest_at=QUIET_SPOT)
        run = wait_for("the AI tool to start", lambda: read_json_lines(session.root / "tolk.jsonl"))[0]
        self.assertIn("headphones", run["argv"][-1], "the prompt holds the customer's words")
