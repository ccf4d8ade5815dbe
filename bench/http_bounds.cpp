// Time and peak memory of the request routines against hostile servers: a 200 MB page (plain,
// with a charset to convert, with ResponseBytes asked for, through RawHttpRequest and through
// ProbeRedirectLocation), its length announced by Content-Length or only by the end of the
// connection, a body dripped at one byte a second, and 1 MB of bytes that are invalid in the
// charset a page names. Each case runs in a child process of its own, so its
// peak resident memory (ru_maxrss) is its own; the loopback server inside it writes the big
// body a megabyte at a time, so the server adds about a megabyte to the figure.
//
//     http_bounds [case ...]     (no case: every case; a case that runs past 150 s is stopped)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "http/http_request.h"
#include "http/raw_http_request.h"
#include "http/response_decoding.h"
#include "http/transfer_limits.h"
#include "platform/codepage.h"
#include "support/loopback_server.h"

namespace {

using qelvora::Bytes;
using qelvora::Text;
using qelvora::testing::LoopbackConnection;
using qelvora::testing::LoopbackServer;
using qelvora::testing::ReceivedRequest;

constexpr std::size_t kMiB = 1024 * 1024;
constexpr std::size_t kHugeBody = 200 * kMiB;
constexpr unsigned kCaseLimitSeconds = 150;
constexpr const char* kUtf8Meta = "<meta charset=utf-8>";

long PeakRssKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A server whose answer is head followed by kHugeBody bytes of prefix and filler, its length
// announced by Content-Length or only by closing the connection after the last byte.
LoopbackServer::Handler HugeAnswer(std::string head, std::string prefix, bool announced,
                                   std::size_t size = kHugeBody) {
    return [head, prefix, announced, size](const ReceivedRequest&, LoopbackConnection& reply) {
        std::string chunk(kMiB, 'x');
        chunk.replace(0, prefix.size(), prefix);
        const std::string end = announced ? "Content-Length: " + std::to_string(size) + "\r\n\r\n"
                                          : std::string("Connection: close\r\n\r\n");
        if (!reply.Send(head + end)) return;
        for (std::size_t sent = 0; sent < size; sent += kMiB) {
            if (!reply.Send(std::string_view(chunk).substr(0, size - sent))) return;
            chunk.assign(kMiB, 'x');
        }
        reply.Close();
    };
}

LoopbackServer::Handler Drip() {
    return [](const ReceivedRequest&, LoopbackConnection& reply) {
        reply.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n");
        reply.SendSlowly(std::string(1000000, 'd'), 1, std::chrono::seconds(1));
    };
}

struct Outcome {
    std::size_t resultBytes = 0;
    Text status;
};

using Run = std::function<Outcome()>;

Outcome Page(const std::string& prefix, bool announced, bool withBytes,
             std::size_t size = kHugeBody) {
    LoopbackServer server(HugeAnswer("HTTP/1.1 200 OK\r\n", prefix, announced, size));
    Outcome outcome;
    Bytes bytes;
    Text page = qelvora::HttpRequest(
        server.Url("/"),
        {.StatusText = &outcome.status, .ResponseBytes = withBytes ? &bytes : nullptr});
    outcome.resultBytes = page.size();
    return outcome;
}

Outcome Raw(bool announced) {
    LoopbackServer server(HugeAnswer("HTTP/1.1 200 OK\r\n", "", announced));
    return Outcome{qelvora::RawHttpRequest(server.Url("/")).size(), {}};
}

// A page of 1 MB that names charset, its bytes random (printable ASCII only, or any byte).
// Four ASCII bytes make a UCS-4 code point beyond Unicode, which costs glibc's converter far
// more than a byte it refuses at once.
Outcome InvalidBytes(const char* charset, bool printable) {
    std::mt19937 random(7);
    Bytes body = std::string("<meta charset=") + charset + ">";
    while (body.size() < kMiB) {
        body += static_cast<char>(printable ? 0x20 + random() % 0x5F : random() & 0xFF);
    }
    Outcome outcome;
    outcome.resultBytes = qelvora::DecodeResponseText(body).size();
    return outcome;
}

struct Case {
    const char* name;
    Run run;
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"page-200MB", [] { return Page("", true, false); }},
        {"page-200MB-utf8", [] { return Page(kUtf8Meta, true, false); }},
        {"page-200MB-utf8-bytes", [] { return Page(kUtf8Meta, true, true); }},
        {"unannounced-page-200MB", [] { return Page("", false, false); }},
        {"unannounced-page-200MB-utf8", [] { return Page(kUtf8Meta, false, false); }},
        {"unannounced-page-200MB-utf8-bytes", [] { return Page(kUtf8Meta, false, true); }},
        // The most a page may cost now: a body just within the limit, converted, its bytes kept.
        {"largest-page-utf8-bytes",
         [] { return Page(kUtf8Meta, true, true, qelvora::kLargestResponseBody); }},
        {"raw-200MB", [] { return Raw(true); }},
        {"unannounced-raw-200MB", [] { return Raw(false); }},
        {"probe-200MB",
         [] {
             LoopbackServer server(HugeAnswer("HTTP/1.1 302 Found\r\nLocation: /to\r\n", "", true));
             return Outcome{0, qelvora::ProbeRedirectLocation(server.Url("/"))};
         }},
        {"drip-page",
         [] {
             LoopbackServer server(Drip());
             Outcome outcome;
             outcome.resultBytes =
                 qelvora::HttpRequest(server.Url("/"), {.StatusText = &outcome.status}).size();
             return outcome;
         }},
        {"drip-raw",
         [] {
             LoopbackServer server(Drip());
             return Outcome{qelvora::RawHttpRequest(server.Url("/")).size(), {}};
         }},
        {"ascii-1MB-ISO-10646", [] { return InvalidBytes("ISO-10646", true); }},
        {"random-1MB-ISO-10646", [] { return InvalidBytes("ISO-10646", false); }},
        {"ascii-1MB-UCS-4", [] { return InvalidBytes("UCS-4", true); }},
        {"ascii-1MB-utf-16", [] { return InvalidBytes("utf-16", true); }},
    };
    return cases;
}

// Runs one case in a child and prints its line.
void RunInChild(const Case& c) {
    int out[2];
    if (pipe(out) != 0) return;
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        alarm(kCaseLimitSeconds);
        const long before = PeakRssKiB();
        Outcome outcome = c.run();
        char line[512];
        int n = std::snprintf(line, sizeof line,
                              "peak RSS %7.1f MiB (%.1f at start), result %zu bytes, status \"%s\"",
                              PeakRssKiB() / 1024.0, before / 1024.0, outcome.resultBytes,
                              qelvora::codepage::LocalToUtf8(outcome.status).c_str());
        // snprintf answers the length it wanted; a longer line was cut at the buffer's end.
        const std::size_t length =
            std::min(static_cast<std::size_t>(std::max(n, 0)), sizeof line - 1);
        [[maybe_unused]] ssize_t written = write(out[1], line, length);
        _exit(0);
    }
    close(out[1]);
    std::string printed;
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) printed.append(buffer, n);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
        std::printf("%-34s still running after %u s: stopped\n", c.name, kCaseLimitSeconds);
    } else {
        std::printf("%-34s %8.2f s  %s\n", c.name, seconds, printed.c_str());
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    for (const Case& c : Cases()) {
        bool wanted = argc < 2;
        for (int i = 1; i < argc; ++i) wanted = wanted || std::strcmp(argv[i], c.name) == 0;
        if (wanted) RunInChild(c);
    }
    return 0;
}
