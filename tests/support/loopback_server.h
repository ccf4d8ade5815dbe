#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests that talk to the network. It listens on an
// ephemeral port, serves every connection on its own thread (or, asked to, on the thread that
// accepts them), records the exact bytes of each request it reads, and lets the test answer
// each request through a handler: canned bytes, a slow drip, a reset in the middle of a body,
// no answer at all, and so on.
//
//     LoopbackServer server([](const ReceivedRequest& request, LoopbackConnection& reply) {
//         reply.Send(LoopbackServer::Response(200, "OK", {"Content-Type: text/html"}, "hi"));
//     });
//     HttpRequest(server.Url("/page"));
//     EXPECT_EQ(server.Requests().at(0).requestLine, "GET /page HTTP/1.1");
//
// After a handler returns, the connection stays open for the next request on it (keep-alive)
// unless the handler closed it. Stop() (also run by the destructor) ends every connection,
// including handlers blocked in Hang() or a drip, and joins all threads.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qelvora::testing {

struct ReceivedRequest {
    std::string raw;          // every byte read for this request: head, blank line and body
    std::string requestLine;  // without its "\r\n"
    std::string method;
    std::string target;
    std::vector<std::string> headerLines;  // in the order sent, without "\r\n"
    std::string headerBlock;               // the header lines as sent, each ending in "\r\n"
    std::string body;                      // de-chunked when sent chunked
    int connection = 0;                    // 0-based number of the connection it came on
    int indexOnConnection = 0;

    // The value of the first header line with that name (letter case ignored), trimmed.
    std::optional<std::string> Header(std::string_view name) const;
};

// The handler's side of one connection.
class LoopbackConnection {
public:
    // Writes all bytes; false once the peer has gone or the server is stopping.
    bool Send(std::string_view bytes);
    // Writes the bytes chunkSize at a time, pausing between chunks.
    bool SendSlowly(std::string_view bytes, std::size_t chunkSize, std::chrono::milliseconds pause);
    // An orderly close (FIN) after everything sent.
    void Close();
    // An abortive close: the peer sees a connection reset.
    void Reset();
    // Blocks until the peer closes the connection or the server stops; never answers.
    void Hang();
    bool IsOpen() const { return fd_ >= 0; }

private:
    friend class LoopbackServer;
    LoopbackConnection(int fd, int wakeFd) : fd_(fd), wakeFd_(wakeFd) {}
    int fd_;
    int wakeFd_;
};

class LoopbackServer {
public:
    using Handler = std::function<void(const ReceivedRequest&, LoopbackConnection&)>;
    // Each connection on a thread of its own (so that a handler may hang or drip while other
    // connections are served), or one connection after another on the thread that accepts
    // them. A benchmark takes the latter: a thread started for each request waits for a core
    // on a busy machine, and the program would be timed with a wait that a remote server
    // does not add to it.
    enum class Serving { ThreadPerConnection, OnAcceptThread };

    explicit LoopbackServer(Handler handler, Serving serving = Serving::ThreadPerConnection);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by path.
    std::string Url(std::string_view path = "/") const;

    // Every request read so far, in the order they were complete.
    std::vector<ReceivedRequest> Requests() const;
    // One request read so far (0-based), or the last one. When there is no such request the
    // test fails there and an empty request comes back, so the checks after it fail on
    // their own instead of the test reading past the end of the list.
    ReceivedRequest RequestAt(std::size_t index) const;
    ReceivedRequest LastRequest() const;
    // Waits until at least count requests were read; false after the timeout.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;
    int ConnectionCount() const;

    void Stop();

    // A complete response with a Content-Length line after the given header lines.
    static std::string Response(int status, std::string_view reason,
                                const std::vector<std::string>& headerLines, std::string_view body);
    // A port on 127.0.0.1 on which nothing listens (a connection there is refused).
    static int UnusedPort();

private:
    void AcceptLoop();
    void Serve(int fd, int connection);
    // Reads one request; nullopt when the peer closed or the server stops first.
    std::optional<ReceivedRequest> ReadRequest(int fd, std::string& pending);
    bool ReadMore(int fd, std::string& pending);

    Handler handler_;
    Serving serving_ = Serving::ThreadPerConnection;
    int listenFd_ = -1;
    int port_ = 0;
    int wakePipe_[2] = {-1, -1};
    std::atomic<bool> stopping_{false};
    std::thread acceptThread_;

    mutable std::mutex mutex_;
    mutable std::condition_variable requestArrived_;
    std::vector<ReceivedRequest> requests_;
    struct ConnectionThread {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::list<ConnectionThread> connectionThreads_;  // touched by the accept thread only
    int connections_ = 0;
};

// Requests stop on a thread of its own once the server has received its first request and
// delay has passed: a client call under test is then under way when it is stopped.
std::jthread StopAfterFirstRequest(const LoopbackServer& server, std::stop_source stop,
                                   std::chrono::milliseconds delay);

}  // namespace qelvora::testing
