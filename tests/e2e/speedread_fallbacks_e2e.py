#!/usr/bin/python3
"""End-to-end: keyword searches of the real qelvora under Xvfb against the search and the
article platform in their newer forms. A search refused with a redirect to a verification
service leaves the article list empty with a line saying so, and one message box; a search
whose result page holds no result the pattern finds is read from the search's JSON form; and
articles in the platform's module markup are shown in the browser, text and picture.

    speedread_fallbacks_e2e.py <path to qelvora>"""

import os
import sys
import time
import unittest

import speedread_services as services_module
from speedread_session import CYAN, MAGENTA, open_session, save_screenshot

BINARY = None

VERIFY_WORD = "降准"
JSON_WORD = "航天"
BOX = "^信息：$"

MARKED_HEADING = "神舟飞船返回舱顺利着陆"
MARKED_PAGE_TITLE = "返回舱着陆"
# Nested divs inside the marked body; the picture sits two divs deep.
MARKED_BODY = ('<div class="index-module_textWrap_3ygOc"><p>今天凌晨，返回舱在东风着陆场平稳着陆。</p>'
               '</div><div class="index-module_imageWrap_1k2Ro"><div class="_1NCGf">'
               '<img src="{base}/magenta.png" width="160"></div></div>'
               '<div class="index-module_textWrap_3ygOc"><p>三名航天员身体状态良好。</p></div>')
WRAP_PAGE_TITLE = "空间站完成第三次出舱活动"
WRAP_BODY = ('\n<div class="index-module_textWrap_3ygOc"><p>航天员密切协同，完成全部既定任务。</p></div>\n'
             '<div class="index-module_imageWrap_1k2Ro"><div><img src="{base}/cyan.png"></div></div>\n'
             '<div class="index-module_textWrap_3ygOc"><p>这是本次任务的第三次出舱。</p></div>\n')


def json_entries(services):
    """Three entries: the second names no time and makes no row."""
    return [
        {"title": MARKED_HEADING, "url": services.link(31), "abs": "返回舱着陆", "time": "2小时前"},
        {"title": "没有时间的条目", "url": services.link(39), "abs": "没有时间"},
        {"title": WRAP_PAGE_TITLE, "url": services.link(32), "abs": "出舱活动",
         "time": "2026年12月1日"},
    ]


class FallbackForms(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.services = services_module.SpeedReadServices()
        s = cls.services
        cls.verification = s.base + "/wappass/static/captcha/tuxing.html?ak=1&backurl=%2Fs"
        s.serve_search(VERIFY_WORD, redirect=cls.verification)
        # A result page in a layout the result pattern does not know.
        s.serve_search(JSON_WORD, services_module.search_page(['<div class="result-op"></div>']))
        s.serve_search_json(JSON_WORD, services_module.json_search_page(json_entries(s)))
        cls.marked_body = MARKED_BODY.format(base=s.base)
        cls.wrap_body = WRAP_BODY.format(base=s.base)
        s.serve_article(31, services_module.article_module_page(
            MARKED_PAGE_TITLE, cls.marked_body, heading=MARKED_HEADING))
        s.serve_article(32, services_module.article_module_page(
            WRAP_PAGE_TITLE, cls.wrap_body, marked=False))
        s.serve_picture("/magenta.png", MAGENTA)
        s.serve_picture("/cyan.png", CYAN)
        cls.session = open_session(BINARY, s)

    @classmethod
    def tearDownClass(cls):
        cls.session.close()
        cls.services.stop()

    def search(self, keyword):
        before = self.services.count()
        self.session.type_keyword(keyword)
        self.session.press_enter()
        return before

    def test_1_a_verification_shows_its_line_in_the_empty_list(self):
        session = self.session
        empty = session.app.screenshot()
        self.assertEqual(session.article_rows(empty), [])
        before = self.search(VERIFY_WORD)

        box = session.app.find_window(BOX, 15)
        self.assertEqual(len(session.windows(BOX)), 1)
        session.app.xdotool("windowfocus", "--sync", box)
        session.app.xdotool("key", "Return")
        # Answered once, and no second box follows.
        deadline = time.monotonic() + 10
        while session.windows(BOX) and time.monotonic() < deadline:
            time.sleep(0.1)
        time.sleep(1.5)
        self.assertEqual(session.windows(BOX), [])

        shot = session.app.screenshot()
        save_screenshot(shot, "speedread_fallbacks_verification")
        self.assertEqual(session.article_rows(shot), [])
        # The list's empty area is no longer empty: the line saying why is drawn there.
        self.assertGreater(session.list_changes(empty, shot), 150,
                           "nothing drawn in the empty article list")

        requests = self.services.since(before)
        self.assertEqual([r.path for r in requests], ["/s"], requests)
        self.assertEqual(requests[0].search_word(), VERIFY_WORD)
        self.assertFalse(requests[0].is_json_search())

    def test_2_the_json_form_fills_the_list_and_article_module_is_shown(self):
        session = self.session
        before = self.search(JSON_WORD)
        page = self.services.wait_for_request("/s", 10, since=before)
        self.assertIsNotNone(page, "no search")
        self.assertFalse(page.is_json_search())
        shot, picture = session.wait_for_picture(MAGENTA)
        save_screenshot(shot, "speedread_fallbacks_article")
        self.assertIsNotNone(picture, "the article's picture was not painted:\n" +
                             session.app.stderr())

        requests = self.services.since(before)
        self.assertEqual([r.target for r in requests[1:4]],
                         [page.target + "&tn=json", "/link?n=31", "/article/31"], requests)
        # Two rows: the entry without a time made none. The first is selected and shown.
        self.assertEqual([row["selected"] for row in session.article_rows(shot)], [True, False])
        self.assertEqual(session.windows(BOX), [])

        left, top, width, height, count = picture
        self.assertEqual((width, height), (160, 120))
        self.assertGreater(count, 160 * 120 * 0.98)
        self.assertGreater(session.browser_ink(0, top, shot), 400, "no text above the picture")
        self.assertGreater(session.browser_ink(top + height, top + height + 60, shot), 100,
                           "no text below the picture")

        files = session.wait_for_page_files(1)
        self.assertEqual(len(files), 1, files)
        with open(os.path.join(session.tmpdir, files[0]), "rb") as f:
            self.assertEqual(f.read(), services_module.expected_page_file(MARKED_HEADING,
                                                                          self.marked_body))

    def test_3_an_article_in_the_wrap_div_with_the_page_title(self):
        session = self.session
        written = session.page_files()
        before = self.services.count()
        session.double_click_article(1)
        shot, picture = session.wait_for_picture(CYAN)
        self.assertIsNotNone(picture, "the second article's picture was not painted")
        self.assertIsNone(session.browser_picture(MAGENTA, shot))
        self.assertGreater(session.browser_ink(0, picture[1], shot), 400,
                           "no text above the picture")
        self.assertEqual([r.target for r in self.services.since(before)[:2]],
                         ["/link?n=32", "/article/32"])
        self.assertEqual(session.windows(BOX), [])

        (name,) = session.wait_for_new_page_file(written)
        with open(os.path.join(session.tmpdir, name), "rb") as f:
            self.assertEqual(f.read(), services_module.expected_page_file(WRAP_PAGE_TITLE,
                                                                          self.wrap_body))


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
