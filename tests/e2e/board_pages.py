"""Board pages for the end-to-end tests and the benchmarks, written from the markup the
hot-word patterns describe (the same blocks as tests/support/board_page.h): each hot word is
one table row with the page's exact white-space runs. Pages are returned as str; encode them
in the charset their meta tag declares."""

import os

from e2e_session import expected_cells

SP12, SP28, SP36 = " " * 12, " " * 28, " " * 36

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
    link = "./detail?b=1&amp;w=%s" % rank
    block = "<tr>\r\n\t\t\t\t\t<td class=\"first\">\r\n"
    block += "\t\t\t\t\t\t<span class=\"num-top\">%s</span>\r\n" % rank
    block += "\t\t\t\t\t</td>\r\n"
    block += SP36 + "\t\t<td class=\"keyword\">\r\n"
    block += SP12 + "\r\n"
    block += SP28 + "<a class=\"list-title\" target=\"_blank\" href=\"http://www.baidu.com/s?wd=x\""
    if form != "C":
        block += " href_top=\"%s\"" % link
    block += ">%s</a>\r\n" % word
    block += (SP12 + "\t\t\t") if form == "A" else "\t\t\t"
    if new:
        block += "<span class=\"%s\"></span>" % new_marker
    block += "<a href=\"%s\" class=\"icon-search\">search</a>\r\n" % link
    block += "\t\t\t\t\t</td>\r\n"
    block += "\t\t\t\t\t<td class=\"last\">"
    if trend:
        block += "<span class=\"icon-%s\">%s</span>" % (trend, search_index)
    block += "</td>\r\n</tr>\r\n"
    return block


def board_page(hot_words, charset="gb2312"):
    """hot_words: dicts of hot_word_block's arguments."""
    page = ("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n"
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=%s\" />\r\n"
            "<title>board</title>\r\n</head>\r\n<body>\r\n<table class=\"list-table\">\r\n"
            % charset)
    page += "".join(hot_word_block(**w) for w in hot_words)
    page += "</table>\r\n</body>\r\n</html>\r\n"
    return page
