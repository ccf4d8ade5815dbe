#!/usr/bin/python3
"""Today's board page of 50 entries (tests/data/hotlist/today_fifty.html), parsed by the
program's adapter against the same parse with Python's json and the regex that finds the
data comment, on the same page bytes, in one run.

The program's figure is BM_ParseTodayBoard_Simdjson of build/bench/board_json_bench, run from
here. Python starts, as the program does, from the page in local text (GB18030): the regex
finds the comment in those bytes, its text is decoded and parsed, every entry is checked as
the program checks it and its texts are encoded back to local text. Timed like Google
Benchmark: many passes, the mean of the best repetition.

    python3 bench/today_board_parse.py [--build build]"""

import argparse
import json
import os
import re
import subprocess
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PAGE = os.path.join(ROOT, "tests", "data", "hotlist", "today_fifty.html")
DATA_COMMENT = re.compile(rb"<!--s-data:(.*?)-->", re.DOTALL)
DIGITS = re.compile(r"[0-9]+\Z")
TRENDS = {"up": "up", "down": "down", "same": "same"}


def parse(local_page):
    """The entries as (word, search index, new, pinned, trend), texts in local text; None
    for a page without data or with malformed data."""
    found = DATA_COMMENT.search(local_page)
    if found is None:
        return None
    text = found.group(1).decode("gb18030", errors="replace")
    if "\ufffd" in text:
        return None
    try:
        root = json.loads(text)
        items = root["data"]["cards"][0]["content"]
    except (ValueError, KeyError, IndexError, TypeError):
        return None
    if not isinstance(items, list):
        return None
    if items and isinstance(items[0], dict) and isinstance(items[0].get("content"), list):
        items = items[0]["content"]
    entries = []
    for item in items:
        if not isinstance(item, dict):
            return None
        word, score, change = item.get("word"), item.get("hotScore"), item.get("hotChange")
        top, new_name = item.get("isTop", False), item.get("newHotName", "")
        if not (isinstance(word, str) and word and isinstance(score, str) and
                DIGITS.match(score) and isinstance(change, str) and isinstance(top, bool) and
                isinstance(new_name, str)):
            return None
        entries.append((word.encode("gb18030"), score.encode("gb18030"), new_name == "新", top,
                        TRENDS.get(change)))
    return entries


def python_microseconds(local_page):
    best = None
    for _ in range(5):
        n = 500
        start = time.perf_counter()
        for _ in range(n):
            parse(local_page)
        mean = (time.perf_counter() - start) / n * 1e6
        best = mean if best is None else min(best, mean)
    return best


def program_microseconds(build):
    binary = os.path.join(build, "bench", "board_json_bench")
    out = subprocess.run([binary, "--benchmark_filter=^BM_ParseTodayBoard_Simdjson$",
                          "--benchmark_format=json", "--benchmark_repetitions=5",
                          "--benchmark_report_aggregates_only=false"],
                         check=True, capture_output=True, text=True).stdout
    runs = [b for b in json.loads(out)["benchmarks"] if b.get("run_type") == "iteration"]
    assert runs and all(b.get("error_occurred") is not True for b in runs), out
    scale = {"us": 1.0, "ns": 1e-3, "ms": 1e3}
    return min(b["real_time"] * scale[b["time_unit"]] for b in runs)


def main():
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument("--build", default=os.path.join(ROOT, "build"))
    build = arguments.parse_args().build

    with open(PAGE, "rb") as f:
        page_bytes = f.read()
    # What HttpRequest hands on: the UTF-8 page the server sent, in local text.
    local_page = page_bytes.decode("utf-8").encode("gb18030")
    entries = parse(local_page)
    assert entries is not None and len(entries) == 50, "the page did not give 50 entries"

    python = python_microseconds(local_page)
    program = program_microseconds(build)
    print("page %d bytes, 50 entries" % len(page_bytes))
    print("python_json_and_regex       %8.1f us per parse" % python)
    print("qelvora_parse_today_board   %8.1f us per parse (BM_ParseTodayBoard_Simdjson)" % program)
    print("qelvora is %.1f times faster" % (python / program))


if __name__ == "__main__":
    main()
