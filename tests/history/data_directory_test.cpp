/*
 * Checks the order DataDirectory follows. A non-empty QELVORA_DATA_DIR is used as it is. Next
 * comes an absolute XDG_DATA_HOME with qelvora appended, then HOME/.local/share/qelvora, and there
 * is no answer when none of them is set.
 */
#include "history/data_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace qelvora::history {
namespace {

// Sets or clears one variable for the test's length, restoring what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string before setenv or unsetenv runs, because either may
        // invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // The name is kept as given, not copied, so it must outlive the object; the string literals
    // used here do.
    const char* name_;
    // Empty when the variable was unset, so the destructor unsets it again rather than setting it
    // to an empty value.
    std::optional<std::string> old_;
};

TEST(DataDirectoryTest, FollowsTheOwnVariableThenXdgThenHome) {
    struct Case {
        const char* own;
        const char* xdg;
        const char* home;
        std::optional<std::filesystem::path> expected;
    };
    const std::vector<Case> cases = {
        {"/tmp/own", "/xdg", "/home/u", "/tmp/own"},
        {"", "/xdg", "/home/u", "/xdg/qelvora"},
        {nullptr, "/xdg", "/home/u", "/xdg/qelvora"},
        // XDG asks for a relative XDG_DATA_HOME to be ignored.
        {nullptr, "relative/data", "/home/u", "/home/u/.local/share/qelvora"},
        {nullptr, "", "/home/u", "/home/u/.local/share/qelvora"},
        {nullptr, nullptr, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so all three variables are restored, in reverse order, at the
        // end of each case, and every case starts from the same environment. An empty own value
        // falls through just like an unset one.
        ScopedVariable own("QELVORA_DATA_DIR", c.own);
        ScopedVariable xdg("XDG_DATA_HOME", c.xdg);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(DataDirectory(), c.expected)
            << (c.own ? c.own : "-") << " " << (c.xdg ? c.xdg : "-");
    }
}

}  // namespace
}  // namespace qelvora::history
