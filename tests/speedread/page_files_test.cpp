#include "speedread/page_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/memory_toolkit.h"

namespace qelvora::testing {
namespace {

class PageFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ui_.SetTempFolder("/pages/"); }

    std::string Write(const Bytes& page) {
        const std::optional<std::string> path = files_.Write(ui_, page);
        EXPECT_TRUE(path.has_value());
        return path.value_or("");
    }

    static std::vector<std::string> Sorted(std::vector<std::string> paths) {
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    // The files there are, in the order of their names.
    std::vector<std::string> OnDisk() const {
        std::vector<std::string> paths;
        for (const auto& [path, bytes] : ui_.WrittenFiles()) paths.push_back(path);
        return paths;
    }

    MemoryToolkit ui_;
    PageFiles files_;
};

// What the browser does with the pages, step by step, and the pages left after each step:
// never more than the one shown and the one being loaded.
TEST_F(PageFilesTest, OnlyTheShownPageAndTheOneLoadingAreKept) {
    const std::string a = Write("a");
    files_.Loading(ui_, a);
    files_.Shown(ui_, a);
    EXPECT_EQ(files_.Written(), std::vector<std::string>{a});

    const std::string b = Write("b");
    files_.Loading(ui_, b);
    EXPECT_EQ(files_.Written(), (std::vector<std::string>{a, b})) << "a is still on screen";

    // c is handed over before b was shown: the browser leaves b for c.
    const std::string c = Write("c");
    files_.Loading(ui_, c);
    EXPECT_EQ(files_.Written(), (std::vector<std::string>{a, c}));

    // A page written meanwhile, not handed over yet, survives the show of an older one.
    const std::string d = Write("d");
    files_.Shown(ui_, c);
    EXPECT_EQ(files_.Written(), (std::vector<std::string>{c, d}));
    EXPECT_EQ(OnDisk(), Sorted({c, d}));

    // d's view was superseded before it handed d over.
    files_.Release(ui_, d);
    EXPECT_EQ(files_.Written(), std::vector<std::string>{c});
    EXPECT_EQ(OnDisk(), std::vector<std::string>{c});
}

TEST_F(PageFilesTest, AnAddressNotOursOrShownAgainChangesNothing) {
    const std::string a = Write("a");
    const std::string b = Write("b");
    files_.Shown(ui_, "/elsewhere/1_2_3.html");
    files_.Shown(ui_, "");
    EXPECT_EQ(files_.Written(), (std::vector<std::string>{a, b}));

    files_.Shown(ui_, b);
    files_.Shown(ui_, b);
    files_.Shown(ui_, a);  // already gone: a late report of an older page
    EXPECT_EQ(files_.Written(), std::vector<std::string>{b});
    EXPECT_EQ(OnDisk(), std::vector<std::string>{b});
}

TEST_F(PageFilesTest, AfterRemoveAllAPageWrittenLateIsRemovedAtOnce) {
    Write("a");
    files_.Loading(ui_, files_.Written()[0]);
    files_.RemoveAll(ui_);
    EXPECT_TRUE(ui_.WrittenFiles().empty());

    // A worker that did not stop in time writes on while the program ends.
    EXPECT_EQ(files_.Write(ui_, "late"), std::nullopt);
    EXPECT_TRUE(ui_.WrittenFiles().empty());
    EXPECT_TRUE(files_.Written().empty());
}

}  // namespace
}  // namespace qelvora::testing
