"""A private D-Bus session for a test, through which the program and a screen reader's side
meet over AT-SPI: the session bus itself, and the accessibility bus and registry that it
starts on demand. Everything started here is stopped here.

The bus starts the accessibility services as daemons, which leave their parent; the test
process takes them in as a child subreaper, so that it can stop and reap them as well."""

import ctypes
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PR_SET_CHILD_SUBREAPER = 36

HERE = os.path.dirname(os.path.abspath(__file__))


def python_with_pyatspi():
    """An interpreter that can import pyatspi: this one, or the system's (python3-pyatspi)."""
    for candidate in (sys.executable, "/usr/bin/python3"):
        if candidate and subprocess.run([candidate, "-c", "import pyatspi"],
                                        capture_output=True).returncode == 0:
            return candidate
    raise RuntimeError("no Python with pyatspi (install python3-pyatspi)")


class AccessibilityBus:
    def __init__(self):
        libc = ctypes.CDLL(None, use_errno=True)
        if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
            raise OSError(ctypes.get_errno(), "prctl(PR_SET_CHILD_SUBREAPER)")
        self.python = python_with_pyatspi()
        # The accessibility bus puts its socket in the runtime folder: a folder of this
        # session's own keeps it apart from any other session's.
        self.runtime_dir = tempfile.mkdtemp(prefix="qelvora-a11y-")
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime_dir)
        env.pop("DISPLAY", None)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.daemon = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
            env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
            start_new_session=True)
        self.address = self.daemon.stdout.readline().strip()
        if not self.address:
            self.close()
            raise RuntimeError("the session bus did not start")

    def snapshot(self, application):
        """The application's accessible tree as atspi_snapshot.py prints it; None when it
        is not registered (yet)."""
        printed = subprocess.run(
            [self.python, os.path.join(HERE, "atspi_snapshot.py"), application],
            env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS=self.address),
            capture_output=True, text=True, timeout=60, check=True).stdout
        return json.loads(printed)

    def snapshot_until(self, application, holds, timeout=20, interval=0.3):
        """The application's accessible tree once holds(tree) is true, or as it last was
        when timeout seconds have passed."""
        deadline = time.monotonic() + timeout
        while True:
            tree = self.snapshot(application)
            if tree is not None and holds(tree) or time.monotonic() > deadline:
                return tree
            time.sleep(interval)

    def act(self, application, role, name, action):
        """Runs the action (such as "toggle") of the application's first control with that
        role and name, as atspi_act.py does; returns whether it ran."""
        done = subprocess.run(
            [self.python, os.path.join(HERE, "atspi_act.py"), application, role, name, action],
            env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS=self.address),
            capture_output=True, text=True, timeout=60)
        if done.returncode != 0:
            print("atspi_act.py %s %r %r: %s" % (role, name, action, done.stderr.strip()),
                  file=sys.stderr)
        return done.returncode == 0

    def close(self):
        if self.daemon.poll() is None:
            # The services the bus started share its process group.
            os.killpg(self.daemon.pid, signal.SIGTERM)
            self.daemon.wait()
        self.daemon.stdout.close()
        self._reap_adopted(timeout=5)
        shutil.rmtree(self.runtime_dir, ignore_errors=True)

    @staticmethod
    def _reap_adopted(timeout):
        """Waits for the children the test process adopted (no other child is left by
        now), stopping those that do not end on their own."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                pid, _ = os.waitpid(-1, os.WNOHANG)
            except ChildProcessError:
                return
            if pid:
                continue
            if time.monotonic() > deadline:
                for line in subprocess.run(["pgrep", "-P", str(os.getpid())],
                                           capture_output=True, text=True).stdout.split():
                    os.kill(int(line), signal.SIGKILL)
                deadline = time.monotonic() + timeout
            time.sleep(0.05)
