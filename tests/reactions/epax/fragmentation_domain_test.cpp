// Where a cross-section model lies outside its domain: pickup fragments of abrasion-ablation (the model
// answers 0) and fission products of a fissile beam under a fragmentation formula (its number stands, with
// a note).
#include "reactions/epax/fragmentation_domain.h"

#include "reactions/epax/EPAX.h"

#include <gtest/gtest.h>

using namespace zefo;

// Table test of CrossSectionOutsideDomain: each row gives a model, a mechanism, the ablation flag,
// a beam and a fragment, and the loop compares the reason and the answersZero flag that come back.
// A row without an expected word must yield no result at all. After the loop one fission case is
// checked again for its complete message.
TEST(CrossSectionOutsideDomain, PickupsOfAbrasionAblationAndFissionProductsOfTheFormulas)
{
    // Nuclides are given as Z and N, not as Z and A: 21, 27 has the mass number 48 of the beam 20,
    // 28 but one proton more, so its reason must speak of protons, while 20, 29 exceeds the beam
    // only in neutrons.
    struct Row {
        const char* what;
        int model, mechanism;
        bool ablation;
        int Zp, Np, Z, N;
        const char* says;   // a word of the reason; null: inside the model
        bool answersZero;
    } rows[] = {
        // Abrasion-ablation of 48Ca: only removal fragments.
        {"charge pickup", EPAX::kAbrasionAblation, 0, true, 20, 28, 21, 27, "protons", true},
        {"neutron pickup", EPAX::kAbrasionAblation, 0, true, 20, 28, 20, 29, "neutrons", true},
        {"the beam itself", EPAX::kAbrasionAblation, 0, true, 20, 28, 20, 28, nullptr, false},
        {"a removal fragment", EPAX::kAbrasionAblation, 0, true, 20, 28, 15, 20, nullptr, false},
        {"pickup under EPAX", EPAX::kEpax31a, 0, true, 20, 28, 21, 27, nullptr, false},
        {"pickup under the analytical abrasion formula", EPAX::kAbrasionAblation, 0, false, 20, 28, 21, 27,
         nullptr, false},
        {"a fusion residue above the beam", EPAX::kAbrasionAblation, 1, true, 20, 28, 102, 154, nullptr, false},
        // The formulas on a fissile beam.
        {"132Sn from 238U, EPAX 3.1a", EPAX::kEpax31a, 0, true, 92, 146, 50, 82, "fission", false},
        {"the heaviest fission fragments, 166Gd", EPAX::kEpax215, 0, true, 92, 146, 64, 102, "fission", false},
        {"a heavy residue, 208Pb from 238U", EPAX::kEpax31a, 0, true, 92, 146, 82, 126, nullptr, false},
        {"just above the fission range, 167Tb", EPAX::kFracs11, 0, true, 92, 146, 65, 102, nullptr, false},
        {"lead is not fissile enough: 100Mo from 208Pb", EPAX::kEpax31a, 0, true, 82, 126, 42, 58, nullptr,
         false},
        {"132Sn under Coulomb fission: the fission branch answers", EPAX::kEpax31a, 3, true, 92, 146, 50, 82,
         nullptr, false},
        {"132Sn from 238U under abrasion-ablation", EPAX::kAbrasionAblation, 0, true, 92, 146, 50, 82, nullptr,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto outside =
            CrossSectionOutsideDomain(row.model, row.mechanism, row.ablation, row.Zp, row.Np, row.Z, row.N);
        if (!row.says) {
            // gtest evaluates the streamed message only when the expectation fails, that is when a
            // result exists, so reason is not read from an empty one.
            EXPECT_FALSE(outside) << outside->reason;
            continue;
        }
        // ASSERT rather than EXPECT: the next two lines dereference the result, so the test has to
        // stop here if there is none.
        ASSERT_TRUE(outside);
        EXPECT_NE(outside->reason.find(row.says), std::string::npos) << outside->reason;
        EXPECT_EQ(outside->answersZero, row.answersZero);
    }
    // The rows look for one word only; this pins the whole text, including the nuclide names built
    // from Z and N (50 + 82 gives 132Sn, 92 + 146 gives 238U).
    EXPECT_EQ(CrossSectionOutsideDomain(EPAX::kEpax31a, 0, true, 92, 146, 50, 82)->reason,
              "EPAX 3.1a has no fission: 132Sn from 238U is mostly a fission product, outside the formula's domain "
              "(choose Coulomb fission or abrasion-fission)");
}
