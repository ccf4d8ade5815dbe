#!/usr/bin/env python3
"""The command line of the real qelvora: every option and every exit status, without a
display (DISPLAY unset, WAYLAND_DISPLAY too) against loopback services this test starts
itself. Machine output is read back with Python's own readers: json, csv and xml.etree.

    command_line_e2e.py <path to qelvora>"""

import csv
import datetime
import io
import json
import os
import socket
import subprocess
import sys
import unittest
import urllib.parse
import xml.etree.ElementTree as ET

import board_pages
import speedread_services as services_module

BINARY = None
TRENDS = {"▲": "up", "▼": "down", "-": "same", "": ""}


class CommandLineServices(services_module.SpeedReadServices):
    """The speed-read services plus the board data pages (/board?tab=...)."""

    def __init__(self):
        self.board_datas = {}  # tab -> page bytes
        super().__init__()

    def serve_board_data(self, tab, page):
        with self.lock:
            self.board_datas[tab] = page

    def _answer(self, request):
        if request.path == "/board":
            tab = urllib.parse.parse_qs(request.query).get("tab", [""])[0]
            with self.lock:
                page = self.board_datas.get(tab)
            if page is not None:
                return 200, [("Content-Type", "text/html")], page, None
            return 404, [("Content-Type", "text/html")], b"", None
        return super()._answer(request)


def closed_port_base():
    """A loopback base where nothing listens: the port was just given up."""
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return "http://127.0.0.1:%d" % port


class CommandLineTest(unittest.TestCase):
    def setUp(self):
        self.services = CommandLineServices()
        self.addCleanup(self.services.stop)

    def run_qelvora(self, *args, base=None):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["QT_QPA_PLATFORM"] = "xcb"  # a window would fail at once: there is no display
        env["QELVORA_BOARD_BASE"] = base or self.services.base
        env["QELVORA_SEARCH_BASE"] = base or self.services.base
        done = subprocess.run([BINARY] + list(args), env=env, capture_output=True, timeout=60)
        return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")

    def assert_fails(self, args, status, message_part, base=None):
        code, out, err = self.run_qelvora(*args, base=base)
        self.assertEqual(code, status, (args, err))
        self.assertEqual(out, "", "nothing but output goes to stdout")
        self.assertEqual(len(err.splitlines()) >= 1, True)
        self.assertIn(message_part, err)
        return err

    # --- Boards ---

    def test_boards_lists_the_catalogue_in_tree_order(self):
        code, out, _ = self.run_qelvora("--boards")
        self.assertEqual(code, 0)
        lines = [line.split("\t") for line in out.splitlines()]
        self.assertEqual(len(lines), 87)
        self.assertTrue(all(len(fields) == 3 for fields in lines))
        self.assertEqual(lines[0], ["热点", "实时热点", "1"])
        self.assertIn(["人物", "名家人物", "260"], lines)
        self.assertEqual(sum(1 for fields in lines if fields[1] == "全部"), 5)
        numbers = [fields[2] for fields in lines]
        self.assertEqual(len(set(numbers)), 87)

    def test_old_board_in_every_format(self):
        self.services.serve_board(1, board_pages.recorded_board())
        expected = board_pages.recorded_rows()
        search_base = self.services.base

        code, out, err = self.run_qelvora("--board", "实时热点")
        self.assertEqual((code, err), (0, ""))
        self.assertEqual([line.split("\t") for line in out.splitlines()],
                         [row[:4] + [TRENDS[row[4]]] for row in expected])

        code, out, _ = self.run_qelvora("--board", "1", "--format", "csv")
        self.assertEqual(code, 0)
        rows = list(csv.reader(io.StringIO(out, newline="")))
        self.assertEqual(rows[0], ["rank", "word", "new", "index", "trend"])
        self.assertEqual(rows[1:], [row[:4] + [TRENDS[row[4]]] for row in expected])

        code, out, _ = self.run_qelvora("--board=实时热点", "--format=json")
        self.assertEqual(code, 0)
        board = json.loads(out)
        self.assertEqual((board["board"], board["group"], board["number"]), ("实时热点", "热点", 1))
        fetched = datetime.datetime.fromisoformat(board["fetched"].replace("Z", "+00:00"))
        self.assertLess(abs((datetime.datetime.now(datetime.timezone.utc) - fetched)
                            .total_seconds()), 120)
        self.assertEqual([[str(r["rank"]), r["word"], "新" if r["new"] else "-", r["index"],
                           r["trend"]] for r in board["rows"]],
                         [row[:4] + [TRENDS[row[4]]] for row in expected])
        self.assertFalse(any(r["pinned"] for r in board["rows"]))

        feeds = []
        for _ in range(2):
            code, out, _ = self.run_qelvora("--board", "实时热点", "--format", "rss")
            self.assertEqual(code, 0)
            feeds.append(ET.fromstring(out.encode("utf-8")))
        rss = feeds[0]
        self.assertEqual((rss.tag, rss.get("version")), ("rss", "2.0"))
        channel = rss.find("channel")
        for required in ("title", "link", "description"):
            self.assertTrue(channel.findtext(required), required)
        self.assertEqual(channel.findtext("link"), self.services.base + "/buzz?b=1")
        items = channel.findall("item")
        self.assertEqual([item.findtext("title") for item in items], [row[1] for row in expected])
        for item, row in zip(items, expected):
            self.assertEqual(item.findtext("link"),
                             search_base + "/s?wd=" + urllib.parse.quote(row[1], safe="-._~"))
            self.assertEqual(item.find("guid").get("isPermaLink"), "false")
        guids = [item.findtext("guid") for item in items]
        self.assertEqual(len(set(guids)), len(guids))
        self.assertEqual(guids, [item.findtext("guid") for item in feeds[1].iter("item")])

    def test_hostile_words_stay_inside_their_fields(self):
        word = 'a,"b"<i>&amp;c\x1b[31m'
        page = board_pages.board_page([{"rank": 1, "word": word, "new": True, "trend": "rise"},
                                       {"rank": 2, "word": "二\t<![CDATA[x]]>"}])
        self.services.serve_board(342, page.encode("gb2312"))
        shown = 'a,"b"<i>&amp;c\x1b[31m'  # the list shows the word as the page has it
        code, out, _ = self.run_qelvora("--board", "民生热点", "--format", "csv")
        self.assertEqual(code, 0)
        rows = list(csv.reader(io.StringIO(out, newline="")))
        self.assertEqual([r[1] for r in rows[1:]], [shown, "二\t<![CDATA[x]]>"])
        code, out, _ = self.run_qelvora("--board", "民生热点", "--format", "json")
        self.assertEqual([r["word"] for r in json.loads(out)["rows"]],
                         [shown, "二\t<![CDATA[x]]>"])
        code, out, _ = self.run_qelvora("--board", "民生热点", "--format", "rss")
        items = ET.fromstring(out.encode("utf-8")).iter("item")
        # XML 1.0 cannot hold ESC at all: it is left out.
        self.assertEqual([i.findtext("title") for i in items],
                         ['a,"b"<i>&amp;c[31m', "二\t<![CDATA[x]]>"])
        code, out, _ = self.run_qelvora("--board", "民生热点")
        self.assertNotIn("\x1b", out)
        self.assertEqual([line.split("\t")[1] for line in out.splitlines()],
                         ['a,"b"<i>&amp;c[31m', "二 <![CDATA[x]]>"])

    def test_board_data_when_the_old_page_holds_no_hot_word(self):
        self.services.serve_board(1, b"<html><body>moved</body></html>")
        with open(os.path.join(board_pages.DATA, "board_data_flat.html"), "rb") as f:
            self.services.serve_board_data("realtime", f.read())
        code, out, err = self.run_qelvora("--board", "实时热点", "--format", "json")
        self.assertEqual((code, err), (0, ""))
        rows = json.loads(out)["rows"]
        self.assertEqual([r["word"] for r in rows],
                         ["坚定信心 共创未来", "全国多地迎来降温", "高铁新线路开通运营",
                          "𠮷野家推出秋季新品", "科学家发现新型材料", "周末出行指南"])
        self.assertEqual((rows[0]["pinned"], rows[0]["rank"]), (True, None))
        self.assertEqual([r["rank"] for r in rows[1:]], [1, 2, 3, 4, 5])
        self.assertTrue(all(r["trend"] in ("up", "down", "same", "") for r in rows))
        code, out, _ = self.run_qelvora("--board", "实时热点")
        self.assertEqual(out.splitlines()[0].split("\t")[0], "置顶")

    def test_a_name_in_several_groups_needs_its_group(self):
        self.services.serve_board(26, board_pages.recorded_board())
        err = self.assert_fails(["--board", "全部"], 2, "电影/全部")
        self.assertEqual(len(err.splitlines()), 1)
        self.assertEqual(self.services.count(), 0, "nothing is fetched for a usage error")
        code, out, _ = self.run_qelvora("--board", "电影/全部")
        self.assertEqual(code, 0)
        self.assertEqual(len(out.splitlines()), 50)
        self.assertIsNotNone(self.services.wait_for_request("/buzz", 1, query="b=26"))

    def test_usage_errors(self):
        cases = [
            (["--board", "不存在的榜单"], "unknown board"),
            (["--board", "9999"], "unknown board"),
            (["--board", "1", "--format", "xml"], "unknown format"),
            (["--search", "x", "--format", "rss"], "unknown format"),
            (["--read", "x", "--format", "json"], "unknown format"),
            (["--board"], "needs a value"),
            (["--search="], "non-empty"),
            (["--search", "x", "--count", "0"], "--count"),
            (["--search", "x", "--count", "ten"], "--count"),
            (["--boards", "--format", "csv"], "no --format"),
            (["--board", "1", "--search", "x"], "cannot be used together"),
            (["--frobnicate"], "unknown"),
            (["--board", "1", "extra"], "unexpected argument"),
            (["--format", "csv"], "no command"),
        ]
        for args, part in cases:
            with self.subTest(args=args):
                err = self.assert_fails(args, 2, part)
                self.assertEqual(len(err.splitlines()), 1)
                self.assertIn("qelvora --help", err)
        self.assertEqual(self.services.count(), 0)

    def test_a_board_without_rows_says_why(self):
        # 热点人物 has no counterpart on the board service.
        self.services.serve_board(258, b"<html><body>nothing</body></html>")
        self.assert_fails(["--board", "热点人物"], 1, "此榜单已停止更新")
        # A status other than 2xx: the service answered.
        self.assert_fails(["--board", "公益人物"], 1, "404")

    def test_network_failure_is_numbered(self):
        base = closed_port_base()
        for args in (["--board", "实时热点"], ["--search", "词"], ["--read", "词"],
                     ["--read", base + "/link?n=1"]):
            with self.subTest(args=args):
                err = self.assert_fails(args, 3, "qelvora: 7", base=base)
                self.assertRegex(err, r"qelvora: 7(0\d|1[0-3]) ")

    # --- Searches and articles ---

    def serve_speed_read(self, word):
        base = self.services.base
        self.services.serve_search(word, services_module.recorded_page("search_results.html",
                                                                       base))
        self.services.serve_article(1, services_module.recorded_page("article.html", base))

    def test_search_in_every_format(self):
        self.serve_speed_read("热点")
        base = self.services.base
        code, out, err = self.run_qelvora("--search", "热点", "--count", "7")
        self.assertEqual((code, err), (0, ""))
        rows = [line.split("\t") for line in out.splitlines()]
        self.assertEqual(len(rows), 10)
        self.assertEqual([r[0] for r in rows], [str(n) for n in range(1, 11)])
        self.assertEqual([r[1] for r in rows], ["热点文章%d" % n for n in range(1, 11)])
        self.assertEqual([r[3] for r in rows], ["%s/link?n=%d" % (base, n) for n in range(1, 11)])
        self.assertTrue(all(r[2] for r in rows))
        asked = self.services.wait_for_request("/s", 1)
        self.assertEqual(asked.search_fields()["rn"], ["7"])

        code, out, _ = self.run_qelvora("--search", "热点", "--format", "csv")
        table = list(csv.reader(io.StringIO(out, newline="")))
        self.assertEqual(table[0], ["number", "title", "time", "link"])
        self.assertEqual(table[1:], rows)
        code, out, _ = self.run_qelvora("--search", "热点", "--format", "json")
        found = json.loads(out)
        self.assertEqual(found["word"], "热点")
        self.assertEqual([[str(a["number"]), a["title"], a["time"], a["link"]]
                          for a in found["articles"]], rows)

    def test_a_search_without_results(self):
        # No page for the word: 404 from both the page and its JSON form.
        err = self.assert_fails(["--search", "无此词"], 1, "读取失败！")
        self.assertIn("404", err)

    def test_read_a_word_as_text_and_as_the_page_file(self):
        self.serve_speed_read("热点")
        code, out, err = self.run_qelvora("--read", "热点")
        self.assertEqual((code, err), (0, ""))
        lines = out.split("\n")
        self.assertTrue(lines[0])
        self.assertEqual(lines[1], "")
        self.assertNotIn("<", out)
        paragraphs = out.strip("\n").split("\n\n")[1:]
        self.assertGreaterEqual(len(paragraphs), 20)
        self.assertIsNotNone(self.services.wait_for_request("/article/1", 1))

        code, out, _ = self.run_qelvora("--read", "热点", "--format", "html")
        self.assertEqual(code, 0)
        written = services_module.recorded_page("article_written.html", self.services.base)
        self.assertEqual(out.encode("utf-8"), written.decode("gb18030").encode("utf-8"))

    def test_read_an_address_follows_it_as_the_reader_does(self):
        base = self.services.base
        self.services.serve_article(3, services_module.article_page(
            "标题\x1b]0;pwned\x07", "<p>第一段&#27;[2J\u0085</p><p>第二段</p><script>x()</script>"))
        code, out, err = self.run_qelvora("--read", base + "/link?n=3")
        self.assertEqual((code, err), (0, ""))
        self.assertEqual(out, "标题]0;pwned\n\n第一段[2J\n\n第二段\n")
        self.assertIsNotNone(self.services.wait_for_request("/article/3", 1))
        # An article that is not there: the service answered.
        self.assert_fails(["--read", base + "/article/9"], 1, "404")

    # --- Bash completion ---

    def complete(self, *words):
        """What the installed completion offers after words (the last being completed)."""
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                              "packaging", "qelvora.bash-completion")
        program = ('source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _qelvora; '
                   'printf "%s\\n" "${COMPREPLY[@]}"')
        done = subprocess.run(["bash", "-c", program, "complete", script, BINARY] + list(words),
                              capture_output=True, timeout=30)
        return sorted(line for line in done.stdout.decode("utf-8").splitlines() if line)

    def test_bash_completion_offers_options_formats_and_boards(self):
        self.assertEqual(self.complete("--bo"), ["--board", "--boards"])
        self.assertEqual(self.complete("--board", "电"), ["电影/全部", "电视剧/全部"])
        self.assertEqual(self.complete("--board", "实时"), ["实时热点"])
        self.assertEqual(self.complete("--search", "x", "--format", ""), ["csv", "json", "tsv"])
        self.assertEqual(self.complete("--read", "x", "--format", ""), ["html", "text"])

    # --- Help and version ---

    def test_help_and_version(self):
        for args in (["--help"], ["-h"]):
            code, out, err = self.run_qelvora(*args)
            self.assertEqual((code, err), (0, ""))
            for option in ("--boards", "--board", "--search", "--read", "--format", "--count"):
                self.assertIn(option, out)
        code, out, _ = self.run_qelvora("--version")
        self.assertEqual(code, 0)
        self.assertRegex(out, r"^qelvora \d+\.\d+")


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
