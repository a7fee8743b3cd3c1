#include "beamline/line_in_force.h"
#include "settings/transport_cards.h"

#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Fit.h"
#include "beamline/BLOCK_Rotate.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/line_sweeps.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "numerics/BEAM.h"
#include "numerics/OPTICAL_MATRIX.h"
#include "options/s_paths.h"
#include "settings/document_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

using namespace zefo;
using test::DocumentSession;

namespace {

BeamLine& LineOf(DocumentSession& s) { return CurrentBeamLine(s.state().lineSetup); }

BLOCK* UserBlock(DocumentSession& s, int n)   // n from 1
{
    BLOCK* b = LineOf(s).StripperAsBlock();
    for (int i = 0; i < n && b; ++i)
        b = b->GetNext();
    return b;
}

int UserBlockCount(DocumentSession& s) { return LineOf(s).CountBlocks() - 2; }

double DefaultDriftLength()
{
    BLOCK* drift = CreateBlock(blockkind::kDrift, nullptr, nullptr);
    const double length = drift->GetLength(true);
    delete drift;
    return length;
}

// Imports the cards of an input file with a title and a '0' line.
int Import(DocumentSession& s, const std::string& cards)
{
    const Result<TransportInput> input = ParseTransportInput("A test line\n0\n" + cards + "SENTINEL\n");
    EXPECT_TRUE(input) << input.error.message;
    return input ? ImportTransportLine(s.context(), *input.value) : -1;
}

} // namespace

TEST(ReadTransportCard, ValuesLabelsAndTheRestOfTheLine)
{
    struct Row {
        const char* what;
        const char* text;
        std::array<double, 4> values;   // type code and p1..p3
        const char* label;
        const char* rest;               // null: no further card on the line
    };
    const double m = -777.0;
    const Row rows[] = {
        {"label after the numbers reads 0, so does the ';'", "3.0 1.5 'D1' ;", {3, 1.5, 0, 0}, "D1", nullptr},
        {"label before the length", "3.0 'D1' 1.5 ;", {3, 0, 1.5, 0}, "D1", nullptr},
        {"';' apart: p1 = 0", "2. ;", {2, 0, m, m}, "", nullptr},
        {"';' joined to the number: no p1", "2.;", {2, m, m, m}, "", nullptr},
        {"a word reads as not given", "5. 0.5 BEND 4 ;", {5, 0.5, m, 4}, "", nullptr},
        {"double quotes before slashes", "4. 2 \"Q\" /S/ ;", {4, 2, 0, 0}, "Q", nullptr},
        {"slashes", "4. 2 /S2/;", {4, 2, 0, m}, "S2", nullptr},
        {"two cards", "3. 1 ; 3. 2 ;", {3, 1, 0, m}, "", " 3. 2 ;"},
        {"separators of every kind", "3.,(1.25)|[7] ;", {3, 1.25, 7, 0}, "", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        double values[kTransportCardValues];
        std::string label;
        const char* rest = ReadTransportCard(row.text, values, label);
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(values[i], row.values[static_cast<std::size_t>(i)]) << "value " << i;
        EXPECT_EQ(label, row.label);
        if (row.rest) {
            ASSERT_NE(rest, nullptr);
            EXPECT_STREQ(rest, row.rest);
        } else {
            EXPECT_EQ(rest, nullptr);
        }
    }
    // A label is cut to 19 characters.
    double values[kTransportCardValues];
    std::string label;
    ReadTransportCard("3. 1 'ABCDEFGHIJKLMNOPQRSTUVWXYZ' ;", values, label);
    EXPECT_EQ(label, "ABCDEFGHIJKLMNOPQRS");
}

TEST(ImportTransportLine, CardsMakeBlocks)
{
    struct Row {
        const char* what;
        const char* cards;
        const char* kinds;     // letters of the blocks made
        const char* name;      // of the first block
        double length_m;       // of the first block; -1: not checked
    };
    const Row rows[] = {
        {"drift D1 of 1.5 m", "3.0 1.5 'D1' ;\n", "S", "D1", 1.5},
        {"label first: default length", "3.0 'D1' 1.5 ;\n", "S", "D1", -1.0},
        {"two cards on one line", "3. 1.0 ; 3. 2.0 ;\n", "SS", "_003", 1.0},
        {"a card after the last ';' is ignored", "3. 1.0 ; 3. 2.0\n", "S", "_003", 1.0},
        {"a card cut short at the end of the file", "3. 1.0 ;\n3. 2.", "S", "_003", 1.0},
        {"other starts end the line", "3. 1.0 ;\nXYZ ; 3. 2. ;\n  3. 4. ;\n", "SS", "_003", 1.0},
        {"huge or endless numbers skip the card", "3. 1e300 ;\n3. 1e999 ;\n3. 2.5 ;\n", "S", "_005", 2.5},
        {"a type code beyond every card", "3e13 0 ;\n3. 1. ;\n", "S", "_004", 1.0},
        {"constraint indices beyond every element", "10. 3e13 2 0 ; 10. 1 -4e12 0 ;\n3. 1. ;\n", "S", "_005", 1.0},
        {"codes without an element still count", "6. 1 ; 16. 5 1.2 ; 3. 1 ;\n", "S", "_005", 1.0},
        {"a negative code other than -10 ends the line", "-3. 1 ; 3. 1 ;\n3. 2. ;\n", "S", "_003", 2.0},
        {"a rotation of 45 degrees keeps the default", "20. 45. ;\n", "O", "_003", -1.0},
        {"inactive constraint", "-10. 1 2 0 0.001 'F' ;\n", "F", "F", -1.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DocumentSession s;
        const double defaultLength = DefaultDriftLength();
        Import(s, row.cards);
        std::string kinds;
        for (int n = 1; n <= UserBlockCount(s); ++n)
            kinds += UserBlock(s, n)->GetLetter();
        EXPECT_EQ(kinds, row.kinds);
        ASSERT_GE(UserBlockCount(s), 1);
        EXPECT_STREQ(UserBlock(s, 1)->GetName(), row.name);
        if (row.length_m >= 0.0) {
            EXPECT_DOUBLE_EQ(UserBlock(s, 1)->GetLength(true), row.length_m);
        } else if (UserBlock(s, 1)->GetLetter() == 'S') {
            EXPECT_DOUBLE_EQ(UserBlock(s, 1)->GetLength(true), defaultLength);
        }
    }
}

TEST(ImportTransportLine, PoleFacesConstraintsAndRotations)
{
    DocumentSession s;
    // Pole face before the bend: its entrance (the beam card's tuning dipole in front takes none); after
    // it: its exit, with the matrix recalculated.
    Import(s, "1. 0 0 0 0 0 0 1.0 ;\n2. 10. ; 4. 2.0 10.0 'B1' ; 2. -5. ;\n4. 1.0 10.0 'B2' ;\n"
              "20. 90. ;\n10. -2 3 0.5 0.01 ; 10.2 1 2 0 ; 10. 1 26 0 ;\n");
    ASSERT_EQ(UserBlockCount(s), 7);
    auto& b1 = static_cast<BLOCK_D&>(*UserBlock(s, 2));
    auto& b2 = static_cast<BLOCK_D&>(*UserBlock(s, 3));
    EXPECT_STREQ(UserBlock(s, 1)->GetName(), "tuning");
    EXPECT_STREQ(b1.GetName(), "B1");
    EXPECT_TRUE(b1.GetUseFringeField());
    EXPECT_DOUBLE_EQ(b1.EntranceFace().angle, 10.0);
    EXPECT_TRUE(b1.GetUseExitFringeF());
    EXPECT_DOUBLE_EQ(b1.ExitFace().angle, -5.0);
    EXPECT_FALSE(b2.GetUseFringeField()) << "the pole-face card before it went to B1";
    EXPECT_FALSE(b2.GetUseExitFringeF());
    EXPECT_EQ(b1.GetMatrixMode(), 1);
    // Both bends' cards give 10 kG: their radius is made for it, and the field the rigidity gives over
    // that radius is the card's.
    for (const BLOCK_D* bend : {&b1, &b2})
        EXPECT_NEAR(bend->GetField(), 1.0, 1e-9) << bend->GetName();

    EXPECT_DOUBLE_EQ(static_cast<BLOCK_Rotate*>(UserBlock(s, 4))->GetAngle(), 90.0);
    struct Fit { int constraint; bool active; int operand; double value; };
    const Fit fits[] = {
        {(-1 + 2) * 6 + (3 - 1), true, BLOCK_Fit::kEqual, 0.5},   // i < 0: the first-order element R(2, 3)
        {36, true, BLOCK_Fit::kLess, 0.0},                        // i >= 0: a beam size; sub-code 2
        {BLOCK_Fit::kFirstSecondOrder, true, BLOCK_Fit::kEqual, 0.0},
    };
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        auto* fit = static_cast<BLOCK_Fit*>(UserBlock(s, 5 + k));
        ASSERT_EQ(fit->GetLetter(), 'F');
        EXPECT_EQ(fit->GetConstraint(), fits[k].constraint);
        EXPECT_EQ(fit->IsActive(), fits[k].active);
        EXPECT_EQ(fit->GetOperand(), fits[k].operand);
        EXPECT_DOUBLE_EQ(fit->GetValue(), fits[k].value);
    }
    EXPECT_DOUBLE_EQ(static_cast<BLOCK_Fit*>(UserBlock(s, 5))->GetPrecision(), 0.01);
    EXPECT_EQ(static_cast<BLOCK_Fit*>(UserBlock(s, 7))->GetSecondOrderCode(), 126);

    // The inactive constraint of code -10 with i = 1, j = 2.
    DocumentSession t;
    Import(t, "-10. 1 2 0 0.001 ;\n10. 9 77 0 ;\n10. -777 2 0 ;\n");
    ASSERT_EQ(UserBlockCount(t), 1) << "constraints naming no element make no block";
    auto* fit = static_cast<BLOCK_Fit*>(UserBlock(t, 1));
    EXPECT_FALSE(fit->IsActive());
    EXPECT_EQ(fit->GetConstraint(), 36);
    EXPECT_DOUBLE_EQ(fit->GetPrecision(), 0.001);
}

TEST(ImportTransportLine, TheBeamCard)
{
    DocumentSession s;
    s.state().options.option.Display_ChargeState = 1;
    s.state().options.option.Mechanism_Reaction = 2;
    // Half widths in cm and mrad, momentum spread in %, momentum 1 GeV/c.
    Import(s, "1. 0.2 3.0 0.3 4.0 0.5 1.5 1.0 ;\n");
    const Cproj& beam = *s.state().lineSetup.projectile;
    EXPECT_EQ(beam.GetZ(), 1);
    EXPECT_EQ(beam.GetA(), 1);
    EXPECT_EQ(s.state().lineSetup.settingFragment->GetZ(), 1);
    EXPECT_EQ(s.state().options.option.Display_ChargeState, 0);
    EXPECT_EQ(s.state().options.option.Mechanism_Reaction, 0);
    const BEAM& b = LineOf(s).Optics().beam;
    const double expected[6] = {2.0, 3.0, 3.0, 4.0, 5.0, 1.5};
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(b(i, 0), expected[i]) << i;
    // B-rho = p / (c q): 1 GeV/c gives 3.33564 Tm, whatever the proton's mass in the table (the round trip
    // through the energy agrees to a few parts in 1e8).
    auto& tuning = static_cast<BLOCK_D&>(*UserBlock(s, 1));
    EXPECT_NEAR(tuning.GetRigidity(), 1.0 / 0.299792458, 1e-6);
    EXPECT_DOUBLE_EQ(tuning.GetLength(true), 1e-5);
    EXPECT_FALSE(tuning.Plane(0).Slit().IsUsed());
    EXPECT_EQ(s.state().options.paths.commentText, "A test line");
}

TEST(ImportTransportLine, FirstLineMayBeTheZeroLine)
{
    DocumentSession s;
    const Result<TransportInput> input = ParseTransportInput("0 title and start\n3. 1.5 ;\n");
    ASSERT_TRUE(input);
    EXPECT_EQ(input.value->title, "0 title and start");
    ASSERT_EQ(input.value->cards.size(), 1u);
    EXPECT_EQ(input.value->cards[0].lineNumber, 2);
}

// A drift, a quadrupole, a drift and a sector bend: the line's first-order matrix is the product of the
// matrices the textbook gives for them (K. L. Brown, SLAC-75 rev. 4 (1982), TRANSPORT first-order matrices;
// mm, mrad and percent as the line keeps them).
TEST(ImportTransportLine, TheLineMatrixIsTheOneTheCardsDescribe)
{
    DocumentSession s;
    Import(s, "1. 0.1 1 0.1 1 0 0.1 1.0 'BEAM' ;\n"
              "3. 1.0 'D1' ;\n5. 0.5 2.0 5.0 'Q1' ;\n3. 0.5 'D2' ;\n4. 2.0 8.0 'B1' ;\n3.0 1.0 'D3' ;\n");
    const double brho = 1.0 / 0.299792458;                 // Tm
    const double k = std::sqrt(10.0 * 2.0 / (5.0 * brho));  // 1/m: (B/a) / B-rho, B in kG, a in cm
    const double rho = 10.0 * brho / 8.0;                   // m
    const double theta = 2.0 / rho;

    using M = std::array<std::array<double, 6>, 6>;
    auto identity = [] {
        M m{};
        for (int i = 0; i < 6; ++i)
            m[i][i] = 1.0;
        return m;
    };
    auto drift = [&](double L) {
        M m = identity();
        m[0][1] = L;
        m[2][3] = L;
        return m;
    };
    M quad = identity();
    const double kl = k * 0.5;
    quad[0][0] = quad[1][1] = std::cos(kl);
    quad[0][1] = std::sin(kl) / k;
    quad[1][0] = -k * std::sin(kl);
    quad[2][2] = quad[3][3] = std::cosh(kl);
    quad[2][3] = std::sinh(kl) / k;
    quad[3][2] = k * std::sinh(kl);
    M bend = identity();
    bend[0][0] = bend[1][1] = std::cos(theta);
    bend[0][1] = rho * std::sin(theta);
    bend[1][0] = -std::sin(theta) / rho;
    bend[0][5] = 10.0 * rho * (1.0 - std::cos(theta));   // mm/%
    bend[1][5] = 10.0 * std::sin(theta);                 // mrad/%
    bend[2][3] = 2.0;

    M expected = drift(1.0);
    for (const M& next : {quad, drift(0.5), bend, drift(1.0)}) {
        M product{};
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                for (int n = 0; n < 6; ++n)
                    product[i][j] += next[i][n] * expected[n][j];
        expected = product;
    }
    const OPTICAL_MATRIX& line = LineOf(s).Optics().lineMatrix;
    const int elements[][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 2}, {2, 3}, {3, 2}, {3, 3}, {0, 5}, {1, 5}};
    for (const auto& e : elements) {
        SCOPED_TRACE(testing::Message() << "(" << e[0] << "|" << e[1] << ")");
        // 1e-6 relative: the tuning dipole's 1e-5 m adds a few parts in a million to the drift terms.
        const double want = expected[e[0]][e[1]];
        EXPECT_NEAR(line(e[0], e[1]), want, 1e-5 * std::max(1.0, std::fabs(want)));
    }
}

TEST(ImportTransportLine, RefusedFilesLeaveEverythingAsItWas)
{
    struct Row { const char* what; std::string bytes; const char* message; };
    const Row rows[] = {
        {"empty", "", kTransportEmptyFile},
        {"binary", std::string("0\n3. 1.5 ;\n\0\x7f", 14), kTransportNotTransport},
        {"no line beginning with 0", "title\n 3. 1.5 ;\n", kTransportNotTransport},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Result<TransportInput> input = ParseTransportInput(row.bytes);
        ASSERT_FALSE(input);
        EXPECT_EQ(input.error.message, row.message);
    }
    // Too many cards: refused with the line.
    std::string many = "t\n0\n";
    for (std::size_t i = 0; i <= kMaxTransportCards; ++i)
        many += "3. 1 ;\n";
    const Result<TransportInput> tooMany = ParseTransportInput(many);
    ASSERT_FALSE(tooMany);
    EXPECT_NE(tooMany.error.message.find("line 5003"), std::string::npos) << tooMany.error.message;

    const test::TempDir dir;
    EXPECT_EQ(ReadTransportInput(dir.path() / "none.dat").error.message, kTransportOpenFailed);
    EXPECT_EQ(ReadTransportInput(dir.path()).error.message, kTransportOpenFailed);
    std::ofstream(dir.path() / "for001.dat") << "line\r\n0\r\n3. 2.5 'L' ;\r\nSENT\r\n";
    const Result<TransportInput> read = ReadTransportInput(dir.path() / "for001.dat");
    ASSERT_TRUE(read);
    ASSERT_EQ(read.value->cards.size(), 1u);
    EXPECT_EQ(read.value->cards[0].label, "L");
}

TEST(ImportTransportLine, MagnetsBeforeAnyBeamCardReferToTheBeamInForce)
{
    DocumentSession s;
    Cproj& beam = *s.state().lineSetup.projectile;
    beam.SetEnergy(100.0);
    Import(s, "4. 1.5 5.0 'B0' ;\n");
    auto& dipole = static_cast<BLOCK_D&>(*UserBlock(s, 1));
    const double brho = dipole.GetRigidity();
    EXPECT_TRUE(std::isfinite(brho));
    EXPECT_GT(brho, 0.5) << "a 100 MeV/u beam has a rigidity of some Tm";
    EXPECT_NEAR(dipole.GetRadius(), 10.0 * brho / 5.0, 1e-12);
    EXPECT_NEAR(dipole.GetAngle(), 1.5 / dipole.GetRadius() * 180.0 / M_PI, 1e-9);
    EXPECT_EQ(beam.GetEnergy(), 100.0) << "no beam card: the beam stays";
}
