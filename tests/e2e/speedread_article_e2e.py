#!/usr/bin/python3
"""End-to-end: the speed-read action of the real qelvora under Xvfb. A double-click on a hot
word (with "直接阅读" chosen) searches the article platform for it, fills SpeedReadWindow's
article list and opens the first article in the browser; a double-click on another row
opens that one. Checks what the browser paints (read from screenshots), the page file the
program writes byte for byte, and every request the loopback services receive.

    speedread_article_e2e.py <path to qelvora>"""

import os
import stat
import sys
import time
import unittest

import speedread_services as services_module
from loopback_server import DEFAULT_HEADER_LINES
from speedread_services import probe_header_lines, result_line
from speedread_session import (BOARD, CYAN, MAGENTA, PAGE_FILE_NAME, hot_word_board,
                               open_session)

BINARY = None

# A blank and an ampersand: both must reach the search as part of the word.
HOT_WORD = "AT&T 收购"
HOT_WORDS = [HOT_WORD, "两会", "春节档电影"]

FIRST_TITLE = "AT&amp;T 收购案获批"
# Kept in the page file exactly as the article has it: markup, entities, a character
# outside GBK (GB18030's four-byte form), the picture and two scripts that must stay
# silent.
FIRST_BODY = ('<p class="bjh-p">监管机构周五批准了这项收购，交易金额约为 850 亿美元 &amp; 附加条款。'
              '😀</p><div class="img-container"><img src="{base}/picture.png">'
              '</div><script src="{base}/script.js"></script>'
              '<script>new Image().src="{base}/from-script"</script>'
              '<p class="bjh-p">分析人士认为，此举将重塑行业格局。</p>')
SECOND_TITLE = "春节档电影票房创新高"
SECOND_BODY = ('<p class="bjh-p">今年春节档共有七部影片上映，总票房超过八十亿元。</p>'
               '<div class="img-container"><img src="{base}/picture-cyan.png">'
               '</div><p class="bjh-p">观众满意度同样创下纪录。</p>')


def search_lines(services):
    """Results 1 and 3 name a time and make the two rows; 2 names none; 9 stands on two
    lines; 3 is written in capitals."""
    return [
        result_line(FIRST_TITLE, services.link(1), "2026年12月1日", "收购案今日获得批准"),
        result_line("没有时间的结果", services.link(2)),
        *services_module.split_result_lines("分在两行的结果", services.link(9), "2026年11月30日"),
        result_line(SECOND_TITLE, services.link(3), "3小时前", "票房数据", shout=True),
    ]


class HotWordSpeedRead(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.services = services_module.SpeedReadServices()
        base = cls.services.base
        cls.first_body = FIRST_BODY.format(base=base)
        cls.second_body = SECOND_BODY.format(base=base)
        cls.services.serve_board(BOARD, hot_word_board(HOT_WORDS))
        cls.services.serve_search(HOT_WORD, services_module.search_page(search_lines(cls.services)))
        cls.services.serve_article(1, services_module.article_page(FIRST_TITLE, cls.first_body))
        cls.services.serve_article(3, services_module.article_page(SECOND_TITLE, cls.second_body,
                                                                   charset="gbk"))
        cls.services.serve_picture("/picture.png", MAGENTA)
        cls.services.serve_picture("/picture-cyan.png", CYAN)
        cls.services.serve_file("/script.js", "text/javascript",
                                b'new Image().src="/from-script";')
        cls.session = open_session(BINARY, cls.services)
        cls.session.show_board(len(HOT_WORDS))
        cls.first_request = cls.services.count()
        cls.session.speed_read(0)
        cls.shot, cls.first_picture = cls.session.wait_for_picture(MAGENTA)
        cls.files_after_first = cls.session.wait_for_page_files(1)

    @classmethod
    def tearDownClass(cls):
        cls.session.close()
        cls.services.stop()

    def test_1_first_article_is_shown(self):
        self.assertTrue(self.session.speed_read_visible())
        self.assertEqual(self.session.app.xdotool("getwindowname", self.session.current_window()), "速读")

        # The picture painted at its own size, whole, below the title and the first lines of
        # text.
        self.assertIsNotNone(self.first_picture, "no picture in the browser:\n" +
                             self.session.app.stderr())
        left, top, width, height, count = self.first_picture
        self.assertEqual((width, height), (160, 120))
        self.assertGreater(count, 160 * 120 * 0.98)
        self.assertGreater(self.session.browser_ink(0, top, self.shot), 400,
                           "no text above the picture")
        self.assertGreater(self.session.browser_ink(top + height, top + height + 60, self.shot),
                           100, "no text below the picture")

        # Two rows, those of the results that name a time; the first selected.
        rows = self.session.article_rows(self.shot)
        self.assertEqual([row["selected"] for row in rows], [True, False])

    def test_2_page_file_bytes_and_mode(self):
        self.assertEqual(len(self.files_after_first), 1, self.files_after_first)
        name = self.files_after_first[0]
        self.assertTrue(all(0 <= int(n) <= 9999999 for n in PAGE_FILE_NAME.match(name).groups()))
        path = os.path.join(self.session.tmpdir, name)
        self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o600)
        with open(path, "rb") as f:
            written = f.read()
        self.assertEqual(written, services_module.expected_page_file(FIRST_TITLE, self.first_body))

    def test_3_requests_of_the_speed_read(self):
        requests = self.services.since(self.first_request)
        self.assertEqual([r.path for r in requests[:3]], ["/s", "/link", "/article/1"], requests)

        search = requests[0]
        self.assertEqual(search.search_fields(), {
            "ie": ["UTF-8"], "wd": ["site:baijiahao.baidu.com " + HOT_WORD], "rn": ["50"]})
        self.assertTrue(search.query.startswith("ie=UTF-8&wd=site%3Abaijiahao.baidu.com%20"),
                        search.query)
        # Every byte of the word outside the unreserved characters goes as %XX.
        self.assertRegex(search.query, r"^ie=UTF-8&wd=[A-Za-z0-9._~%-]*&rn=50$")
        self.assertEqual(search.headers_without_host(), DEFAULT_HEADER_LINES)

        # The probe asks where the link leads and does not go there itself: one request for
        # the link with the probe's lines, then the article with the default block.
        probe = requests[1]
        self.assertEqual(probe.target, "/link?n=1")
        self.assertEqual(sorted(probe.headers_without_host()),
                         probe_header_lines(self.services.link(1)))
        self.assertEqual(len(probe.headers), 5)
        article = requests[2]
        self.assertEqual(article.headers_without_host(), DEFAULT_HEADER_LINES)
        self.assertEqual(len(article.headers), len(DEFAULT_HEADER_LINES) + 1)

        later = [r.path for r in requests[3:]]
        self.assertIn("/picture.png", later)
        self.assertNotIn("/link", later)
        self.assertNotIn("/script.js", later)
        self.assertNotIn("/from-script", later)

    def test_4_double_click_on_another_row(self):
        before = self.services.count()
        self.session.double_click_article(1)
        shot, picture = self.session.wait_for_picture(CYAN)
        self.assertIsNotNone(picture, "the second article's picture was not painted")
        self.assertEqual(picture[2:4], (160, 120))
        self.assertIsNone(self.session.browser_picture(MAGENTA, shot))

        # The second row is the capitals result (link 3): the timeless result and the one
        # split over two lines made no row.
        requests = self.services.since(before)
        self.assertEqual([r.target for r in requests[:3]],
                         ["/link?n=3", "/article/3", "/picture-cyan.png"], requests)
        self.assertEqual(sorted(requests[0].headers_without_host()),
                         probe_header_lines(self.services.link(3)))
        self.assertEqual(requests[1].headers_without_host(), DEFAULT_HEADER_LINES)
        self.assertEqual([row["selected"] for row in self.session.article_rows(shot)],
                         [False, True])

        # A second file, in GB18030 from the GBK article; the first goes once the second is
        # shown.
        files = self.session.wait_for_page_files(1)
        deadline = time.monotonic() + 10
        while set(files) & set(self.files_after_first) and time.monotonic() < deadline:
            time.sleep(0.1)
            files = self.session.page_files()
        self.assertEqual(len(files), 1, files)
        self.assertFalse(set(self.files_after_first) & set(files), files)
        (name,) = files
        path = os.path.join(self.session.tmpdir, name)
        self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o600)
        with open(path, "rb") as f:
            self.assertEqual(f.read(),
                             services_module.expected_page_file(SECOND_TITLE, self.second_body))

        self.assertNotIn("/script.js", [r.path for r in self.services.since(0)])
        self.assertNotIn("/from-script", [r.path for r in self.services.since(0)])


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
