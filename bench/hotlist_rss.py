#!/usr/bin/python3
"""Memory across board refreshes: drives the real qelvora under Xvfb to refresh the recorded
50-row board (tests/data/hotlist/board_fifty.html) 1,000 times (each a double-click on the
board, waited for until the board server has answered) and reads the program's resident
memory (VmRSS in /proc/<pid>/status) after the first ten refreshes and at points after that.
The target: at most 2 MB above the level after ten.

    bench/hotlist_rss.py <path to qelvora> [refreshes]"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "e2e"))
import board_pages  # noqa: E402
import e2e_session  # noqa: E402

ITEM_REALTIME = 2


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS")


def main():
    binary = sys.argv[1]
    refreshes = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    server = e2e_session.BoardServer()
    server.serve(1, body=board_pages.recorded_board())
    app = e2e_session.Qelvora(binary, server.base)
    try:
        item1 = app.tree_row_pitch()
        app.click(*e2e_session.AUTO_REFRESH_BOX)  # no ticks in between: refreshes counted
        app.xdotool("mousemove", app.x + 70, app.y + app.item_centre(ITEM_REALTIME, item1))
        env = dict(os.environ, DISPLAY=app.display)
        marks = {10, 100, 250, 500, 750, refreshes}
        figures = []
        started = time.monotonic()
        for n in range(1, refreshes + 1):
            subprocess.run(["xdotool", "click", "--repeat", "2", "--delay", "30", "1"],
                           check=True, env=env)
            if not server.wait_for(lambda s: len(s.requests) >= n, 10):
                raise RuntimeError("refresh %d was not fetched" % n)
            time.sleep(0.03)  # the worker fills the list after the answer
            if n in marks:
                time.sleep(0.2)
                figures.append((n, rss_kib(app.process.pid)))
                print("after %4d refreshes: VmRSS %d KiB" % figures[-1], flush=True)
        elapsed = time.monotonic() - started

        expected = [board_pages.recorded_row_colours(row) for row in board_pages.recorded_rows()]
        shown = [row["cells"] for row in app.list_rows()]
        if not shown or shown != expected[:len(shown)]:
            raise RuntimeError("the list does not show the board: %r" % shown[:3])

        base = dict(figures)[10]
        last = dict(figures)[refreshes]
        print("refreshes: %d in %.1f s; rows visible at the end: %d" %
              (refreshes, elapsed, len(shown)))
        print("VmRSS after 10: %d KiB, after %d: %d KiB, growth %+d KiB (limit 2048 KiB)" %
              (base, refreshes, last, last - base))
        return 0 if last - base <= 2048 else 1
    finally:
        app.close()
        server.stop()


if __name__ == "__main__":
    sys.exit(main())
