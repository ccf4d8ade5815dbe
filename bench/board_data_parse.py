#!/usr/bin/python3
"""The board data page of 50 entries (tests/data/hotlist/board_data_fifty.html), parsed by the
program's adapter against the same parse with Python's json and the regex that finds the
data comment, on the same page bytes, in one run.

The program's figure is BM_ParseBoardData_Simdjson of build/bench/board_json_bench, run from
here. Python starts, as the program does, from the page in local text (GB18030): the regex
finds the comment in those bytes, its text is decoded and parsed, every entry is checked as
the program checks it and its texts are encoded back to local text. Timed like Google
Benchmark: many passes, the mean of the best repetition.

    python3 bench/board_data_parse.py [--build build]"""

import argparse
import json
import os
import re
import subprocess
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PAGE = os.path.join(ROOT, "tests", "data", "hotlist", "board_data_fifty.html")
DATA_COMMENT = re.compile(rb"<!--s-data:(.*?)-->", re.DOTALL)
DIGITS = re.compile(r"[0-9]+\Z")
TRENDS = {"up": "up", "down": "down", "same": "same"}


def parse_entry(item, pinned_by_place):
    """One entry as the program reads it; None for an entry without a usable word."""
    if not isinstance(item, dict):
        return None
    word = item.get("word")
    if not isinstance(word, str) or not word or len(word.encode("utf-8")) > 1024:
        return None
    score = item.get("hotScore")
    if isinstance(score, int) and not isinstance(score, bool) and score >= 0:
        score = str(score)
    score = score if isinstance(score, str) and DIGITS.match(score) and len(score) <= 20 else "-"
    tag, image = item.get("hotTag"), item.get("hotTagImg")
    new = (item.get("newHotName") == "新" or tag == "1" or tag == 1 or
           (isinstance(image, str) and "new" in image))
    top = item.get("isTop")
    change = item.get("hotChange", "same")
    return (word.encode("gb18030"), score.encode("gb18030"), new,
            pinned_by_place or top is True, TRENDS.get(change) if isinstance(change, str) else None)


def parse(local_page):
    """The entries as (word, search index, new, pinned, trend), texts in local text, pinned
    ones first; None for a page without data or with data of no board's shape."""
    found = DATA_COMMENT.search(local_page)
    if found is None:
        return None
    text = found.group(1).decode("gb18030", errors="replace")
    try:
        card = json.loads(text)["data"]["cards"][0]
        items = card["content"]
    except (ValueError, KeyError, IndexError, TypeError):
        return None
    if not isinstance(items, list):
        return None
    tops = [card["topContent"]] if isinstance(card.get("topContent"), list) else []
    if items and isinstance(items[0], dict) and isinstance(items[0].get("content"), list):
        if isinstance(items[0].get("topContent"), list):
            tops.append(items[0]["topContent"])
        items = items[0]["content"]
    pinned, ranked = [], []
    for place, pinned_by_place in [(top, True) for top in tops] + [(items, False)]:
        for item in place:
            entry = parse_entry(item, pinned_by_place)
            if entry is None:
                continue
            if not entry[3]:
                ranked.append(entry)
            elif all(other[0] != entry[0] for other in pinned):
                pinned.append(entry)
    return pinned + ranked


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
    out = subprocess.run([binary, "--benchmark_filter=^BM_ParseBoardData_Simdjson$",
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
    print("qelvora_parse_board_data   %8.1f us per parse (BM_ParseBoardData_Simdjson)" % program)
    print("qelvora is %.1f times faster" % (python / program))


if __name__ == "__main__":
    main()
