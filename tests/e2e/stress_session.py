"""What the stress tests share on the program's side: qelvora with both windows (a
SpeedReadSession), fast in-process screenshots to time what the windows show, the program's
peak resident memory, the hot-word list's failure line, and the message boxes its workers
show."""

import sys
import time

import x11_grab
from e2e_session import LIST, cells_of
from speedread_session import SpeedReadSession

# The title of a message box shown without one.
BOX = "^信息：$"

# The hot-word list's area below its heading row, relative to the window.
_LIST_BODY = (LIST[0] + 3, LIST[1] + 26, LIST[0] + LIST[2] - 3, LIST[1] + LIST[3] - 3)


def reset_peak_rss(pid):
    """Starts the high-water mark of the process's resident memory anew, from what it holds
    now."""
    with open("/proc/%d/clear_refs" % pid, "w") as f:
        f.write("5")


def peak_rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError("no VmHWM for %d" % pid)


class StressSession(SpeedReadSession):
    """services: a stress_services.StressServices. The refresh timer is off (as
    SpeedReadSession leaves it)."""

    def __init__(self, binary, services):
        super().__init__(binary, services)
        try:
            self.grabber = x11_grab.Grabber(self.app.display)
            self.find_speed_read_window()
            time.sleep(0.3)
            self.blank_list = self.grab()  # before any fetch: no rows and no line
        except BaseException:
            self.close()
            raise

    def close(self):
        grabber = getattr(self, "grabber", None)
        if grabber is not None:
            grabber.close()
        super().close()

    @property
    def pid(self):
        return self.app.process.pid

    def alive(self):
        return self.app.process.poll() is None

    def grab(self):
        return self.grabber.grab()

    # --- The hot-word list ---

    def board_served(self, item, expected_cells, timeout=5):
        """Double-clicks tree item and returns the seconds until a screenshot shows exactly
        expected_cells: taken after the double-click was delivered and read right after each
        grab, so that it bounds the time from above. None when they did not show within
        timeout."""
        self.app.double_click_item(item, self.item1)
        clicked = time.monotonic()
        while True:
            shot = self.grab()
            seen = time.monotonic()
            if cells_of(self.app.list_rows(shot)) == expected_cells:
                return seen - clicked
            if seen - clicked > timeout:
                return None
            time.sleep(0.02)

    def list_line(self, shot):
        """Pixels of the hot-word list's empty area that differ from the list before any
        fetch: the line a list without rows draws to say why (0 while it draws none)."""
        left, top, right, bottom = _LIST_BODY
        x0, y0 = self.app.x, self.app.y
        return sum(1 for wy in range(top, bottom, 2) for wx in range(left, right, 2)
                   if shot.rgb(x0 + wx, y0 + wy) != self.blank_list.rgb(x0 + wx, y0 + wy))

    def wait_for_list(self, expected_cells, timeout):
        """Waits until the list shows exactly expected_cells ("rows") or no row and a line
        ("line"); returns which, or None after timeout. A line is judged on a second
        screenshot, so that a list being emptied is not taken for it."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if not self.alive():
                raise AssertionError("qelvora ended: " + self.app.stderr())
            shot = self.grab()
            rows = cells_of(self.app.list_rows(shot))
            if rows == expected_cells:
                return "rows"
            if not rows and self.list_line(shot) > 20:
                time.sleep(0.3)
                shot = self.grab()
                if not self.app.list_rows(shot) and self.list_line(shot) > 20:
                    return "line"
            time.sleep(0.2)
        return None

    # --- Message boxes ---

    def boxes(self):
        return self.windows(BOX)

    def wait_for_box(self, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = self.boxes()
            if found:
                return found[0]
            time.sleep(0.1)
        return None

    def dismiss_box(self, box):
        """Answers a box with Enter and waits until it is gone."""
        self.app.xdotool("windowfocus", "--sync", box)
        self.app.xdotool("key", "Return")
        deadline = time.monotonic() + 10
        while box in self.boxes() and time.monotonic() < deadline:
            time.sleep(0.1)
        if box in self.boxes():
            raise AssertionError("the message box did not go")

    def no_box_within(self, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.boxes():
                return False
            time.sleep(0.1)
        return True


def report(title, header, rows):
    """Prints a table of figures to standard error, where ctest keeps it."""
    print("\n" + title, file=sys.stderr)
    widths = [max(len(str(v)) for v in column) for column in zip(header, *rows)]
    for row in [header] + rows:
        print("  ".join(str(v).ljust(w) for v, w in zip(row, widths)), file=sys.stderr)
