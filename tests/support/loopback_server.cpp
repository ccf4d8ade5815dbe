/*
 * Runs a small HTTP server on loopback for tests. The constructor binds and listens, creates a
 * wake pipe and starts the accept thread. AcceptLoop numbers each accepted connection and hands it
 * to Serve, either inline or on a thread of its own. Serve repeatedly reads a request, records it
 * under the mutex, notifies waiters and passes it to the handler. ReadRequest keeps a
 * per-connection pending buffer, so bytes that arrive early for the next request carry over to it.
 * Every blocking wait also polls the wake pipe, so the single byte that Stop writes ends all of
 * them.
 */
#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace qelvora::testing {
namespace {

// Changes only the ASCII letters A to Z, so header names compare the same way under any locale.
std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// Strips spaces and tabs from both ends, so " \tgzip " gives "gzip"; text made only of blanks
// gives an empty string.
std::string TrimBlanks(std::string_view text) {
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    std::size_t end = text.find_last_not_of(" \t");
    return std::string(text.substr(begin, end - begin + 1));
}

// Accepted sockets are made non-blocking, so recv and send report EAGAIN instead of blocking;
// WaitReady's poll decides when to try again.
void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Waits for fd to become ready for events, or for the wake pipe. False when woken (the
// server stops) first.
bool WaitReady(int fd, short events, int wakeFd, int timeoutMs = -1) {
    // The loop repeats only when a signal interrupts poll.
    for (;;) {
        pollfd fds[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
        int n = poll(fds, 2, timeoutMs);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // The wake pipe is checked first, so a stop wins even when the socket is also ready.
        if (fds[1].revents != 0) return false;
        return true;
    }
}

}  // namespace

// Scans the lines in order and returns the first match; lines without a colon are skipped, and the
// value is the text after the first colon. For example, "Content-Length:  12" gives "12".
std::optional<std::string> ReceivedRequest::Header(std::string_view name) const {
    std::string wanted = LowerAscii(name);
    for (const std::string& line : headerLines) {
        std::size_t colon = line.find(':');
        if (colon != std::string::npos && LowerAscii(line.substr(0, colon)) == wanted) {
            return TrimBlanks(std::string_view(line).substr(colon + 1));
        }
    }
    return std::nullopt;
}

// Loops over partial writes until every byte is out. MSG_NOSIGNAL makes a vanished peer show up as
// a send error rather than a SIGPIPE that would kill the test process.
bool LoopbackConnection::Send(std::string_view bytes) {
    while (!bytes.empty() && fd_ >= 0) {
        if (!WaitReady(fd_, POLLOUT, wakeFd_)) return false;
        ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    // On a connection the handler already closed, this gives false even for empty bytes.
    return fd_ >= 0;
}

// A chunk size of 0 is raised to 1. For example, 10 bytes at a chunk size of 4 go out as 4, 4 and
// 2 with two pauses, and there is none after the last chunk.
bool LoopbackConnection::SendSlowly(std::string_view bytes, std::size_t chunkSize,
                                    std::chrono::milliseconds pause) {
    chunkSize = std::max<std::size_t>(chunkSize, 1);
    while (!bytes.empty()) {
        std::size_t n = std::min(chunkSize, bytes.size());
        if (!Send(bytes.substr(0, n))) return false;
        bytes.remove_prefix(n);
        if (bytes.empty()) break;
        pollfd wake{wakeFd_, POLLIN, 0};
        // The pause waits on the wake pipe alone, so a readable pipe (the server stopping) cuts it
        // short and ends the drip.
        if (poll(&wake, 1, static_cast<int>(pause.count())) > 0) return false;
    }
    return true;
}

// shutdown sends the FIN before close releases the descriptor. Setting fd_ to -1 makes IsOpen
// false, which ends Serve's request loop, and makes a second Close do nothing.
void LoopbackConnection::Close() {
    if (fd_ < 0) return;
    ::shutdown(fd_, SHUT_WR);
    ::close(fd_);
    fd_ = -1;
}

void LoopbackConnection::Reset() {
    if (fd_ < 0) return;
    // A linger time of zero makes close discard unsent data and send a reset instead of a FIN.
    linger abortive{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    ::close(fd_);
    fd_ = -1;
}

// Reads and discards whatever the peer sends. It returns on end of stream, a hard error or a wake,
// and leaves the descriptor open; Serve's next read then sees the same end and closes it.
void LoopbackConnection::Hang() {
    char scratch[4096];
    while (fd_ >= 0) {
        if (!WaitReady(fd_, POLLIN, wakeFd_)) return;
        ssize_t n = ::recv(fd_, scratch, sizeof scratch, 0);
        if (n == 0) return;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return;
    }
}

LoopbackServer::LoopbackServer(Handler handler, Serving serving)
    : handler_(std::move(handler)), serving_(serving) {
    // Port 0 lets the system pick a free ephemeral port, which getsockname reads back below.
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) throw std::runtime_error("loopback server: socket failed");
    int yes = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 64) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("loopback server: bind or listen failed");
    }
    socklen_t length = sizeof address;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // The pipe is made after bind, so its failure must close the listening socket itself.
    if (::pipe2(wakePipe_, O_CLOEXEC) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("loopback server: pipe failed");
    }
    // Started last, because the thread reads listenFd_, wakePipe_ and handler_, which must all be
    // set by then.
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

LoopbackServer::~LoopbackServer() { Stop(); }

std::string LoopbackServer::Url(std::string_view path) const {
    // The path is appended as given, so it should begin with "/".
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<ReceivedRequest> LoopbackServer::Requests() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the test can iterate it without the lock while server threads keep
    // appending.
    return requests_;
}

ReceivedRequest LoopbackServer::RequestAt(std::size_t index) const {
    std::lock_guard lock(mutex_);
    if (index < requests_.size()) return requests_[index];
    ADD_FAILURE() << "request " << index << " never arrived (" << requests_.size() << " did)";
    return {};
}

ReceivedRequest LoopbackServer::LastRequest() const {
    std::lock_guard lock(mutex_);
    if (!requests_.empty()) return requests_.back();
    ADD_FAILURE() << "no request arrived";
    return {};
}

bool LoopbackServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // The predicate form covers spurious wake-ups and requests that arrived before the call, so a
    // count already reached (or a count of 0) returns true at once.
    return requestArrived_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

int LoopbackServer::ConnectionCount() const {
    std::lock_guard lock(mutex_);
    // Counted at accept time, before any request on the connection has been read.
    return connections_;
}

void LoopbackServer::Stop() {
    // exchange lets only the first call do the work, so an explicit Stop followed by the
    // destructor stops once.
    if (stopping_.exchange(true)) return;
    // The pipe is never read, so it stays readable and wakes every wait from now on.
    char byte = 1;
    [[maybe_unused]] ssize_t ignored = ::write(wakePipe_[1], &byte, 1);
    // The accept thread is joined before the connection list is walked: it is the only thread that
    // adds to that list. The descriptors are closed only after every thread that polls them has
    // ended.
    if (acceptThread_.joinable()) acceptThread_.join();
    for (ConnectionThread& connection : connectionThreads_) connection.thread.join();
    ::close(listenFd_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
}

void LoopbackServer::AcceptLoop() {
    for (;;) {
        if (!WaitReady(listenFd_, POLLIN, wakePipe_[0])) return;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        // A failed accept is simply retried on the next readiness.
        if (fd < 0) continue;
        SetNonBlocking(fd);
        int number;
        {
            std::lock_guard lock(mutex_);
            // Numbered under the mutex, because ConnectionCount reads connections_ from other
            // threads.
            number = connections_++;
        }
        if (serving_ == Serving::OnAcceptThread) {
            // Inline serving means the next accept waits until this connection ends.
            Serve(fd, number);
            continue;
        }
        // Finished connections are joined as new ones come, so a long run keeps few threads.
        connectionThreads_.remove_if([](ConnectionThread& connection) {
            // Only threads whose flag is set are joined, so this join never blocks on a live
            // connection.
            if (!connection.done->load()) return false;
            connection.thread.join();
            return true;
        });
        // The flag is shared between the list entry and the thread's lambda; the thread sets it
        // after Serve returns.
        auto done = std::make_shared<std::atomic<bool>>(false);
        connectionThreads_.push_back({std::thread([this, fd, number, done] {
                                          Serve(fd, number);
                                          done->store(true);
                                      }),
                                      done});
    }
}

void LoopbackServer::Serve(int fd, int connection) {
    // pending outlives each request, so pipelined bytes read together with one request stay for
    // the next.
    LoopbackConnection reply(fd, wakePipe_[0]);
    std::string pending;
    for (int index = 0; reply.IsOpen(); ++index) {
        std::optional<ReceivedRequest> request = ReadRequest(fd, pending);
        if (!request) break;
        request->connection = connection;
        request->indexOnConnection = index;
        {
            std::lock_guard lock(mutex_);
            // Recorded and notified before the handler runs, so a waiting test sees the request
            // even when the handler then hangs or drips.
            requests_.push_back(*request);
        }
        requestArrived_.notify_all();
        handler_(*request, reply);
    }
    // Closes only when the handler neither closed nor reset the connection.
    if (reply.IsOpen()) reply.Close();
}

// Appends at most 64 KiB per call and returns true as soon as any bytes arrive; it returns false
// on end of stream, a hard error or a wake.
bool LoopbackServer::ReadMore(int fd, std::string& pending) {
    char buffer[65536];
    for (;;) {
        if (!WaitReady(fd, POLLIN, wakePipe_[0])) return false;
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            pending.append(buffer, static_cast<std::size_t>(n));
            return true;
        }
        if (n == 0) return false;
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    }
}

std::optional<ReceivedRequest> LoopbackServer::ReadRequest(int fd, std::string& pending) {
    std::size_t headEnd;
    while ((headEnd = pending.find("\r\n\r\n")) == std::string::npos) {
        if (!ReadMore(fd, pending)) return std::nullopt;
    }
    ReceivedRequest request;
    // For "GET /a HTTP/1.1\r\nHost: x\r\n\r\n", headEnd is 24 and head keeps 26 bytes, ending with
    // "Host: x\r\n". The request line is then "GET /a HTTP/1.1" and consumed becomes 28.
    std::string head = pending.substr(0, headEnd + 2);
    std::size_t lineEnd = head.find("\r\n");
    request.requestLine = head.substr(0, lineEnd);
    request.headerBlock = head.substr(lineEnd + 2);
    for (std::size_t at = lineEnd + 2; at < head.size();) {
        std::size_t end = head.find("\r\n", at);
        request.headerLines.push_back(head.substr(at, end - at));
        at = end + 2;
    }
    // The method runs up to the first space and the target from there to the second space or the
    // line's end. A line with no space becomes the method alone, with an empty target.
    std::size_t blank = request.requestLine.find(' ');
    request.method = request.requestLine.substr(0, blank);
    if (blank != std::string::npos) {
        std::size_t second = request.requestLine.find(' ', blank + 1);
        request.target = request.requestLine.substr(blank + 1, second - blank - 1);
    }

    std::size_t consumed = headEnd + 4;
    std::optional<std::string> encoding = request.Header("Transfer-Encoding");
    // Each size line is hex, and strtoul stops at the first non-hex character. Each chunk's data
    // is followed by CRLF, which the +2 skips. For example, "5\r\nhello\r\n0\r\n\r\n" gives the
    // body "hello" and consumes exactly those bytes.
    if (encoding && LowerAscii(*encoding) == "chunked") {
        for (;;) {
            std::size_t sizeEnd;
            while ((sizeEnd = pending.find("\r\n", consumed)) == std::string::npos) {
                if (!ReadMore(fd, pending)) return std::nullopt;
            }
            std::size_t size = std::strtoul(pending.c_str() + consumed, nullptr, 16);
            std::size_t dataStart = sizeEnd + 2;
            while (pending.size() < dataStart + size + 2) {
                if (!ReadMore(fd, pending)) return std::nullopt;
            }
            request.body.append(pending, dataStart, size);
            consumed = dataStart + size + 2;
            if (size == 0) break;
        }
    } else {
        // Without a Content-Length the body is empty; a value that is not a number also parses as
        // 0.
        std::size_t length = 0;
        if (std::optional<std::string> value = request.Header("Content-Length")) {
            length = std::strtoul(value->c_str(), nullptr, 10);
        }
        while (pending.size() < consumed + length) {
            if (!ReadMore(fd, pending)) return std::nullopt;
        }
        request.body = pending.substr(consumed, length);
        consumed += length;
    }
    // raw is exactly the bytes consumed; the erase leaves any following request's bytes at the
    // front of pending.
    request.raw = pending.substr(0, consumed);
    pending.erase(0, consumed);
    return request;
}

std::string LoopbackServer::Response(int status, std::string_view reason,
                                     const std::vector<std::string>& headerLines,
                                     std::string_view body) {
    std::string response =
        "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
    for (const std::string& line : headerLines) response += line + "\r\n";
    // Content-Length is always added here, after the given lines, so callers should not pass their
    // own. For example, Response(200, "OK", {}, "hi") gives "HTTP/1.1 200 OK\r\nContent-Length:
    // 2\r\n\r\nhi".
    response += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    response += body;
    return response;
}

int LoopbackServer::UnusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

std::jthread StopAfterFirstRequest(const LoopbackServer& server, std::stop_source stop,
                                   std::chrono::milliseconds delay) {
    // The server is captured by reference, so it must outlive the returned thread, which joins
    // when destroyed. The wait is capped at five seconds, so the stop still comes when no request
    // arrives. The lambda is mutable because request_stop is not a const member.
    return std::jthread([&server, stop, delay]() mutable {
        server.WaitForRequests(1, std::chrono::seconds(5));
        std::this_thread::sleep_for(delay);
        stop.request_stop();
    });
}

}  // namespace qelvora::testing
