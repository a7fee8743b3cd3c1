#include "nucdata/decay_kinds.h"

#include <gtest/gtest.h>

#include <set>

using namespace zefo;

TEST(IsDecayModeOfKind, EachKindListsItsStatusCodes)
{
    const std::set<int> members[5] = {
        {3, 4, 7, 13, 17},      // beta-
        {2, 4, 6, 9, 12, 18},   // beta+
        {8, 9, 10},             // proton
        {5, 6, 7, 10, 14},      // alpha
        {11, 12, 13, 14},       // fission
    };
    for (int kind = 0; kind < 5; ++kind)
        for (int status = -1; status <= 20; ++status) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", status " << status);
            EXPECT_EQ(IsDecayModeOfKind(status, kind), members[kind].count(status) == 1);
        }
    for (int status = 0; status <= 18; ++status) {
        EXPECT_FALSE(IsDecayModeOfKind(status, 5));
        EXPECT_FALSE(IsDecayModeOfKind(status, -1));
    }
}
