"""The program's services on one hostile loopback server, for the stress tests: board pages
(/buzz?b=N), the web search (/s?...; its JSON form answers 404 unless given), result links
(/link?n=K, by default a redirect to /article/K), article pages (/article/K) and pictures.
What each target answers is set as an answer of hostile_server; hostile() gives the answer
of one hostile kind for the page a role normally carries."""

import urllib.parse

import hostile_server as hs
from speedread_services import Request as ServiceRequest

# The hostile kinds, in the order the tests run them.
KINDS = ["big_body", "big_stream", "drip", "huge_head", "redirect_loop", "reset",
         "invalid_utf8", "unknown_charset", "gzip_bomb"]

# Byte sequences no UTF-8 decoder accepts: stray continuation and lead bytes, an overlong
# form, a surrogate, a five-byte form and a sequence cut short.
INVALID_UTF8 = b"<!-- \xff\xfe \x80\xbf \xc0\xaf \xed\xa0\x80 \xf8\x88\x80\x80\x80 \xe4\xb8 -->"
UNKNOWN_CHARSET = "x-klingon-7"
RESET_FILLER = 64 * 1024


def declared(kind, build):
    """The page build(charset) makes, dressed for kind: under a utf-8 declaration with
    invalid bytes after its body tag, or in GBK under a charset name no converter knows;
    for the other kinds as UTF-8. Returns (page bytes, charset for the Content-Type line or
    None)."""
    if kind == "invalid_utf8":
        return build("utf-8").replace(b"<body>", b"<body>" + INVALID_UTF8, 1), "utf-8"
    if kind == "unknown_charset":
        page = build("gbk")
        assert b"charset=gbk" in page
        return page.replace(b"charset=gbk", b"charset=" + UNKNOWN_CHARSET.encode(), 1), \
            UNKNOWN_CHARSET
    return build("utf-8"), None


def plain(body, content_type="text/html"):
    """A well-formed answer, for what is not under test."""
    return hs.page(body, 200, [("Content-Type", content_type)])


def hostile(kind, base, page=b"", charset=None, location=None):
    """The answer of kind for a target on the server at base that normally answers page
    (200), or a redirect to location (302) with page as its body."""
    status = 302 if location else 200
    lines = [("Content-Type", "text/html" + ("; charset=" + charset if charset else ""))]
    if location:
        lines.append(("Location", location))
    if kind in ("big_body", "big_stream"):
        return hs.big_body(lines, page, status, announced=kind == "big_body")
    if kind == "drip":
        return hs.drip(lines, page or b"x" * 4096, status)
    if kind == "huge_head":
        return hs.huge_head(lines, page, status)
    if kind == "redirect_loop":
        return hs.redirect_to_self(base)
    if kind == "reset":
        # Cut inside the filler: nothing of the page arrives before the reset.
        return hs.reset_in_body(lines, b"\n" * RESET_FILLER + page, RESET_FILLER // 2, status)
    if kind in ("invalid_utf8", "unknown_charset"):
        return hs.page(page, status, lines)
    if kind == "gzip_bomb":
        return hs.gzip_bomb(lines, status)
    raise ValueError(kind)


class StressServices(hs.HostileServer):
    def __init__(self):
        self.boards = {}  # board number (str) -> answer
        self.searches = {}  # searched word (after the site restriction) -> answer
        self.json_searches = {}  # searched word -> answer
        self.links = {}  # link number (str) -> answer
        self.articles = {}  # article number (str) -> answer
        self.files = {}  # path -> answer
        super().__init__()

    def link(self, number):
        return "%s/link?n=%s" % (self.base, number)

    def article_address(self, number):
        return "%s/article/%s" % (self.base, number)

    def serve(self, table, key, answer):
        with self.lock:
            table[str(key)] = answer

    def route(self, request):
        parsed = ServiceRequest(request.line, request.headers)
        query = urllib.parse.parse_qs(parsed.query)
        with self.lock:
            if parsed.path == "/buzz":
                answer = self.boards.get(query.get("b", [""])[0])
            elif parsed.is_json_search():
                answer = self.json_searches.get(parsed.search_word())
            elif parsed.path == "/s":
                answer = self.searches.get(parsed.search_word())
            elif parsed.path == "/link":
                number = query.get("n", [""])[0]
                answer = self.links.get(number) or hs.redirect(self.article_address(number))
            elif parsed.path.startswith("/article/"):
                answer = self.articles.get(parsed.path[len("/article/"):])
            else:
                answer = self.files.get(parsed.path)
        return answer or hs.page(b"", 404)

    # --- What was asked ---

    def requests_for(self, path):
        """Requests whose target starts with path, in arrival order."""
        with self.lock:
            return [r for r in self.requests if r.target.startswith(path)]
