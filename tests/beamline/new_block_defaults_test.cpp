// What every kind of block is when the user adds it: its category, which slits and acceptances it uses
// and, for the optical kinds, whether it is an element of the line's optics and its matrix-mode letter.
// Kind-specific defaults (lengths, fields, materials) are tested with each kind.
#include "beamline/BLOCK_Optic.h"
#include "beamline/block_kinds.h"
#include "line_fixture.h"
#include "session/Session.h"

#include <gtest/gtest.h>

using namespace zefo;
using test::Append;

namespace {

constexpr int kAny = -1;   // not a default of the kind: not checked

struct Row {
    const char* what;
    int kind;
    int category;
    int slit[2];          // x and y slits used and shown (1) or neither (0)
    int aperture[2];      // x and y apertures used
    int acceptance;       // angular acceptances used (both planes)
    int element;          // IsElement of an optical block
    int opticalElement;   // IsOpticalElement
    char letter;          // ModeLetter, or 0: not checked
};

constexpr Row kRows[] = {
    {"RF buncher", blockkind::kRFbuncher, blockcategory::kOptic, {0, 0}, {0, 0}, 0, kAny, kAny, 0},
    {"delay", blockkind::kDelay, blockcategory::kOptic, {0, 0}, {kAny, kAny}, 0, kAny, kAny, 0},
    {"drift", blockkind::kDrift, blockcategory::kOptic, {0, 0}, {kAny, kAny}, 0, 1, kAny, 'e'},
    {"fit constraint", blockkind::kFit, kAny, {0, kAny}, {kAny, 0}, kAny, kAny, kAny, 'e'},
    {"gas-filled separator", blockkind::kGasFS, kAny, {kAny, kAny}, {kAny, kAny}, kAny, kAny, 1, 0},
    {"RF separator", blockkind::kRFsepar, blockcategory::kRigidity, {0, 1}, {kAny, kAny}, 0, kAny, kAny, 0},
    {"rotation", blockkind::kRotate, blockcategory::kOptic, {0, 0}, {0, 0}, 0, 1, kAny, 0},
    {"Wien filter", blockkind::kWien, blockcategory::kRigidity, {kAny, kAny}, {kAny, kAny}, kAny, kAny, kAny, 0},
};

void expectIf(int expected, bool actual, const char* what)
{
    if (expected != kAny) {
        EXPECT_EQ(actual, expected == 1) << what;
    }
}

} // namespace

TEST(NewBlock, StartsWithItsKindsSlitsAcceptancesAndMode)
{
    ScopedSession state;
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.what);
        BLOCK* block = Append(row.kind);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetKind(), row.kind);
        if (row.category != kAny) {
            EXPECT_EQ(block->GetCategory(), row.category);
        }
        for (int plane = 0; plane < 2; ++plane) {
            SCOPED_TRACE(plane == 0 ? "x" : "y");
            expectIf(row.slit[plane], block->Plane(plane).Slit().IsUsed(), "slit used");
            expectIf(row.slit[plane], block->Plane(plane).Slit().IsShown(), "slit shown");
            expectIf(row.aperture[plane], block->Plane(plane).Slit().IsApertureUsed(), "aperture used");
            expectIf(row.acceptance, block->Plane(plane).IsAngularAcceptanceUsed(), "angular acceptance");
        }
        expectIf(row.opticalElement, block->IsOpticalElement(), "optical element");
        if (row.element != kAny || row.letter) {
            ASSERT_TRUE(block->IsOptic());
            const auto* optic = static_cast<const BLOCK_Optic*>(block);
            expectIf(row.element, optic->IsElement(), "element");
            if (row.letter) {
                EXPECT_EQ(optic->ModeLetter(), row.letter);
            }
        }
    }
}
