#!/usr/bin/python3
"""Sets the scene that scripts/screenshot photographs: qelvora on a private Xvfb display with
a window manager, against loopback fakes of its services (the end-to-end tests' own), with a
board listed in HotListWindow and one of its hot words speed-read in SpeedReadWindow. Writes
a PNG of the part of the screen that holds the two windows.

    screenshot_scene.py <path to qelvora> <PNG to write>"""

import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

import board_pages  # noqa: E402
import e2e_session  # noqa: E402
import speedread_services as services_module  # noqa: E402
from speedread_session import open_session  # noqa: E402

# A board data page of the tests: board 1 answers with no rows of its own and is filled from
# it, six hot words, coloured marks included.
BOARD_DATA_PAGE = "board_data_flat.html"
BOARD_ROWS = 6
HOT_WORD_ROW = 1  # 全国多地迎来降温
HOT_WORD = "全国多地迎来降温"

RESULTS = [
    ("寒潮来袭，全国多地迎来降温", "2小时前"),
    ("气象台：本周气温将下降八到十度", "5小时前"),
    ("降温来了，出行请注意保暖", "2026年12月12日"),
]
ARTICLE_TITLE = RESULTS[0][0]
ARTICLE_BODY = (
    '<p class="bjh-p">受强冷空气影响，今天起全国多地迎来降温，部分地区气温将下降八到十度，'
    '北方地区还将出现大风和降雪天气。</p>'
    '<img src="{base}/sky.png">'
    '<p class="bjh-p">气象部门提醒，公众应及时添加衣物，注意防寒保暖；'
    '驾车出行时请留意道路结冰，减速慢行。</p>')


def sky_png(width, height):
    """A PNG shading from a deep to a pale blue, top to bottom: a picture to show."""
    rows = []
    for y in range(height):
        t = y / max(1, height - 1)
        rows.append(bytes((int(70 + 150 * t), int(130 + 100 * t), int(200 + 50 * t))) * width)
    return services_module.encode_png(width, height, rows)


def serve(services):
    services.serve_file("/board", "text/html; charset=utf-8",
                        board_pages.recorded_board(BOARD_DATA_PAGE))
    services.serve_search(HOT_WORD, services_module.search_page(
        [services_module.result_line(title, services.link(n + 1), when)
         for n, (title, when) in enumerate(RESULTS)]))
    services.serve_article(1, services_module.article_page(
        ARTICLE_TITLE, ARTICLE_BODY.format(base=services.base)))
    services.serve_file("/sky.png", "image/png", sky_png(480, 200))


def wait_for_article(session, timeout=30):
    """Waits until the page file is written and the browser's area, drawn alike in two
    screenshots in a row, holds the article's text."""
    if not session.wait_for_page_files(1, timeout):
        raise RuntimeError("no article page was written")
    deadline = time.monotonic() + timeout
    last = None
    while time.monotonic() < deadline:
        ink = session.browser_ink(0, 400)
        if ink > 500 and ink == last:
            return
        last = ink
        time.sleep(0.5)
    raise RuntimeError("the article was not shown")


def main():
    binary, out = sys.argv[1], sys.argv[2]
    services = services_module.SpeedReadServices()
    serve(services)
    session = open_session(binary, services, window_manager=True)
    try:
        session.show_board(BOARD_ROWS)
        session.speed_read(HOT_WORD_ROW)
        wait_for_article(session)
        # The session switched the refresh off against ticks; the picture shows it on, as
        # the program starts. The next tick is a minute away.
        session.app.click(*e2e_session.AUTO_REFRESH_BOX)
        time.sleep(0.5)
        with tempfile.TemporaryDirectory() as work:
            screen = os.path.join(work, "screen.png")
            env = dict(os.environ, DISPLAY=session.app.display)
            subprocess.run(["import", "-window", "root", screen], env=env, check=True)
            os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
            # Only the part of the screen that holds windows.
            subprocess.run(["convert", screen, "-trim", "+repage", out], check=True)
    finally:
        session.close()
        services.stop()
    print("Wrote %s" % out)


if __name__ == "__main__":
    main()
