#!/usr/bin/python3
"""End-to-end: the windows of the real qelvora under Xvfb with a window manager (openbox).
HotListWindow measures 446 x 595 and SpeedReadWindow 879 x 685 with the frame the window
manager puts around them, as Windows counts a window's size; SpeedReadWindow stands 10 pixels
right of HotListWindow's frame, tops level; and the inside the frame leaves is filled: no bare
strip of window right of the hot-word list or above the status bar, nor right of or below
the browser's area and the article list.

    window_frame_e2e.py <path to qelvora>

With QELVORA_E2E_SHOT_DIR set, the screenshot it judges is also written there as a PNG."""

import sys
import time
import unittest

import e2e_session
from speedread_session import save_screenshot

BINARY = None

HOT_LIST_SIZE = (446, 595)
SPEED_READ_SIZE = (879, 685)
GAP = 10
STATUS_HEIGHT = 20
WHITE = (255, 255, 255)


class FramedWindows(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = e2e_session.BoardServer()  # asked for nothing: nothing is fetched
        try:
            cls.app = e2e_session.Qelvora(BINARY, cls.server.base, screen="1920x1080x24",
                                          window_manager=True)
            cls.speed_read = cls.app.find_window("^速读$")
        except BaseException:
            cls.server.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.app.close()
        cls.server.stop()

    def wait_for_outer_size(self, window, size, timeout=5):
        """The window's outer geometry once it has the size (the inside is fitted to the
        frame once the frame is known), or as it last was."""
        deadline = time.monotonic() + timeout
        while True:
            outer = self.app.outer_geometry(window)
            if tuple(outer[2:]) == size or time.monotonic() > deadline:
                return outer
            time.sleep(0.1)

    def test_1_outer_sizes_include_the_frame(self):
        for window, size in ((self.app.window, HOT_LIST_SIZE),
                             (self.speed_read, SPEED_READ_SIZE)):
            outer = self.wait_for_outer_size(window, size)
            inside = self.app.client_geometry(window)
            self.assertEqual(tuple(outer[2:]), size)
            # A real frame: the inside is smaller on both axes, the title bar above it.
            self.assertLess(inside[2], size[0])
            self.assertLess(inside[3], size[1])
            self.assertGreater(inside[1], outer[1])

    def test_2_speed_read_window_stands_beside_the_frame(self):
        hot = self.wait_for_outer_size(self.app.window, HOT_LIST_SIZE)
        deadline = time.monotonic() + 5
        while True:
            speed = self.app.outer_geometry(self.speed_read)
            if speed[:2] == (hot[0] + hot[2] + GAP, hot[1]) or time.monotonic() > deadline:
                break
            time.sleep(0.1)
        self.assertEqual(speed[:2], (hot[0] + hot[2] + GAP, hot[1]))

    def test_3_the_inside_is_filled(self):
        self.wait_for_outer_size(self.app.window, HOT_LIST_SIZE)
        self.wait_for_outer_size(self.speed_read, SPEED_READ_SIZE)
        time.sleep(0.5)  # the last paint after fitting
        shot = self.app.screenshot()
        save_screenshot(shot, "window_frame")

        def bare(points):
            """The points that are not the white of a list's or the browser area's inside."""
            return [p for p in points if shot.rgb(*p) != WHITE]

        # HotListWindow: the list, below its heading, reaches the inside's right edge and
        # the status bar.
        x, y, width, height = self.app.client_geometry(self.app.window)
        status_top = y + height - STATUS_HEIGHT
        self.assertEqual(bare([(x + width - 3, sy) for sy in range(y + 40, status_top - 3, 5)]),
                         [], "a strip right of the hot-word list")
        self.assertEqual(bare([(sx, status_top - 3) for sx in range(x + 124, x + width - 3, 5)]),
                         [], "a strip above the status bar")

        # SpeedReadWindow: the browser's area reaches the right edge and the bottom, and so
        # does the article list the bottom.
        x, y, width, height = self.app.client_geometry(self.speed_read)
        self.assertEqual(bare([(x + width - 3, sy) for sy in range(y + 60, y + height - 3, 5)]),
                         [], "a strip right of the browser's area")
        self.assertEqual(bare([(sx, y + height - 3) for sx in range(x + 3, x + width - 3, 5)]),
                         [], "a strip below the article list and the browser's area")


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
