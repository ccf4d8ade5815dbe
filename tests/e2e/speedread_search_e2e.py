#!/usr/bin/python3
"""End-to-end: keyword searches in SpeedReadWindow of the real qelvora under Xvfb. The
"搜索" button and Enter in the keyword box each search the article platform for the keyword
typed (as many articles as HotListWindow's count box says), refill the article list and
open the first article; an empty keyword does nothing at all.

    speedread_search_e2e.py <path to qelvora>"""

import os
import sys
import time
import unittest

import speedread_services as services_module
from loopback_server import DEFAULT_HEADER_LINES
from speedread_services import result_line
from speedread_session import CYAN, MAGENTA, open_session

BINARY = None

BUTTON_KEYWORD = "速读 & co"
ENTER_KEYWORD = "rust+go 100%"
COUNT = "20"

TITLES = [("新能源汽车销量再创新高", "2026年12月2日"), ("芯片产业链迎来新一轮投资", "5小时前")]

# The recorded result page (ten results) and article of tests/data/speedread.
RECORDED_KEYWORD = "recorded pages"
RECORDED_RESULTS = 10
YELLOW = (255, 255, 0)


def result_page(services, first_link, charset):
    """The same two results (title and time) under links first_link and the next one."""
    lines = [result_line(title, services.link(first_link + i), time)
             for i, (title, time) in enumerate(TITLES)]
    return services_module.search_page(lines, charset)


class KeywordSearch(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.services = services_module.SpeedReadServices()
        s = cls.services
        # The button's search answers in UTF-8, Enter's in GBK; their rows must look alike.
        s.serve_search(BUTTON_KEYWORD, result_page(s, 11, "utf-8"))
        s.serve_search(ENTER_KEYWORD, result_page(s, 21, "gbk"))
        for number, picture in ((11, "/magenta.png"), (21, "/cyan.png")):
            s.serve_article(number, services_module.article_page(
                "文章%d" % number, '<p class="bjh-p">正文第%d篇。</p><img src="%s%s">'
                % (number, s.base, picture)))
        s.serve_picture("/magenta.png", MAGENTA)
        s.serve_picture("/cyan.png", CYAN)
        s.serve_search(RECORDED_KEYWORD,
                       services_module.recorded_page("search_results.html", s.base))
        s.serve_article(1, services_module.recorded_page("article.html", s.base))
        s.serve_picture("/picture.gif", YELLOW)
        cls.session = open_session(BINARY, s)
        cls.session.set_article_count(COUNT)
        cls.shown = {}

    @classmethod
    def tearDownClass(cls):
        cls.session.close()
        cls.services.stop()

    def search_and_open(self, keyword, start, first_link, colour):
        """Types keyword, starts the search with start(), and checks the request, the
        refilled list and the article opened; returns the rows shown."""
        before = self.services.count()
        self.session.type_keyword(keyword)
        start()
        search = self.services.wait_for_request("/s", 10, since=before)
        self.assertIsNotNone(search, "no search for %r" % keyword)
        self.assertEqual(search.search_fields(), {
            "ie": ["UTF-8"], "wd": ["site:baijiahao.baidu.com " + keyword], "rn": [COUNT]})
        self.assertRegex(search.query, r"^ie=UTF-8&wd=[A-Za-z0-9._~%-]*&rn=" + COUNT + "$")
        self.assertEqual(search.headers_without_host(), DEFAULT_HEADER_LINES)

        # The first row opens by itself: its link is probed and its article fetched.
        probe = self.services.wait_for_request("/link", 10, since=before)
        self.assertIsNotNone(probe, "the first article was not opened")
        self.assertEqual(probe.query, "n=%d" % first_link)
        self.assertIsNotNone(self.services.wait_for_request(
            "/article/%d" % first_link, 10, since=before))
        shot, picture = self.session.wait_for_picture(colour)
        self.assertIsNotNone(picture, "the article's picture was not painted:\n" +
                             self.session.app.stderr())
        rows = self.session.article_rows(shot)
        self.assertEqual([row["selected"] for row in rows], [True, False])
        return rows

    def test_1_search_button(self):
        self.shown["button"] = self.search_and_open(
            BUTTON_KEYWORD, self.session.press_search_button, 11, MAGENTA)

    def test_2_enter_in_the_keyword_box(self):
        rows = self.search_and_open(ENTER_KEYWORD, self.session.press_enter, 21, CYAN)
        if "button" in self.shown:
            # Titles and times drawn pixel for pixel as from the UTF-8 page: the GBK page
            # was decoded, not shown as mojibake.
            self.assertEqual([r["text"] for r in rows], [r["text"] for r in self.shown["button"]])
        self.shown["enter"] = rows

    def test_3_empty_keyword_does_nothing(self):
        shot = self.session.app.screenshot()
        rows_before = self.session.article_rows(shot)
        picture_before = self.session.browser_picture(CYAN, shot)
        before = self.services.count()
        self.session.type_keyword("")
        self.session.press_enter()
        self.session.press_search_button()
        time.sleep(1.5)
        self.assertEqual(self.services.since(before), [])
        shot = self.session.app.screenshot()
        self.assertEqual(self.session.article_rows(shot), rows_before)
        self.assertEqual(self.session.browser_picture(CYAN, shot), picture_before)
        self.assertTrue(self.session.speed_read_visible())

    def test_4_recorded_results_and_article(self):
        """The recorded pages the unit tests and benchmarks read: every result a row, the
        first article opened, and its page file the recorded one."""
        files_before = set(self.session.page_files())
        self.session.type_keyword(RECORDED_KEYWORD)
        self.session.press_search_button()
        shot, picture = self.session.wait_for_picture(YELLOW)
        self.assertIsNotNone(picture, "the article's picture was not painted:\n" +
                             self.session.app.stderr())
        rows = self.session.article_rows(shot)
        self.assertEqual([row["selected"] for row in rows],
                         [True] + [False] * (RECORDED_RESULTS - 1))
        written = self.session.wait_for_new_page_file(files_before)
        self.assertEqual(len(written), 1, written)
        with open(os.path.join(self.session.tmpdir, written.pop()), "rb") as f:
            self.assertEqual(f.read(), services_module.recorded_page("article_written.html",
                                                                     self.services.base))


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
