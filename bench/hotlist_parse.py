#!/usr/bin/python3
"""The hot-list passes of bench/hotlist_bench.cpp with Python's re module: the same 50-row
board page (GBK bytes, decoded first, as the program converts before matching), pattern A
and the trend pattern with IGNORECASE, the same groups collected. Prints microseconds per
pass, timed like Google Benchmark: many passes, the mean of the best repetition."""

import re
import sys
import time

sys.path.insert(0, __file__.rsplit("/", 2)[0] + "/tests/e2e")
import board_pages  # noqa: E402

PATTERN_A = ('<span class="num-.*?">(.*?)</span>\r\n\t\t\t\t\t</td>\r\n' + " " * 36 +
             '\t\t<td class="keyword">\r\n' + " " * 12 + "\r\n" + " " * 28 +
             '<a class="list-title" target="_blank" href=".*?" href_top=".*?">(.*?)</a>\r\n' +
             " " * 12 + '\t\t\t(.*?)<a href=".*?</a>')
TREND = '<span class="icon-(.*?)">(.*?)</span>'


def passes(page_bytes, hot_word, trend):
    page = page_bytes.decode("gb18030")
    rows = []
    for m in hot_word.finditer(page):
        rows.append([m.group(1).encode("gb18030"), m.group(2).encode("gb18030"),
                     "新" if "icon icon-new" in m.group(3) else "-", "", ""])
    count = 0
    for r, m in enumerate(trend.finditer(page)):
        count += 1
        if r < len(rows):
            rows[r][3] = m.group(2).encode("gb18030")
            rows[r][4] = m.group(1)
    return len(rows), count


def main():
    assert len(PATTERN_A) == 261
    page = board_pages.board_page(board_pages.numbered_hot_words(50)).encode("gb18030")
    hot_word = re.compile(PATTERN_A, re.IGNORECASE)
    trend = re.compile(TREND, re.IGNORECASE)
    assert passes(page, hot_word, trend) == (50, 50)
    best = None
    for _ in range(5):
        n = 2000
        start = time.perf_counter()
        for _ in range(n):
            passes(page, hot_word, trend)
        mean = (time.perf_counter() - start) / n * 1e6
        best = mean if best is None else min(best, mean)
    print(f"python_re_hot_list_passes {best:.1f} us per pass (50 rows)")


if __name__ == "__main__":
    main()
