// A fragmentation formula asked for a fission product of a fissile beam says so instead of leaving its number
// to stand for a cross section.
#include "reactions/epax/fragmentation_domain.h"

#include "reactions/epax/EPAX.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(FragmentationDomainNote, FissionProductsOfFissileBeamsAreOutsideTheFormulas)
{
    struct Row {
        const char* what;
        int model, mechanism, Zp, Ap, Z, A;
        bool outside;
    } rows[] = {
        {"132Sn from 238U, EPAX 3.1a", EPAX::kEpax31a, 0, 92, 238, 50, 132, true},
        {"the heaviest fission fragments, 166Gd", EPAX::kEpax215, 0, 92, 238, 64, 166, true},
        {"a heavy residue, 208Pb from 238U", EPAX::kEpax31a, 0, 92, 238, 82, 208, false},
        {"just above the fission range, 167Tb", EPAX::kFracs11, 0, 92, 238, 65, 167, false},
        {"lead is not fissile enough: 100Mo from 208Pb", EPAX::kEpax31a, 0, 82, 208, 42, 100, false},
        {"132Sn under Coulomb fission: the fission branch answers", EPAX::kEpax31a, 3, 92, 238, 50, 132, false},
        {"abrasion-ablation model", EPAX::kAbrasionAblation, 0, 92, 238, 50, 132, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string note = FragmentationDomainNote(row.model, row.mechanism, row.Zp, row.Ap, row.Z, row.A);
        EXPECT_EQ(!note.empty(), row.outside) << note;
    }
    EXPECT_EQ(FragmentationDomainNote(EPAX::kEpax31a, 0, 92, 238, 50, 132),
              "EPAX 3.1a has no fission: 132Sn from 238U is mostly a fission product, outside the formula's domain "
              "(choose Coulomb fission or abrasion-fission)");
}
