"""The services the speed-read end-to-end tests point qelvora at, on one loopback server:
board pages (/buzz?b=N), the web search (/s?...) and its JSON form (/s?...&tn=json), result
links (/link?n=K, answered by a redirect to /article/K), article pages (/article/K) and their
pictures. Every request is recorded with its header lines in arrival order; a search can be
made to hang until its client goes away, or be answered by a redirect.

Also here: the pages themselves, filled from the templates of tests/data/speedread that the
C++ tests fill too, a PNG of one colour, and the page file the program must write for an
article, built from the description of that file and the style sheet the program embeds
(never from what the program wrote)."""

import json
import os
import struct
import threading
import urllib.parse
import zlib

import page_template
from loopback_server import LoopbackServer, client_leaves, send_answer, without_host

SITE_RESTRICTION = "site:baijiahao.baidu.com "

PROBE_USER_AGENT = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)"


def probe_header_lines(link):
    """The header lines (Host left out) of the request that looks where a result link
    leads, in no particular order."""
    return sorted([("Accept", "*/*"), ("Referer", link), ("Accept-Language", "zh-cn"),
                   ("User-Agent", PROBE_USER_AGENT)])


class Request:
    def __init__(self, line, headers):
        self.line = line
        self.headers = headers  # [(name, value), ...] as sent
        self.target = line.split(" ")[1]
        parts = urllib.parse.urlsplit(self.target)
        self.path = parts.path
        self.query = parts.query

    def headers_without_host(self):
        return without_host(self.headers)

    def search_fields(self):
        """The decoded query of a search request."""
        return urllib.parse.parse_qs(self.query, keep_blank_values=True)

    def is_json_search(self):
        return self.path == "/s" and self.search_fields().get("tn") == ["json"]

    def search_word(self):
        """What a search asked for, the site restriction taken off (None if the request
        is no search or does not carry the restriction)."""
        if self.path != "/s":
            return None
        wd = self.search_fields().get("wd", [""])[0]
        return wd[len(SITE_RESTRICTION):] if wd.startswith(SITE_RESTRICTION) else None

    def __repr__(self):
        return "Request(%r)" % self.line


class SpeedReadServices(LoopbackServer):
    def __init__(self):
        self.boards = {}  # board number (str) -> page bytes
        self.searches = {}  # searched word (after the site restriction) -> answer dict
        self.json_searches = {}  # searched word -> the JSON form's body
        self.articles = {}  # article number (str) -> page bytes
        self.files = {}  # path -> (content type, bytes)
        self.requests = []
        self.cancelled = []  # targets whose client went away while they hung
        super().__init__()

    def answer_get(self, handler):
        request = Request(handler.requestline, list(handler.headers.items()))
        with self.lock:
            self.requests.append(request)
            self.changed.notify_all()
        status, headers, body, release = self._answer(request)
        if release is not None:
            if client_leaves(handler.connection,
                             lambda: self.stopping.is_set() or release.is_set()):
                with self.lock:
                    self.cancelled.append(request.target)
                    self.changed.notify_all()
                handler.close_connection = True
                return
            if self.stopping.is_set():
                handler.close_connection = True
                return
        send_answer(handler, status, headers, body)

    def link(self, number):
        return "%s/link?n=%s" % (self.base, number)

    def article_address(self, number):
        return "%s/article/%s" % (self.base, number)

    # --- What is served ---

    def serve_board(self, board, page):
        with self.lock:
            self.boards[str(board)] = page

    def serve_search(self, word, page=None, hang=False, held=False, redirect=None):
        """hang: the answer never comes; held: it comes once release(word) is called. A
        client that leaves while it waits is recorded as a cancel. redirect: the search is
        answered by a 302 to this address instead."""
        with self.lock:
            self.searches[word] = {"page": page, "redirect": redirect,
                                   "release": threading.Event() if hang or held else None}

    def serve_search_json(self, word, body):
        """The JSON form of the search for word (its charset named in the response head
        only, as JSON pages do)."""
        with self.lock:
            self.json_searches[word] = body

    def release(self, word):
        with self.lock:
            self.searches[word]["release"].set()

    def serve_article(self, number, page):
        with self.lock:
            self.articles[str(number)] = page

    def serve_file(self, path, content_type, body):
        with self.lock:
            self.files[path] = (content_type, body)

    def serve_picture(self, path, rgb):
        """A 160x120 PNG of one colour: large enough to find in a screenshot of the browser."""
        self.serve_file(path, "image/png", png(160, 120, rgb))

    def _answer(self, request):
        """(status, header lines, body, release) for a request; release: None to answer
        at once, else an event to wait for."""
        html = [("Content-Type", "text/html")]
        with self.lock:
            if request.path == "/buzz":
                board = urllib.parse.parse_qs(request.query).get("b", [""])[0]
                page = self.boards.get(board)
                return (200, html, page, None) if page is not None else (404, html, b"", None)
            if request.is_json_search():
                body = self.json_searches.get(request.search_word())
                if body is None:
                    return 404, html, b"", None
                return 200, [("Content-Type", "application/json; charset=utf-8")], body, None
            if request.path == "/s":
                answer = self.searches.get(request.search_word())
                if answer is None:
                    return 404, html, b"", None
                if answer["redirect"] is not None:
                    return 302, [("Location", answer["redirect"])], b"", None
                return 200, html, answer["page"] or b"", answer["release"]
            if request.path == "/link":
                number = urllib.parse.parse_qs(request.query).get("n", [""])[0]
                return 302, [("Location", self.article_address(number))], b"", None
            if request.path.startswith("/article/"):
                page = self.articles.get(request.path[len("/article/"):])
                return (200, html, page, None) if page is not None else (404, html, b"", None)
            if request.path in self.files:
                content_type, body = self.files[request.path]
                return 200, [("Content-Type", content_type)], body, None
        return 404, html, b"", None

    # --- What was asked ---

    def wait_for(self, predicate, timeout):
        """Waits until predicate(list of requests) holds; returns whether it did."""
        return self.wait_until(lambda: predicate(self.requests), timeout)

    def wait_for_request(self, path, timeout, since=0, query=None):
        """The first request for path (and query, if given) among those from index since
        on; None if none came within timeout."""
        def find(requests):
            for r in requests[since:]:
                if r.path == path and (query is None or r.query == query):
                    return r
            return None
        if self.wait_for(lambda requests: find(requests) is not None, timeout):
            with self.lock:
                return find(self.requests)
        return None

    def count(self):
        with self.lock:
            return len(self.requests)

    def since(self, index):
        with self.lock:
            return list(self.requests[index:])


# --- Pages ---

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "speedread")


def recorded_page(name, base):
    """A recorded page of tests/data/speedread, which the unit tests and the benchmarks read
    too, as bytes; "{{base}}" in it stands for the services' base, and in a page file the
    program writes, "{{style}}" for the page's style sheet."""
    with open(os.path.join(DATA, name), "rb") as f:
        page = f.read().replace(b"{{base}}", base.encode("ascii"))
    return page.replace(b"{{style}}", page_style().encode("gb18030"))


def result_line(title, link, time=None, abstract="摘要", shout=False):
    """One search result on one line, from tests/data/speedread/search_result.template.html.
    time: the publication time shown before the abstract (None: the result names no time).
    shout: the result's markup in capitals, which the program's pattern must still find."""
    line = page_template.filled("speedread/search_result.template.html", {
        "title": title, "link": link, "time": time or "", "abstract": abstract})
    if shout:
        line = line.replace('class="c-abstract"', 'CLASS="C-ABSTRACT"').replace("</div>", "</DIV>")
    return line


def split_result_lines(title, link, time):
    """A result whose abstract and data attribute stand on two lines: no match, since the
    pattern's "." never crosses a line feed."""
    line = result_line(title, link, time)
    cut = line.index("<div data-click")
    return [line[:cut], line[cut:]]


def search_page(lines, charset="utf-8"):
    """The result page as bytes in charset, declared in a meta tag near its top, from
    tests/data/speedread/search_results.template.html."""
    return page_template.filled("speedread/search_results.template.html", {
        "charset": charset, "results": "".join(line + "\n" for line in lines)}).encode(charset)


def article_page(title, body, charset="utf-8"):
    """An article page as bytes in charset, from tests/data/speedread/article.template.html:
    title and body each on one line, the body ended by the platform's closing sentence."""
    return page_template.filled("speedread/article.template.html", {
        "charset": charset, "title": title, "body": body}).encode(charset)


def json_search_page(entries):
    """The search's JSON form: entries (dicts with title, url, abs and time, any of them
    left out) at feed.entry[], in UTF-8."""
    return json.dumps({"feed": {"all": str(len(entries)), "entry": entries}},
                      ensure_ascii=False).encode("utf-8")


MODULE_TITLE_CLASS = "index-module_articleTitle_3fa9c"
MODULE_WRAP_CLASS = "index-module_articleWrap_2Zdcz"


def article_module_page(page_title, body, heading=None, marked=True):
    """An article page in the platform's module markup, in UTF-8. heading: the title
    heading (an h2 of the title's style module), left out when None. marked: the body is the
    element marked data-testid="article" inside the article's wrap div; otherwise the wrap
    div holds the body itself. Neither the title nor the body stands where the platform's
    old patterns look."""
    heading_line = ('<h2 class="%s">%s</h2>\n' % (MODULE_TITLE_CLASS, heading)
                    if heading is not None else "")
    inner = '<div data-testid="article">%s</div>' % body if marked else body
    page = ('<!DOCTYPE html>\n<html lang="zh-CN">\n<head>\n<meta charset="utf-8">\n'
            "<title>%s_百家号</title>\n</head>\n<body>\n"
            '<div id="root"><div class="index-module_pageWrap_Kq3Zr">\n'
            '<div class="index-module_header_a8Xd1"><a href="/">百家号</a></div>\n'
            "%s"
            '<div class="index-module_authorInfo_p0Lm2"><span>作者</span></div>\n'
            '<div class="%s">%s</div>\n'
            '<div class="index-module_footer_Q2s1z"><div>举报/反馈</div></div>\n'
            "</div></div>\n</body>\n</html>\n"
            % (page_title, heading_line, MODULE_WRAP_CLASS, inner))
    return page.encode("utf-8")


def encode_png(width, height, rows):
    """A PNG of 8-bit RGB pixels: rows holds height rows of width * 3 bytes."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(b"".join(b"\x00" + row for row in rows)))
            + chunk(b"IEND", b""))


def png(width, height, rgb):
    """A PNG of one colour."""
    return encode_png(width, height, [bytes(rgb) * width] * height)


# --- The page file the program writes for an article ---

# The page's style sheet, kept once in the program's sources (UTF-8, LF line ends); the page
# file has it in GB18030 with CR LF.
STYLE_SHEET = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src",
                           "speedread", "article_page_style.html")


def page_style():
    """The style sheet as the page file begins with it, as text with CR LF line ends."""
    with open(STYLE_SHEET, encoding="utf-8", newline="") as f:
        return f.read().replace("\n", "\r\n")


PAGE_NOTICE = ('<div class="notice"><p>本文由Qelvora采集，文章仅代表文章作者个人观点。<br/>'
               '不代表软件作者立场' + ' ' * 7 + '软件作者：Pemmrow Halvik</p></div>')


def expected_page_file(title, body):
    """The bytes of the page file for an article with this title and body (as they stand
    on the article's page)."""
    style = page_style()
    title_block = "<div class=\r\narticle-title\r\n><h2>" + title + "</h2></div>"
    return (style + title_block + "\r\n" + body + "\r\n" + PAGE_NOTICE).encode("gb18030")
