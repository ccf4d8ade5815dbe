"""What the speed-read end-to-end tests share on the program's side: qelvora started on a
1920x1080 Xvfb display against the speed-read services with a temporary folder of its own,
a board of hot words, and reading SpeedReadWindow (the article list, the browser, the page
files) from screenshots and from that folder."""

import os
import re
import shutil
import subprocess
import tempfile
import time

import board_pages
import e2e_session
import speedread_services
from e2e_session import is_dark

# The board the tests serve: tree item 2 (实时热点) fetches board 1.
BOARD_ITEM, BOARD = 2, 1

# SpeedReadWindow's controls, in pixels relative to the area under its menu bar.
KEYWORD = (0, 0, 280, 25)
SEARCH_BUTTON = (280, 0, 40, 25)
ARTICLES = (0, 24, 320, 610)
ARTICLE_COLUMNS = [30, 180, 90]  # 序, 标题, 时间 (地址 is zero wide)
BROWSER = (319, 0, 550, 635)

PAGE_FILE_NAME = re.compile(r"^(\d{1,7})_(\d{1,7})_(\d{1,7})\.html$")

MAGENTA = (255, 0, 255)
CYAN = (0, 255, 255)


def hot_word_board(words):
    return board_pages.board_page(
        [dict(rank=str(i + 1), word=w, trend="fair") for i, w in enumerate(words)]
    ).encode("gb18030")


def colour_near(p, colour):
    return all(abs(a - b) < 40 for a, b in zip(p, colour))


class SpeedReadSession:
    """qelvora with its two windows. services: a SpeedReadServices, whose base serves both
    the boards and the search."""

    def __init__(self, binary, services, window_manager=False, extra_env=None):
        self.tmpdir = tempfile.mkdtemp(prefix="qelvora-speedread-")
        try:
            env = {"QELVORA_SEARCH_BASE": services.base, "TMPDIR": self.tmpdir}
            env.update(extra_env or {})
            self.app = e2e_session.Qelvora(
                binary, services.base, screen="1920x1080x24", extra_env=env,
                window_manager=window_manager)
        except BaseException:
            shutil.rmtree(self.tmpdir, ignore_errors=True)
            raise
        self.services = services
        self.window = None
        self.menu_height = None
        self.item1 = self.app.tree_row_pitch()
        # No refresh tick while the tests run: it would refetch the board under them.
        self.app.click(*e2e_session.AUTO_REFRESH_BOX)

    def close(self):
        self.app.close()
        shutil.rmtree(self.tmpdir, ignore_errors=True)

    # --- HotListWindow ---

    def show_board(self, word_count, timeout=10):
        """Double-clicks the board and waits until its hot words are listed."""
        self.app.double_click_item(BOARD_ITEM, self.item1)
        rows = self.app.wait_for_rows(lambda rows: len(rows) == word_count, timeout)
        if len(rows) != word_count:
            raise AssertionError("the board shows %d rows, not %d" % (len(rows), word_count))

    def speed_read(self, row):
        """Double-clicks the hot word of a row of HotListWindow's list ("直接阅读" chosen)."""
        self.app.double_click_list_row(row)

    def hot_list_geometry(self):
        return self.app.client_geometry(self.app.window)

    def move_hot_list(self, x, y):
        self.app.xdotool("windowmove", "--sync", self.app.window, x, y)
        self.app.x, self.app.y = self.hot_list_geometry()[:2]

    def set_article_count(self, count):
        """Types count into 编辑框2 (速阅查询 ... 条) of HotListWindow."""
        self.app.click(60 + 16, 399 + 91 + 10, count=2)
        self.app.xdotool("key", "ctrl+a", "BackSpace")
        self.app.xdotool("type", "--delay", 30, count)

    # --- SpeedReadWindow ---

    def find_speed_read_window(self, timeout=10):
        self.window = self.app.find_window("^速读$", timeout)
        if self.menu_height is None:
            self.menu_height = self._find_menu_height()
        return self.window

    def _speed_read_windows(self, visible_only):
        return self.windows("^速读$", visible_only)

    def windows(self, name, visible_only=True):
        """The X windows whose name matches the pattern name (message boxes included)."""
        options = ["--onlyvisible"] if visible_only else []
        return [int(w) for w in subprocess.run(
            ["xdotool", "search"] + options + ["--name", name], capture_output=True,
            text=True, env=dict(os.environ, DISPLAY=self.app.display)).stdout.split()]

    def current_window(self):
        """SpeedReadWindow's X window. Qt makes a new one when the browser's engine joins
        the window (another kind of surface), so it is looked up again when it went."""
        if self.window not in self._speed_read_windows(False):
            found = self._speed_read_windows(True) or self._speed_read_windows(False)
            if len(found) != 1:
                raise RuntimeError("SpeedReadWindow's X window: %r" % found)
            self.window = found[0]
        return self.window

    def speed_read_visible(self):
        return self.current_window() in self._speed_read_windows(True)

    def wait_visible(self, visible, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.speed_read_visible() == visible:
                return True
            time.sleep(0.1)
        return False

    def speed_read_geometry(self):
        """(x, y, width, height); asked again if the X window went in the meantime."""
        for _ in range(20):
            try:
                return self.app.client_geometry(self.current_window())
            except (subprocess.CalledProcessError, RuntimeError):
                time.sleep(0.1)
        return self.app.client_geometry(self.current_window())

    def _find_menu_height(self):
        """The menu bar's height, from the keyword box under it: the first screen row of the
        window, down from its top, whose pixels in the middle of the box are the box's white
        inside, less the box's one-pixel frame."""
        x, y = self.speed_read_geometry()[:2]
        for _ in range(50):
            shot = self.app.screenshot()
            for wy in range(8, 60):
                if all(shot.rgb(x + wx, y + wy) == (255, 255, 255) for wx in range(60, 200, 7)):
                    return wy - 1
            time.sleep(0.1)
        raise RuntimeError("the keyword box was not found under the menu bar")

    def to_screen(self, ax, ay):
        """Screen position of a point of the area under SpeedReadWindow's menu bar."""
        x, y = self.speed_read_geometry()[:2]
        return x + ax, y + self.menu_height + ay

    def click_area(self, ax, ay, count=1):
        sx, sy = self.to_screen(ax, ay)
        self.app.xdotool("mousemove", sx, sy)
        time.sleep(0.05)
        if count == 1:
            self.app.xdotool("click", 1)
        else:
            self.app.xdotool("click", "--repeat", count, "--delay", 60, 1)

    def type_keyword(self, keyword):
        """Replaces the text of the keyword box with keyword. Text outside ASCII is pasted,
        as an input method commits it: xdotool types such characters by remapping a spare
        key, and the program may read that key before it has seen the new map, which
        loses the character."""
        self.click_area(KEYWORD[0] + 140, KEYWORD[1] + 12)
        self.app.xdotool("key", "ctrl+a", "BackSpace")
        if keyword.isascii():
            if keyword:
                self.app.xdotool("type", "--delay", 40, keyword)
        else:
            self.app.offer_clipboard(keyword)
            self.app.xdotool("key", "ctrl+v")

    def press_search_button(self):
        self.click_area(SEARCH_BUTTON[0] + 20, SEARCH_BUTTON[1] + 12)

    def press_enter(self):
        self.app.xdotool("key", "Return")

    # --- The article list as shown ---

    def article_rows(self, shot=None):
        """Each shown article row: its (top, bottom) in area coordinates, whether it is drawn
        selected, and the pixels of its title and time cells (to compare rows by their
        text). A row is found by the ink of its number in the 序 column, the selected row
        by its highlight (its text is drawn light on it)."""
        shot = shot or self.app.screenshot()
        sx, sy = self.to_screen(0, 0)
        lx, ly, lwidth, lheight = ARTICLES
        rows = [{"band": band, "selected": selected} for band, selected in
                e2e_session.shown_rows(shot, sx, sy, lx + 3, lx + ARTICLE_COLUMNS[0] - 3,
                                       ly + 1, ly + lheight - 1)]
        left = sx + lx + ARTICLE_COLUMNS[0] + 1
        right = sx + lx + sum(ARTICLE_COLUMNS) - 1
        for row in rows:
            top, bottom = row["band"]
            row["text"] = b"".join(shot.pixels[((sy + ay) * shot.width + left) * 3:
                                               ((sy + ay) * shot.width + right) * 3]
                                   for ay in range(top, bottom + 1))
        return rows

    def wait_for_article_rows(self, predicate, timeout=10):
        deadline = time.monotonic() + timeout
        rows = self.article_rows()
        while not predicate(rows) and time.monotonic() < deadline:
            time.sleep(0.15)
            rows = self.article_rows()
        return rows

    def double_click_article(self, index):
        top, bottom = self.article_rows()[index]["band"]
        self.click_area(ARTICLES[0] + ARTICLE_COLUMNS[0] + 60, (top + bottom) // 2, count=2)

    def list_changes(self, before, after):
        """Pixels of the article list (heading included) that differ between two
        screenshots: in an empty list, the line it shows in its empty area."""
        sx, sy = self.to_screen(ARTICLES[0], ARTICLES[1])
        return sum(1 for ay in range(ARTICLES[3]) for ax in range(ARTICLES[2])
                   if before.rgb(sx + ax, sy + ay) != after.rgb(sx + ax, sy + ay))

    # --- The browser as shown ---

    def browser_picture(self, colour, shot=None):
        """The block of colour in the browser: (left, top, width, height, pixel count) in
        browser coordinates, or None."""
        shot = shot or self.app.screenshot()
        sx, sy = self.to_screen(BROWSER[0], BROWSER[1])
        xs, ys, count = [], [], 0
        for by in range(0, BROWSER[3]):
            for bx in range(0, BROWSER[2]):
                if colour_near(shot.rgb(sx + bx, sy + by), colour):
                    xs.append(bx)
                    ys.append(by)
                    count += 1
        if not count:
            return None
        return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1, count

    def browser_ink(self, top, bottom, shot=None):
        """Dark pixels in the browser between two of its rows: drawn text."""
        shot = shot or self.app.screenshot()
        sx, sy = self.to_screen(BROWSER[0], BROWSER[1])
        return sum(1 for by in range(top, bottom) for bx in range(0, BROWSER[2] - 20)
                   if is_dark(shot.rgb(sx + bx, sy + by)))

    def wait_for_picture(self, colour, timeout=30):
        """Waits until the browser shows a block of colour, the same in two screenshots in
        a row (a page being painted is not judged); returns the second screenshot and the
        block (None if it never showed)."""
        deadline = time.monotonic() + timeout
        last = None
        while True:
            shot = self.app.screenshot()
            block = self.browser_picture(colour, shot)
            if block is not None and block == last or time.monotonic() > deadline:
                return shot, block
            last = block
            time.sleep(0.2)

    # --- Page files ---

    def page_files(self):
        return sorted(name for name in os.listdir(self.tmpdir) if PAGE_FILE_NAME.match(name))

    def wait_for_new_page_file(self, before, timeout=20):
        """The page files there are that are not among the names before, once there is one.
        The page of an article is written before it is shown, and the page shown before it
        goes once it is: this is the new article's page."""
        deadline = time.monotonic() + timeout
        while not set(self.page_files()) - set(before) and time.monotonic() < deadline:
            time.sleep(0.1)
        return set(self.page_files()) - set(before)

    def wait_for_page_files(self, count, timeout=20):
        deadline = time.monotonic() + timeout
        while len(self.page_files()) < count and time.monotonic() < deadline:
            time.sleep(0.1)
        return self.page_files()



def save_screenshot(shot, name, area=None):
    """Keeps a screenshot (or the area (x, y, width, height) of it) as name.png in the folder
    QELVORA_E2E_SHOT_DIR names, to look at by eye; nothing without it."""
    folder = os.environ.get("QELVORA_E2E_SHOT_DIR")
    if not folder:
        return
    x, y, width, height = area or (0, 0, shot.width, shot.height)
    stride = shot.width * 3
    rows = [shot.pixels[row * stride + x * 3:row * stride + (x + width) * 3]
            for row in range(y, y + height)]
    with open(os.path.join(folder, name + ".png"), "wb") as f:
        f.write(speedread_services.encode_png(width, height, rows))


def open_session(binary, services, window_manager=False, extra_env=None):
    """A SpeedReadSession with SpeedReadWindow found on the display; the services are stopped
    when the program does not come up, since no tearDownClass follows a failed setUpClass.
    extra_env: more environment for the program."""
    try:
        session = SpeedReadSession(binary, services, window_manager, extra_env)
    except BaseException:
        services.stop()
        raise
    session.find_speed_read_window()
    return session

