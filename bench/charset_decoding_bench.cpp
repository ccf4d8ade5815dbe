// Decoding a response body of random bytes, most of them invalid, under one label of each
// web encoding the program decodes, at 256 KB and at 1 MB: the time must grow with the size
// and no faster, whatever the encoding. The baseline is the same body with no charset named
// (taken as it came), and "ISO-10646", a name iconv knows but no page may use.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "http/response_decoding.h"

namespace {

constexpr const char* kLabels[] = {
    "",
    "ISO-10646",
    "utf-8",
    "ibm866",
    "iso-8859-2",
    "iso-8859-3",
    "iso-8859-4",
    "iso-8859-5",
    "iso-8859-6",
    "iso-8859-7",
    "iso-8859-8",
    "iso-8859-8-i",
    "iso-8859-10",
    "iso-8859-13",
    "iso-8859-14",
    "iso-8859-15",
    "iso-8859-16",
    "koi8-r",
    "koi8-u",
    "macintosh",
    "windows-874",
    "windows-1250",
    "windows-1251",
    "windows-1252",
    "windows-1253",
    "windows-1254",
    "windows-1255",
    "windows-1256",
    "windows-1257",
    "windows-1258",
    "x-mac-cyrillic",
    "GBK",
    "gb18030",
    "big5",
    "euc-jp",
    "iso-2022-jp",
    "shift_jis",
    "euc-kr",
    "replacement",
    "utf-16be",
    "utf-16le",
    "x-user-defined",
};

std::string RandomBytes(std::size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

void BM_DecodeRandomBytes(benchmark::State& state) {
    const char* label = kLabels[state.range(0)];
    const std::string body = RandomBytes(static_cast<std::size_t>(state.range(1)));
    state.SetLabel(*label ? label : "(no charset)");
    for (auto _ : state) {
        // The charset as a response head names it, so that a UTF-16 label means UTF-16.
        qelvora::Text text = qelvora::DecodeResponseText(body, label);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * state.range(1));
}

void AllLabels(benchmark::internal::Benchmark* benchmark) {
    for (long i = 0; i < static_cast<long>(std::size(kLabels)); ++i) {
        benchmark->Args({i, 256 * 1024});
        benchmark->Args({i, 1024 * 1024});
    }
}
BENCHMARK(BM_DecodeRandomBytes)->Apply(AllLabels)->Unit(benchmark::kMillisecond);

}  // namespace
