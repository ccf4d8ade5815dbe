#!/usr/bin/python3
"""End-to-end: the refresh timer of the real qelvora under Xvfb. With the initial settings
(auto-refresh on, every "1" minute) the first tick comes a minute after the window opened
and fetches whatever board the tree has selected then: here a board chosen by a single click
after another board was double-clicked, and kept selected through a click in the tree's empty
area and a Ctrl+click on it. The tick's period is whole minutes, so this test waits for the
real minute.

    hotlist_timer_e2e.py <path to qelvora>"""

import sys
import time
import unittest

import board_pages
import e2e_session
from e2e_session import cells_of, expected_cells

BINARY = None

ITEM_REALTIME, ITEM_SPORTS = 2, 7  # 实时热点 = 1, 体育热点 = 11

FIRST_BOARD = [dict(rank="1", word="早间", new=True, trend="fair"),
               dict(rank="2", word="午间", new=False, trend="fall")]
SECOND_BOARD = [dict(rank=str(i + 1), word="球赛%d" % i, new=(i == 2), trend=t)
                for i, t in enumerate(["rise", "rise", "fall", "fair"])]


class TimerRefresh(unittest.TestCase):
    def setUp(self):
        self.server = e2e_session.BoardServer()
        self.server.serve(1, body=board_pages.board_page(FIRST_BOARD).encode("gbk"))
        self.server.serve(11, body=board_pages.board_page(SECOND_BOARD, "utf-8").encode())
        self.started = time.monotonic()
        self.app = e2e_session.Qelvora(BINARY, self.server.base)

    def tearDown(self):
        self.app.close()
        self.server.stop()

    def test_tick_refreshes_the_selected_board(self):
        item1 = self.app.tree_row_pitch()
        self.app.double_click_item(ITEM_REALTIME, item1)
        expected = [expected_cells(w) for w in FIRST_BOARD]
        rows = self.app.wait_for_rows(lambda rows: cells_of(rows) == expected)
        self.assertEqual(cells_of(rows), expected)
        self.assertEqual(self.app.caption(), "Qelvora-Drimmet  —  实时热点")

        # A single click only selects: nothing is fetched until the tick. Clicks beside the
        # items leave the selection as it is.
        self.app.select_item(ITEM_SPORTS, item1)
        time.sleep(0.8)  # apart from the click before: no double-click
        self.app.click(70, self.app.item_centre(ITEM_SPORTS, item1), holding="ctrl")
        self.app.click(60, self.app.item_centre(19, item1))  # the row below the last item
        time.sleep(1.0)
        self.assertEqual(self.server.request_count(), 1)
        self.assertEqual(self.app.caption(), "Qelvora-Drimmet  —  实时热点")

        remaining = self.started + 75 - time.monotonic()
        self.assertTrue(self.server.wait_for(lambda s: len(s.requests) >= 2, remaining),
                        "no timer tick within 75 s of the start")
        ticked_after = time.monotonic() - self.started
        print("the tick fetched after %.1f s" % ticked_after, file=sys.stderr)
        self.assertGreater(ticked_after, 55)
        self.assertEqual(self.server.requests[1][0], "GET /buzz?b=11 HTTP/1.1")

        expected = [expected_cells(w) for w in SECOND_BOARD]
        rows = self.app.wait_for_rows(lambda rows: cells_of(rows) == expected)
        self.assertEqual(cells_of(rows), expected)
        self.assertEqual(self.app.caption(), "Qelvora  —  体育热点")


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
