#!/usr/bin/python3
"""End-to-end: SIGTERM, SIGINT and SIGHUP end the real qelvora as a confirmed close does, so
the page files of the articles it showed are removed. Each signal in a run of its own: an
article is shown, its page file is there, the signal comes, and the program ends by itself,
with the signal's number plus 128 as its status, leaving no page file.

    speedread_end_signal_e2e.py <path to qelvora>"""

import signal
import sys
import unittest

import speedread_services as services_module
from speedread_services import result_line
from speedread_session import BOARD, CYAN, hot_word_board, open_session

BINARY = None

HOT_WORD = "结束"


class EndOnSignal(unittest.TestCase):
    def end_with(self, number):
        services = services_module.SpeedReadServices()
        services.serve_board(BOARD, hot_word_board([HOT_WORD]))
        services.serve_search(HOT_WORD, services_module.search_page([
            result_line("文章", services.link(1), "2026年12月1日")]))
        services.serve_article(1, services_module.article_page(
            "文章", '<p class="bjh-p">正文</p><img src="%s/cyan.png">' % services.base))
        services.serve_picture("/cyan.png", CYAN)
        session = open_session(BINARY, services)
        try:
            session.show_board(1)
            session.speed_read(0)
            _, picture = session.wait_for_picture(CYAN)
            self.assertIsNotNone(picture, "the article was not shown")
            self.assertEqual(len(session.page_files()), 1)

            session.app.process.send_signal(number)
            status = session.app.wait_ended(20)
            self.assertIsNotNone(status, "qelvora did not end")
            self.assertEqual(status, 128 + number, session.app.stderr()[-3000:])
            self.assertEqual(session.page_files(), [])
            self.assertNotIn("did not stop", session.app.stderr())
        finally:
            session.close()
            services.stop()

    def test_sigterm(self):
        self.end_with(signal.SIGTERM)

    def test_sigint(self):
        self.end_with(signal.SIGINT)

    def test_sighup(self):
        self.end_with(signal.SIGHUP)


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
