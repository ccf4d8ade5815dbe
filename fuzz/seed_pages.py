#!/usr/bin/env python3
"""Writes the seeds of a fuzz target that are pages, filled from the page templates of
tests/data as the tests fill them (tests/e2e/board_pages.py, tests/e2e/speedread_services.py),
into a corpus folder. The pages are local text (GBK, so GB18030 too), as the parsers read
them; for the regex and article targets the first byte picks what the rest goes to (see their
sources).

    fuzz/seed_pages.py TARGET CORPUS"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

import board_pages  # noqa: E402
import speedread_services as pages  # noqa: E402

HOT_WORDS = [dict(rank="1", word="热点一", new=True, trend="rise", search_index="123456"),
             dict(rank="2", word="热点二", trend="fall", search_index="98765"),
             dict(rank="3", word="热点三", trend="fair", search_index="4321")]
# The regex target's program patterns, in its order.
PATTERN_A, PATTERN_B, PATTERN_C, TREND, ARTICLE_RESULTS, ARTICLE_TITLE, ARTICLE_CONTENT = range(7)
# The article target: an even first byte is a search answer, an odd one an article page.
SEARCH_ANSWER, ARTICLE_PAGE = 0, 3


def board(form="A"):
    return board_pages.board_page([dict(w, form=form) for w in HOT_WORDS]).encode("gbk")


def search_answer():
    return pages.search_page([pages.result_line("标题一", "http://r.test/1", "2天前"),
                              pages.result_line("标题二", "http://r.test/2")], "gbk")


def article():
    return pages.article_page(
        "标题", '<p class="bjh-p">正文</p><img src="http://i.test/1.jpg">', "gbk")


def seeds(target):
    """(file name, bytes) of the target's page seeds."""
    if target == "board":
        return [("old_markup", board()), ("old_markup_b", board("B")),
                ("old_markup_c", board("C"))]
    if target == "regex":
        return [("pattern_a", bytes([PATTERN_A]) + board()),
                ("pattern_b", bytes([PATTERN_B]) + board("B")),
                ("pattern_c", bytes([PATTERN_C]) + board("C")),
                ("trend", bytes([TREND]) + board()),
                ("article_results", bytes([ARTICLE_RESULTS]) + search_answer()),
                ("article_title", bytes([ARTICLE_TITLE]) + article()),
                ("article_content", bytes([ARTICLE_CONTENT]) + article())]
    if target == "article":
        return [("search_results", bytes([SEARCH_ANSWER]) + search_answer()),
                ("article", bytes([ARTICLE_PAGE]) + article())]
    return []


def main(target, corpus):
    os.makedirs(corpus, exist_ok=True)
    for name, page in seeds(target):
        with open(os.path.join(corpus, name), "wb") as f:
            f.write(page)


if __name__ == "__main__":
    main(*sys.argv[1:])
