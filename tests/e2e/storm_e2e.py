#!/usr/bin/python3
"""End-to-end: the real qelvora under Xvfb in storms of input. 100 double-clicks across the
boards within 10 s, their pages answering at once or a second late: the list ends with the
last board's rows only, and every fetch that a later double-click superseded was cut short.
50 speed-read actions within 10 s, searches and articles answering late by different
amounts: the browser ends with the last hot word's article, and every page file written is
one whole article and none is left at the end. The refresh timer at its initial minute
against a board that hangs: the fetch gives up after its idle time-out and says so, the tick
fetches the board again, and the program ends at once meanwhile. Each storm ends with a clean
exit.

    storm_e2e.py <path to qelvora> [DoubleClickStorm | SpeedReadStorm | TimerAgainstHang]"""

import os
import random
import sys
import time
import unittest

import board_pages
import e2e_session
import speedread_services as pages
from e2e_session import cells_of, expected_cells
from hostile_server import delayed, hang
from program_end import assert_ended_promptly, close_and_confirm
from speedread_services import Request as ServiceRequest
from stress_services import StressServices, plain
from stress_session import StressSession, peak_rss_kb, report

BINARY = None

TRENDS = ["rise", "fall", "fair"]


def storm_page(rows, seed):
    """A board of rows hot words whose marks follow seed, so that boards differ in the
    number of their rows and in their colours."""
    return [dict(rank=str(i + 1), word="热词%d-%d" % (seed, i), new=(i + seed) % 2 == 0,
                 trend=TRENDS[(i + seed) % 3]) for i in range(rows)]


def storm_order(choices, count, seed, last_two):
    """count picks from choices, never the same twice in a row, ending with last_two."""
    generator = random.Random(seed)
    order = []
    while len(order) < count - 2:
        pick = generator.choice(choices)
        if pick != (order[-1] if order else None) and \
                (len(order) < count - 3 or pick != last_two[0]):
            order.append(pick)
    return order + list(last_two)


class Session(unittest.TestCase):
    """One program against a StressServices per test class."""

    @classmethod
    def start(cls, services):
        cls.services = services
        try:
            cls.session = StressSession(BINARY, services)
        except BaseException:
            services.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.close()
        cls.services.stop()

    def storm(self, points, pause=0.0):
        """Double-clicks each window point of HotListWindow in turn, pause seconds apart,
        from one xdotool run; returns the seconds it took."""
        app = self.session.app
        command = []
        for wx, wy in points:
            command += ["mousemove", app.x + wx, app.y + wy,
                        "click", "--repeat", 2, "--delay", 25, 1]
            if pause:
                command += ["sleep", pause]
        started = time.monotonic()
        app.xdotool(*command)
        return time.monotonic() - started

    def assertInOrderEndingWithLast(self, seen, asked):
        """What the server saw is what was asked, in order, with some left out (work
        superseded before its request went out), but never the last."""
        self.assertTrue(seen and seen[-1] == asked[-1], "the last request was %r, not %r"
                        % (seen[-1:], asked[-1]))
        rest = iter(asked)
        self.assertTrue(all(any(a == s for a in rest) for s in seen),
                        "%r is not %r in order" % (seen, asked))

    def end_cleanly(self):
        session = self.session
        self.assertTrue(session.alive(), "qelvora ended: " + session.app.stderr())
        assert_ended_promptly(self, session.app, close_and_confirm(session.app))
        self.assertEqual(session.page_files(), [])
        # No connection of the program is left open.
        self.assertTrue(self.services.wait_until(
            lambda: all(d.done for d in self.services.deliveries), 5))


class DoubleClickStorm(Session):
    # Tree items 2 to 7 and their boards; the first three answer at once, the others a
    # second late.
    ITEMS = [(2, 1, "实时热点"), (3, 341, "今日热点"), (4, 42, "七日热点"),
             (5, 342, "民生热点"), (6, 344, "娱乐热点"), (7, 11, "体育热点")]
    LATE = {341, 342, 11}
    DOUBLE_CLICKS = 100

    @classmethod
    def setUpClass(cls):
        services = StressServices()
        cls.pages = {}
        for seed, (_, board, _) in enumerate(cls.ITEMS):
            words = storm_page(seed + 2, seed)
            cls.pages[board] = words
            answer = plain(board_pages.board_page(words).encode("gbk"))
            services.serve(services.boards, board,
                           delayed(1.0, answer) if board in cls.LATE else answer)
        cls.start(services)

    def test_list_ends_with_the_last_board(self):
        session, services = self.session, self.services
        # Ends on a board that answers at once, right after one that answers late: a late
        # page that got through would land on top of it.
        order = storm_order([item for item, _, _ in self.ITEMS], self.DOUBLE_CLICKS, 20261213,
                            (5, 4))
        boards = {item: (board, text) for item, board, text in self.ITEMS}
        took = self.storm([(70, session.app.item_centre(item, session.item1))
                           for item in order])
        last_board, last_text = boards[order[-1]]
        expected = [expected_cells(w) for w in self.pages[last_board]]
        rows = session.app.wait_for_rows(lambda rows: cells_of(rows) == expected, 10)
        self.assertEqual(cells_of(rows), expected)
        self.assertEqual(session.app.caption(), "Qelvora-Drimmet  —  " + last_text)
        # Past the moment the late pages would have come.
        time.sleep(1.5)
        self.assertEqual(cells_of(session.app.list_rows()), expected)

        fetched = services.requests_for("/buzz")
        report("Double-click storm", ["double-clicks", "storm s", "fetches", "peak RSS MB"],
               [[len(order), "%.1f" % took, len(fetched),
                 "%.0f" % (peak_rss_kb(session.pid) / 1024)]])
        self.assertInOrderEndingWithLast([r.target for r in fetched],
                                         ["/buzz?b=%d" % boards[item][0] for item in order])
        # Every late fetch was superseded within the second it waited: cut short, not left
        # to run.
        late = [d for d in services.deliveries
                if int(d.request.target.rpartition("=")[2]) in self.LATE]
        self.assertTrue(services.wait_until(lambda: all(d.done for d in late), 5))
        self.assertEqual([d.request.target for d in late if d.left_at is None], [])

        self.end_cleanly()


class SpeedReadStorm(Session):
    BOARD_ITEM, BOARD = 2, 1
    WORDS = ["速读%d" % i for i in range(8)]
    COLOURS = [(255, 0, 255), (0, 255, 255), (255, 255, 0), (255, 0, 0), (0, 0, 255),
               (0, 200, 0), (255, 140, 0), (140, 0, 255)]
    ACTIONS = 50

    @classmethod
    def setUpClass(cls):
        services = StressServices()
        s = services
        s.serve(s.boards, cls.BOARD, plain(board_pages.board_page(
            [dict(rank=str(i + 1), word=w, trend="fair") for i, w in enumerate(cls.WORDS)])
            .encode("gbk")))
        cls.articles = {}
        for i, word in enumerate(cls.WORDS):
            number = "storm%d" % i
            title = "%s的文章" % word
            body = ('<p class="bjh-p">%s的正文。</p><img src="%s/%s.png">'
                    '<p class="bjh-p">完。</p>' % (word, s.base, number))
            cls.articles[number] = (title, body)
            # Late by different amounts, so that answers overtake one another.
            search = pages.search_page([pages.result_line(title, s.link(number), "1小时前")])
            s.serve(s.searches, word, delayed(0.05 * (i % 5), plain(search)))
            s.serve(s.articles, number,
                    delayed(0.04 * ((i * 3) % 7), plain(pages.article_page(title, body))))
            s.serve(s.files, "/%s.png" % number,
                    plain(pages.png(160, 120, cls.COLOURS[i]), "image/png"))
        cls.start(services)

    def test_browser_ends_with_the_last_article(self):
        session, services = self.session, self.services
        session.show_board(len(self.WORDS))
        edges = session.app._column_edges()
        bands = [band for band, _ in e2e_session.shown_rows(
            session.app.screenshot(), session.app.x, session.app.y, edges[0] + 2, edges[1] - 2,
            e2e_session.LIST[1] + 1, e2e_session.LIST[1] + e2e_session.LIST[3] - 1)]
        self.assertEqual(len(bands), len(self.WORDS))
        word_x = (edges[1] + edges[2]) // 2
        order = storm_order(list(range(len(self.WORDS))), self.ACTIONS, 7, (2, 5))
        took = self.storm([(word_x, (bands[i][0] + bands[i][1]) // 2) for i in order], 0.05)

        last = order[-1]
        shot, picture = session.wait_for_picture(self.COLOURS[last], 40)
        self.assertIsNotNone(picture, "the last hot word's article was not shown")
        # Past every late answer: still the last article, and no other.
        time.sleep(1.5)
        shot = session.app.screenshot()
        self.assertIsNotNone(session.browser_picture(self.COLOURS[last], shot))
        self.assertEqual([i for i, colour in enumerate(self.COLOURS)
                          if i != last and session.browser_picture(colour, shot)], [])
        self.assertEqual([row["selected"] for row in session.article_rows(shot)], [True])
        self.assertEqual(session.boxes(), [])

        searches = [r for r in services.requests_for("/s?") if "tn=json" not in r.target]
        files = session.page_files()
        report("Speed-read storm", ["actions", "storm s", "searches", "page files",
                                    "peak RSS MB"],
               [[len(order), "%.1f" % took, len(searches), len(files),
                 "%.0f" % (peak_rss_kb(session.pid) / 1024)]])
        # Searches for the words of the rows double-clicked, in their order, the last one
        # among them (one superseded before it was sent never comes).
        self.assertInOrderEndingWithLast(
            [ServiceRequest(r.line, r.headers).search_word() for r in searches],
            [self.WORDS[i] for i in order])
        # Each page file is one whole article, and the last one is among them.
        expected = {pages.expected_page_file(*article): number
                    for number, article in self.articles.items()}
        written = []
        for name in files:
            with open(os.path.join(session.tmpdir, name), "rb") as f:
                written.append(expected.get(f.read(), "not an article: " + name))
        self.assertIn("storm%d" % last, written)
        self.assertEqual([w for w in written if w.startswith("not")], [])
        self.assertLessEqual(len(files), len(order))

        self.end_cleanly()


class TimerAgainstHang(Session):
    HANGING_ITEM, HANGING_BOARD, HANGING_TEXT = 7, 11, "体育热点"
    GOOD_ITEM, GOOD_BOARD = 2, 1
    GOOD_WORDS = storm_page(4, 1)
    IDLE_LIMIT = 30

    @classmethod
    def setUpClass(cls):
        services = StressServices()
        services.serve(services.boards, cls.HANGING_BOARD, hang())
        services.serve(services.boards, cls.GOOD_BOARD,
                       plain(board_pages.board_page(cls.GOOD_WORDS).encode("gbk")))
        cls.start(services)

    def test_tick_against_a_hanging_board(self):
        session, services = self.session, self.services
        app = session.app
        # The session switched the refresh off; switched on again it runs with the initial
        # interval of one minute, counted from now.
        app.click(*e2e_session.AUTO_REFRESH_BOX)
        switched_on = time.monotonic()
        hanging = "/buzz?b=%d" % self.HANGING_BOARD

        app.double_click_item(self.HANGING_ITEM, session.item1)
        first = services.delivery_for(lambda r: r.target == hanging, 10)
        self.assertIsNotNone(first, "no request for the hanging board")
        # Served while the hanging fetch waits, which it supersedes and cuts short.
        served = session.board_served(self.GOOD_ITEM,
                                      [expected_cells(w) for w in self.GOOD_WORDS])
        self.assertIsNotNone(served)
        self.assertLess(served, 1.0)
        self.assertTrue(services.wait_until(lambda: first.left_at is not None, 5),
                        "the superseded fetch was not cut short")

        app.double_click_item(self.HANGING_ITEM, session.item1)
        second = services.delivery_for(lambda r: r.target == hanging and r is not first.request,
                                       10)
        self.assertIsNotNone(second)
        # The fetch gives up once the connection stayed quiet for its idle time-out, and the
        # list says why.
        self.assertTrue(services.wait_until(lambda: second.left_at is not None,
                                            self.IDLE_LIMIT + 15), "the hanging fetch never ended")
        gave_up = second.left_at - second.request.arrived
        self.assertGreater(gave_up, self.IDLE_LIMIT - 2)
        self.assertEqual(session.wait_for_list(None, 10), "line")
        self.assertEqual(app.caption(), "Qelvora-Drimmet  —  " + self.HANGING_TEXT)

        # The tick fetches the selected board again, with the timer's caption, and empties
        # the list and its line.
        tick = services.delivery_for(
            lambda r: r.target == hanging and r not in (first.request, second.request),
            switched_on + 75 - time.monotonic())
        self.assertIsNotNone(tick, "no tick within 75 s")
        ticked = tick.request.arrived - switched_on
        self.assertGreater(ticked, 55)
        deadline = time.monotonic() + 5
        while app.caption() != "Qelvora  —  " + self.HANGING_TEXT and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertEqual(app.caption(), "Qelvora  —  " + self.HANGING_TEXT)
        shot = session.grab()
        self.assertEqual(app.list_rows(shot), [])
        self.assertEqual(session.list_line(shot), 0)
        report("Timer against a hanging board", ["gave up after s", "tick after s",
                                                 "board served in s", "peak RSS MB"],
               [["%.1f" % gave_up, "%.1f" % ticked, "%.2f" % served,
                 "%.0f" % (peak_rss_kb(session.pid) / 1024)]])

        # Ended while the tick's fetch hangs; it is cut short.
        self.end_cleanly()
        self.assertIsNotNone(tick.left_at)


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
