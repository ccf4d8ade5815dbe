#!/usr/bin/python3
"""End-to-end: a hot word's story in the real qelvora, under Xvfb with a private session bus
(accessibility_bus.py) on which a notification service of the test's own listens
(notification_server.py). One board is served three times with changing rows, each fetched by
a double-click on the tree; the test then checks

- what a screen reader hears of a hot word's cell: its story on the board, as the cell's
  accessible description (the same text is the cell's tooltip, which AT-SPI does not reach
  while no mouse hovers);
- the notification the service received for a watched word that came onto the board;
- the history window that 查看历史… opens, showing the word's rank chart (its screenshot is
  saved, and the chart's area holds the lines' colours).

    hotlist_story_e2e.py <path to qelvora>"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import board_pages
import e2e_session
from accessibility_bus import AccessibilityBus

BINARY = None
HERE = os.path.dirname(os.path.abspath(__file__))

ITEM_REALTIME = 2  # board 1, 实时热点
FILLS = [
    ["两会", "天气", "春节"],
    ["天气", "春节", "新词", "两会"],
    ["新词", "两会", "元宵"],
]
STORY = re.compile(r"^首次上榜 \d\d-\d\d \d\d:\d\d · 最高第1名 · 共出现3次 · 上次 \d\d:\d\d$")
# HistoryWindow's rank chart, in the window.
RANK_CHART = (0, 32, 660, 220)


def page(words):
    return board_pages.board_page(
        [dict(rank=str(i + 1), word=w, trend="rise", search_index=str(1000 * (i + 1)))
         for i, w in enumerate(words)]).encode("gbk")


def descendants(node):
    for child in node["children"]:
        yield child
        yield from descendants(child)


def is_line_colour(p):
    """A pixel of a chart's line: saturated, unlike the chart's greys, white and black."""
    return max(p) - min(p) > 80


class HotWordStory(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = e2e_session.BoardServer()
        cls.data_dir = tempfile.mkdtemp(prefix="qelvora-story-")
        with open(os.path.join(cls.data_dir, "watch-list.txt"), "w", encoding="utf-8") as f:
            f.write("whole\t新词\n")
        cls.record = os.path.join(cls.data_dir, "notifications.jsonl")
        cls.bus = cls.notifications = cls.app = None
        try:
            cls.bus = AccessibilityBus()
            cls.notifications = subprocess.Popen(
                ["/usr/bin/python3", os.path.join(HERE, "notification_server.py"), cls.record],
                env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS=cls.bus.address),
                stdout=subprocess.PIPE, text=True)
            if cls.notifications.stdout.readline().strip() != "ready":
                raise RuntimeError("the notification service did not start")
            cls.app = e2e_session.Qelvora(
                BINARY, cls.server.base,
                extra_env={"DBUS_SESSION_BUS_ADDRESS": cls.bus.address,
                           "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                           "QELVORA_DATA_DIR": cls.data_dir})
            cls.item1 = cls.app.tree_row_pitch()
            cls.app.click(*e2e_session.AUTO_REFRESH_BOX)  # no timer refresh meanwhile
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        if cls.app is not None:
            cls.app.close()
        if cls.notifications is not None:
            cls.notifications.terminate()
            cls.notifications.wait(10)
            cls.notifications.stdout.close()
        if cls.bus is not None:
            cls.bus.close()
        cls.server.stop()
        shutil.rmtree(cls.data_dir, ignore_errors=True)

    def notified(self):
        if not os.path.exists(self.record):
            return []
        with open(self.record, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.strip()]

    def snapshot_until(self, holds, timeout=20):
        return self.bus.snapshot_until("qelvora", holds, timeout, interval=0.3)

    def fetch(self, words):
        self.server.serve(1, body=page(words))
        before = self.server.request_count()
        self.app.double_click_item(ITEM_REALTIME, self.item1)
        self.assertTrue(self.server.wait_for(lambda s: len(s.requests) > before, 10))
        rows = self.app.wait_for_rows(lambda rows: len(rows) == len(words), 10)
        self.assertEqual(len(rows), len(words))

    def cell(self, tree, word):
        cells = [n for n in descendants(tree) if n["role"] == "table cell" and n["name"] == word]
        return cells[0] if cells else None

    def test_story_notification_and_history_window(self):
        for number, words in enumerate(FILLS):
            self.fetch(words)
            # Each fill is recorded by its worker before the next one starts.
            time.sleep(0.5)
            if number == 1:
                deadline = time.monotonic() + 10
                while not self.notified() and time.monotonic() < deadline:
                    time.sleep(0.1)
                self.assertTrue(self.notified(), "no notification for the watched word")

        # The notification: the watched word that came onto the board, once.
        notes = self.notified()
        self.assertEqual(len(notes), 1, notes)
        self.assertEqual(notes[0]["summary"], "关注的热词上榜：新词")
        self.assertEqual(notes[0]["body"], "实时热点 · 新上榜 · 第3名")
        self.assertIn("default", notes[0]["actions"])

        # The story, as a screen reader hears the word's cell; the changes in the status bar.
        tree = self.snapshot_until(
            lambda t: self.cell(t, "两会") is not None and
            STORY.match(self.cell(t, "两会")["description"]) is not None)
        self.assertIsNotNone(tree)
        story = self.cell(tree, "两会")
        self.assertIsNotNone(story, "no cell named 两会")
        self.assertRegex(story["description"], STORY)
        self.assertTrue(any(n["name"] == "新上榜 1 · 下榜 2" for n in descendants(tree)),
                        "no status part 新上榜 1 · 下榜 2")

        # 查看历史… on the selected word opens its history window with the rank chart.
        row = [i for i, w in enumerate(FILLS[-1]) if w == "两会"][0]
        self.app.select_list_row(row)
        self.app.right_click_list_row(row)
        time.sleep(0.5)
        # By keyboard, as far as the fifth entry: 复制热点词, 百度搜索, 微博搜索, 记录历史,
        # 查看历史… (the separators are passed over).
        self.app.xdotool("key", "--delay", "100", "Down", "Down", "Down", "Down", "Down",
                         "Return")
        window = self.app.find_window("^历史记录 — 两会$", 10)
        time.sleep(1.0)  # the chart is drawn once the sightings are read
        x, y = self.app.window_position(window)
        shot_path = os.path.join(tempfile.gettempdir(), "qelvora-story-history-%d.png" % os.getpid())
        subprocess.run(["import", "-display", self.app.display, "-window", str(window), shot_path],
                       check=True, timeout=30)
        print("history window: %s" % shot_path)
        shot = self.app.screenshot()
        left, top, width, height = RANK_CHART
        coloured = sum(1 for wy in range(top, top + height) for wx in range(left, left + width)
                       if is_line_colour(shot.rgb(x + wx, y + wy)))
        self.assertGreater(coloured, 100, "the rank chart shows no line")


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
