#pragma once
// The recorded pages of tests/data, as the tests, the benchmarks and the fuzz seeds all read
// them: whole files, byte for byte, and pages whose links lead to loopback services.

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/text.h"

namespace qelvora::testing {

// The whole file at path; nullopt when it cannot be opened.
inline std::optional<Bytes> ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// For the benchmarks, which have no test to fail: the file, or the process ends naming it.
inline Bytes ReadWholeFileOrExit(const std::string& path) {
    std::optional<Bytes> bytes = ReadWholeFile(path);
    if (!bytes) {
        std::cerr << "cannot read " << path << "\n";
        std::exit(1);
    }
    return std::move(*bytes);
}

// A file of tests/data by its path there (QELVORA_TEST_DATA_DIR, which every user of the tests'
// support has); the process ends naming it when it cannot be read.
inline Bytes TestDataFile(const std::string& name) {
    return ReadWholeFileOrExit(std::string(QELVORA_TEST_DATA_DIR) + "/" + name);
}

// A recorded page whose "{{base}}" marks stand for the base address of the services the test
// starts.
inline std::string WithBase(std::string_view page, std::string_view base) {
    return text::Replace(page, "{{base}}", base);
}

}  // namespace qelvora::testing
