#include "nucdata/decay_kinds.h"

#include "nucdata/nuclide_status_grids.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

using namespace zefo;

namespace {

// The decay kinds that a status class's key name states: "Alpha_Betap" is alpha decay and beta+ decay,
// "SF_Betam" spontaneous fission and beta- decay. A delayed particle ("Betam_n", "Betap_p") follows the
// beta decay and is no decay kind of its own.
std::set<int> kindsNamedBy(const std::string& key)
{
    std::set<int> kinds;
    std::istringstream parts(key);
    std::string part;
    bool first = true;
    while (std::getline(parts, part, '_')) {
        if (part == "Betam")
            kinds.insert(kDecayKindBetaMinus);
        else if (part == "Betap")
            kinds.insert(kDecayKindBetaPlus);
        else if (part == "Proton")
            kinds.insert(kDecayKindProton);
        else if (part == "Alpha")
            kinds.insert(kDecayKindAlpha);
        else if (part == "SF" || (first && part == "Spontaneous"))
            kinds.insert(kDecayKindFission);
        first = false;
    }
    return kinds;
}

} // namespace

TEST(IsDecayModeOfKind, AClassBelongsToTheKindsItsNameStates)
{
    for (int status = kStatusDoesntexist; status <= kStatusBetap_p; ++status) {
        const char* key = NuclideStatusKey(status);
        ASSERT_NE(key, nullptr);
        SCOPED_TRACE(key);
        const std::set<int> named = kindsNamedBy(key);
        for (int kind : {kDecayKindBetaMinus, kDecayKindBetaPlus, kDecayKindProton, kDecayKindAlpha,
                         kDecayKindFission})
            EXPECT_EQ(IsDecayModeOfKind(status, kind), named.count(kind) == 1) << "kind " << kind;
    }
}

TEST(IsDecayModeOfKind, ClassesWithoutADecayAndUnknownKindsBelongToNone)
{
    for (int status : {int(kStatusDoesntexist), int(kStatusStable), int(kStatusUnbound), int(kStatusUnknown),
                       int(kStatusReachable), -1, 20})
        for (int kind = -1; kind <= 5; ++kind)
            EXPECT_FALSE(IsDecayModeOfKind(status, kind)) << "status " << status << ", kind " << kind;
    EXPECT_TRUE(IsDecayModeOfKind(kStatusSF_Alpha, kDecayKindFission));
    EXPECT_FALSE(IsDecayModeOfKind(kStatusSF_Alpha, 5));
}
