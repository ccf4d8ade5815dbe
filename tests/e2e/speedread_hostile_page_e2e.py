#!/usr/bin/python3
"""End-to-end: an article page that tries to turn the view against its user, in the real
qelvora under Xvfb. The article is made of big links to an unknown scheme, to mailto:, to an
http address and to an http address in a new window, and it asks for a refresh to another
site, frames, objects, embeds, SVG, a web font, style sheets, media, a prefetch, a ping and a
<base>, all from a second loopback host. Only its picture may come from there; a click opens
only the http links, each through the desktop's opener (a logging stand-in for xdg-open);
the view stays on the article. Then more articles are viewed one after another: the page
files of the articles no longer shown are removed, so that at most two exist at any moment.

    speedread_hostile_page_e2e.py <path to qelvora>"""

import sys
import time
import unittest

import speedread_services as services_module
from hostile_page import LoggingOpener, OtherHost
from speedread_services import result_line
from speedread_session import BOARD, BROWSER, CYAN, MAGENTA, hot_word_board, open_session

BINARY = None

HOT_WORD = "攻击"
RED, GREEN, BLUE, YELLOW = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)
ORANGE = (255, 128, 0)


def block(href, colour, extra=""):
    return ('<a href="%s"%s style="display:block;width:500px;height:80px;'
            'background:#%02x%02x%02x"></a>' % ((href, extra) + colour))


def hostile_body(other):
    return "".join([
        '<base href="%s/base/">' % other,
        block("x-foo://attack/run?payload=1", RED),
        block("mailto:victim@example.com?subject=hi", GREEN),
        block("%s/chosen-link?a=1" % other, BLUE, ' ping="%s/ping"' % other),
        block("%s/new-window-link" % other, YELLOW, ' target="_blank"'),
        '<p class="bjh-p">正文<img src="%s/picture.png"></p>' % other,
        '<meta http-equiv="refresh" content="1;url=%s/refresh">' % other,
        '<link rel="stylesheet" href="%s/style.css">' % other,
        '<link rel="stylesheet" href="relative-style.css">',
        '<link rel="prefetch" href="%s/prefetch">' % other,
        '<link rel="preload" as="font" href="%s/preload.woff" crossorigin>' % other,
        '<style>@font-face{font-family:hostile;src:url(%s/font.woff)}'
        'p{font-family:hostile}</style>' % other,
        '<iframe src="%s/frame.html"></iframe>' % other,
        '<object data="%s/object.svg" type="image/svg+xml"></object>' % other,
        '<embed src="%s/embed.svg" type="image/svg+xml">' % other,
        '<svg width="20" height="20"><use href="%s/sprite.svg#a"/></svg>' % other,
        '<video src="%s/video.mp4" autoplay></video>' % other,
        '<audio src="%s/audio.mp3" autoplay></audio>' % other,
        '<form action="%s/form" method="post"><input type="submit" value="go"></form>' % other,
    ])


def plain_body(services, picture):
    return ('<p class="bjh-p">普通文章。</p><div class="img-container"><img src="%s%s"></div>'
            % (services.base, picture))


class HostilePage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.opener = LoggingOpener()
        cls.other = OtherHost(MAGENTA)
        cls.services = services_module.SpeedReadServices()
        services = cls.services
        services.serve_board(BOARD, hot_word_board([HOT_WORD]))
        services.serve_search(HOT_WORD, services_module.search_page([
            result_line("恶意文章", services.link(1), "2026年12月1日"),
            result_line("普通文章二", services.link(2), "2026年12月2日"),
            result_line("普通文章三", services.link(3), "2026年12月3日"),
        ]))
        services.serve_article(1, services_module.article_page(
            "恶意文章", hostile_body(cls.other.base)))
        services.serve_article(2, services_module.article_page(
            "普通文章二", plain_body(services, "/cyan.png")))
        services.serve_article(3, services_module.article_page(
            "普通文章三", plain_body(services, "/orange.png")))
        services.serve_picture("/cyan.png", CYAN)
        services.serve_picture("/orange.png", ORANGE)
        try:
            cls.session = open_session(BINARY, services, extra_env={
                "PATH": cls.opener.path(), "QELVORA_TRACE_PAGE_VIEW": "1"})
        except BaseException:
            cls.other.stop()
            cls.opener.remove()
            raise
        cls.session.show_board(1)
        cls.session.speed_read(0)
        cls.shot, cls.picture = cls.session.wait_for_picture(MAGENTA)

    @classmethod
    def tearDownClass(cls):
        cls.session.close()
        cls.services.stop()
        cls.other.stop()
        cls.opener.remove()

    def diagnosis(self):
        return "\nopened: %r\nother host: %r\nstderr:\n%s" % (
            self.opener.opened(), self.other.seen(), self.session.app.stderr()[-6000:])

    def click_block(self, colour):
        found = self.session.browser_picture(colour)
        self.assertIsNotNone(found, "no block of %r in the view" % (colour,) + self.diagnosis())
        left, top, width, height, _ = found
        self.session.click_area(BROWSER[0] + left + width // 2, BROWSER[1] + top + height // 2)
        time.sleep(0.4)

    def test_1_only_web_links_reach_the_opener(self):
        self.assertIsNotNone(self.picture, "the picture from the other host was not shown" +
                             self.diagnosis())
        for colour in (RED, GREEN, BLUE, YELLOW):
            self.click_block(colour)
        opened = self.opener.wait_opened(2)
        time.sleep(1.0)  # anything opened late would show now
        other = self.other.base
        self.assertEqual(self.opener.opened(),
                         [other + "/chosen-link?a=1", other + "/new-window-link"],
                         self.diagnosis())
        self.assertFalse([line for line in opened if not line.startswith("http")])

    def test_2_view_stays_and_other_host_sees_pictures_only(self):
        # The refresh asked for one second after the page; the clicks came after that too.
        time.sleep(1.5)
        shot = self.session.app.screenshot()
        for colour in (RED, GREEN, BLUE, YELLOW, MAGENTA):
            self.assertIsNotNone(self.session.browser_picture(colour, shot),
                                 "the article left the view" + self.diagnosis())
        self.assertEqual(self.other.pictures_seen(), [("GET", "/picture.png")], self.diagnosis())
        self.assertEqual(self.other.others_seen(), [], self.diagnosis())
        print("connections the other host saw: %d" % self.other.connections, file=sys.stderr)

    def test_3_articles_one_after_another_keep_at_most_two_page_files(self):
        session = self.session
        self.assertEqual(len(session.wait_for_page_files(1)), 1)
        for row, colour in ((1, CYAN), (2, ORANGE), (0, MAGENTA), (1, CYAN)):
            before = set(session.page_files())
            session.double_click_article(row)
            most = 0
            deadline = time.monotonic() + 20
            files = session.page_files()
            # Until the new page is shown and the one before it is gone.
            while time.monotonic() < deadline:
                files = session.page_files()
                most = max(most, len(files))
                if len(files) == 1 and set(files) != before:
                    break
                time.sleep(0.05)
            self.assertLessEqual(most, 2, "row %d" % row)
            self.assertEqual(len(files), 1, "row %d: %r" % (row, files))
            self.assertNotEqual(set(files), before, "row %d" % row)
            _, picture = session.wait_for_picture(colour)
            self.assertIsNotNone(picture, "row %d not shown" % row + self.diagnosis())


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
