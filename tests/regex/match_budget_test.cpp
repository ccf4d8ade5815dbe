#include "regex/match_budget.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace qelvora {
namespace {

// The budget's edge: a request of exactly what remains is granted and leaves nothing; one
// step more is refused by Take and cut to what remains by TakeUpTo.
TEST(MatchBudgetTest, GrantsExactlyWhatRemainsAndNotOneStepMore) {
    struct Case {
        std::uint64_t budget;
        std::uint64_t asked;
        bool taken;                // Take's answer
        std::uint64_t leftByTake;  // what remains after Take
        std::uint64_t tookUpTo;    // TakeUpTo's answer
        std::uint64_t leftByUpTo;  // what remains after TakeUpTo
    };
    const Case cases[] = {
        {1000, 999, true, 1, 999, 1},
        {1000, 1000, true, 0, 1000, 0},
        {1000, 1001, false, 1000, 1000, 0},
        {1, 1, true, 0, 1, 0},
        {1, 2, false, 1, 1, 0},
        {0, 0, true, 0, 0, 0},
        {0, 1, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.asked << " of " << c.budget);
        MatchBudget taking(c.budget);
        EXPECT_EQ(taking.Take(c.asked), c.taken);
        EXPECT_EQ(taking.Remaining(), c.leftByTake);

        MatchBudget takingUpTo(c.budget);
        EXPECT_EQ(takingUpTo.TakeUpTo(c.asked), c.tookUpTo);
        EXPECT_EQ(takingUpTo.Remaining(), c.leftByUpTo);
    }
}

}  // namespace
}  // namespace qelvora
