"""The loopback HTTP server the end-to-end tests' fake services run on, and the header lines
qelvora sends with every page it asks for, which those fakes check requests against.

A fake subclasses LoopbackServer and answers each GET in answer_get(handler), recording what
it saw under lock and notifying changed, so that tests can wait_until it holds."""

import http.server
import select
import socket
import threading
import time

# In this order, after the Host line.
DEFAULT_HEADER_LINES = [
    ("User-Agent", "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)"),
    ("Accept", "text/html, application/xhtml+xml, */*"),
    ("Accept-Encoding", "gbk, GB2312"),
    ("Accept-Language", "zh-cn"),
    ("Cache-Control", "no-cache"),
]


def without_host(headers):
    """Header lines as (name, value) pairs, the Host line left out: the one line whose value
    changes with the server's port."""
    return [h for h in headers if h[0].lower() != "host"]


class LoopbackServer:
    """Serves on 127.0.0.1 at a port of the system's choosing, each request on a thread of
    its own, from construction until stop()."""

    def __init__(self):
        self.lock = threading.Lock()
        self.changed = threading.Condition(self.lock)
        self.stopping = threading.Event()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def do_GET(self):
                server.answer_get(self)

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def answer_get(self, handler):
        raise NotImplementedError

    @property
    def base(self):
        return "http://127.0.0.1:%d" % self.httpd.server_address[1]

    def wait_until(self, condition, timeout):
        """Waits until condition() holds, asking it under the lock again whenever changed is
        notified; returns whether it held."""
        deadline = time.monotonic() + timeout
        with self.lock:
            while not condition():
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    return False
                self.changed.wait(remaining)
            return True

    def stop(self):
        self.stopping.set()
        self.httpd.shutdown()
        self.httpd.server_close()


def send_answer(handler, status, header_lines, body):
    """Answers a request with a body of known length, so that the connection can stay open."""
    handler.send_response(status)
    for name, value in header_lines:
        handler.send_header(name, value)
    handler.send_header("Content-Length", str(len(body)))
    handler.end_headers()
    handler.wfile.write(body)


def client_leaves(connection, done):
    """Holds an answer back until done() holds: True as soon as the client closes the
    connection meanwhile (the program cancelled the request), else False."""
    while not done():
        readable, _, _ = select.select([connection], [], [], 0.05)
        if readable:
            try:
                if connection.recv(1, socket.MSG_PEEK) == b"":
                    return True
            except OSError:
                return True
    return False
