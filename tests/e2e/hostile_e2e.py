#!/usr/bin/python3
"""End-to-end: the real qelvora under Xvfb against hostile servers. One role of the program's
services turns hostile at a time, in each of the kinds of stress_services.KINDS: a 200 MB
body (announced by its length, or ended only by the connection's close), a body dripping a
byte a second, a 10 MB head, a redirect to itself, a reset in the middle of the body, invalid
bytes under a utf-8 declaration, an unknown charset name and a gzip bomb of 10 GB of zeros.

The roles: the board page (a double-click on 娱乐热点), the search page, the result link the
article reader asks where it leads, and the article page (each of the last three reached by a
keyword search in SpeedReadWindow). For every kind the program must not crash, must end the
transfer (a body cut at the size the program accepts, a drip at its deadline, a probe after
the head), must show one page or a failure (the hot-word list: the page's rows, or no row and
a line saying why; SpeedReadWindow: the article, or "读取失败！" and an empty list when the
search gave nothing, one message naming the failure and the article before still shown when
no article arrived, or the two extraction messages and a page without title and body when
the page that arrived held no article), and must serve a double-click on another board within 1 s. One
program session runs all kinds of a role and ends with a clean exit: status 0, no page file
left. The program's peak resident memory is printed for each kind.

    hostile_e2e.py <path to qelvora> <role: board, search, link or article>"""

import os
import sys
import time
import unittest

import board_pages
import speedread_services as pages
from e2e_session import expected_cells
from program_end import assert_ended_promptly, close_and_confirm
from stress_services import KINDS, StressServices, declared, hostile, plain
from stress_session import StressSession, peak_rss_kb, report, reset_peak_rss

BINARY = None
ROLE = None

# 娱乐热点 (344) has no counterpart on the board service: a page without rows says so in the
# list instead of asking for another page.
HOSTILE_ITEM, HOSTILE_BOARD = 6, 344
# Two boards that answer at once, with different rows, taken in turn to time the program's
# answer to a double-click.
GOOD_BOARDS = [
    (2, 1, [dict(rank=str(i + 1), word="实时%d" % i, new=(i == 0), trend="rise")
            for i in range(3)]),
    (7, 11, [dict(rank=str(i + 1), word="体育%d" % i, new=False, trend=t)
             for i, t in enumerate(["fall", "fair", "fall", "rise", "fair"])]),
]
HOSTILE_WORDS = [dict(rank=str(i + 1), word=w, new=(i % 2 == 1), trend=t)
                 for i, (w, t) in enumerate([("综艺节目", "fair"), ("演唱会", "fall"),
                                             ("电视剧 2026", "rise"), ("明星访谈", "fall")])]

SERVED_WITHIN = 1.0
# The time a drip may take: the transfer deadline, a fallback request, and room.
DRIP_LIMIT, OTHER_LIMIT = 100, 40
# A body refused or cut at the size the program accepts, or a probe that stopped after the
# head, has been sent far less than the 200 MB offered (what the socket buffers took counts
# as sent).
BIG_BODY_SENT_LIMIT = 64 * 1000 * 1000

# What each role may show after each kind. Board: "rows" (the page's rows) or "line" (no
# row, a line saying why). Speed-read roles: "article" (the case's article in the browser,
# its row in the list, its page file), "no_results" (one "读取失败！", an empty list, no page
# file), "failed" (one message naming the failure, no page file, the article before still
# shown), "empty_page" (two messages, then a page file without title and body, shown).
R, L = {"rows"}, {"line"}
A, N, F, E = {"article"}, {"no_results"}, {"failed"}, {"empty_page"}
EXPECTED = {
    #                   board   search  link    article
    "big_body":        (R | L,  A | N,  A,      A | F),
    "big_stream":      (R | L,  A | N,  A,      A | F),
    "drip":            (L,      N,      A,      F),
    "huge_head":       (R | L,  A | N,  A | E,  A | F),
    "redirect_loop":   (L,      N,      E,      F),
    "reset":           (L,      N,      A,      F),
    "invalid_utf8":    (R,      A,      A,      A),
    "unknown_charset": (R,      A,      A,      A),
    "gzip_bomb":       (L,      N,      A,      E),
}
ROLES = ["board", "search", "link", "article"]

# A picture colour per case, and one for the article shown before the first case.
COLOURS = {"big_body": (255, 0, 255), "big_stream": (160, 80, 0), "drip": (0, 255, 255),
           "huge_head": (255, 255, 0), "redirect_loop": (255, 0, 0), "reset": (0, 0, 255),
           "invalid_utf8": (0, 200, 0), "unknown_charset": (255, 140, 0),
           "gzip_bomb": (140, 0, 255)}
WARM_UP, WARM_UP_COLOUR = "warm-up", (0, 128, 128)


def limit_of(kind):
    return DRIP_LIMIT if kind == "drip" else OTHER_LIMIT


def article_of(case, base):
    """Title and body (as they stand on the page) of the good article of a case."""
    return ("速读%s的文章" % case,
            '<p class="bjh-p">这是%s的正文，第一段。</p><img src="%s/%s.png">'
            '<p class="bjh-p">第二段。</p>' % (case, base, case))


class HostileRole(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.services = StressServices()
        s = cls.services
        for _, board, words in GOOD_BOARDS:
            s.serve(s.boards, board, plain(board_pages.board_page(words).encode("gbk")))
        cls.serve_good_case(WARM_UP, WARM_UP_COLOUR)
        for kind in KINDS:
            cls.arm(kind)
        try:
            cls.session = StressSession(BINARY, s)
        except BaseException:
            s.stop()
            raise
        cls.figures = []
        cls.next_board = 0
        cls.shown_colour = None
        if ROLE != "board":
            # The browser's engine starts with the first article, and every case then has
            # an article before it to replace.
            cls.session.type_keyword(WARM_UP)
            cls.session.press_enter()
            _, picture = cls.session.wait_for_picture(WARM_UP_COLOUR, 40)
            if picture is None:
                cls.session.close()
                s.stop()
                raise RuntimeError("the warm-up article was not shown")
            cls.shown_colour = WARM_UP_COLOUR

    @classmethod
    def tearDownClass(cls):
        report("Hostile %s: what each kind gave" % ROLE,
               ["kind", "outcome", "after s", "board served in s", "peak RSS MB",
                "hostile bytes sent", "client left after s"], cls.figures)
        cls.session.close()
        cls.services.stop()

    # --- The services ---

    @classmethod
    def word(cls, kind):
        return "%s-%s" % (ROLE, kind)

    @classmethod
    def serve_good_case(cls, case, colour, search=True, article=True):
        """The search for case and its article, each unless left out, and the article's
        picture. The result link, unless served otherwise, redirects to the article of its
        number."""
        s = cls.services
        title, body = article_of(case, s.base)
        if search:
            s.serve(s.searches, case, plain(search_page(s, case, "utf-8")))
        if article:
            s.serve(s.articles, case, plain(pages.article_page(title, body)))
        s.serve(s.files, "/%s.png" % case, plain(pages.png(160, 120, colour), "image/png"))

    @classmethod
    def arm(cls, kind):
        """Makes the role's target hostile in kind for the case of kind (the board role's
        board is armed when its case runs: there is one hostile board)."""
        s = cls.services
        case = cls.word(kind)
        title, body = article_of(case, s.base)
        if ROLE == "search":
            cls.serve_good_case(case, COLOURS[kind], search=False)
            page, charset = declared(kind, lambda cs: search_page(s, case, cs))
            s.serve(s.searches, case, hostile(kind, s.base, page, charset))
        elif ROLE == "link":
            cls.serve_good_case(case, COLOURS[kind])
            page, charset = declared(kind, lambda cs: pages.article_page("跳转", "", cs))
            s.serve(s.links, case, hostile(kind, s.base, page, charset,
                                           location=s.article_address(case)))
        elif ROLE == "article":
            cls.serve_good_case(case, COLOURS[kind], article=False)
            page, charset = declared(kind, lambda cs: pages.article_page(title, body, cs))
            s.serve(s.articles, case, hostile(kind, s.base, page, charset))

    # --- One case ---

    def serve_board_kind(self, kind):
        s = self.services
        page, charset = declared(kind, lambda cs: board_pages.board_page(HOSTILE_WORDS, cs)
                                 .encode(cs))
        s.serve(s.boards, HOSTILE_BOARD, hostile(kind, s.base, page, charset))

    def hostile_target(self, kind):
        case = self.word(kind)
        return {"board": "/buzz?b=%d" % HOSTILE_BOARD, "search": "/s?",
                "link": "/link?n=" + case, "article": "/article/" + case}[ROLE], case

    def served(self):
        """A double-click on the next good board: the seconds until its rows show, None
        when they did not within 5 s."""
        item, _, words = GOOD_BOARDS[self.next_board % len(GOOD_BOARDS)]
        type(self).next_board += 1
        return self.session.board_served(item, [expected_cells(w) for w in words])

    def run_case(self, kind):
        session, s = self.session, self.services
        self.assertTrue(session.alive(), "qelvora is no longer running")
        # Boxes a failed case before left open would be taken for this case's.
        for box in session.boxes():
            print("dismissing a message box left from an earlier case", file=sys.stderr)
            session.dismiss_box(box)
        target, case = self.hostile_target(kind)
        before = len(s.requests)
        written = session.page_files()
        reset_peak_rss(session.pid)
        started = time.monotonic()
        if ROLE == "board":
            self.serve_board_kind(kind)
            session.app.double_click_item(HOSTILE_ITEM, session.item1)
        else:
            session.type_keyword(case)
            session.press_enter()

        def is_hostile(request):
            return request in s.requests[before:] and request.target.startswith(target) and \
                (ROLE != "search" or case in request.target and "tn=json" not in request.target)
        delivery = s.delivery_for(is_hostile, 20)
        self.assertIsNotNone(delivery, "no request for the hostile %s" % ROLE)

        if ROLE == "board":
            outcome = session.wait_for_list([expected_cells(w) for w in HOSTILE_WORDS],
                                            limit_of(kind))
            ended = time.monotonic() - started
            served = self.served()
        else:
            # While the hostile transfer may still run: the hot-word list is not held up.
            served = self.served()
            outcome = self.speed_read_outcome(kind, case, written)
            ended = time.monotonic() - started
        peak = peak_rss_kb(session.pid)
        self.assertTrue(session.alive(), "qelvora ended: " + session.app.stderr())

        # The transfer ended, whether or not the client left before its end.
        closed = s.wait_until(lambda: delivery.done, 10)
        left = None if delivery.left_at is None else delivery.left_at - delivery.request.arrived
        self.figures.append([kind, outcome, "%.1f" % ended,
                             "-" if served is None else "%.2f" % served,
                             "%.0f" % (peak / 1024), delivery.sent,
                             "-" if left is None else "%.1f" % left])
        self.assertIn(outcome, EXPECTED[kind][ROLES.index(ROLE)],
                      "%s gave %s" % (kind, outcome))
        self.assertTrue(closed, "the hostile transfer is still open")
        self.assertIsNotNone(served, "the other board's rows did not show within 5 s")
        self.assertLess(served, SERVED_WITHIN)
        if kind in ("big_body", "big_stream"):
            self.assertIsNotNone(left, "the client read all 200 MB")
            self.assertLess(delivery.sent, BIG_BODY_SENT_LIMIT)
        if kind == "drip":
            self.assertIsNotNone(left, "the client waited for the whole drip")
            # The probe asks for the head only; the others give up at their deadline.
            self.assertLess(left, 15 if ROLE == "link" else 75)

    def speed_read_outcome(self, kind, case, written):
        """Waits for what SpeedReadWindow shows for the case and checks it; returns its
        name ("article", "no_results", "failed" or "empty_page"), None when nothing came in time."""
        session = self.session
        colour = COLOURS[kind]
        deadline = time.monotonic() + limit_of(kind)
        outcome = None
        while outcome is None and time.monotonic() < deadline:
            if not session.alive():
                self.fail("qelvora ended: " + session.app.stderr())
            if session.boxes():
                outcome = "box"
            elif session.browser_picture(colour, session.grab()) is not None:
                outcome = "article"
            else:
                time.sleep(0.2)
        if outcome is None:
            return None
        if outcome == "article":
            self.check_article(case, colour, written)
            return outcome
        if ROLE == "search":
            self.check_no_results(written)
            return "no_results"
        return self.check_failed_or_empty_page(written)

    def new_page_file(self, written):
        files = self.session.wait_for_page_files(len(written) + 1)
        added = sorted(set(files) - set(written))
        self.assertEqual(len(added), 1, added)
        with open(os.path.join(self.session.tmpdir, added[0]), "rb") as f:
            return f.read()

    def check_article(self, case, colour, written):
        session = self.session
        shot, picture = session.wait_for_picture(colour)
        self.assertIsNotNone(picture)
        self.assertEqual(picture[2:4], (160, 120))
        self.assertEqual([row["selected"] for row in session.article_rows(shot)], [True])
        self.assertEqual(self.new_page_file(written),
                         pages.expected_page_file(*article_of(case, self.services.base)))
        self.assertTrue(session.no_box_within(1.0), "a message box came with the article")
        type(self).shown_colour = colour

    def check_no_results(self, written):
        session = self.session
        session.dismiss_box(session.wait_for_box(1))
        self.assertTrue(session.no_box_within(1.5), "a second message box came")
        self.assertEqual(session.article_rows(), [])
        self.assertEqual(session.page_files(), written)

    def check_failed_or_empty_page(self, written):
        """Either one message named the failure of a fetch that brought no article, and the
        article before stays ("failed"); or the title's and the body's extraction each said
        they found nothing in the page that arrived, and the page then written holds neither
        and replaces the article shown before ("empty_page")."""
        session = self.session
        session.dismiss_box(session.wait_for_box(1))
        second = session.wait_for_box(3)
        if second is None:
            self.assertEqual(session.page_files(), written, "a page file came with the failure")
            self.assertIsNotNone(session.browser_picture(self.shown_colour, session.grab()),
                                 "the article before is no longer shown")
            self.assertEqual(len(session.article_rows()), 1)
            return "failed"
        session.dismiss_box(second)
        self.assertTrue(session.no_box_within(1.0), "a third message box came")
        self.assertEqual(self.new_page_file(written), pages.expected_page_file("", ""))
        deadline = time.monotonic() + 10
        while session.browser_picture(self.shown_colour, session.grab()) is not None and \
                time.monotonic() < deadline:
            time.sleep(0.2)
        self.assertIsNone(session.browser_picture(self.shown_colour, session.grab()),
                          "the browser still shows the article before")
        self.assertEqual(len(session.article_rows()), 1)
        return "empty_page"

    def test_99_close_ends_cleanly(self):
        session = self.session
        self.assertTrue(session.alive(), "qelvora is no longer running")
        written = session.page_files()
        peak = peak_rss_kb(session.pid)
        print("peak RSS over the last case: %.0f MB" % (peak / 1024), file=sys.stderr)
        assert_ended_promptly(self, session.app, close_and_confirm(session.app))
        if ROLE != "board":
            self.assertGreaterEqual(len(written), 1, "no page file was written to remove")
        self.assertEqual(session.page_files(), [])


def search_page(services, case, charset):
    """The result page of the search for case: one result, with a time, whose link leads
    to the case's article."""
    return pages.search_page([pages.result_line("速读%s的文章" % case, services.link(case),
                                                "2026年12月1日", "摘要")], charset)


def add_kind_tests():
    for number, kind in enumerate(KINDS, 1):
        def test(self, kind=kind):
            self.run_case(kind)
        test.__doc__ = "hostile %s" % kind
        setattr(HostileRole, "test_%02d_%s" % (number, kind), test)


add_kind_tests()

if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    ROLE = sys.argv.pop(1)
    if ROLE not in ROLES:
        sys.exit("role must be one of " + ", ".join(ROLES))
    unittest.main(verbosity=2)
