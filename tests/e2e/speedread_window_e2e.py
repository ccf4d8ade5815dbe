#!/usr/bin/python3
"""End-to-end: SpeedReadWindow of the real qelvora under Xvfb as a window. It stands beside
HotListWindow and follows its moves; its close box only hides it, and the next speed-read
action brings it back, with its rows, beside HotListWindow wherever that went meanwhile.
Closing HotListWindow ends the program promptly even while a search hangs, and the page
files the program wrote are gone afterwards.

    speedread_window_e2e.py <path to qelvora>"""

import os
import sys
import time
import unittest

import speedread_services as services_module
import x11_close
from program_end import assert_ended_promptly, close_and_confirm
from speedread_services import result_line
from speedread_session import BOARD, CYAN, MAGENTA, hot_word_board, open_session

BINARY = None

HOT_WORDS = ["台风登陆", "高考放榜", "悬而未决"]
FIRST_ROWS, SECOND_ROWS = 2, 3
GAP = 10


def results(services, links):
    return services_module.search_page(
        [result_line("标题%d" % n, services.link(n), "2026年7月%d日" % n) for n in links])


class SpeedReadWindowPlace(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.services = services_module.SpeedReadServices()
        s = cls.services
        s.serve_board(BOARD, hot_word_board(HOT_WORDS))
        s.serve_search(HOT_WORDS[0], results(s, range(1, 1 + FIRST_ROWS)))
        # Held back until the window has been seen back with the first search's rows.
        s.serve_search(HOT_WORDS[1], results(s, range(4, 4 + SECOND_ROWS)), held=True)
        s.serve_search(HOT_WORDS[2], hang=True)
        for number, picture in ((1, "/magenta.png"), (4, "/cyan.png")):
            s.serve_article(number, services_module.article_page(
                "文章%d" % number, '<p class="bjh-p">正文。</p><img src="%s%s">' % (s.base, picture)))
        s.serve_picture("/magenta.png", MAGENTA)
        s.serve_picture("/cyan.png", CYAN)
        cls.session = open_session(BINARY, s)

    @classmethod
    def tearDownClass(cls):
        cls.session.close()
        cls.services.stop()

    def assertBesideHotList(self, timeout=5):
        """SpeedReadWindow's top-left corner, 10 pixels right of HotListWindow's outer
        frame, tops level (no window manager: the outer frame is the window)."""
        hx, hy, hwidth, _ = self.session.hot_list_geometry()
        expected = (hx + hwidth + GAP, hy)
        deadline = time.monotonic() + timeout
        while self.session.speed_read_geometry()[:2] != expected and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertEqual(self.session.speed_read_geometry()[:2], expected)

    def test_1_beside_hot_list_and_follows_its_moves(self):
        self.assertTrue(self.session.speed_read_visible())
        self.assertBesideHotList()
        self.session.move_hot_list(40, 30)
        self.assertEqual(self.session.hot_list_geometry()[:2], (40, 30))
        self.assertBesideHotList()

    def test_2_close_box_hides_and_speed_read_brings_it_back(self):
        session = self.session
        session.show_board(len(HOT_WORDS))
        session.speed_read(0)
        _, picture = session.wait_for_picture(MAGENTA)
        self.assertIsNotNone(picture, "the first article was not shown:\n" + session.app.stderr())
        self.assertEqual(len(session.article_rows()), FIRST_ROWS)

        x11_close.request_close(session.app.display, session.current_window())
        self.assertTrue(session.wait_visible(False), "the close box did not hide the window")
        self.assertIsNone(session.app.process.poll())
        self.assertEqual(session.app.caption()[:7], "Qelvora")

        # Moved while hidden: it comes back beside the new place.
        session.move_hot_list(260, 140)
        before = self.services.count()
        session.speed_read(1)
        self.assertTrue(session.wait_visible(True), "the speed-read action did not show it")
        self.assertBesideHotList()
        # Back as it was left (rows and page) while the new search is still out.
        shot = session.app.screenshot()
        self.assertEqual(len(session.article_rows(shot)), FIRST_ROWS)
        self.assertIsNotNone(session.browser_picture(MAGENTA, shot))
        search = self.services.wait_for_request("/s", 5, since=before)
        self.assertIsNotNone(search)
        self.assertEqual(search.search_fields()["wd"],
                         ["site:baijiahao.baidu.com " + HOT_WORDS[1]])
        self.assertEqual(self.services.since(before)[-1].path, "/s")
        self.services.release(HOT_WORDS[1])
        rows = session.wait_for_article_rows(lambda rows: len(rows) == SECOND_ROWS)
        self.assertEqual([row["selected"] for row in rows], [True, False, False])
        self.assertIsNotNone(self.services.wait_for_request("/link", 10, since=before, query="n=4"))
        _, picture = session.wait_for_picture(CYAN)
        self.assertIsNotNone(picture, "the second search's first article was not shown")

    def test_3_end_while_a_search_hangs(self):
        session = self.session
        written = session.page_files()
        before = self.services.count()
        session.speed_read(2)
        search = self.services.wait_for_request("/s", 10, since=before)
        self.assertIsNotNone(search, "no search for the hanging word")
        self.assertEqual(search.search_fields()["wd"], ["site:baijiahao.baidu.com " + HOT_WORDS[2]])

        assert_ended_promptly(self, session.app, close_and_confirm(session.app))
        self.assertTrue(self.services.wait_for(lambda r: search.target in self.services.cancelled,
                                               5), "the hanging search was not cancelled")
        # Every page file the program wrote is gone.
        self.assertGreaterEqual(len(written), 1, "no page file to remove: the articles of "
                                "the test before were not shown")
        self.assertEqual(session.page_files(), [])
        for name in written:
            self.assertFalse(os.path.exists(os.path.join(session.tmpdir, name)))


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
