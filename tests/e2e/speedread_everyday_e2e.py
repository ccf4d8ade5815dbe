#!/usr/bin/python3
"""End-to-end: SpeedReadWindow of the real qelvora as a person meets it every day, under
openbox (a window manager that minimises, stacks and frames windows) and with a screen
reader's view over AT-SPI (accessibility_bus.py):

- Enter and a double-click on the empty article list open nothing: no request, no page file,
  no message box.
- A speed-read brings a minimised 速读 back, on top.
- A slow search shows a sign of work in 速读 ("正在搜索…"), which ends with the search.
- Message boxes speak Chinese ("确定", "是", "否") and stand over the window they speak for,
  as its transients: a failed search's box over 速读, the close question over HotListWindow.

    speedread_everyday_e2e.py <path to qelvora>"""

import os
import subprocess
import sys
import time
import unittest

import speedread_services as services_module
from accessibility_bus import AccessibilityBus
from speedread_services import result_line
from speedread_session import ARTICLES, BOARD, hot_word_board, open_session, save_screenshot

BINARY = None

HOT_WORDS = ["字体", "悬念"]
SLOW_KEYWORD = "slow"  # answered once the test releases it
FAILING_KEYWORD = "none"  # not served: the search finds nothing
SIGNS = ("正在搜索…", "正在读取…")

# Latin and Chinese side by side, to see both in one face.
ARTICLE_BODY = ('<p class="bjh-p">The quick brown fox jumps over the lazy dog. '
                '敏捷的棕色狐狸跳过了那只懒狗。Qelvora reads 热点 articles, 1234567890.</p>'
                '<p class="bjh-p">Latin text and 中文文字 stand in one line, '
                'Helvetica, Arial &amp; 微软雅黑.</p>')


def descendants(node):
    for child in node["children"]:
        yield child
        yield from descendants(child)


class EverydaySpeedRead(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.bus = AccessibilityBus()
        cls.services = services_module.SpeedReadServices()
        s = cls.services
        s.serve_board(BOARD, hot_word_board(HOT_WORDS))
        for word in HOT_WORDS:
            s.serve_search(word, services_module.search_page(
                [result_line("字体 Fonts %d" % n, s.link(n), "2026年7月%d日" % n)
                 for n in (1, 2)]))
        s.serve_search(SLOW_KEYWORD, services_module.search_page(
            [result_line("慢 Slow", s.link(3), "2026年7月3日")]), held=True)
        for number in (1, 2, 3):
            s.serve_article(number, services_module.article_page(
                "Qelvora 字体 Fonts %d" % number, ARTICLE_BODY))
        try:
            cls.session = open_session(
                BINARY, s, window_manager=True,
                extra_env={"DBUS_SESSION_BUS_ADDRESS": cls.bus.address,
                           "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        except BaseException:
            cls.bus.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.close()
        cls.services.stop()
        cls.bus.close()

    # --- Helpers ---

    def xprop(self, window, name):
        return subprocess.run(["xprop", "-id", str(window), name], capture_output=True,
                              text=True, timeout=30,
                              env=dict(os.environ, DISPLAY=self.session.app.display)).stdout

    def transient_for(self, window):
        """The window a window is transient for (WM_TRANSIENT_FOR), None if none."""
        printed = self.xprop(window, "WM_TRANSIENT_FOR")
        return int(printed.split("#")[1], 16) if "#" in printed else None

    def stacking(self):
        """The managed windows, bottom to top (openbox's _NET_CLIENT_LIST_STACKING)."""
        printed = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"],
                                 capture_output=True, text=True, timeout=30,
                                 env=dict(os.environ, DISPLAY=self.session.app.display)).stdout
        return [int(w.strip().rstrip(","), 16) for w in printed.split("#")[1].split(",")] \
            if "#" in printed else []

    def stacking_names(self):
        return [(w, self.session.app.xdotool("getwindowname", w)) for w in self.stacking()]

    def wait_for_box(self, name, timeout=15):
        windows = []
        deadline = time.monotonic() + timeout
        while not windows and time.monotonic() < deadline:
            windows = self.session.windows(name)
            time.sleep(0.1)
        self.assertEqual(len(windows), 1, "box %s: %r" % (name, windows))
        return windows[0]

    def snapshot_until(self, holds, timeout=20):
        return self.bus.snapshot_until("qelvora", holds, timeout, interval=0.2)

    def box_buttons(self, title):
        """The names of the buttons of the top-level box titled title, as a screen reader
        reads them."""
        def buttons(tree):
            for window in tree["children"]:
                if window["name"] == title:
                    return [n["name"] for n in descendants(window) if n["role"] == "push button"]
            return None
        tree = self.snapshot_until(lambda t: buttons(t))
        self.assertIsNotNone(tree, "qelvora is not on the accessibility bus")
        return buttons(tree) or []

    def signs_shown(self, tree):
        return [n["name"] for n in descendants(tree) if n["name"] in SIGNS]

    def assert_nothing_opens(self, before, files):
        time.sleep(2.0)
        self.assertEqual([r.path for r in self.services.since(before) if r.path != "/s"], [])
        self.assertEqual(self.session.page_files(), files)
        self.assertEqual(self.session.windows("^信息：$"), [])

    # --- Tests ---

    def test_1_enter_and_double_click_on_the_empty_list_open_nothing(self):
        session = self.session
        before = self.services.count()
        lx, ly, lwidth, lheight = ARTICLES
        session.click_area(lx + lwidth // 2, ly + lheight // 2)
        session.press_enter()
        session.click_area(lx + lwidth // 2, ly + lheight // 2, count=2)
        self.assert_nothing_opens(before, [])

    def test_2_a_speed_read_brings_the_minimised_window_back_on_top(self):
        session = self.session
        session.show_board(len(HOT_WORDS))
        # The first article makes the page view, and with it a new native window, which
        # comes up anyway: the window is minimised once that is done.
        session.speed_read(0)
        first_pages = session.wait_for_page_files(1)
        self.assertEqual(len(first_pages), 1, "the article was not shown")
        time.sleep(1.0)
        window = session.current_window()
        session.app.xdotool("windowminimize", "--sync", window)
        self.assertTrue(session.wait_visible(False), "openbox did not minimise 速读")

        before = self.services.count()
        session.speed_read(1)
        self.assertIsNotNone(self.services.wait_for_request("/s", 10, since=before))
        self.assertTrue(session.wait_visible(True), "the speed-read left 速读 minimised")
        self.assertEqual(session.current_window(), window)
        deadline = time.monotonic() + 5
        while self.stacking()[-1:] != [window] and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertEqual(self.stacking()[-1:], [window],
                         "速读 is not above the other windows: %s" % self.stacking_names())

        self.assertEqual(len(session.wait_for_new_page_file(first_pages)), 1,
                         "the article was not shown")
        rows = session.wait_for_article_rows(lambda rows: len(rows) == 2)
        self.assertEqual(len(rows), 2)
        # The page painted (its text is dark ink): kept to look at when asked for.
        deadline = time.monotonic() + 20
        while session.browser_ink(0, 200) < 500 and time.monotonic() < deadline:
            time.sleep(0.3)
        time.sleep(1.0)
        save_screenshot(session.app.screenshot(), "article-fonts", session.speed_read_geometry())

        # A double-click below the rows, one of them selected, opens nothing either.
        before, files = self.services.count(), session.page_files()
        session.click_area(ARTICLES[0] + 100, ARTICLES[1] + ARTICLES[3] - 40, count=2)
        self.assert_nothing_opens(before, files)

    def test_3_a_slow_search_shows_a_sign_of_work_until_it_ends(self):
        session = self.session
        before = self.services.count()
        session.type_keyword(SLOW_KEYWORD)
        session.press_search_button()
        self.assertIsNotNone(self.services.wait_for_request("/s", 10, since=before))
        tree = self.snapshot_until(lambda t: "正在搜索…" in self.signs_shown(t))
        self.assertIn("正在搜索…", self.signs_shown(tree))

        self.services.release(SLOW_KEYWORD)
        self.assertIsNotNone(self.services.wait_for_request("/article/3", 15, since=before))
        tree = self.snapshot_until(lambda t: not self.signs_shown(t))
        self.assertEqual(self.signs_shown(tree), [])
        rows = session.wait_for_article_rows(lambda rows: len(rows) == 1)
        self.assertEqual(len(rows), 1)

    def test_4_boxes_speak_chinese_over_the_window_they_speak_for(self):
        session, app = self.session, self.session.app
        session.type_keyword(FAILING_KEYWORD)
        session.press_search_button()
        box = self.wait_for_box("^信息：$")
        self.assertEqual(self.transient_for(box), session.current_window())
        stacking = self.stacking()
        self.assertGreater(stacking.index(box), stacking.index(session.current_window()))
        self.assertEqual(self.box_buttons("信息："), ["确定"])
        app.xdotool("windowfocus", "--sync", box)
        app.xdotool("key", "Return")
        deadline = time.monotonic() + 10
        while session.windows("^信息：$") and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertEqual(session.windows("^信息：$"), [])
        self.assertEqual(self.signs_shown(self.bus.snapshot("qelvora")), [])

        app.request_close()
        question = self.wait_for_box("^温馨提示$")
        self.assertEqual(self.transient_for(question), app.window)
        buttons = self.box_buttons("温馨提示")
        self.assertEqual(len(buttons), 2, buttons)
        # Chinese, as a Chinese box's buttons read.
        self.assertEqual(buttons[:2], ["是", "否"])
        self.assertTrue(self.bus.act("qelvora", "push button", buttons[1], "press"))
        deadline = time.monotonic() + 10
        while session.windows("^温馨提示$") and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertEqual(session.windows("^温馨提示$"), [])
        self.assertIsNone(app.process.poll(), "answered No, the program ended")


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
