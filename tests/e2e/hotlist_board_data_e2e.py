#!/usr/bin/python3
"""End-to-end: boards filled from their data in the real qelvora under Xvfb, against a
loopback board service that publishes it. A board whose page gives no hot word is filled from its
counterpart (/board?tab=<tab>), rows and colours read from a screenshot; a list left without
rows draws a line in its empty area that says why, found by the pixels it changes against
the list as it was before any fetch.

    hotlist_board_data_e2e.py <path to qelvora>

With QELVORA_E2E_SCREENSHOT_DIR set, the screenshots it judges are also written there as
PNG files, to be looked at."""

import os
import subprocess
import sys
import time
import unittest

import board_pages
import e2e_session
from e2e_session import LIST, cells_of
from loopback_server import DEFAULT_HEADER_LINES, without_host

BINARY = None

# 树型框1 items (pre-order indexes) and their boards.
ITEM_REALTIME, ITEM_LIVELIHOOD, ITEM_ENTERTAINMENT, ITEM_SPORTS = 2, 5, 6, 7  # 1, 342, 344, 11
# The group 人物, and its first board once it is expanded: 热点人物 (258), without counterpart.
ITEM_PEOPLE, ITEM_HOT_PEOPLE = 8, 9

# The rows of board_data_2026.html that carry a red "新" (0 is the pinned entry); the list shows
# the first of its 51 rows only, so the check stops at the last row shown.
NEW_ROWS_2026 = {1, 3, 9, 14, 22, 27, 40}

# board_data_flat.html as the list must show it: the pinned entry first ("置顶", "-" and "-" in
# black), then new entries with a red "新", rising ones with a red ▲, falling ones with a
# green ▼.
FLAT_BOARD_CELLS = [
    ["dark", "dark", "dark", "dark", "dark"],
    ["dark", "dark", "red", "dark", "red"],
    ["dark", "dark", "dark", "dark", "green"],
    ["dark", "dark", "dark", "dark", "dark"],
    ["dark", "dark", "red", "dark", "red"],
    ["dark", "dark", "dark", "dark", "green"],
]


def asked(target):
    return lambda server: any(line == "GET %s HTTP/1.1" % target for line, _ in server.requests)


class ListArea:
    """The pixels of the hot-word list's area below its heading row."""

    HEADING = 26  # heading row and frame, with room to spare

    def __init__(self, app, shot):
        self.left = app.x + LIST[0] + 3
        self.right = app.x + LIST[0] + LIST[2] - 3
        self.top = app.y + LIST[1] + self.HEADING
        self.bottom = app.y + LIST[1] + LIST[3] - 3
        self.pixels = {(x, y): shot.rgb(x, y)
                       for y in range(self.top, self.bottom) for x in range(self.left, self.right)}

    def changed_from(self, other):
        """Bounding box (left, top, right, bottom) of the pixels that differ, in window
        coordinates relative to the list, and their number; None when none differs."""
        changed = [xy for xy, p in self.pixels.items() if other.pixels.get(xy) != p]
        if not changed:
            return None
        xs = [x for x, _ in changed]
        ys = [y for _, y in changed]
        return {"left": min(xs) - self.left, "right": max(xs) - self.left,
                "top": min(ys) - self.top, "bottom": max(ys) - self.top, "count": len(changed),
                "colours": {self.pixels[xy] for xy in changed}}

    @property
    def width(self):
        return self.right - self.left


class BoardDataPages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = e2e_session.BoardServer()
        # The old address answers with a board data page: no row for the old patterns.
        cls.server.serve(1, body=board_pages.recorded_board("board_data_nested.html"))
        cls.server.serve("/board?tab=realtime",
                         body=board_pages.recorded_board("board_data_flat.html"))
        cls.server.serve(342, body=board_pages.board_page([]).encode("gbk"))
        cls.server.serve("/board?tab=livelihood",
                         body=board_pages.recorded_board("board_data_empty.html"))
        cls.server.serve(344, body=board_pages.board_page([]).encode("gbk"))
        cls.server.serve("/board?tab=new_entertainment",
                         body=board_pages.recorded_board("board_data_2026.html"))
        cls.server.serve(11, body=board_pages.board_page([]).encode("gbk"))
        cls.server.serve("/board?tab=sports",
                         body=board_pages.recorded_board("board_data_shell.html"))
        cls.server.serve("/api/board?platform=wise&tab=sports",
                         body=board_pages.recorded_board("board_data_2026_answer.json"))
        cls.server.serve(258, body=board_pages.board_page([]).encode("gbk"))
        cls.app = e2e_session.Qelvora(BINARY, cls.server.base)
        cls.item1 = cls.app.tree_row_pitch()
        cls.app.click(*e2e_session.AUTO_REFRESH_BOX)  # no timer tick in between
        time.sleep(0.3)
        cls.empty_list = ListArea(cls.app, cls.app.screenshot())
        cls.lines = {}

    @classmethod
    def tearDownClass(cls):
        cls.app.close()
        cls.server.stop()

    def save(self, name):
        folder = os.environ.get("QELVORA_E2E_SCREENSHOT_DIR")
        if folder:
            subprocess.run(["import", "-display", self.app.display, "-window", "root",
                            os.path.join(folder, name + ".png")], check=True, timeout=30)

    def double_click(self, item, *targets):
        before = self.server.request_count()
        self.app.double_click_item(item, self.item1)
        for target in targets:
            self.assertTrue(self.server.wait_for(
                lambda s: len(s.requests) > before and asked(target)(s), 10),
                "no request for %s" % target)
        return before

    def wait_for_line(self):
        """Waits for the list's empty area to change from the list before any fetch."""
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if self.app.list_rows() == []:
                change = ListArea(self.app, self.app.screenshot()).changed_from(self.empty_list)
                if change is not None:
                    time.sleep(0.3)  # the paint done
                    return ListArea(self.app, self.app.screenshot()).changed_from(self.empty_list)
            time.sleep(0.15)
        self.fail("no line was drawn in the empty list")

    def assertIsAPlaceholderLine(self, change):
        # One line of text at the top of the empty area, centred, drawn in grey.
        print("line drawn over x %(left)d..%(right)d, y %(top)d..%(bottom)d, %(count)d pixels"
              % change, file=sys.stderr)
        self.assertGreater(change["count"], 40)
        self.assertLess(change["top"], 30)
        self.assertLess(change["bottom"] - change["top"], 30)
        centre = (change["left"] + change["right"]) / 2
        self.assertLess(abs(centre - self.empty_list.width / 2), 12)
        self.assertTrue(all(abs(r - g) < 12 and abs(g - b) < 12 for r, g, b in change["colours"]),
                        "the line is not grey")

    def test_1_board_without_hot_words_shows_its_counterpart(self):
        self.double_click(ITEM_REALTIME, "/buzz?b=1", "/board?tab=realtime")
        lines = [line for line, _ in self.server.requests]
        self.assertEqual(lines[-2:], ["GET /buzz?b=1 HTTP/1.1", "GET /board?tab=realtime HTTP/1.1"])
        self.assertEqual(without_host(self.server.requests[-1][1]), DEFAULT_HEADER_LINES)

        rows = self.app.wait_for_rows(lambda rows: cells_of(rows) == FLAT_BOARD_CELLS)
        self.save("board-data-realtime")
        self.assertEqual(cells_of(rows), FLAT_BOARD_CELLS)
        self.assertEqual(self.app.caption(), "Qelvora-Drimmet  —  实时热点")

    def test_2_board_without_counterpart_says_it_stopped(self):
        # Open the group 人物 by keyboard; a click on a group fetches nothing.
        before = self.server.request_count()
        self.app.select_item(ITEM_PEOPLE, self.item1)
        time.sleep(0.2)
        self.app.xdotool("key", "Right")
        time.sleep(0.3)
        self.assertEqual(self.server.request_count(), before)
        before = self.double_click(ITEM_HOT_PEOPLE, "/buzz?b=258")
        change = self.wait_for_line()
        self.save("board-data-stopped")
        self.assertIsAPlaceholderLine(change)
        # The line is drawn once the worker is done: no counterpart was asked for.
        self.assertEqual([line for line, _ in self.server.requests[before:]],
                         ["GET /buzz?b=258 HTTP/1.1"])
        self.lines["stopped"] = change
        # Closed again, so that the items below 热点 stand where they stood.
        self.app.select_item(ITEM_PEOPLE, self.item1)
        time.sleep(0.2)
        self.app.xdotool("key", "Left")
        time.sleep(0.3)

    def test_3_counterpart_without_entries_says_none_found(self):
        self.double_click(ITEM_LIVELIHOOD, "/buzz?b=342", "/board?tab=livelihood")
        change = self.wait_for_line()
        self.save("board-data-none-found")
        self.assertIsAPlaceholderLine(change)
        stopped = self.lines.get("stopped")
        if stopped is None:
            self.skipTest("needs the line of test_2")
        # "此榜单已停止更新" has eight characters of equal width, "没有找到热点词" seven: a
        # different line, one character longer.
        em = (change["right"] - change["left"]) / 7
        extra = (stopped["right"] - stopped["left"]) - (change["right"] - change["left"])
        self.assertGreater(extra, 0.6 * em)
        self.assertLess(extra, 1.5 * em)

    def assertShowsThe2026Board(self, rows):
        self.assertGreaterEqual(len(rows), 20, "too few rows shown")
        for index, row in enumerate(rows):
            expected = ["dark", "dark", "red" if index in NEW_ROWS_2026 else "dark", "dark",
                        "dark"]
            self.assertEqual(row["cells"], expected, "row %d" % index)

    def wait_for_2026_board(self):
        return self.app.wait_for_rows(
            lambda rows: len(rows) >= 20 and all(
                row["cells"][2] == ("red" if i in NEW_ROWS_2026 else "dark")
                for i, row in enumerate(rows)))

    def test_4_realtime_falls_back_to_the_board_as_served_in_2026(self):
        # The same board, its counterpart now in the shape the service sent in August 2026:
        # no score and no change, new marks by newHotName and hotTag.
        self.server.serve("/board?tab=realtime",
                          body=board_pages.recorded_board("board_data_2026.html"))
        self.double_click(ITEM_REALTIME, "/buzz?b=1", "/board?tab=realtime")
        rows = self.wait_for_2026_board()
        self.save("board-data-2026")
        self.assertShowsThe2026Board(rows)

    def test_5_page_drawn_by_script_falls_back_to_the_json_address(self):
        before = self.double_click(ITEM_SPORTS, "/buzz?b=11", "/board?tab=sports",
                                   "/api/board?platform=wise&tab=sports")
        rows = self.wait_for_2026_board()
        self.assertShowsThe2026Board(rows)
        self.assertEqual([line for line, _ in self.server.requests[before:]],
                         ["GET /buzz?b=11 HTTP/1.1", "GET /board?tab=sports HTTP/1.1",
                          "GET /api/board?platform=wise&tab=sports HTTP/1.1"])


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
