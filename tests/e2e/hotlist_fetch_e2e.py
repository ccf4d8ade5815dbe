#!/usr/bin/python3
"""End-to-end: board double-clicks in the real qelvora under Xvfb, against a loopback board
server. Checks the request the server receives, the rows and colours the list shows (read
from screenshots), a second double-click during a slow fetch, and closing the program while a
fetch hangs.

    hotlist_fetch_e2e.py <path to qelvora>"""

import sys
import time
import unittest

import board_pages
import e2e_session
from e2e_session import cells_of, expected_cells
from loopback_server import DEFAULT_HEADER_LINES, without_host
from program_end import assert_ended_promptly, close_and_confirm

BINARY = None

# 树型框1 items (pre-order indexes) and their boards.
ITEM_REALTIME, ITEM_TODAY, ITEM_SEVEN_DAYS, ITEM_LIVELIHOOD, ITEM_ENTERTAINMENT = 2, 3, 4, 5, 6
ITEM_SPORTS = 7

WORDS = ["中文热词", "两会", "春节档电影", "热点人物", "天气预报", "世界杯"]
TRENDS = ["rise", "fall", "fair"]
# The GBK board and the UTF-8 board show the same words with different marks, so that the
# words' pixels can be compared while the marks show that the list was refilled.
GBK_BOARD = [dict(rank=str(i + 1), word=w, new=(i % 2 == 0), trend=TRENDS[i % 3],
                  search_index=str(900000 - 1111 * i)) for i, w in enumerate(WORDS)]
UTF8_BOARD = [dict(rank=str(i + 1), word=w, new=(i % 2 == 1), trend=TRENDS[(i + 1) % 3],
                   search_index=str(800000 - 777 * i)) for i, w in enumerate(WORDS)]
SLOW_BOARD = [dict(rank=str(i + 1), word="slow%d" % i, new=True, trend="rise")
              for i in range(9)]
FAST_BOARD = [dict(rank=str(i + 1), word="fast%d" % i, new=False, trend=t)
              for i, t in enumerate(["fall", "fair", "fall"])]


def requested(board):
    return lambda server: any(line.startswith("GET /buzz?b=%s " % board)
                              for line, _ in server.requests)


class BoardDoubleClick(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = e2e_session.BoardServer()
        cls.server.serve(1, body=board_pages.board_page(GBK_BOARD).encode("gb18030"))
        cls.server.serve(341, body=board_pages.board_page(UTF8_BOARD, "utf-8").encode("utf-8"))
        cls.server.serve(42, delay=4.0, body=board_pages.board_page(SLOW_BOARD).encode("gbk"))
        cls.server.serve(342, body=board_pages.board_page(FAST_BOARD).encode("gbk"))
        cls.server.serve(344, hang=True)
        cls.server.serve(11, body=board_pages.recorded_board())
        cls.app = e2e_session.Qelvora(BINARY, cls.server.base)
        cls.item1 = cls.app.tree_row_pitch()
        # No timer tick during these steps: the refresh is switched off (the timer test runs
        # on its own).
        cls.app.click(*e2e_session.AUTO_REFRESH_BOX)
        cls.shown = {}

    @classmethod
    def tearDownClass(cls):
        cls.app.close()
        cls.server.stop()

    def double_click(self, item, board):
        before = self.server.request_count()
        self.app.double_click_item(item, self.item1)
        self.assertTrue(self.server.wait_for(
            lambda s: len(s.requests) > before and requested(board)(s), 10),
            "no request for board %s" % board)

    def assertShows(self, board, timeout=10):
        expected = [expected_cells(w) for w in board]
        rows = self.app.wait_for_rows(lambda rows: cells_of(rows) == expected, timeout)
        self.assertEqual(cells_of(rows), expected)
        return rows

    def test_1_gbk_board_request_rows_and_colours(self):
        self.double_click(ITEM_REALTIME, 1)
        line, headers = self.server.requests[-1]
        self.assertEqual(line, "GET /buzz?b=1 HTTP/1.1")
        self.assertEqual(without_host(headers), DEFAULT_HEADER_LINES)
        self.assertEqual(len(headers), len(DEFAULT_HEADER_LINES) + 1)

        rows = self.assertShows(GBK_BOARD)
        self.shown["gbk"] = rows
        self.assertEqual(self.app.caption(), "Qelvora-Drimmet  —  实时热点")

    def test_2_utf8_board_shows_the_same_words(self):
        self.double_click(ITEM_TODAY, 341)
        rows = self.assertShows(UTF8_BOARD)
        self.assertEqual(self.app.caption(), "Qelvora-Drimmet  —  今日热点")
        if "gbk" in self.shown:
            # Rank and word drawn pixel for pixel as from the GBK page: the UTF-8 page was
            # decoded, not shown as mojibake.
            for gbk_row, utf8_row in zip(self.shown["gbk"], rows):
                self.assertEqual(gbk_row["text"], utf8_row["text"])

    def test_2a_recorded_fifty_row_board(self):
        """The recorded board the unit tests and benchmarks read: every row the list has
        room for, in page order, with its marks' colours."""
        self.double_click(ITEM_SPORTS, 11)
        expected = [board_pages.recorded_row_colours(r) for r in board_pages.recorded_rows()]
        rows = self.app.wait_for_rows(
            lambda rows: len(rows) >= 10 and cells_of(rows) == expected[:len(rows)])
        self.assertGreaterEqual(len(rows), 10)
        self.assertEqual(cells_of(rows), expected[:len(rows)])
        self.assertEqual(self.app.caption(), "Qelvora-Drimmet  —  体育热点")

    def test_3_second_double_click_during_a_slow_fetch(self):
        self.double_click(ITEM_SEVEN_DAYS, 42)
        slow_asked_at = time.monotonic()
        self.double_click(ITEM_LIVELIHOOD, 342)
        self.assertShows(FAST_BOARD)
        self.assertEqual(self.app.caption(), "Qelvora-Drimmet  —  民生热点")
        # The slow fetch was cancelled: its connection closed before the answer was due.
        self.assertTrue(self.server.wait_for(lambda s: "42" in s.cancelled, 6))
        # And past the moment its page would have come, the list still holds one page.
        time.sleep(max(0.0, slow_asked_at + 4.5 - time.monotonic()))
        self.assertEqual(cells_of(self.app.list_rows()),
                         [expected_cells(w) for w in FAST_BOARD])

    def test_4_close_during_a_hanging_fetch_ends_promptly(self):
        self.double_click(ITEM_ENTERTAINMENT, 344)
        assert_ended_promptly(self, self.app, close_and_confirm(self.app))
        self.assertTrue(self.server.wait_for(lambda s: "344" in s.cancelled, 5))


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
