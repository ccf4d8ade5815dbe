"""Board pages for the end-to-end tests, the benchmarks and the fuzz seeds, filled from the
templates of tests/data/hotlist that tests/support/board_page.h fills too: each hot word is
one table row with the page's exact white-space runs. Pages are returned as str; encode them
in the charset their meta tag declares."""

import os

import page_template
from e2e_session import expected_cells

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "hotlist")


def recorded_board(name="board_fifty.html"):
    """A recorded board page of tests/data/hotlist, its bytes as the server sends them."""
    with open(os.path.join(DATA, name), "rb") as f:
        return f.read()


def recorded_rows(name="board_fifty_rows.tsv"):
    """The rows the list shows for a recorded board: five cells each (rank, word, new mark,
    search index, trend mark)."""
    with open(os.path.join(DATA, name), encoding="utf-8") as f:
        return [line.rstrip("\n").split("\t") for line in f if line.strip()]


def recorded_row_colours(row):
    """The colour classes of a recorded row's cells, as e2e_session.list_rows reads them."""
    trend = {"▲": "rise", "▼": "fall", "-": "fair"}[row[4]]
    return expected_cells({"new": row[2] == "新", "trend": trend})


def hot_word_block(rank, word, new=False, trend="fair", search_index="100000", form="A",
                   new_marker="icon icon-new"):
    """One hot word in its table row, from tests/data/hotlist/hot_word.template.html."""
    return page_template.filled("hotlist/hot_word.template.html", {
        "rank": rank, "word": word, "href_top": form != "C", "form_a": form == "A", "new": new,
        "new_marker": new_marker, "trend": trend or "", "search_index": search_index})


def board_page(hot_words, charset="gb2312"):
    """hot_words: dicts of hot_word_block's arguments."""
    return page_template.filled("hotlist/board_page.template.html", {
        "charset": charset, "hot_words": "".join(hot_word_block(**w) for w in hot_words)})
