#!/usr/bin/python3
"""End-to-end: articles full of pictures on a second loopback host, in the real qelvora under
Xvfb. An article of 200 pictures is shown whole, each picture fetched and the text after
them shown. Of an article of 100,000 pictures the view fetches at most 200, nothing else
from that host, and stops loading the rest; the resident memory of the program with all the processes it started is printed: before the
article, and every two seconds for 20 seconds after its first picture was asked for (a
figure to read with ctest -V, not a limit the test holds).

    speedread_picture_flood_e2e.py <path to qelvora>"""

import sys
import time
import unittest

import speedread_services as services_module
from hostile_page import OtherHost, resident_kib
from speedread_services import result_line
from speedread_session import BOARD, CYAN, MAGENTA, hot_word_board, open_session

ORANGE = (255, 128, 0)

BINARY = None

HOT_WORD = "图片"
PICTURES = 100_000
MOST_PICTURES = 200


class PictureFlood(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.other = OtherHost(MAGENTA)
        cls.services = services_module.SpeedReadServices()
        services = cls.services
        services.serve_board(BOARD, hot_word_board([HOT_WORD]))
        services.serve_search(HOT_WORD, services_module.search_page([
            result_line("普通文章", services.link(1), "2026年12月1日"),
            result_line("十万张图片", services.link(2), "2026年12月2日"),
            result_line("两百张图片", services.link(3), "2026年12月3日"),
        ]))
        most = "".join('<img src="%s/picture/most-%d.png">' % (cls.other.base, n)
                       for n in range(MOST_PICTURES))
        services.serve_article(3, services_module.article_page(
            "两百张图片", '<p class="bjh-p">图片</p>' + most +
            '<div style="width:300px;height:60px;background:#ff8000"></div>'))
        services.serve_article(1, services_module.article_page(
            "普通文章", '<p class="bjh-p">正文</p><img src="%s/cyan.png">' % services.base))
        services.serve_picture("/cyan.png", CYAN)
        flood = "".join('<img src="%s/picture/%d.png">' % (cls.other.base, n)
                        for n in range(PICTURES))
        services.serve_article(2, services_module.article_page(
            "十万张图片", '<p class="bjh-p">图片</p>' + flood))
        try:
            cls.session = open_session(BINARY, services)
        except BaseException:
            cls.other.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.close()
        cls.services.stop()
        cls.other.stop()

    def test_1_an_article_of_200_pictures_is_shown_whole(self):
        session = self.session
        session.show_board(1)
        session.speed_read(0)
        _, picture = session.wait_for_picture(CYAN)
        self.assertIsNotNone(picture, "the first article was not shown")

        session.double_click_article(2)
        _, after = session.wait_for_picture(ORANGE)
        self.assertIsNotNone(after, "the text after the pictures was not shown")
        self.assertTrue(self.wait(lambda: len(self.other.pictures_seen()) == MOST_PICTURES, 20),
                        len(self.other.pictures_seen()))
        self.assertEqual(len(set(self.other.pictures_seen())), MOST_PICTURES)
        self.assertEqual(self.other.others_seen(), [])

    def test_2_of_100000_pictures_at_most_200_are_fetched(self):
        session = self.session
        seen_before = len(self.other.seen())
        pid = session.app.process.pid
        before = resident_kib(pid)

        session.double_click_article(1)
        self.assertTrue(self.wait(lambda: len(self.other.seen()) > seen_before, 60),
                        "no picture of the flood was asked for")
        samples = []
        for _ in range(10):
            time.sleep(2)
            samples.append(resident_kib(pid))
        print("resident memory of qelvora and its processes, MiB: before the article %.0f; "
              "every 2 s after its first picture: %s" % (
                  before / 1024, " ".join("%.0f" % (s / 1024) for s in samples)),
              file=sys.stderr)

        asked = self.other.pictures_seen()[seen_before:]
        print("pictures asked for: %d of %d" % (len(asked), PICTURES), file=sys.stderr)
        self.assertLessEqual(len(asked), MOST_PICTURES)
        self.assertEqual(self.other.others_seen(), [])
        self.assertIsNone(session.app.process.poll(), "qelvora ended")

    @staticmethod
    def wait(condition, timeout):
        deadline = time.monotonic() + timeout
        while not condition() and time.monotonic() < deadline:
            time.sleep(0.1)
        return bool(condition())


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
