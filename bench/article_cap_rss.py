#!/usr/bin/python3
"""Resident memory of the real qelvora (the program and every process it started) while it
shows an article as large as a response may be: a body of plain paragraphs just under the
16 MB cap, against the same program showing an ordinary article. Runs under a private Xvfb
against the end-to-end tests' loopback services; prints the figures.

    python3 bench/article_cap_rss.py build/src/qt/qelvora"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

import speedread_services as services_module  # noqa: E402
from hostile_page import resident_kib  # noqa: E402
from speedread_services import result_line  # noqa: E402
from speedread_session import BOARD, hot_word_board, open_session  # noqa: E402

CAP = 16 * 1024 * 1024


def main(binary):
    services = services_module.SpeedReadServices()
    services.serve_board(BOARD, hot_word_board(["大文章"]))
    services.serve_search("大文章", services_module.search_page([
        result_line("普通文章", services.link(1), "2026年12月1日"),
        result_line("大文章", services.link(2), "2026年12月2日"),
    ]))
    services.serve_article(1, services_module.article_page("普通文章", '<p class="bjh-p">正文</p>'))
    paragraph = '<p class="bjh-p">' + "正文文字，" * 60 + "</p>"
    body = paragraph * ((CAP - 4096) // len(paragraph.encode("utf-8")))
    services.serve_article(2, services_module.article_page("大文章", body))
    session = open_session(binary, services)
    try:
        pid = session.app.process.pid
        session.show_board(1)
        session.speed_read(0)
        first = session.wait_for_page_files(1)
        time.sleep(3)
        ordinary = resident_kib(pid)
        started = time.monotonic()
        session.double_click_article(1)
        new = session.wait_for_new_page_file(first, timeout=120)
        written = time.monotonic() - started
        peak = ordinary
        samples = []
        for _ in range(20):
            time.sleep(1.5)
            now = resident_kib(pid)
            samples.append(now)
            peak = max(peak, now)
        size = max((os.path.getsize(os.path.join(session.tmpdir, n))
                    for n in session.page_files()), default=0)
        print("article body %.1f MiB, page file %.1f MiB, written %.1f s after the click"
              % (len(body.encode("utf-8")) / 2**20, size / 2**20, written))
        print("resident memory, MiB: an ordinary article shown %.0f; the large one, every 1.5 s: %s"
              % (ordinary / 1024, " ".join("%.0f" % (s / 1024) for s in samples)))
        print("peak %.0f MiB, %.0f MiB above the ordinary article" % (peak / 1024,
                                                                    (peak - ordinary) / 1024))
    finally:
        session.close()
        services.stop()


if __name__ == "__main__":
    main(sys.argv[1])
