#!/usr/bin/python3
"""End-to-end: 自动刷新 unticked the way a screen reader's user does it, by the check box's
toggle action over AT-SPI (private session bus, accessibility_bus.py), stops the refresh as a
click does: with a board selected, no tick fetches it again after the one-minute interval.
The interval is whole minutes, so this test waits for the real minute.

    hotlist_auto_refresh_e2e.py <path to qelvora>"""

import sys
import time
import unittest

import board_pages
import e2e_session
from accessibility_bus import AccessibilityBus

BINARY = None

ITEM_REALTIME = 2  # board 1
BOARD = [dict(rank="1", word="读屏", new=True, trend="rise")]
# The first tick would come a minute after the window opened; this much later nothing came.
WATCHED = 75


class AutoRefreshByScreenReader(unittest.TestCase):
    def setUp(self):
        self.server = e2e_session.BoardServer()
        self.server.serve(1, body=board_pages.board_page(BOARD).encode("gbk"))
        self.bus = None
        try:
            self.bus = AccessibilityBus()
            self.started = time.monotonic()
            self.app = e2e_session.Qelvora(
                BINARY, self.server.base,
                extra_env={"DBUS_SESSION_BUS_ADDRESS": self.bus.address,
                           "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        except BaseException:
            if self.bus is not None:
                self.bus.close()
            self.server.stop()
            raise

    def tearDown(self):
        self.app.close()
        self.server.stop()
        self.bus.close()

    def test_toggle_action_stops_the_refresh(self):
        self.app.double_click_item(ITEM_REALTIME, self.app.tree_row_pitch())
        self.assertTrue(self.server.wait_for(lambda s: len(s.requests) == 1, 10))

        deadline = time.monotonic() + 20
        while not self.bus.act("qelvora", "check box", "自动刷新", "toggle"):
            self.assertLess(time.monotonic(), deadline, "no check box 自动刷新 to toggle")
            time.sleep(0.3)
        self.assertLess(time.monotonic() - self.started, 50, "toggled too late to tell")

        remaining = self.started + WATCHED - time.monotonic()
        self.assertFalse(self.server.wait_for(lambda s: len(s.requests) > 1, remaining),
                         "the refresh went on after 自动刷新 was toggled off")
        self.assertIsNone(self.app.process.poll())


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
