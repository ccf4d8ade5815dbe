#!/usr/bin/python3
"""End-to-end: HotListWindow of the real qelvora under Xvfb with a window manager, driven by
the keyboard alone and by clicks beside the tree's items, against a loopback board server.

Tab goes from the tree through the list, the auto-refresh box, the interval, the action box
and the article count back to the tree; arrow keys choose a board and Enter (Return or the
keypad's) fetches it, as a double-click does; Enter on a hot word runs the chosen action. A
click in the tree's empty area or a Ctrl+click on the selected board leaves it selected, and a
double-click in the empty area fetches it again.

    hotlist_tree_e2e.py <path to qelvora>"""

import sys
import time
import unittest

import board_pages
import e2e_session
from e2e_session import cells_of, expected_cells

BINARY = None

REALTIME_BOARD = [dict(rank=str(i + 1), word="键盘%d" % i, new=(i == 0), trend=t)
                  for i, t in enumerate(["rise", "fall", "fair"])]
TODAY_BOARD = [dict(rank=str(i + 1), word="今日%d" % i, new=(i == 1), trend=t)
               for i, t in enumerate(["fall", "fall", "rise", "fair"])]
ITEM_TODAY = 3  # 今日热点, board 341

# The status bar's text, in HotListWindow's inside: the last 20 pixel rows.
STATUS_HEIGHT = 20


def asked_for(board, since):
    return lambda server: any(line.startswith("GET /buzz?b=%s " % board)
                              for line, _ in server.requests[since:])


class HotListByKeyboardAndMouse(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = e2e_session.BoardServer()
        cls.server.serve(1, body=board_pages.board_page(REALTIME_BOARD).encode("gbk"))
        cls.server.serve(341, body=board_pages.board_page(TODAY_BOARD).encode("gbk"))
        try:
            cls.app = e2e_session.Qelvora(BINARY, cls.server.base, window_manager=True)
        except BaseException:
            cls.server.stop()
            raise
        # The window manager hands the keyboard to the window shown last, HotListWindow;
        # a window shown a moment earlier may still hold it, as after a click on it.
        if cls.app.xdotool("getactivewindow") != str(cls.app.window):
            cls.app.xdotool("windowactivate", "--sync", cls.app.window)
        # Where the tree's rows are, from the group selected at start (item 1).
        cls.item1 = cls.app.tree_row_pitch()

    @classmethod
    def tearDownClass(cls):
        cls.app.close()
        cls.server.stop()

    def keys(self, *keys):
        for key in keys:
            self.app.xdotool("key", "--delay", 80, key)
            time.sleep(0.08)

    def assertFetches(self, board, expected_rows, since):
        self.assertTrue(self.server.wait_for(asked_for(board, since), 10),
                        "no request for board %s" % board)
        expected = [expected_cells(w) for w in expected_rows]
        rows = self.app.wait_for_rows(lambda rows: cells_of(rows) == expected)
        self.assertEqual(cells_of(rows), expected)

    def status_ink(self):
        x, y, width, height = self.app.client_geometry(self.app.window)
        shot = self.app.screenshot()
        return sum(1 for sy in range(y + height - STATUS_HEIGHT + 3, y + height - 3)
                   for sx in range(x + 4, x + width - 4) if e2e_session.is_dark(shot.rgb(sx, sy)))

    def test_1_tab_arrows_and_enter_fetch_a_board(self):
        # The tree has the focus when the window opens. Tab twice reaches the auto-refresh
        # box, whose Space stops the refresh timer, and four more come back to the tree:
        # only the order of the layout brings Down and Return to the tree below.
        self.keys("Tab", "Tab", "space", "Tab", "Tab", "Tab", "Tab")
        before = self.server.request_count()
        self.keys("Down", "Return")
        self.assertFetches(1, REALTIME_BOARD, before)
        self.assertEqual(self.app.caption(), "Qelvora-Drimmet  —  实时热点")

        before = self.server.request_count()
        self.keys("Down", "KP_Enter")
        self.assertFetches(341, TODAY_BOARD, before)
        self.assertEqual(self.app.caption(), "Qelvora-Drimmet  —  今日热点")
        self.assertEqual(self.server.request_count(), before + 1)

    def test_2_enter_on_a_hot_word_runs_the_chosen_action(self):
        self.assertEqual(self.status_ink(), 0, "the status bar is empty at first")
        # From the tree: Shift+Tab twice to the action box, whose first entry is the copy;
        # Tab three times (the article count, the tree, the list) to the list.
        self.keys("shift+Tab", "shift+Tab", "Home", "Tab", "Tab", "Tab", "Down", "Return")
        deadline = time.monotonic() + 5
        while self.status_ink() == 0 and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertGreater(self.status_ink(), 0, "no status text after Enter on a hot word")

    def test_3_clicks_beside_the_items_keep_the_selected_board(self):
        top, bottom = self.item1
        pitch = bottom - top + 1
        # The root, the group 热点 with its six boards and eleven closed groups fill the
        # first 19 rows; below them the tree is empty.
        empty_y = self.app.item_centre(19, self.item1)
        self.assertLess(empty_y, e2e_session.TREE[3] - 4, "the tree has no empty area")
        today = (top + pitch * (ITEM_TODAY - 1), bottom + pitch * (ITEM_TODAY - 1))
        self.assertEqual(self.app.selected_tree_band(self.app.screenshot()), today)

        before = self.server.request_count()
        self.app.click(70, self.app.item_centre(ITEM_TODAY, self.item1), holding="ctrl")
        self.app.click(60, empty_y)
        time.sleep(0.5)
        self.assertEqual(self.server.request_count(), before, "a single click fetched")
        self.assertEqual(self.app.selected_tree_band(self.app.screenshot()), today,
                         "今日热点 is no longer drawn selected")

        self.app.click(60, empty_y, count=2)
        self.assertFetches(341, TODAY_BOARD, before)


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
