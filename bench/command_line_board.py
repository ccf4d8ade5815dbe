#!/usr/bin/python3
"""`qelvora --board` to the last byte of its output, against the bare fetch and parse of the
same page (board_fetch_parse, the same core without Qt): both fetch the recorded 50-row board
(tests/data/hotlist/board_fifty.html) from a loopback server, with no display. Each runs
`runs` times in turn; the report gives the mean and best wall time of each, their ratio
(target: at most 1.3) and each one's peak resident memory (ru_maxrss of the child, as
/usr/bin/time -v reports it).

    bench/command_line_board.py <path to qelvora> <path to board_fetch_parse> [runs] [format]"""

import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "e2e"))
import board_pages  # noqa: E402
from loopback_server import LoopbackServer, send_answer  # noqa: E402


class Board(LoopbackServer):
    page = board_pages.recorded_board()

    def answer_get(self, handler):
        send_answer(handler, 200, [("Content-Type", "text/html")], self.page)


def main():
    qelvora, bare = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 50
    form = sys.argv[4] if len(sys.argv) > 4 else "tsv"
    server = Board()
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["QELVORA_BOARD_BASE"] = server.base
    commands = {"qelvora --board": [qelvora, "--board", "实时热点", "--format", form],
                "bare fetch + parse": [bare, "1"]}
    times = {name: [] for name in commands}
    peaks = {name: 0 for name in commands}
    try:
        for name, command in commands.items():  # warm the page cache
            subprocess.run(command, env=env, capture_output=True, check=True)
        for _ in range(runs):
            for name, command in commands.items():
                start = time.perf_counter()
                child = subprocess.Popen(command, env=env, stdout=subprocess.PIPE,
                                         stderr=subprocess.DEVNULL)
                out = child.stdout.read()
                _, status, usage = os.wait4(child.pid, 0)
                times[name].append(time.perf_counter() - start)
                if status != 0 or not out:
                    raise RuntimeError("%s failed" % command)
                peaks[name] = max(peaks[name], usage.ru_maxrss)
    finally:
        server.stop()
    for name in commands:
        print("%-20s mean %7.2f ms  best %7.2f ms  peak RSS %6d KiB"
              % (name, statistics.mean(times[name]) * 1000, min(times[name]) * 1000,
                 peaks[name]))
    ratio = statistics.mean(times["qelvora --board"]) / statistics.mean(times["bare fetch + parse"])
    print("ratio (mean): %.2f   target <= 1.3   (%d runs, --format %s)" % (ratio, runs, form))


if __name__ == "__main__":
    main()
