#!/usr/bin/python3
"""The hot-list passes of bench/hotlist_bench.cpp with Python's re module: the same recorded
50-row board page (tests/data/hotlist/board_fifty.html, GBK bytes, decoded first, as the
program converts before matching), the program's own pattern A and trend pattern (printed by
build/bench/print_hot_word_patterns) with IGNORECASE, the same groups collected. Prints
microseconds per pass, timed like Google Benchmark: many passes, the mean of the best
repetition.

    python3 bench/hotlist_parse.py [--build build]"""

import argparse
import json
import os
import re
import subprocess
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PAGE = os.path.join(ROOT, "tests", "data", "hotlist", "board_fifty.html")


def program_patterns(build):
    printed = subprocess.run([os.path.join(build, "bench", "print_hot_word_patterns")],
                             check=True, capture_output=True, text=True).stdout
    return json.loads(printed)


def passes(page_bytes, hot_word, new_word_marker, trend):
    page = page_bytes.decode("gb18030")
    rows = []
    for m in hot_word.finditer(page):
        rows.append([m.group(1).encode("gb18030"), m.group(2).encode("gb18030"),
                     "新" if new_word_marker in m.group(3) else "-", "", ""])
    count = 0
    for r, m in enumerate(trend.finditer(page)):
        count += 1
        if r < len(rows):
            rows[r][3] = m.group(2).encode("gb18030")
            rows[r][4] = m.group(1)
    return len(rows), count


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    patterns = program_patterns(parser.parse_args().build)
    with open(PAGE, "rb") as f:
        page = f.read()
    hot_word = re.compile(patterns["hot_word_a"], re.IGNORECASE)
    trend = re.compile(patterns["trend"], re.IGNORECASE)
    marker = patterns["new_word_marker"]
    assert passes(page, hot_word, marker, trend) == (50, 50)
    best = None
    for _ in range(5):
        n = 2000
        start = time.perf_counter()
        for _ in range(n):
            passes(page, hot_word, marker, trend)
        mean = (time.perf_counter() - start) / n * 1e6
        best = mean if best is None else min(best, mean)
    print(f"python_re_hot_list_passes {best:.1f} us per pass (50 rows)")


if __name__ == "__main__":
    main()
