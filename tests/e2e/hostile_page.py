"""What the end-to-end tests of hostile article pages share: a second loopback host that
records every request and connection it gets and answers each with something of the kind
asked for, a stand-in for xdg-open that only writes down what it was asked to open, and the
resident memory of the program with every process it started."""

import http.server
import os
import stat
import tempfile
import threading
import time

import speedread_services

PICTURE_PREFIX = "/picture"


class OtherHost:
    """Another host (another port of 127.0.0.1) that records every request, whatever its
    method, and the connections made to it. Paths under /picture answer with a PNG; the rest
    with a small body of the type its name suggests."""

    def __init__(self, picture_rgb):
        self.lock = threading.Lock()
        self.requests = []  # (method, path)
        self.connections = 0
        self.picture = speedread_services.png(160, 120, picture_rgb)
        self.small_picture = speedread_services.png(2, 2, (200, 200, 200))
        host = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def setup(self):
                with host.lock:
                    host.connections += 1
                super().setup()

            def answer(self):
                with host.lock:
                    host.requests.append((self.command, self.path))
                length = int(self.headers.get("Content-Length") or 0)
                if length:
                    self.rfile.read(length)
                kind, body = host.body_for(self.path)
                self.send_response(200)
                self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                if self.command != "HEAD":
                    self.wfile.write(body)

            do_GET = do_POST = do_HEAD = do_OPTIONS = do_PUT = answer

        class Server(http.server.ThreadingHTTPServer):
            def handle_error(self, request, client_address):
                pass  # a view that stops loading drops its connections: nothing to report

        self.httpd = Server(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    @property
    def base(self):
        return "http://127.0.0.1:%d" % self.httpd.server_address[1]

    def body_for(self, path):
        if path == PICTURE_PREFIX + ".png":
            return "image/png", self.picture
        if path.startswith(PICTURE_PREFIX):
            return "image/png", self.small_picture
        if path.endswith(".css"):
            return "text/css", b"body { background: #000000 !important; }"
        if path.endswith(".svg"):
            return "image/svg+xml", (b'<svg xmlns="http://www.w3.org/2000/svg" width="50" '
                                     b'height="50"><rect width="50" height="50"/></svg>')
        return "text/html", b"<html><body style='background:#000000'>elsewhere</body></html>"

    def seen(self):
        with self.lock:
            return list(self.requests)

    def pictures_seen(self):
        return [r for r in self.seen() if r[1].startswith(PICTURE_PREFIX)]

    def others_seen(self):
        """Every request for something other than a picture."""
        return [r for r in self.seen() if not r[1].startswith(PICTURE_PREFIX)]

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class LoggingOpener:
    """A folder to put first in PATH, holding an xdg-open that appends each address it gets
    to a log and opens nothing."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="qelvora-opener-")
        self.log = os.path.join(self.folder, "opened.log")
        script = os.path.join(self.folder, "xdg-open")
        with open(script, "w") as f:
            f.write('#!/bin/sh\nfor a in "$@"; do printf "%%s\\n" "$a" >> "%s"; done\n'
                    % self.log)
        os.chmod(script, stat.S_IRWXU)

    def path(self):
        return self.folder + os.pathsep + os.environ.get("PATH", "")

    def opened(self):
        try:
            with open(self.log) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def wait_opened(self, count, timeout=10):
        deadline = time.monotonic() + timeout
        while len(self.opened()) < count and time.monotonic() < deadline:
            time.sleep(0.1)
        return self.opened()

    def remove(self):
        for name in os.listdir(self.folder):
            os.unlink(os.path.join(self.folder, name))
        os.rmdir(self.folder)


def descendants(pid):
    """pid and every process under it, from /proc."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        todo.extend(children.get(p, []))
    return found


def resident_kib(pid):
    """The summed VmRSS of pid and its descendants, in KiB."""
    total = 0
    for p in descendants(pid):
        try:
            with open("/proc/%d/status" % p) as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total
