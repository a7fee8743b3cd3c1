#include "beamline/line_retune.h"

#include "line_fixture.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zefo;
using test::BuildLine;

TEST(RetuneRigidityBlocksAfter, TunesEveryEnabledRigidityBlockBehindInLineOrder)
{
    ScopedSession state;
    //                      0 1 2 3 4 5 6 7 8 9
    const auto b = BuildLine("MDSdANOD");   // T R M D S d A N O D
    struct Row { const char* what; int from; std::vector<int> tuned; };
    const Row rows[] = {
        {"behind a material: past a disabled dipole and an enabled cup", 2, {3, 7, 9}},
        {"a rigidity block as start is tuned itself", 9, {9}},
        {"from a rotation: only the dipole behind it", 8, {9}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<int> tuned;
        const int count = RetuneRigidityBlocksAfter(*b[static_cast<std::size_t>(row.from)], [&](BLOCK& block) {
            for (std::size_t i = 0; i < b.size(); ++i)
                if (b[i] == &block)
                    tuned.push_back(static_cast<int>(i));
        });
        EXPECT_EQ(tuned, row.tuned);
        EXPECT_EQ(count, static_cast<int>(row.tuned.size()));
    }
}
