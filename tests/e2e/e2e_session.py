"""What the end-to-end tests of the qelvora binary share: a private Xvfb display, a loopback
board server that the test scripts answer per board, the program itself, and reading what it
shows from screenshots of the display (rows, cell colours, tree item positions).

Everything talks to 127.0.0.1 only and is stopped by the session that started it."""

import os
import shutil
import subprocess
import tempfile
import time

import x11_close
from loopback_server import LoopbackServer, client_leaves, send_answer

# HotListWindow's layout, in pixels relative to the window (the window has no frame under a
# bare Xvfb, so these are relative to the window's client area).
TREE = (0, 0, 120, 400)
LIST = (118, 0, 319, 546)
COLUMN_WIDTHS = [40, 120, 25, 70, 40]
AUTO_REFRESH_BOX = (0 + 7 + 10, 399 + 6 + 10)  # 选择框1 inside 外形框1, on its box


class BoardServer(LoopbackServer):
    """Serves /buzz?b=<n>, and any other target it is given. answers maps a board number (or
    a whole target, such as "/board?tab=realtime") to a dict: body (bytes), status (default
    200), delay (seconds to hold the answer back; the client closing the connection meanwhile
    is recorded as a cancel), hang (never answer; same record)."""

    def __init__(self):
        self.answers = {}
        self.requests = []  # (request line, [(name, value), ...]) in arrival order
        self.cancelled = []  # board numbers whose client went away before the answer
        super().__init__()

    def answer_get(self, handler):
        board = handler.path.partition("?b=")[2] if handler.path.startswith("/buzz?") \
            else handler.path
        with self.lock:
            self.requests.append((handler.requestline, list(handler.headers.items())))
            self.changed.notify_all()
            answer = dict(self.answers.get(board, {"status": 404, "body": b""}))
        wait = 40.0 if answer.get("hang") else answer.get("delay", 0)
        if wait:
            deadline = time.monotonic() + wait
            if client_leaves(handler.connection, lambda: time.monotonic() >= deadline):
                with self.lock:
                    self.cancelled.append(board)
                    self.changed.notify_all()
                return
        send_answer(handler, answer.get("status", 200), [("Content-Type", "text/html")],
                    answer.get("body", b""))

    def serve(self, board, **answer):
        with self.lock:
            self.answers[str(board)] = answer

    def wait_for(self, predicate, timeout):
        """Waits until predicate(server) holds; returns whether it did."""
        return self.wait_until(lambda: predicate(self), timeout)

    def request_count(self):
        with self.lock:
            return len(self.requests)


class Screenshot:
    def __init__(self, display):
        ppm = subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8",
                              "ppm:-"],
                             check=True, capture_output=True, timeout=30).stdout
        # "P6" <width> <height> "255", each followed by one white-space byte, then the pixels
        # (whose bytes may look like white space themselves).
        fields, position = [], 0
        while len(fields) < 4:
            while ppm[position:position + 1].isspace():
                position += 1
            end = position
            while not ppm[end:end + 1].isspace():
                end += 1
            fields.append(ppm[position:end])
            position = end + 1
        assert fields[0] == b"P6" and fields[3] == b"255", fields
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = ppm[position:]
        assert len(self.pixels) == self.width * self.height * 3

    def rgb(self, x, y):
        i = (y * self.width + x) * 3
        return self.pixels[i], self.pixels[i + 1], self.pixels[i + 2]


def ink_bands(shot, x0, y0, left, right, top, bottom):
    """Runs of screen rows between top and bottom (window coordinates, bottom excluded)
    that hold dark ink between left and right, as (first, last) pairs; gaps of up to two
    rows are bridged, so that one line of text makes one band."""
    bands, start, gap = [], None, 0
    for wy in range(top, bottom):
        ink = any(is_dark(shot.rgb(x0 + wx, y0 + wy)) for wx in range(left, right))
        if ink:
            if start is None:
                start = wy
            gap = 0
        elif start is not None:
            gap += 1
            if gap > 2:
                bands.append((start, wy - gap))
                start, gap = None, 0
    if start is not None:
        bands.append((start, bottom - 1))
    return bands


def shown_rows(shot, x0, y0, left, right, top, bottom):
    """The rows of a report list below its heading, each as ((first, last), selected), from
    one of its columns (left to right, top to bottom, in window coordinates): a row is
    found by its ink, the selected row by its highlight, on which its text is drawn light.
    For an unselected row (first, last) spans its text, for the selected one its highlight."""
    highlighted = [wy for wy in range(top, bottom)
                   if sum(1 for wx in range(left, right)
                          if is_selection_blue(shot.rgb(x0 + wx, y0 + wy))) > (right - left) // 2]
    highlight_bands = []
    for wy in highlighted:
        if highlight_bands and wy == highlight_bands[-1][1] + 1:
            highlight_bands[-1] = (highlight_bands[-1][0], wy)
        else:
            highlight_bands.append((wy, wy))
    rows = [(band, False) for band in ink_bands(shot, x0, y0, left, right, top, bottom)[1:]
            if not any(first <= band[0] <= last or first <= band[1] <= last
                       for first, last in highlight_bands)]
    rows += [(band, True) for band in highlight_bands]
    return sorted(rows)


def is_dark(p):
    return max(p) < 110


def is_red(p):
    return p[0] > 170 and p[1] < 100 and p[2] < 100


def is_green(p):
    return p[1] > 80 and p[0] < 70 and p[2] < 70 and p[1] - p[0] > 50


def is_selection_blue(p):
    return p[2] > 150 and p[2] - p[0] > 70


class Qelvora:
    """The program on its own Xvfb display, pointed at a board server. window_manager: openbox
    frames the windows, as a desktop would; without it the windows have no frame, and their
    outer geometry is their own."""

    def __init__(self, binary, board_base, extra_env=None, screen="1280x1024x24",
                 window_manager=False):
        self.display = None
        self.xvfb = None
        self.window_manager = None
        self.process = None
        self.stderr_file = None
        self.clipboard_owner = None
        self.data_dir = None
        try:
            self._start(binary, board_base, extra_env, screen, window_manager)
        except BaseException:
            self.close()
            raise

    def _start(self, binary, board_base, extra_env, screen, window_manager):
        self._start_xvfb(screen)
        if window_manager:
            self._start_window_manager()
        env = dict(os.environ)
        env.update({"DISPLAY": self.display, "QELVORA_BOARD_BASE": board_base,
                    "QT_QPA_PLATFORM": "xcb", "XDG_RUNTIME_DIR": self._runtime_dir()})
        env.pop("QT_QPA_PLATFORMTHEME", None)
        # The hot words' history, its settings and the watch-list go to a folder of the
        # test's own, never the user's.
        self.data_dir = tempfile.mkdtemp(prefix="qelvora-e2e-data-")
        env["QELVORA_DATA_DIR"] = self.data_dir
        env.update(extra_env or {})
        self.stderr_path = "/tmp/qelvora-e2e-%d.stderr" % os.getpid()
        self.stderr_file = open(self.stderr_path, "w+")
        self.process = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL,
                                        stderr=self.stderr_file)
        self.window = self._find_window("^Qelvora", 20)
        self.x, self.y = self._window_position(self.window)
        self._wait_painted()

    # --- Display ---

    def _runtime_dir(self):
        path = "/tmp/qelvora-e2e-runtime-%d" % os.getuid()
        os.makedirs(path, mode=0o700, exist_ok=True)
        return path

    def _start_xvfb(self, screen):
        # A number well above those people and other tests use; Xvfb refuses one that is
        # taken (its lock file), and the display must then answer a client.
        for number in range(140 + os.getpid() % 50, 240):
            if os.path.exists("/tmp/.X%d-lock" % number) or \
                    os.path.exists("/tmp/.X11-unix/X%d" % number):
                continue
            # -noreset: otherwise the server resets when its last client (the probe below)
            # leaves, and the program's connection can fall into that reset.
            xvfb = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", screen,
                                     "-nolisten", "tcp", "-noreset"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            display = ":%d" % number
            for _ in range(100):
                if xvfb.poll() is not None:
                    break
                answered = subprocess.run(["xdotool", "getdisplaygeometry"],
                                          capture_output=True,
                                          env=dict(os.environ, DISPLAY=display))
                if answered.returncode == 0:
                    self.display, self.xvfb = display, xvfb
                    return
                time.sleep(0.1)
            if xvfb.poll() is None:
                xvfb.kill()
            xvfb.wait()
        raise RuntimeError("no free X display")

    def _start_window_manager(self):
        env = dict(os.environ, DISPLAY=self.display)
        self.window_manager = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                                               stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL)
        # Ready once it has announced itself on the root window.
        for _ in range(100):
            announced = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                       capture_output=True, text=True, env=env).stdout
            if "window id" in announced:
                return
            if self.window_manager.poll() is not None:
                break
            time.sleep(0.1)
        raise RuntimeError("the window manager did not start")

    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + [str(a) for a in args], check=True,
                              capture_output=True, text=True, timeout=30,
                              env=dict(os.environ, DISPLAY=self.display)).stdout.strip()

    def offer_clipboard(self, text):
        """Puts text on the display's clipboard, held by xclip until the next offer or the
        end of the session; returns once the clipboard answers with it."""
        self._drop_clipboard()
        env = dict(os.environ, DISPLAY=self.display)
        self.clipboard_owner = subprocess.Popen(
            ["xclip", "-selection", "clipboard", "-quiet"], stdin=subprocess.PIPE,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        self.clipboard_owner.stdin.write(text.encode("utf-8"))
        self.clipboard_owner.stdin.close()
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            held = subprocess.run(["xclip", "-selection", "clipboard", "-o"],
                                  capture_output=True, env=env, timeout=10).stdout
            if held == text.encode("utf-8"):
                return
            time.sleep(0.05)
        raise RuntimeError("the clipboard did not take %r" % text)

    def _drop_clipboard(self):
        if self.clipboard_owner is not None:
            if self.clipboard_owner.poll() is None:
                self.clipboard_owner.kill()
            self.clipboard_owner.wait()
            self.clipboard_owner = None

    def _find_window(self, name, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                                   capture_output=True, text=True,
                                   env=dict(os.environ, DISPLAY=self.display)).stdout.split()
            if found:
                return int(found[0])
            if self.process.poll() is not None:
                raise RuntimeError("qelvora ended early: " + self.stderr())
            time.sleep(0.1)
        raise RuntimeError("window %r did not appear" % name)

    def find_window(self, name, timeout=10):
        return self._find_window(name, timeout)

    def _window_position(self, window):
        return self.client_geometry(window)[:2]

    def window_position(self, window):
        """Where another window of the program's (found by find_window) has its inside."""
        return self._window_position(window)

    def _xwininfo(self, *args):
        return subprocess.run(["xwininfo"] + [str(a) for a in args], check=True,
                              capture_output=True, text=True, timeout=30,
                              env=dict(os.environ, DISPLAY=self.display)).stdout

    def client_geometry(self, window):
        """(x, y, width, height) of a window's inside on the screen. xwininfo, not xdotool,
        whose position of a framed window counts the frame's offset twice."""
        values = {}
        for line in self._xwininfo("-id", window).splitlines():
            name, _, value = line.strip().partition(":")
            values[name] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def outer_geometry(self, window):
        """(x, y, width, height) of a window with the frame the window manager put around
        it: the ancestor that is a child of the root window (the window itself without a
        window manager)."""
        while True:
            tree = self._xwininfo("-tree", "-id", window)
            ids = {}
            for line in tree.splitlines():
                if "window id:" in line:
                    kind, _, rest = line.strip().partition(" window id: ")
                    ids[kind] = int(rest.split()[0], 16)
            if ids["Parent"] == ids["Root"]:
                return self.client_geometry(window)
            window = ids["Parent"]

    def _wait_painted(self):
        # The tree's selected group (item 1) is drawn highlighted once the window shows.
        for _ in range(100):
            if self.selected_tree_band(Screenshot(self.display)):
                return
            time.sleep(0.1)
        raise RuntimeError("the window was not painted")

    def caption(self):
        return self.xdotool("getwindowname", self.window)

    def screenshot(self):
        return Screenshot(self.display)

    def stderr(self):
        self.stderr_file.flush()
        with open(self.stderr_path) as f:
            return f.read()

    # --- Input ---

    def click(self, wx, wy, count=1, holding=None):
        """Clicks at a point of HotListWindow's inside; holding: a key held meanwhile, such as
        "ctrl"."""
        self.xdotool("mousemove", self.x + wx, self.y + wy)
        time.sleep(0.05)
        if holding:
            self.xdotool("keydown", holding)
        try:
            if count == 1:
                self.xdotool("click", 1)
            else:
                self.xdotool("click", "--repeat", count, "--delay", 60, 1)
        finally:
            if holding:
                self.xdotool("keyup", holding)

    def selected_tree_band(self, shot):
        """(top, bottom) of the highlighted tree row in window coordinates, or None."""
        x0, y0, width, height = TREE
        rows = []
        for wy in range(y0 + 1, y0 + height - 1):
            hits = sum(1 for wx in range(x0 + 20, x0 + width - 4)
                       if is_selection_blue(shot.rgb(self.x + wx, self.y + wy)))
            if hits > 15:
                rows.append(wy)
        return (rows[0], rows[-1]) if rows else None

    def tree_row_pitch(self):
        """Centre of tree item 1 and the height of a row, from the highlight of item 1 (the
        group selected at start) and of item 0 (selected by a click above it)."""
        band1 = self.selected_tree_band(self.screenshot())
        if band1 is None:
            raise RuntimeError("no selected tree item")
        return band1

    def item_centre(self, index, band_of_item1):
        top, bottom = band_of_item1
        pitch = bottom - top + 1
        return top + pitch * (index - 1) + pitch // 2

    def double_click_item(self, index, band_of_item1):
        self.click(70, self.item_centre(index, band_of_item1), count=2)

    def select_item(self, index, band_of_item1):
        self.click(70, self.item_centre(index, band_of_item1), count=1)

    def request_close(self):
        x11_close.request_close(self.display, self.window)

    # --- The hot-word list as shown ---

    @staticmethod
    def _column_edges():
        edges = [LIST[0] + 1]
        for w in COLUMN_WIDTHS:
            edges.append(edges[-1] + w)
        return edges

    def double_click_list_row(self, index, shot=None):
        """Double-clicks the hot word of the index-th shown row (from 0), selected or not."""
        shot = shot or self.screenshot()
        edges = self._column_edges()
        (top, bottom), _ = shown_rows(shot, self.x, self.y, edges[0] + 2, edges[1] - 2,
                                      LIST[1] + 1, LIST[1] + LIST[3] - 1)[index]
        self.click((edges[1] + edges[2]) // 2, (top + bottom) // 2, count=2)

    def _list_row_centre(self, index, shot=None):
        shot = shot or self.screenshot()
        edges = self._column_edges()
        (top, bottom), _ = shown_rows(shot, self.x, self.y, edges[0] + 2, edges[1] - 2,
                                      LIST[1] + 1, LIST[1] + LIST[3] - 1)[index]
        return (edges[1] + edges[2]) // 2, (top + bottom) // 2

    def select_list_row(self, index, shot=None):
        """Clicks the hot word of the index-th shown row (from 0), which selects it."""
        self.click(*self._list_row_centre(index, shot))

    def right_click_list_row(self, index, shot=None):
        """Presses the right button on the hot word of the index-th shown row: the list's
        pop-up menu opens there."""
        wx, wy = self._list_row_centre(index, shot)
        self.xdotool("mousemove", self.x + wx, self.y + wy)
        time.sleep(0.05)
        self.xdotool("click", 3)

    def list_rows(self, shot=None):
        """Each shown row as the colour class of its five cells: 'dark', 'red', 'green' or
        '' (nothing drawn), plus the pixels of columns 0 and 1 to compare rows by their
        text."""
        shot = shot or self.screenshot()
        edges = self._column_edges()
        rows = []
        for top, bottom in ink_bands(shot, self.x, self.y, edges[0] + 2, edges[1] - 2,
                                     LIST[1] + 1, LIST[1] + LIST[3] - 1)[1:]:
            # The first band is the heading row.
            cells = []
            for column in range(5):
                counts = {"dark": 0, "red": 0, "green": 0}
                for wy in range(top - 1, bottom + 2):
                    for wx in range(edges[column] + 2, edges[column + 1] - 2):
                        p = shot.rgb(self.x + wx, self.y + wy)
                        if is_red(p):
                            counts["red"] += 1
                        elif is_green(p):
                            counts["green"] += 1
                        elif is_dark(p):
                            counts["dark"] += 1
                kind = max(counts, key=counts.get)
                cells.append(kind if counts[kind] >= 2 else "")
            text_pixels = b"".join(
                shot.pixels[((self.y + wy) * shot.width + self.x + edges[0]) * 3:
                            ((self.y + wy) * shot.width + self.x + edges[2]) * 3]
                for wy in range(top - 1, bottom + 2))
            rows.append({"cells": cells, "text": text_pixels})
        return rows

    def wait_for_rows(self, predicate, timeout=10):
        deadline = time.monotonic() + timeout
        rows = None
        while time.monotonic() < deadline:
            rows = self.list_rows()
            if predicate(rows):
                return rows
            time.sleep(0.15)
        return rows

    # --- End ---

    def wait_ended(self, timeout):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def close(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self._drop_clipboard()
        if self.data_dir is not None:
            shutil.rmtree(self.data_dir, ignore_errors=True)
        if self.stderr_file is not None:
            self.stderr_file.close()
        if self.window_manager is not None and self.window_manager.poll() is None:
            self.window_manager.terminate()
            try:
                self.window_manager.wait(10)
            except subprocess.TimeoutExpired:
                self.window_manager.kill()
                self.window_manager.wait()
        if self.xvfb is not None:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(10)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait()


def cells_of(rows):
    """The colour classes of each shown row, as expected_cells gives them."""
    return [row["cells"] for row in rows]


def expected_cells(hot_word):
    """The colour classes a hot word's row must show: rank and word dark, the new mark red
    ("新") or dark ("-"), the search index dark, the trend mark red ▲, green ▼ or dark -."""
    trend = {"rise": "red", "fall": "green", "fair": "dark"}[hot_word["trend"]]
    return ["dark", "dark", "red" if hot_word["new"] else "dark", "dark", trend]
