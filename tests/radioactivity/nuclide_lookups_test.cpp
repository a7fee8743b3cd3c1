// The web look-ups of a nucleus: the addresses handed to the desktop, and what is refused.
#include "radioactivity/nuclide_lookups.h"

#include "platform/user_hooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace zefo;

namespace {

// The size is compared first because the subtraction is unsigned: a tail longer than the text
// would wrap it to a huge position, and compare would throw.
bool addressEndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

TEST(NuclideLookups, AddressesOfCarbonFourteen)
{
    struct Row { const char* what; std::function<bool()> open; const char* tail; };
    // The NuDat nucleus look-up takes Z and N, so carbon-14 is (6, 8) there; the JAEA and Table of
    // Isotopes look-ups take Z and A, hence (6, 14). The iZA number is Z x 10000 + A: 6 gives
    // 60014 and 92 gives 920238.
    const Row rows[] = {
        {"NuDat nucleus", [] { return OpenNudatNuclide(6, 8); }, "reCenter.jsp?z=6&n=8"},
        {"NuDat chain", [] { return OpenNudatChain(6); }, "wcbyz.jsp?z=6"},
        {"JAEA", [] { return OpenJaeaNuclide(6, 14); }, "nuclinfo2010?6,14"},
        {"Table of Isotopes, A in four digits", [] { return OpenToiNuclide(6, 14); }, "nuclide.asp?iZA=60014"},
        {"Table of Isotopes, heavy", [] { return OpenToiNuclide(92, 238); }, "nuclide.asp?iZA=920238"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // New hooks for each row, so that the count below holds only the document this row opened.
        ScriptedUserHooks hooks;
        ScopedUserHooks installed(hooks);
        EXPECT_TRUE(row.open());
        ASSERT_EQ(hooks.openedDocuments.size(), 1u);
        EXPECT_TRUE(addressEndsWith(hooks.openedDocuments[0], row.tail)) << hooks.openedDocuments[0];
        EXPECT_EQ(hooks.openedDocuments[0].rfind("https://", 0), 0u);
    }
}

TEST(NuclideLookups, NothingOpensForWhatIsNoNucleus)
{
    ScriptedUserHooks hooks;
    ScopedUserHooks installed(hooks);
    EXPECT_FALSE(OpenNudatNuclide(0, 1));     // the neutron
    EXPECT_FALSE(OpenNudatNuclide(6, 300));   // beyond the services' charts
    EXPECT_FALSE(OpenNudatChain(0));
    EXPECT_FALSE(OpenJaeaNuclide(0, 1));
    // Here the second number is A, so this is again N = 300 for Z = 6.
    EXPECT_FALSE(OpenJaeaNuclide(6, 306));
    EXPECT_FALSE(OpenToiNuclide(0, 1));
    EXPECT_FALSE(OpenToiNuclide(131, 300));
    EXPECT_TRUE(hooks.openedDocuments.empty());

    hooks.documentsOpen = false;   // the desktop has no handler
    // The same nucleus opens in the test above, so the refusal can only come from the hooks and
    // must reach the caller.
    EXPECT_FALSE(OpenNudatNuclide(6, 8));
}
