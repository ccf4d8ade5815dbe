"""A loopback HTTP server on raw sockets, for the answers a well-behaved server never gives:
a body of hundreds of megabytes streamed from one small buffer, a body that drips one byte a
second, a head of megabytes, a redirect to itself, a connection reset in the middle of a body
and a gzip bomb. The pages inside those answers come from the tests.

Each request is read up to its blank line and answered by what route(request) returns: an
answer, a callable that writes to the connection through a Delivery, which records how many
bytes went out and whether the client went away before the answer was complete. Everything
listens on 127.0.0.1 only, from construction until stop()."""

import select
import socket
import struct
import threading
import time
import zlib

BIG_BODY_BYTES = 200 * 1000 * 1000
HUGE_HEAD_BYTES = 10 * 1000 * 1000
DRIP_INTERVAL = 1.0
BOMB_INFLATED_BYTES = 10 * 1024 ** 3

_CHUNK = 1024 * 1024
# Text that no pattern of the program finds, with a line feed now and then as pages have.
_FILLER_LINE = b"<p>" + b"filler " * 13 + b"</p>\n"
_FILLER = (_FILLER_LINE * (_CHUNK // len(_FILLER_LINE) + 1))[:_CHUNK]


class ClientLeft(Exception):
    pass


class Request:
    def __init__(self, line, headers):
        self.line = line
        self.headers = headers  # [(name, value), ...] as sent
        self.target = line.split(" ")[1] if line.count(" ") >= 2 else ""
        self.arrived = time.monotonic()

    def __repr__(self):
        return "Request(%r)" % self.line


class Delivery:
    """How one answer went: bytes written, and when (monotonic) the client was seen gone
    before the answer was complete (None: it stayed)."""

    def __init__(self, server, connection, request):
        self.server = server
        self.connection = connection
        self.request = request
        self.sent = 0
        self.left_at = None
        self.done = False

    def send(self, data):
        try:
            self.connection.sendall(data)
        except OSError:
            self.client_left()
        self.sent += len(data)

    def client_left(self):
        with self.server.lock:
            if self.left_at is None:
                self.left_at = time.monotonic()
            self.server.changed.notify_all()
        raise ClientLeft()

    def wait(self, seconds):
        """Waits, watching the connection: ClientLeft as soon as the client closes it (or
        the server stops)."""
        deadline = time.monotonic() + seconds
        while True:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return
            if self.server.stopping.is_set():
                raise ClientLeft()
            readable, _, _ = select.select([self.connection], [], [], min(remaining, 0.05))
            if readable:
                try:
                    if self.connection.recv(1, socket.MSG_PEEK) == b"":
                        self.client_left()
                except OSError:
                    self.client_left()


def _head(status, header_lines, reason=None):
    reasons = {200: "OK", 302: "Found", 404: "Not Found"}
    head = "HTTP/1.1 %d %s\r\n" % (status, reason or reasons.get(status, "Status"))
    head += "".join("%s: %s\r\n" % (name, value) for name, value in header_lines)
    return head.encode("latin-1")


# --- Answers. Each returns a callable (delivery) -> whether the connection may serve another
# request. ---

def page(body, status=200, header_lines=(("Content-Type", "text/html"),)):
    def answer(delivery):
        delivery.send(_head(status, list(header_lines) + [("Content-Length", len(body))])
                      + b"\r\n" + body)
        return True
    return answer


def redirect(location):
    return page(b"", 302, [("Location", location)])


def redirect_to_self(base):
    """A redirect to the very target asked for, on and on."""
    def answer(delivery):
        return redirect(base + delivery.request.target)(delivery)
    return answer


def hang():
    """Never answers; the client's leaving is recorded."""
    def answer(delivery):
        delivery.wait(3600)
        return False
    return answer


def delayed(seconds, then):
    """Holds the answer back; a client that leaves meanwhile is recorded."""
    def answer(delivery):
        delivery.wait(seconds)
        return then(delivery)
    return answer


def big_body(header_lines, prefix, status=200, total=BIG_BODY_BYTES, announced=True):
    """A body of total bytes: prefix, then filler, sent from one buffer so that the server
    holds no more than a megabyte of it. Announced by Content-Length, or else ended only by
    closing the connection, so that the client learns its size by reading it."""
    def answer(delivery):
        length = ("Content-Length", total) if announced else ("Connection", "close")
        delivery.send(_head(status, list(header_lines) + [length]) + b"\r\n")
        delivery.send(prefix)
        left = total - len(prefix)
        while left > 0:
            piece = _FILLER if left >= _CHUNK else _FILLER[:left]
            delivery.send(piece)
            left -= len(piece)
        return False
    return answer


def drip(header_lines, body, status=200, interval=DRIP_INTERVAL):
    """The head at once, then the body one byte per interval."""
    def answer(delivery):
        delivery.send(_head(status, list(header_lines) + [("Content-Length", len(body))])
                      + b"\r\n")
        for i in range(len(body)):
            delivery.wait(interval)
            delivery.send(body[i:i + 1])
        return False
    return answer


def huge_head(header_lines, body, status=200, size=HUGE_HEAD_BYTES):
    """A head of about size bytes: the given lines first, then filler lines of 1 KB."""
    def answer(delivery):
        delivery.send(_head(status, header_lines))
        line_number, written = 0, 0
        while written < size:
            block = b"".join(b"X-Filler-%07d: %s\r\n" % (line_number + i, b"f" * 1000)
                             for i in range(1000))
            line_number += 1000
            delivery.send(block)
            written += len(block)
        delivery.send(b"Content-Length: %d\r\n\r\n" % len(body) + body)
        return False
    return answer


def reset_in_body(header_lines, body, cut, status=200):
    """Announces the whole body, sends its first cut bytes and resets the connection
    (SO_LINGER 0: the close sends RST instead of FIN)."""
    def answer(delivery):
        delivery.send(_head(status, list(header_lines) + [("Content-Length", len(body))])
                      + b"\r\n" + body[:cut])
        delivery.wait(0.3)  # the client reads what came before the reset
        delivery.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                                       struct.pack("ii", 1, 0))
        return False
    return answer


_bomb = None
_bomb_lock = threading.Lock()


def gzip_bomb_bytes():
    """BOMB_INFLATED_BYTES of zeros as gzip, about 10 MB: one member of 64 MiB compressed once
    and repeated (a gzip stream may hold any number of members)."""
    global _bomb
    with _bomb_lock:
        if _bomb is None:
            member_size = 64 * 1024 ** 2
            packer = zlib.compressobj(9, zlib.DEFLATED, 31)
            member = packer.compress(bytes(member_size)) + packer.flush()
            _bomb = member * (BOMB_INFLATED_BYTES // member_size)
        return _bomb


def gzip_bomb(header_lines, status=200):
    def answer(delivery):
        bomb = gzip_bomb_bytes()
        lines = list(header_lines) + [("Content-Encoding", "gzip"), ("Content-Length", len(bomb))]
        delivery.send(_head(status, lines) + b"\r\n")
        for start in range(0, len(bomb), _CHUNK):
            delivery.send(bomb[start:start + _CHUNK])
        return False
    return answer


class HostileServer:
    """Subclasses answer route(request) with one of the answers above."""

    MAX_REQUEST_HEAD = 64 * 1024

    def __init__(self):
        self.lock = threading.Lock()
        self.changed = threading.Condition(self.lock)
        self.stopping = threading.Event()
        self.requests = []
        self.deliveries = []
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(128)
        self.thread = threading.Thread(target=self._accept, daemon=True)
        self.thread.start()

    @property
    def base(self):
        return "http://127.0.0.1:%d" % self.listener.getsockname()[1]

    def route(self, request):
        raise NotImplementedError

    def stop(self):
        self.stopping.set()
        try:
            self.listener.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.listener.close()
        self.thread.join(5)

    def wait_until(self, condition, timeout):
        """Waits until condition() holds, asked under the lock whenever something was
        recorded; returns whether it held."""
        deadline = time.monotonic() + timeout
        with self.lock:
            while not condition():
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    return False
                self.changed.wait(min(remaining, 0.5))
            return True

    def delivery_for(self, predicate, timeout):
        """The first delivery whose request satisfies predicate, once there is one; None
        after timeout."""
        found = []

        def look():
            found[:] = [d for d in self.deliveries if predicate(d.request)][:1]
            return bool(found)
        return found[0] if self.wait_until(look, timeout) else None

    def _accept(self):
        while not self.stopping.is_set():
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self._serve, args=(connection,), daemon=True).start()

    def _serve(self, connection):
        pending = b""
        try:
            while not self.stopping.is_set():
                head, pending = self._read_head(connection, pending)
                if head is None:
                    return
                lines = head.decode("latin-1").split("\r\n")
                headers = [tuple(part.strip() for part in line.split(":", 1))
                           for line in lines[1:] if ":" in line]
                request = Request(lines[0], headers)
                delivery = Delivery(self, connection, request)
                with self.lock:
                    self.requests.append(request)
                    self.deliveries.append(delivery)
                    self.changed.notify_all()
                try:
                    keep_open = self.route(request)(delivery)
                except ClientLeft:
                    keep_open = False
                with self.lock:
                    delivery.done = True
                    self.changed.notify_all()
                if not keep_open:
                    return
        finally:
            connection.close()

    def _read_head(self, connection, pending):
        while b"\r\n\r\n" not in pending:
            if len(pending) > self.MAX_REQUEST_HEAD:
                return None, b""
            readable, _, _ = select.select([connection], [], [], 0.2)
            if self.stopping.is_set():
                return None, b""
            if not readable:
                continue
            try:
                data = connection.recv(65536)
            except OSError:
                return None, b""
            if not data:
                return None, b""
            pending += data
        head, _, rest = pending.partition(b"\r\n\r\n")
        return head, rest
