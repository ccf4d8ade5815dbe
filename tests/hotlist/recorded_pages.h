#pragma once
// The recorded pages of tests/data/hotlist: their bytes as a server sends them, and the local
// text HttpRequest makes of them (converted from the charset the page declares).

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "http/response_decoding.h"
#include "platform/text.h"
#include "support/data_file.h"

namespace qelvora::testing {

inline Bytes RecordedBytes(const std::string& name) {
    const std::string path = std::string(QELVORA_TEST_DATA_DIR) + "/hotlist/" + name;
    std::optional<Bytes> bytes = ReadWholeFile(path);
    EXPECT_TRUE(bytes.has_value()) << "no recorded page " << path;
    return bytes.value_or(Bytes{});
}

inline Text AsReceived(const Bytes& bytes) { return DecodeResponseText(bytes); }

inline Text RecordedPage(const std::string& name) { return AsReceived(RecordedBytes(name)); }

}  // namespace qelvora::testing
