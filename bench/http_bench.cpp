// HttpRequest over the loopback interface: a 10 MB page against the curl command fetching
// the same address in the same run, and the cost of many small requests one after another.
// A paired run gives HttpRequest's throughput as a share of curl's.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "http/http_request.h"
#include "support/loopback_server.h"

extern char** environ;

namespace {

using qelvora::testing::LoopbackConnection;
using qelvora::testing::LoopbackServer;
using qelvora::testing::ReceivedRequest;

constexpr std::size_t kBigBody = 10 * 1024 * 1024;

LoopbackServer& Server() {
    static const std::string big = LoopbackServer::Response(200, "OK", {"Content-Type: text/html"},
                                                            std::string(kBigBody, 'x'));
    static const std::string small = LoopbackServer::Response(200, "OK", {}, "<html>ok</html>");
    static LoopbackServer server([](const ReceivedRequest& request, LoopbackConnection& reply) {
        reply.Send(request.target == "/big" ? big : small);
    });
    return server;
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_HttpRequest10MB(benchmark::State& state) {
    const std::string url = Server().Url("/big");
    std::size_t total = 0;
    for (auto _ : state) {
        qelvora::Text page = qelvora::HttpRequest(url);
        if (page.size() != kBigBody) state.SkipWithError("short body");
        total += page.size();
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(static_cast<int64_t>(total));
}
BENCHMARK(BM_HttpRequest10MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs the curl command on the address; its stdout is what -w prints (the transfer's own
// speed in bytes per second, as curl measures it without its process start). nullopt when
// curl cannot run or fails.
std::optional<double> RunCurl(const std::string& url) {
    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const char* argv[] = {"curl",      "-s", "--noproxy",         "*",         "-o",
                          "/dev/null", "-w", "%{speed_download}", url.c_str(), nullptr};
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, "curl", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string printed;
    char buffer[256];
    for (ssize_t n; spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        printed.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    if (spawned != 0) return std::nullopt;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return std::strtod(printed.c_str(), nullptr);
}

void BM_CurlCommand10MB(benchmark::State& state) {
    const std::string url = Server().Url("/big");
    for (auto _ : state) {
        if (!RunCurl(url)) {
            state.SkipWithError("curl failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBigBody));
}
BENCHMARK(BM_CurlCommand10MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two fetches taken turn about, so both see the same load on the machine. Counters: the
// throughput of HttpRequest, of the whole curl command (process start included) and of
// curl's transfer alone as it reports it, and HttpRequest's as a share of each.
void BM_PairedHttpRequestAgainstCurl(benchmark::State& state) {
    const std::string url = Server().Url("/big");
    double ours = 0, command = 0, curlOwn = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        qelvora::Text page = qelvora::HttpRequest(url);
        auto t1 = std::chrono::steady_clock::now();
        std::optional<double> speed = RunCurl(url);
        auto t2 = std::chrono::steady_clock::now();
        if (page.size() != kBigBody || !speed) {
            state.SkipWithError("fetch failed");
            break;
        }
        ours += Seconds(t1 - t0);
        command += Seconds(t2 - t1);
        curlOwn += static_cast<double>(kBigBody) / *speed;
    }
    const double bytes = static_cast<double>(state.iterations()) * static_cast<double>(kBigBody);
    if (ours > 0 && command > 0 && curlOwn > 0) {
        state.counters["HttpRequest_MBps"] = bytes / ours / 1e6;
        state.counters["curl_command_MBps"] = bytes / command / 1e6;
        state.counters["curl_transfer_MBps"] = bytes / curlOwn / 1e6;
        state.counters["ratio_to_command"] = command / ours;
        state.counters["ratio_to_transfer"] = curlOwn / ours;
    }
}
BENCHMARK(BM_PairedHttpRequestAgainstCurl)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(40);

void BM_HttpRequest1000Small(benchmark::State& state) {
    const std::string url = Server().Url("/small");
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            qelvora::Text page = qelvora::HttpRequest(url);
            if (page.empty()) state.SkipWithError("empty page");
            benchmark::DoNotOptimize(page);
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_HttpRequest1000Small)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
