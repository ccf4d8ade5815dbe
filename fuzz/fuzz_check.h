#pragma once
// What the fuzz targets share: a check that stays on in optimised builds and stops the run
// with a message libFuzzer keeps next to the input, and the cutting of one fuzz input into
// the several texts an operation takes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

namespace qelvora::fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input cut at its NUL bytes into at most count pieces; the last piece keeps the rest,
// NUL bytes included. Missing pieces are empty. Program texts hold no NUL, so the cut never
// takes a byte a text could have had.
inline std::vector<std::string_view> Pieces(std::string_view input, std::size_t count) {
    std::vector<std::string_view> pieces;
    while (pieces.size() + 1 < count) {
        const std::size_t nul = input.find('\0');
        if (nul == std::string_view::npos) break;
        pieces.push_back(input.substr(0, nul));
        input.remove_prefix(nul + 1);
    }
    pieces.push_back(input);
    pieces.resize(count);
    return pieces;
}

}  // namespace qelvora::fuzz
