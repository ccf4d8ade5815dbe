#!/usr/bin/python3
"""End-to-end: what a screen reader learns of the real qelvora over AT-SPI, under Xvfb with a
private session bus (accessibility_bus.py). Both windows are frames named by their captions,
and nothing inside them is one; HotListWindow's name follows its caption when a board is
fetched; the tree, the lists and the edit boxes carry names, and the combo box, which Qt on
Linux names by the entry it holds, says what it is for in its description.

    accessibility_e2e.py <path to qelvora>"""

import sys
import time
import unittest

import board_pages
import e2e_session
from accessibility_bus import AccessibilityBus

BINARY = None

HOT_LIST_CAPTION = "Qelvora  —  实时热点"
SPEED_READ_CAPTION = "速读"

# (role, name) of controls a screen reader must find in each window.
HOT_LIST_CONTROLS = [
    ("tree", "热榜分类"),
    ("table", "热词列表"),
    ("check box", "自动刷新"),
    ("text", "刷新间隔（分钟）"),
    ("text", "速阅查询条数"),
]
SPEED_READ_CONTROLS = [
    ("text", "搜索关键词"),
    ("push button", "搜索"),
    ("table", "文章列表"),
    ("panel", "文章内容"),
]


def descendants(node):
    for child in node["children"]:
        yield child
        yield from descendants(child)


def window_named(application, caption):
    found = [w for w in application["children"] if w["name"] == caption]
    return found[0] if len(found) == 1 else None


class ScreenReaderView(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = e2e_session.BoardServer()
        cls.server.serve(1, body=board_pages.board_page(
            [dict(rank="1", word="读屏", new=True, trend="rise")]).encode("gbk"))
        cls.bus = None
        try:
            cls.bus = AccessibilityBus()
            cls.app = e2e_session.Qelvora(
                BINARY, cls.server.base,
                extra_env={"DBUS_SESSION_BUS_ADDRESS": cls.bus.address,
                           "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        except BaseException:
            if cls.bus is not None:
                cls.bus.close()
            cls.server.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.app.close()
        cls.server.stop()
        cls.bus.close()

    def snapshot_until(self, holds, timeout=20):
        return self.bus.snapshot_until("qelvora", holds, timeout, interval=0.3)

    def test_1_windows_are_frames_named_by_their_captions(self):
        tree = self.snapshot_until(lambda t: len(t["children"]) == 2)
        self.assertIsNotNone(tree, "qelvora did not register with the accessibility bus")
        self.assertEqual(tree["role"], "application")
        self.assertEqual(sorted((w["role"], w["name"]) for w in tree["children"]),
                         [("frame", HOT_LIST_CAPTION), ("frame", SPEED_READ_CAPTION)])
        inner_frames = [(n["role"], n["name"]) for w in tree["children"]
                        for n in descendants(w) if n["role"] == "frame"]
        self.assertEqual(inner_frames, [])

    def test_2_controls_carry_names(self):
        tree = self.snapshot_until(lambda t: len(t["children"]) == 2)
        self.assertIsNotNone(tree, "qelvora did not register with the accessibility bus")
        for caption, controls in ((HOT_LIST_CAPTION, HOT_LIST_CONTROLS),
                                  (SPEED_READ_CAPTION, SPEED_READ_CONTROLS)):
            window = window_named(tree, caption)
            self.assertIsNotNone(window, caption)
            found = {(n["role"], n["name"]) for n in descendants(window)}
            for control in controls:
                self.assertIn(control, found, caption)
        combos = [n for n in descendants(window_named(tree, HOT_LIST_CAPTION))
                  if n["role"] == "combo box"]
        self.assertEqual([(c["name"], c["description"]) for c in combos],
                         [("直接阅读", "双击热词时执行的操作")])

    def test_3_the_name_follows_the_caption(self):
        self.app.double_click_item(2, self.app.tree_row_pitch())  # 实时热点
        self.assertTrue(self.server.wait_for(lambda s: len(s.requests) > 0, 10))
        caption = "Qelvora-Drimmet  —  实时热点"
        tree = self.snapshot_until(lambda t: window_named(t, caption) is not None)
        self.assertIsNotNone(window_named(tree, caption),
                             [w["name"] for w in tree["children"]] if tree else None)


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
